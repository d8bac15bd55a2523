/*
 * Judges a picture's name by its spelling alone, never looking whether the file exists.
 */
#include "platform/core/SpriteReader.h"

#include <algorithm>

namespace runtime {

bool SpriteReader::isPictureFileName(const std::string& file) {
    // "a.png", five characters, is the shortest name that passes; ".PNG" is refused.
    if (file.size() < 5 || file.size() > 128 || file.front() == '.' || !file.ends_with(".png")) return false;
    return std::all_of(file.begin(), file.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

}  // namespace runtime
