#include "cli/VideoFileOpener.h"

#include "cli/ModuleLoader.h"
#include "platform/media/MediaCodecs.h"

namespace tarvena {

runtime::VideoOpener videoFileOpener() {
    return [](const std::filesystem::path& file,
              const runtime::VideoLimits& limits) -> runtime::Result<std::unique_ptr<runtime::VideoReader>> {
        static auto codecs = ModuleLoader::make<runtime::MediaCodecs>("video", "tarvena_video_codecs");
        if (!codecs) return codecs.error();
        return (*codecs)->openVideoFile(file, limits);
    };
}

}  // namespace tarvena
