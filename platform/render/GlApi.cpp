/*
 * Fills the table of EGL and GL ES entry points by opening the two system libraries and looking up
 * each function by name. load runs open once and hands the same result to every caller; open
 * either returns a complete table or an error that names what is lacking. Finding a name says
 * nothing about what the driver supports: that shows only when a context is made.
 */
#include "platform/render/GlApi.h"

#include <dlfcn.h>

#include <string>

namespace runtime::render {

namespace {

// F is deduced from the table's field, so the pointer gets the right type without naming it at the
// call. A name that is not found is added to missing and the search goes on, so one error can list
// them all: with glClear and then glFinish absent, missing becomes "glClear", then "glClear,
// glFinish".
template <class F>
bool lookUp(void* library, F& entry, const char* name, std::string& missing) {
    entry = reinterpret_cast<F>(dlsym(library, name));
    if (!entry) missing += std::string(missing.empty() ? "" : ", ") + name;
    return entry != nullptr;
}

}  // namespace

Result<std::shared_ptr<const GlApi>> GlApi::load() {
    // A function-local static is initialised once, even when several threads arrive together. A
    // failure is kept as well: later calls return the same error without trying the libraries
    // again. The static's own reference keeps the table alive when the callers have dropped
    // theirs.
    static const Result<std::shared_ptr<const GlApi>> loaded = open();
    return loaded;
}

Result<std::shared_ptr<const GlApi>> GlApi::open() {
    // RTLD_NOW resolves the library's symbols here, so a broken installation fails at this call
    // and not in the middle of a frame. RTLD_LOCAL keeps its names from resolving symbols of
    // libraries loaded later. The handle is not closed, since the table's pointers lead into the
    // library.
    void* e = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!e) return Error{std::string("cannot load EGL (libEGL.so.1): ") + dlerror()};
    void* g = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!g) return Error{std::string("cannot load GL ES (libGLESv2.so.2): ") + dlerror()};

    // The constructor is private, which rules out make_shared. The table stays writable through
    // this pointer only while it is being filled.
    std::shared_ptr<GlApi> api(new GlApi);
    std::string missing;
    GlApi& a = *api;
    // The EGL functions come from the handle e and the GL ones below from g. eglGetPlatformDisplay
    // is core only since EGL 1.5, so an older libEGL may fail on this name.
    lookUp(e, a.eglGetPlatformDisplay, "eglGetPlatformDisplay", missing);
    lookUp(e, a.eglInitialize, "eglInitialize", missing);
    lookUp(e, a.eglQueryString, "eglQueryString", missing);
    lookUp(e, a.eglBindAPI, "eglBindAPI", missing);
    lookUp(e, a.eglChooseConfig, "eglChooseConfig", missing);
    lookUp(e, a.eglCreateContext, "eglCreateContext", missing);
    lookUp(e, a.eglDestroyContext, "eglDestroyContext", missing);
    lookUp(e, a.eglMakeCurrent, "eglMakeCurrent", missing);
    lookUp(e, a.eglGetError, "eglGetError", missing);

    lookUp(g, a.glGetString, "glGetString", missing);
    lookUp(g, a.glGetError, "glGetError", missing);
    lookUp(g, a.glGetIntegerv, "glGetIntegerv", missing);
    lookUp(g, a.glEnable, "glEnable", missing);
    lookUp(g, a.glDisable, "glDisable", missing);
    lookUp(g, a.glBlendFuncSeparate, "glBlendFuncSeparate", missing);
    lookUp(g, a.glDepthMask, "glDepthMask", missing);
    lookUp(g, a.glDepthFunc, "glDepthFunc", missing);
    lookUp(g, a.glScissor, "glScissor", missing);
    lookUp(g, a.glViewport, "glViewport", missing);
    lookUp(g, a.glClearColor, "glClearColor", missing);
    lookUp(g, a.glClear, "glClear", missing);
    lookUp(g, a.glFinish, "glFinish", missing);
    lookUp(g, a.glReadPixels, "glReadPixels", missing);
    lookUp(g, a.glPixelStorei, "glPixelStorei", missing);
    lookUp(g, a.glGenFramebuffers, "glGenFramebuffers", missing);
    lookUp(g, a.glDeleteFramebuffers, "glDeleteFramebuffers", missing);
    lookUp(g, a.glBindFramebuffer, "glBindFramebuffer", missing);
    lookUp(g, a.glFramebufferRenderbuffer, "glFramebufferRenderbuffer", missing);
    lookUp(g, a.glCheckFramebufferStatus, "glCheckFramebufferStatus", missing);
    lookUp(g, a.glGenRenderbuffers, "glGenRenderbuffers", missing);
    lookUp(g, a.glDeleteRenderbuffers, "glDeleteRenderbuffers", missing);
    lookUp(g, a.glBindRenderbuffer, "glBindRenderbuffer", missing);
    lookUp(g, a.glRenderbufferStorage, "glRenderbufferStorage", missing);
    lookUp(g, a.glGenTextures, "glGenTextures", missing);
    lookUp(g, a.glDeleteTextures, "glDeleteTextures", missing);
    lookUp(g, a.glBindTexture, "glBindTexture", missing);
    lookUp(g, a.glActiveTexture, "glActiveTexture", missing);
    lookUp(g, a.glTexImage2D, "glTexImage2D", missing);
    lookUp(g, a.glTexSubImage2D, "glTexSubImage2D", missing);
    lookUp(g, a.glCompressedTexImage2D, "glCompressedTexImage2D", missing);
    lookUp(g, a.glTexParameteri, "glTexParameteri", missing);
    lookUp(g, a.glGenBuffers, "glGenBuffers", missing);
    lookUp(g, a.glDeleteBuffers, "glDeleteBuffers", missing);
    lookUp(g, a.glBindBuffer, "glBindBuffer", missing);
    lookUp(g, a.glBufferData, "glBufferData", missing);
    // Vertex array objects came into the core with GL ES 3.0; a library exporting just the 2.0
    // functions is turned down because of names like these.
    lookUp(g, a.glGenVertexArrays, "glGenVertexArrays", missing);
    lookUp(g, a.glDeleteVertexArrays, "glDeleteVertexArrays", missing);
    lookUp(g, a.glBindVertexArray, "glBindVertexArray", missing);
    lookUp(g, a.glEnableVertexAttribArray, "glEnableVertexAttribArray", missing);
    lookUp(g, a.glVertexAttribPointer, "glVertexAttribPointer", missing);
    lookUp(g, a.glVertexAttrib3f, "glVertexAttrib3f", missing);
    lookUp(g, a.glVertexAttrib2f, "glVertexAttrib2f", missing);
    lookUp(g, a.glDrawElements, "glDrawElements", missing);
    lookUp(g, a.glDrawArrays, "glDrawArrays", missing);
    lookUp(g, a.glCreateShader, "glCreateShader", missing);
    lookUp(g, a.glDeleteShader, "glDeleteShader", missing);
    lookUp(g, a.glShaderSource, "glShaderSource", missing);
    lookUp(g, a.glCompileShader, "glCompileShader", missing);
    lookUp(g, a.glGetShaderiv, "glGetShaderiv", missing);
    lookUp(g, a.glGetShaderInfoLog, "glGetShaderInfoLog", missing);
    lookUp(g, a.glCreateProgram, "glCreateProgram", missing);
    lookUp(g, a.glDeleteProgram, "glDeleteProgram", missing);
    lookUp(g, a.glAttachShader, "glAttachShader", missing);
    lookUp(g, a.glBindAttribLocation, "glBindAttribLocation", missing);
    lookUp(g, a.glLinkProgram, "glLinkProgram", missing);
    lookUp(g, a.glGetProgramiv, "glGetProgramiv", missing);
    lookUp(g, a.glGetProgramInfoLog, "glGetProgramInfoLog", missing);
    lookUp(g, a.glUseProgram, "glUseProgram", missing);
    lookUp(g, a.glGetUniformLocation, "glGetUniformLocation", missing);
    lookUp(g, a.glUniform1i, "glUniform1i", missing);
    lookUp(g, a.glUniform1f, "glUniform1f", missing);
    lookUp(g, a.glUniform2f, "glUniform2f", missing);
    lookUp(g, a.glUniform3f, "glUniform3f", missing);
    lookUp(g, a.glUniform4f, "glUniform4f", missing);
    lookUp(g, a.glUniformMatrix4fv, "glUniformMatrix4fv", missing);
    // All or nothing: a single absent name refuses the whole table, so users of a loaded table
    // need not test its pointers for null.
    if (!missing.empty()) return Error{"the GL libraries lack " + missing};
    // From here the table is reachable only as const, so contexts can share it without one
    // changing it for another.
    return std::shared_ptr<const GlApi>(std::move(api));
}

}  // namespace runtime::render
