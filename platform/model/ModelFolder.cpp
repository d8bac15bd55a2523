/*
 * Both ways in, by file name and by bytes, end in GltfReader::read with the same limits_; reading
 * by name adds a name test and a bounded file read before it.
 */
#include "platform/model/ModelFolder.h"

#include "platform/core/Trace.h"
#include "platform/files/FileReader.h"
#include "platform/model/GltfReader.h"

namespace runtime {

Result<Model> ModelFolder::readFile(const std::string& file, const std::string& name,
                                    PictureMemory& memory) const {
    // Tested before the join below, because an absolute path on the right of / would replace
    // folder_ altogether.
    if (!isModelFileName(file))
        return Error{"cannot read model " + name + ": " + Trace::quote(file) +
                     " is not the file name of one of the app's models"};
    auto bytes = readFileBytes(folder_ / file, limits_.maxFileBytes);
    if (!bytes) return Error{"cannot read model " + name + ": " + bytes.error().message};
    return GltfReader::read(*bytes, name, memory, limits_);
}

Result<Model> ModelFolder::readBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                     PictureMemory& memory) const {
    return GltfReader::read(bytes, name, memory, limits_);
}

}  // namespace runtime
