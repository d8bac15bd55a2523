#include "catalogue/PictureSprite.h"

#include "platform/image/Dxt1.h"
#include "platform/image/PictureDecoder.h"

namespace tarvena {

std::shared_ptr<const runtime::Sprite> PictureSprite::fromDownload(const runtime::WebRequest& download,
                                                                   runtime::Log& log) {
    const auto decoded = runtime::PictureDecoder::decode(download.bytes());
    if (!decoded.picture) {
        log.error("No se puede mostrar la imagen " + download.url() + ": " + decoded.error);
        return nullptr;
    }
    auto sprite = std::make_shared<runtime::Sprite>();
    sprite->name = download.url();
    auto texture = std::make_shared<runtime::Texture>(runtime::Dxt1::compress(*decoded.picture));
    sprite->rect = {0.f, 0.f, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    sprite->pivotX = 0.5f;
    sprite->pivotY = 0.5f;
    sprite->pixelsPerUnit = 100.f;
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace tarvena
