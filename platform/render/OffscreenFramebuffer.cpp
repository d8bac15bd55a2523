/*
 * Owns the framebuffer that frames are drawn into and copies its pixels back to memory. bind()
 * comes first and reuses or rebuilds the buffers; read() then takes its size from the last bind
 * that succeeded. The GL calls are made directly, so GlState neither tracks nor counts them, and
 * nothing here clears the pixels.
 */
#include "platform/render/OffscreenFramebuffer.h"

namespace runtime::render {

OffscreenFramebuffer::~OffscreenFramebuffer() {
    release();
}

void OffscreenFramebuffer::release() {
    if (framebuffer_) gl_.glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) gl_.glDeleteRenderbuffers(1, &colour_);
    if (depth_) gl_.glDeleteRenderbuffers(1, &depth_);
    // With names and size at 0 the next bind() has to rebuild, and read() gives an empty picture.
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

bool OffscreenFramebuffer::bind(int width, int height) {
    if (framebuffer_ && width == width_ && height == height_) {
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl_.glViewport(0, 0, width, height);
        return true;
    }
    // Runs before the size is checked, so a refused size also gives up the framebuffer there was.
    release();
    GLint largest = 0;
    gl_.glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest) return false;
    gl_.glGenFramebuffers(1, &framebuffer_);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glGenRenderbuffers(1, &colour_);
    gl_.glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl_.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl_.glGenRenderbuffers(1, &depth_);
    gl_.glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl_.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (gl_.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return false;
    }
    // Stored only once the framebuffer is complete; a failed build leaves 0 by 0.
    width_ = width;
    height_ = height;
    gl_.glViewport(0, 0, width, height);
    return true;
}

void OffscreenFramebuffer::read(Picture& picture) const {
    picture.width = width_;
    picture.height = height_;
    // Four bytes a pixel: 3 by 2 pixels make rows of 12 bytes and 24 in all. Pack alignment 1
    // keeps GL from padding rows beyond that.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    picture.rgba.resize(row * static_cast<std::size_t>(height_));
    if (picture.rgba.empty()) return;
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The passes draw the picture's top row into GL's first: the rows come back in the picture's order.
    gl_.glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
}

}  // namespace runtime::render
