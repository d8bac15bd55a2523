/*
 * Holds the EGL and GL ES functions as pointers, so that the program can call them without being
 * linked to the libraries. The headers supply the pointer types and constants; open fills the
 * fields and load shares the finished table, which GlContext keeps and passes on as a const
 * reference. A new function needs both a field here and a lookUp line in open: with the field
 * alone the code compiles, nothing is reported as missing, and the call goes through a null
 * pointer.
 */
#pragma once
#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <memory>

#include "platform/files/Result.h"

namespace runtime::render {

// The EGL and GL ES 3.0 entry points, looked up in the system's libraries when the first picture is
// asked for: a run that draws nothing never loads them. Every call the renderer makes goes
// through this table.
struct GlApi {
    // The table, or why the libraries or one of their entry points cannot be found. Loaded once
    // and kept to the end of the process: the driver's threads outlive any one context.
    static Result<std::shared_ptr<const GlApi>> load();
    // Users hold the one table by pointer or reference; a copy would only duplicate it.
    GlApi(const GlApi&) = delete;
    GlApi& operator=(const GlApi&) = delete;

    // The EGL functions make and bind a context, so they are usable before there is one.
    PFNEGLGETPLATFORMDISPLAYPROC eglGetPlatformDisplay = nullptr;
    PFNEGLINITIALIZEPROC eglInitialize = nullptr;
    PFNEGLQUERYSTRINGPROC eglQueryString = nullptr;
    PFNEGLBINDAPIPROC eglBindAPI = nullptr;
    PFNEGLCHOOSECONFIGPROC eglChooseConfig = nullptr;
    PFNEGLCREATECONTEXTPROC eglCreateContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC eglDestroyContext = nullptr;
    PFNEGLMAKECURRENTPROC eglMakeCurrent = nullptr;
    PFNEGLGETERRORPROC eglGetError = nullptr;

    // The GL functions from here on act on the context that is current on the calling thread, so
    // eglMakeCurrent must have succeeded on that thread first.
    PFNGLGETSTRINGPROC glGetString = nullptr;
    PFNGLGETERRORPROC glGetError = nullptr;
    PFNGLGETINTEGERVPROC glGetIntegerv = nullptr;
    PFNGLENABLEPROC glEnable = nullptr;
    PFNGLDISABLEPROC glDisable = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC glBlendFuncSeparate = nullptr;
    PFNGLDEPTHMASKPROC glDepthMask = nullptr;
    PFNGLDEPTHFUNCPROC glDepthFunc = nullptr;
    PFNGLSCISSORPROC glScissor = nullptr;
    PFNGLVIEWPORTPROC glViewport = nullptr;
    PFNGLCLEARCOLORPROC glClearColor = nullptr;
    PFNGLCLEARPROC glClear = nullptr;
    PFNGLFINISHPROC glFinish = nullptr;
    PFNGLREADPIXELSPROC glReadPixels = nullptr;
    PFNGLPIXELSTOREIPROC glPixelStorei = nullptr;

    // What a glGen function names stays allocated in the context until the matching glDelete call,
    // which needs that context current.
    PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC glFramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC glGenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC glDeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC glBindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC glRenderbufferStorage = nullptr;

    PFNGLGENTEXTURESPROC glGenTextures = nullptr;
    PFNGLDELETETEXTURESPROC glDeleteTextures = nullptr;
    PFNGLBINDTEXTUREPROC glBindTexture = nullptr;
    PFNGLACTIVETEXTUREPROC glActiveTexture = nullptr;
    PFNGLTEXIMAGE2DPROC glTexImage2D = nullptr;
    PFNGLTEXSUBIMAGE2DPROC glTexSubImage2D = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC glCompressedTexImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC glTexParameteri = nullptr;

    PFNGLGENBUFFERSPROC glGenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC glDeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC glBindBuffer = nullptr;
    PFNGLBUFFERDATAPROC glBufferData = nullptr;
    PFNGLGENVERTEXARRAYSPROC glGenVertexArrays = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC glDeleteVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYPROC glBindVertexArray = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer = nullptr;
    // These two set the constant value that a vertex attribute takes while its array is disabled.
    PFNGLVERTEXATTRIB3FPROC glVertexAttrib3f = nullptr;
    PFNGLVERTEXATTRIB2FPROC glVertexAttrib2f = nullptr;
    PFNGLDRAWELEMENTSPROC glDrawElements = nullptr;
    PFNGLDRAWARRAYSPROC glDrawArrays = nullptr;

    // Compiling and linking return nothing: success is read with glGetShaderiv or glGetProgramiv,
    // and the reason for a failure from the info logs. glBindAttribLocation takes effect at the
    // next glLinkProgram, so it has to come before it.
    PFNGLCREATESHADERPROC glCreateShader = nullptr;
    PFNGLDELETESHADERPROC glDeleteShader = nullptr;
    PFNGLSHADERSOURCEPROC glShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC glCompileShader = nullptr;
    PFNGLGETSHADERIVPROC glGetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog = nullptr;
    PFNGLCREATEPROGRAMPROC glCreateProgram = nullptr;
    PFNGLDELETEPROGRAMPROC glDeleteProgram = nullptr;
    PFNGLATTACHSHADERPROC glAttachShader = nullptr;
    PFNGLBINDATTRIBLOCATIONPROC glBindAttribLocation = nullptr;
    PFNGLLINKPROGRAMPROC glLinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC glGetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC glGetProgramInfoLog = nullptr;
    PFNGLUSEPROGRAMPROC glUseProgram = nullptr;
    // Gives -1 for a name the linked program does not use, and the glUniform calls silently ignore
    // that location. They write to the program currently in use, so glUseProgram comes first.
    PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation = nullptr;
    PFNGLUNIFORM1IPROC glUniform1i = nullptr;
    PFNGLUNIFORM1FPROC glUniform1f = nullptr;
    PFNGLUNIFORM2FPROC glUniform2f = nullptr;
    PFNGLUNIFORM3FPROC glUniform3f = nullptr;
    PFNGLUNIFORM4FPROC glUniform4f = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC glUniformMatrix4fv = nullptr;

private:
    // Private, so that a table with null entries cannot be made outside; open is the one place
    // that builds it.
    GlApi() = default;
    static Result<std::shared_ptr<const GlApi>> open();
};

}  // namespace runtime::render
