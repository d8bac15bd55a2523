/*
 * Takes a picture from downloaded bytes to a sprite in two stages, so that the heavy one can run
 * apart from the logging. The decode stage returns a failure as a value, and take turns that value
 * into a log line and null; fromDownload runs both in one go on the calling thread.
 */
#include "catalogue/PictureSprite.h"

#include "platform/image/Dxt1.h"
#include "platform/image/PictureDecoder.h"

namespace tarvena {

PictureSprite::Result PictureSprite::decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                            runtime::PictureMemory& memory) {
    runtime::PictureLimits limits;
    limits.fitSide = kShownSide;
    limits.budget = &memory.decoding();
    auto decoded = runtime::PictureDecoder::decode(bytes, limits);
    if (!decoded) return decoded.error();
    auto admitted = memory.admit(runtime::Dxt1::compress(*decoded));
    if (!admitted) return admitted.error();
    auto sprite = std::make_shared<runtime::Sprite>();
    sprite->name = name;
    auto texture = std::move(*admitted);
    // The size has to be read before the texture is moved into the sprite below, since the local
    // pointer must not be used after that.
    sprite->rect = {0.f, 0.f, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    sprite->pivotX = 0.5f;
    sprite->pivotY = 0.5f;
    sprite->pixelsPerUnit = 100.f;
    sprite->texture = std::move(texture);
    return std::shared_ptr<const runtime::Sprite>(std::move(sprite));
}

std::shared_ptr<const runtime::Sprite> PictureSprite::take(Result& result, const std::string& url,
                                                           runtime::Log& log) {
    if (!result) {
        log.error("No se puede mostrar la imagen " + url + ": " + result.error().message);
        return nullptr;
    }
    // The sprite is moved out, so a result can be taken only once.
    return std::move(*result);
}

std::shared_ptr<const runtime::Sprite> PictureSprite::fromDownload(const runtime::WebRequest& download,
                                                                   runtime::PictureMemory& memory,
                                                                   runtime::Log& log) {
    Result result = decode(download.bytes(), download.url(), memory);
    return take(result, download.url(), log);
}

}  // namespace tarvena
