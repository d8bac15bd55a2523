#include "platform/media/MediaLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/files/ProgramFolder.h"

namespace runtime {

namespace {

using Entry = const MediaCodecs* (*)(int version);

Result<const MediaCodecs*> load() {
    // In the program's module folder, under the nearest folder above the program that has one: the
    // install's prefix, or the build tree's top.
    const std::filesystem::path relative = TARVENA_MEDIA_MODULE;
    const auto prefix = ProgramFolder::nearestHolding(relative);
    if (!prefix)
        return Error{"cannot load the media module: no " + relative.string() + " beside the program"};
    const auto file = *prefix / relative;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return Error{"cannot load the media module " + file.string() + ": " + (why ? why : "unknown")};
    }
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "tarvena_media_codecs"));
    const MediaCodecs* codecs = entry ? entry(MediaCodecs::kVersion) : nullptr;
    if (!codecs) return Error{"cannot load the media module " + file.string() + ": built from other sources"};
    return codecs;  // kept loaded for the rest of the run
}

}  // namespace

Result<const MediaCodecs*> MediaLibrary::codecs() {
    static const Result<const MediaCodecs*> loaded = load();  // once, however many threads ask
    return loaded;
}

}  // namespace runtime
