#pragma once
#include <memory>
#include <string>

#include "platform/files/Result.h"
#include "platform/render/GlApi.h"

namespace runtime::render {

// A GL ES 3.0 context on Mesa with no display and no window: pictures are drawn into framebuffers
// of the renderer's own. Mesa's software rasteriser serves where there is no GPU; its thread count
// is pinned, so the same run draws the same pixels.
class GlContext {
public:
    // The context, current on the calling thread, or why none can be made.
    static Result<std::unique_ptr<GlContext>> create();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    const GlApi& gl() const { return *api_; }
    // What draws ("llvmpipe (LLVM 15.0.6, 256 bits)" or a GPU's name).
    std::string rendererName() const;
    // Whether the driver takes DXT1 blocks as they are.
    bool hasDxt1() const { return hasDxt1_; }

private:
    explicit GlContext(std::shared_ptr<const GlApi> api) : api_(std::move(api)) {}
    std::shared_ptr<const GlApi> api_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool hasDxt1_ = false;
};

}  // namespace runtime::render
