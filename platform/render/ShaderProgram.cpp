/*
 * Builds a GL program from two shader sources and owns it until destruction. Both shaders are
 * compiled, attached and linked under fixed attribute locations; a failure at any step deletes
 * what was made so far and returns the driver's log as the error.
 */
#include "platform/render/ShaderProgram.h"

#include <string>

namespace runtime::render {

namespace {

// On success the shader belongs to the caller, who has to delete it. A log longer than the buffer
// is cut to 1023 characters and its terminator.
Result<GLuint> compile(const GlApi& gl, GLenum kind, const char* source) {
    GLuint shader = gl.glCreateShader(kind);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    gl.glDeleteShader(shader);
    return Error{std::string("cannot compile a shader: ") + log};
}

}  // namespace

Result<std::unique_ptr<ShaderProgram>> ShaderProgram::build(const GlApi& gl, const char* vertexSource,
                                                            const char* fragmentSource,
                                                            std::initializer_list<Attribute> attributes) {
    auto vertex = compile(gl, GL_VERTEX_SHADER, vertexSource);
    if (!vertex) return vertex.error();
    auto fragment = compile(gl, GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) {
        gl.glDeleteShader(*vertex);
        return fragment.error();
    }
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, *vertex);
    gl.glAttachShader(program, *fragment);
    // Locations take effect at linking, so they are bound before it.
    for (const auto& [location, name] : attributes) gl.glBindAttribLocation(program, location, name);
    gl.glLinkProgram(program);
    // An attached shader is only marked here; GL frees it along with the program, so both outcomes
    // of the link are covered.
    gl.glDeleteShader(*vertex);
    gl.glDeleteShader(*fragment);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
        gl.glDeleteProgram(program);
        return Error{std::string("cannot link a shader program: ") + log};
    }
    return std::unique_ptr<ShaderProgram>(new ShaderProgram(gl, program));
}

ShaderProgram::~ShaderProgram() {
    gl_.glDeleteProgram(id_);
}

}  // namespace runtime::render
