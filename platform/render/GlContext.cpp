/*
 * Makes a GL ES 3.0 context that needs no window or surface, and takes it down again. create goes
 * from display to configuration to context, makes the context current, and only then asks the
 * driver for its texture extensions. Any step that fails returns an Error, and the destructor
 * cleans up whatever had been made by then.
 */
#include "platform/render/GlContext.h"

#include <EGL/eglext.h>
#include <fmt/format.h>

#include <cstdlib>
#include <cstring>

namespace runtime::render {

namespace {

// The software rasteriser splits a frame into tiles over this many threads; fixed, so that a
// run's frames do not depend on the machine's core count.
constexpr const char* kRasteriserThreads = "4";

// Matches whole words of a space-separated list. Looking for "GL_a" in "GL_ab GL_a", the first hit
// is followed by 'b' and refused; the search resumes one character on, and the second hit, after a
// space and at the end, counts. A null list has no extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

Result<std::unique_ptr<GlContext>> GlContext::create() {
    // Mesa reads it when the driver starts; a value the user set is theirs.
    setenv("LP_NUM_THREADS", kRasteriserThreads, 0);
    auto api = GlApi::load();
    if (!api) return api.error();
    std::unique_ptr<GlContext> context(new GlContext(*api));
    const GlApi& gl = **api;

    context->display_ = gl.eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (context->display_ == EGL_NO_DISPLAY || !gl.eglInitialize(context->display_, &major, &minor))
        return Error{
            fmt::format("cannot open a display-less EGL display (EGL error {:#x})", gl.eglGetError())};
    // Checked up front because eglMakeCurrent below is given no surface, which this extension
    // allows.
    if (!hasExtension(gl.eglQueryString(context->display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return Error{"the EGL display cannot draw without a surface (no EGL_KHR_surfaceless_context)"};
    if (!gl.eglBindAPI(EGL_OPENGL_ES_API)) return Error{"EGL offers no GL ES"};

    // EGL_SURFACE_TYPE defaults to windows, which a surfaceless display does not offer, so
    // pbuffers are asked for although none is made. The colour sizes are minimums.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count is tested too.
    if (!gl.eglChooseConfig(context->display_, configAttributes, &config, 1, &configs) || configs < 1)
        return Error{"EGL has no GL ES 3 configuration with 8-bit RGBA"};
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context->context_ = gl.eglCreateContext(context->display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context->context_ == EGL_NO_CONTEXT)
        return Error{fmt::format("cannot make a GL ES 3.0 context (EGL error {:#x})", gl.eglGetError())};
    if (!gl.eglMakeCurrent(context->display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context->context_))
        return Error{fmt::format("cannot make the GL context current (EGL error {:#x})", gl.eglGetError())};

    // glGetString answers only with a context current, so this follows eglMakeCurrent. The s3tc
    // extension includes DXT1, so either name will do.
    const char* extensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    context->hasDxt1_ = hasExtension(extensions, "GL_EXT_texture_compression_dxt1") ||
                        hasExtension(extensions, "GL_EXT_texture_compression_s3tc");
    return context;
}

GlContext::~GlContext() {
    if (display_ == EGL_NO_DISPLAY) return;
    // Released first: EGL puts off destroying a context for as long as it is current.
    api_->eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) api_->eglDestroyContext(display_, context_);
    // The display is the process's one, shared with any other context: it is never terminated.
}

std::string GlContext::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(api_->glGetString(GL_RENDERER));
    // A null name would be undefined behaviour in std::string's constructor.
    return name ? name : "unknown";
}

}  // namespace runtime::render
