#pragma once
#include <initializer_list>
#include <memory>
#include <utility>

#include "platform/files/Result.h"
#include "platform/render/GlApi.h"

namespace runtime::render {

// A linked vertex and fragment shader pair, its attributes at the locations given.
class ShaderProgram {
public:
    using Attribute = std::pair<GLuint, const char*>;
    // The program, or the compiler's or linker's words on why not.
    static Result<std::unique_ptr<ShaderProgram>> build(const GlApi& gl, const char* vertexSource,
                                                        const char* fragmentSource,
                                                        std::initializer_list<Attribute> attributes);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return gl_.glGetUniformLocation(id_, name); }

private:
    ShaderProgram(const GlApi& gl, GLuint id) : gl_(gl), id_(id) {}
    const GlApi& gl_;
    GLuint id_;
};

}  // namespace runtime::render
