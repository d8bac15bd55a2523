#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Sprite.h"
#include "platform/files/Result.h"
#include "platform/render/CanvasPainter.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/DrawListWriter.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/UiHit.h"

namespace runtime {
class World;
class SceneObject;
class ScrollView;
}  // namespace runtime

namespace runtime::ui {

// Builds a frame's UI as a flat 2-D draw list: every enabled canvas of the world in its order,
// and beneath each, every active object with a UiRect: its image, its text or input field, scroll
// views cut to their window. Objects without a UiRect draw nothing but pass their parent's
// rectangle on to their children. An object's transform moves and scales it with everything
// beneath it. The picture layer asks it for each frame's canvas.
class UiDrawListBuilder final : public render::CanvasPainter {
public:
    static Result<std::unique_ptr<UiDrawListBuilder>> create(
        const std::filesystem::path& font = FontFace::defaultFile());

    // Appends to `out`, over what it holds already, for a screen of that size in pixels.
    void paint(World& world, int width, int height, render::DrawList2D& out) override;
    // What the last build drew, in drawing order (the last is on top).
    const std::vector<UiHit>& drawn() const { return drawn_; }

private:
    explicit UiDrawListBuilder(std::unique_ptr<FontFace> font);
    std::unique_ptr<FontFace> font_;
    GlyphAtlas atlas_;
    TextPainter text_;
    std::vector<UiHit> drawn_;
    float scale_ = 1.f;  // pixels per canvas unit
    // From the walked object's own units to the canvas's: what the transforms above it did.
    struct Mapping {
        float sx = 1, sy = 1, tx = 0, ty = 0;
    };
    Mapping map_;

    void buildOnce(World& world, int width, int height, render::DrawList2D& out);
    void walk(SceneObject& o, const Rect& parent, DrawListWriter& out, const Rect* placed = nullptr);
    void walkChildren(SceneObject& o, const Rect& rect, DrawListWriter& out);
    void walkContent(SceneObject& content, const ScrollView& view, const Rect& window, DrawListWriter& out);
    void drawObject(SceneObject& o, const Rect& rect, DrawListWriter& out);
    // How much taller a scroll view's rows stand than its window, in canvas units.
    static float overflow(const ScrollView& view, const Rect& window);
    Rect toScreen(const Rect& r) const {
        return {(r.x * map_.sx + map_.tx) * scale_, (r.y * map_.sy + map_.ty) * scale_,
                r.width * map_.sx * scale_, r.height * map_.sy * scale_};
    }
};

}  // namespace runtime::ui
