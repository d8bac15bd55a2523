#include "platform/media/MediaLibrary.h"

#include <dlfcn.h>

#include <string>

namespace runtime {

namespace {

using Entry = const MediaCodecs* (*)(int version);

std::filesystem::path besideProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path() / TARVENA_MEDIA_MODULE_NAME;
}

Result<const MediaCodecs*> load() {
    // The module where this build put it, else beside the program (an installed copy).
    std::string tried;
    for (const std::filesystem::path& file : {std::filesystem::path(TARVENA_MEDIA_MODULE), besideProgram()}) {
        if (file.empty()) continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            tried += " " + file.string();
            continue;
        }
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            return Error{"cannot load the media module " + file.string() + ": " + (why ? why : "unknown")};
        }
        auto entry = reinterpret_cast<Entry>(dlsym(handle, "tarvena_media_codecs"));
        const MediaCodecs* codecs = entry ? entry(MediaCodecs::kVersion) : nullptr;
        if (!codecs)
            return Error{"cannot load the media module " + file.string() + ": built from other sources"};
        return codecs;  // kept loaded for the rest of the run
    }
    return Error{"cannot load the media module: none at" + tried};
}

}  // namespace

Result<const MediaCodecs*> MediaLibrary::codecs() {
    static const Result<const MediaCodecs*> loaded = load();  // once, however many threads ask
    return loaded;
}

}  // namespace runtime
