#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/PictureMemory.h"
#include "platform/core/Sprite.h"
#include "platform/core/Trace.h"
#include "platform/files/Result.h"
#include "platform/web/WebRequest.h"

namespace tarvena {

// Turns a finished picture download into a sprite for a UI image: decoded (JPEG or PNG) at the
// size it is shown at, compressed to DXT1 without mip levels, the whole texture with its pivot
// at the centre and 100 pixels per unit, admitted against the memory all pictures may take.
// Bytes that are no picture, or a picture past the bounds, give null and one log line.
class PictureSprite {
public:
    // Rows and the detail panel show a stamp's picture at most this large on its longer side.
    static constexpr int kShownSide = 512;
    // The largest picture download accepted: a stamp's photo is a few hundred KB; anything far
    // larger is no picture meant for a row, and would only take memory.
    static constexpr std::size_t kMaxDownloadBytes = std::size_t{8} << 20;

    using Result = runtime::Result<std::shared_ptr<const runtime::Sprite>>;
    // Pure work, safe on any thread: the frame tasks run it as a background job.
    static Result decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                         runtime::PictureMemory& memory);
    // Logs why on the main thread and gives the sprite, or null.
    static std::shared_ptr<const runtime::Sprite> take(Result& result, const std::string& url,
                                                       runtime::Log& log);
    static std::shared_ptr<const runtime::Sprite> fromDownload(const runtime::WebRequest& download,
                                                               runtime::PictureMemory& memory,
                                                               runtime::Log& log);
};

}  // namespace tarvena
