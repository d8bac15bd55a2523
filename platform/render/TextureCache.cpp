/*
 * Gives out GL textures for shared textures and pictures, uploading each on first use and keeping
 * it under its source's address. Sources are held weakly, and sweep() deletes the textures of
 * those gone. What cannot be uploaded gets a single white texel, which leaves the colour it is
 * multiplied with unchanged. Lookups return a name without promising that it is bound, so callers
 * bind it themselves.
 */
#include "platform/render/TextureCache.h"

#include "platform/image/Dxt1.h"

namespace runtime::render {

namespace {
constexpr GLenum kDxt1 = 0x83F0;  // GL_COMPRESSED_RGB_S3TC_DXT1_EXT
}

TextureCache::TextureCache(const GlApi& gl, GlState& state, bool takesDxt1)
    : gl_(gl), state_(state), takesDxt1_(takesDxt1) {
    gl_.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest_);
    white_ = make();
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) remove(entry.id);
    remove(white_);
}

void TextureCache::remove(GLuint id) {
    // GlState forgets the name before GL frees it for reuse.
    state_.deleted(id);
    gl_.glDeleteTextures(1, &id);
}

GLuint TextureCache::make() {
    GLuint id = 0;
    gl_.glGenTextures(1, &id);
    // The new texture stays bound, and the uploads after make() rely on that.
    state_.bindTexture(id);
    // Only level 0 is ever uploaded; GL's default minifying filter expects mipmaps and would leave
    // the texture incomplete.
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

TextureCache::Entry* TextureCache::find(const std::shared_ptr<const void>& source) {
    auto it = entries_.find(source.get());
    if (it == entries_.end()) return nullptr;
    // Another object at the address of one that is gone is a new source.
    if (it->second.source.owner_before(source) || source.owner_before(it->second.source)) {
        remove(it->second.id);
        entries_.erase(it);
        return nullptr;
    }
    return &it->second;
}

GLuint TextureCache::texture(const std::shared_ptr<const Texture>& texture, std::uint64_t revision) {
    if (!texture) return white_;
    Entry* entry = find(texture);
    // A new revision uploads again into the same name, even at another size, since the storage is
    // specified afresh.
    if (entry && entry->revision == revision) return entry->id;
    const Texture& t = *texture;
    bool usable = fits(t.width, t.height);
    if (t.format == TextureFormat::RGBA32)
        usable = usable &&
                 t.data.size() == static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
    else
        usable = usable && takesDxt1_ && t.data.size() == Dxt1::compressedSize(t.width, t.height);
    // The data must match the size exactly: 2 by 3 RGBA32 pixels need 24 bytes. An entry already
    // there keeps its old revision, so the next call tries again.
    if (!usable) return white_;
    if (!entry) entry = &(entries_[texture.get()] = Entry{texture, revision, make()});
    entry->revision = revision;
    // Needed for a kept entry with a new revision; after make() it costs no GL call.
    state_.bindTexture(entry->id);
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t.format == TextureFormat::RGBA32)
        gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t.data.data());
    else
        gl_.glCompressedTexImage2D(GL_TEXTURE_2D, 0, kDxt1, t.width, t.height, 0,
                                   static_cast<GLsizei>(t.data.size()), t.data.data());
    return entry->id;
}

GLuint TextureCache::picture(const std::shared_ptr<const Picture>& picture) {
    if (!picture || !picture->wellFormed() || !fits(picture->width, picture->height)) return white_;
    // Pictures have no revision, so one changed after its first upload keeps its old texture.
    if (Entry* entry = find(picture)) return entry->id;
    Entry& entry = entries_[picture.get()] = Entry{picture, 0, make()};
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture->rgba.data());
    return entry.id;
}

void TextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            remove(it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace runtime::render
