/*
 * Decides whether a name can stand for one file directly inside a folder, and by its ending
 * whether that file is a bundle or a picture; both extension checks also demand a plain name.
 */
#include "server/PlainFileName.h"

#include <initializer_list>

namespace tarvena {

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (const char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

}  // namespace tarvena

namespace tarvena {

namespace {

bool hasExtension(std::string_view name, std::initializer_list<std::string_view> extensions) {
    for (const auto extension : extensions) {
        // Case matters: "a.JPG" is no picture.
        if (name.size() > extension.size() && name.ends_with(extension)) return true;
    }
    return false;
}

}  // namespace

bool isBundleFileName(std::string_view name) {
    return isPlainFileName(name) && hasExtension(name, {".bundle"});
}

bool isPictureFileName(std::string_view name) {
    return isPlainFileName(name) && hasExtension(name, {".jpg", ".jpeg", ".png"});
}

}  // namespace tarvena
