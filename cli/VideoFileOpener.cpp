/*
 * Gives the caller a function that opens a video through the media library's codecs; failing to
 * get them is that opening's error.
 */
#include "cli/VideoFileOpener.h"

#include "platform/media/MediaLibrary.h"

namespace tarvena {

runtime::VideoOpener videoFileOpener() {
    return [](const std::filesystem::path& file,
              const runtime::VideoLimits& limits) -> runtime::Result<std::unique_ptr<runtime::VideoReader>> {
        auto codecs = runtime::MediaLibrary::codecs();
        if (!codecs) return codecs.error();
        return (*codecs)->openVideoFile(file, limits);
    };
}

}  // namespace tarvena
