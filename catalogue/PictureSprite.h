#pragma once
#include <memory>
#include <string>

#include "platform/core/Trace.h"
#include "platform/image/Sprite.h"
#include "platform/web/WebRequest.h"

namespace tarvena {

// Turns a finished picture download into a sprite for a UI image: decoded (JPEG or PNG),
// compressed to DXT1 without mip levels, the whole texture with its pivot at the centre and
// 100 pixels per unit. Bytes that are no picture give null and one log line.
class PictureSprite {
public:
    static std::shared_ptr<const runtime::Sprite> fromDownload(const runtime::WebRequest& download,
                                                               runtime::Log& log);
};

}  // namespace tarvena
