/*
 * Remembers the last value given to GL for each kind of draw state and drops a request that would
 * set it again. A setter compares, calls the driver, stores and counts, so the stored values hold
 * only while that state is changed through here. One texture binding is kept, which fits a single
 * active texture unit.
 */
#include "platform/render/GlState.h"

namespace runtime::render {

void GlState::forget() {
    program_ = texture_ = vertexArray_ = kUnknown;
    blend_ = depthTest_ = depthWrite_ = scissorOn_ = -1;
    // scissor() compares boxes only when the width is above 0, so a stored width of -1 matches
    // none.
    scissor_[0] = scissor_[1] = scissor_[2] = scissor_[3] = -1;
    changes_ = 0;
}

void GlState::useProgram(GLuint program) {
    if (program == program_) return;
    gl_.glUseProgram(program);
    program_ = program;
    ++changes_;
}

void GlState::bindTexture(GLuint texture) {
    if (texture == texture_) return;
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
    texture_ = texture;
    ++changes_;
}

void GlState::deleted(GLuint texture) {
    if (texture == texture_) texture_ = kUnknown;
}

void GlState::bindVertexArray(GLuint vertexArray) {
    if (vertexArray == vertexArray_) return;
    gl_.glBindVertexArray(vertexArray);
    vertexArray_ = vertexArray;
    ++changes_;
}

void GlState::blend(bool on) {
    if (blend_ == static_cast<int>(on)) return;
    if (on) {
        gl_.glEnable(GL_BLEND);
        // Set only on enabling, as the function stays in GL while blending is off. With source
        // alpha 0.25 over 1, the alpha becomes 0.25 + 1 * 0.75 = 1.
        gl_.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gl_.glDisable(GL_BLEND);
    }
    blend_ = on;
    ++changes_;
}

void GlState::depth(bool test, bool write) {
    if (depthTest_ != static_cast<int>(test)) {
        if (test) {
            gl_.glEnable(GL_DEPTH_TEST);
            gl_.glDepthFunc(GL_LEQUAL);
        } else {
            gl_.glDisable(GL_DEPTH_TEST);
        }
        depthTest_ = test;
        ++changes_;
    }
    if (depthWrite_ != static_cast<int>(write)) {
        gl_.glDepthMask(write ? GL_TRUE : GL_FALSE);
        depthWrite_ = write;
        ++changes_;
    }
}

void GlState::scissor(int x, int y, int width, int height) {
    const bool on = width > 0;
    if (scissorOn_ != static_cast<int>(on)) {
        if (on)
            gl_.glEnable(GL_SCISSOR_TEST);
        else
            gl_.glDisable(GL_SCISSOR_TEST);
        scissorOn_ = on;
        ++changes_;
    }
    if (!on) return;
    // GL rejects a negative height, so it becomes 0, which clips everything, whereas a width of 0
    // or less has already turned clipping off.
    const int box[4] = {x, y, width, height < 0 ? 0 : height};
    if (box[0] == scissor_[0] && box[1] == scissor_[1] && box[2] == scissor_[2] && box[3] == scissor_[3])
        return;
    gl_.glScissor(box[0], box[1], box[2], box[3]);
    for (int i = 0; i < 4; ++i) scissor_[i] = box[i];
    ++changes_;
}

}  // namespace runtime::render
