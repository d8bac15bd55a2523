#pragma once
#include <cstddef>

#include "platform/render/GlApi.h"

namespace runtime::render {

// What the passes set between draws, kept here so that a state the driver already has is not
// set again: consecutive draws with one program, texture and blend cost one call each.
class GlState {
public:
    explicit GlState(const GlApi& gl) : gl_(gl) {}

    // At the start of a frame: the driver's state is taken as unknown, so the next call of each
    // kind reaches it.
    void forget();
    void useProgram(GLuint program);
    void bindTexture(GLuint texture);
    // A texture about to be deleted: GL unbinds it, and a new one may come back with its name.
    void deleted(GLuint texture);
    // Straight alpha over what is there; the framebuffer's alpha stays opaque.
    void blend(bool on);
    void depth(bool test, bool write);
    // Pixels with the origin at the top left, as the draw lists give them (the passes draw the
    // picture's top row into GL's first); a width of 0 clips nothing.
    void scissor(int x, int y, int width, int height);
    void bindVertexArray(GLuint vertexArray);
    // Calls that reached the driver since forget(): what batching saved shows in the benchmark.
    std::size_t changes() const { return changes_; }

private:
    const GlApi& gl_;
    static constexpr GLuint kUnknown = ~GLuint{0};
    GLuint program_ = kUnknown, texture_ = kUnknown, vertexArray_ = kUnknown;
    int blend_ = -1, depthTest_ = -1, depthWrite_ = -1, scissorOn_ = -1;
    int scissor_[4] = {-1, -1, -1, -1};
    std::size_t changes_ = 0;
};

}  // namespace runtime::render
