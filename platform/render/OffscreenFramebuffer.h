#pragma once
#include "platform/core/Picture.h"
#include "platform/render/GlApi.h"

namespace runtime::render {

// The framebuffer a frame is drawn into: 8-bit RGBA colour and a 24-bit depth buffer, made again
// only when the size changes.
class OffscreenFramebuffer {
public:
    explicit OffscreenFramebuffer(const GlApi& gl) : gl_(gl) {}
    ~OffscreenFramebuffer();
    OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
    OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

    // Binds it at that size for drawing; false when the driver cannot make one so large.
    bool bind(int width, int height);
    // What was drawn, rows top to bottom, into `picture` (resized to fit).
    void read(Picture& picture) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    const GlApi& gl_;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    void release();
};

}  // namespace runtime::render
