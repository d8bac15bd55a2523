#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/core/Picture.h"
#include "platform/core/Texture.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlState.h"

namespace runtime::render {

// GL textures for the runtime's textures and pictures, uploaded once and again only when their
// revision changes; a texture whose owner let go of it is deleted at the end of the frame.
class TextureCache {
public:
    TextureCache(const GlApi& gl, GlState& state, bool takesDxt1);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture, or white() for none, for a texture the driver cannot take (too large, DXT1
    // without the driver's support, data that does not match its size).
    GLuint texture(const std::shared_ptr<const Texture>& texture, std::uint64_t revision);
    // The same for a picture that changes by being replaced (the camera's, a video's frame).
    GLuint picture(const std::shared_ptr<const Picture>& picture);
    // One opaque white texel: what an untextured draw samples.
    GLuint white() const { return white_; }
    // Deletes the textures of sources that are gone.
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const void> source;
        std::uint64_t revision = 0;
        GLuint id = 0;
    };
    const GlApi& gl_;
    GlState& state_;
    bool takesDxt1_;
    GLint largest_ = 0;
    GLuint white_ = 0;
    std::unordered_map<const void*, Entry> entries_;

    Entry* find(const std::shared_ptr<const void>& source);
    GLuint make();
    void remove(GLuint id);
    bool fits(int width, int height) const {
        return width > 0 && height > 0 && width <= largest_ && height <= largest_;
    }
};

}  // namespace runtime::render
