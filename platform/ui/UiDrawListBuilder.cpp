/*
 * Turns the world's UI tree into draw-list quads and, alongside, a list of the rectangles drawn.
 * paint runs buildOnce, and runs it again if the glyph atlas filled up or grew meanwhile.
 * buildOnce orders the canvases and hands each to walk, which places an object, draws it and
 * descends, with a scroll view's rows stacked by walkContent. scale_ and map_ hold the canvas
 * scale and the transforms gathered so far; toScreen combines them, so both must be set before
 * anything is drawn. Whoever changes the mapping or the clip on the way down puts it back, so
 * siblings do not affect each other.
 */
#include "platform/ui/UiDrawListBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Renderer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScrollView.h"
#include "platform/core/Ui.h"
#include "platform/core/UiRect.h"
#include "platform/core/World.h"
#include "platform/ui/BoundedText.h"

namespace runtime::ui {

namespace {

// Text in an input field keeps off the field's edges by this much, in canvas units.
constexpr float kFieldInset = 12.f;
// A private field shows one of these for each character typed.
constexpr char32_t kMask = U'\u2022';
// A slider's handle: the app's blue, as wide as the track is tall, standing out above and below it.
constexpr glm::vec4 kHandleColour{0.06f, 0.33f, 0.6f, 1.f};
constexpr float kHandleOverhang = 0.4f;

struct RootCanvas {
    Canvas* canvas;
    SceneObject* object;
};

// Goes depth first, and an inactive object hides all beneath it. The order found here decides
// between canvases of equal sortOrder.
void findCanvases(SceneObject& o, std::vector<RootCanvas>& out) {
    if (!o.activeSelf()) return;
    if (auto* c = o.getComponent<Canvas>()) {
        out.push_back({c, &o});
        return;  // a canvas beneath another is drawn as part of it
    }
    for (auto* child : o.transform().children()) findCanvases(child->object(), out);
}

// The sprite's part of the texture as fractions: a 32 by 32 rectangle at (64, 0) in a 128 by 64
// texture gives 0.5, 0, 0.25, 0.5. An empty rectangle means the whole texture. The texture's sides
// must be above zero, which drawObject checks first.
Rect spriteUv(const Sprite& sprite, const Texture& texture) {
    const Rect& r = sprite.rect;
    if (!(r.width > 0) || !(r.height > 0)) return {0.f, 0.f, 1.f, 1.f};
    const auto w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

}  // namespace

Result<std::unique_ptr<UiDrawListBuilder>> UiDrawListBuilder::create(const std::filesystem::path& font) {
    auto face = FontFace::open(font);
    if (!face) return face.error();
    return std::unique_ptr<UiDrawListBuilder>(new UiDrawListBuilder(std::move(*face)));
}

// text_ keeps references to the font and the atlas, so both members must stay declared before it.
UiDrawListBuilder::UiDrawListBuilder(std::unique_ptr<FontFace> font)
    : font_(std::move(font)), text_(*font_, atlas_) {}

void UiDrawListBuilder::paint(World& world, int width, int height, render::DrawList2D& out) {
    // The sizes on entry, so that undo drops what this call added and keeps what the list held
    // before.
    const std::size_t vertices = out.vertices.size(), indices = out.indices.size(),
                      commands = out.commands.size();
    auto undo = [&] {
        out.vertices.resize(vertices);
        out.indices.resize(indices);
        out.commands.resize(commands);
    };
    const int atlasHeight = atlas_.height();
    buildOnce(world, width, height, out);
    // Glyphs placed before the atlas grew carry coordinates of the smaller atlas, and glyphs left
    // out of a full atlas are missing: the second build finds every glyph where it stays.
    if (atlas_.full()) {
        // Emptied before the second build, so only glyphs this frame shows take up room again.
        atlas_.clear();
        undo();
        buildOnce(world, width, height, out);
    } else if (atlas_.height() != atlasHeight) {
        undo();
        buildOnce(world, width, height, out);
    }
    // Commands recorded before a later glyph was drawn carry an older revision, so this call's
    // atlas commands all get the final one.
    for (std::size_t i = commands; i < out.commands.size(); ++i)
        if (out.commands[i].texture == atlas_.texture()) out.commands[i].textureRevision = atlas_.revision();
}

void UiDrawListBuilder::buildOnce(World& world, int width, int height, render::DrawList2D& list) {
    // Cleared before the size check, so a screen without area leaves no stale hits behind.
    drawn_.clear();
    if (width <= 0 || height <= 0) return;
    std::vector<RootCanvas> canvases;
    for (SceneObject* root : world.roots())
        if (root && !root->isDestroyed()) findCanvases(*root, canvases);
    std::stable_sort(canvases.begin(), canvases.end(), [](const RootCanvas& a, const RootCanvas& b) {
        return a.canvas->sortOrder < b.canvas->sortOrder;
    });
    DrawListWriter out(list);
    for (const RootCanvas& c : canvases) {
        if (!c.canvas->enabled()) continue;
        const glm::vec2 reference = c.canvas->referenceSize;
        const float sx = static_cast<float>(width) / reference.x,
                    sy = static_cast<float>(height) / reference.y;
        // The smaller ratio lets the whole reference area fit. A 1920 by 1080 screen with a 1080
        // by 1920 reference gives min(1.78, 0.5625) = 0.5625, and the canvas is then about 3413 by
        // 1920 units. A reference side of zero or a ratio that is not finite falls back to 1.
        scale_ = reference.x > 0 && reference.y > 0 && std::isfinite(sx) && std::isfinite(sy)
                     ? std::min(sx, sy)
                     : 1.f;
        if (!(scale_ > 0)) scale_ = 1.f;
        const Rect screen{0.f, 0.f, static_cast<float>(width) / scale_, static_cast<float>(height) / scale_};
        out.setClip({0, 0, width, height});
        map_ = {};
        // The canvas's own object is given the whole screen as its place, whatever its UiRect
        // says.
        walk(*c.object, screen, out, &screen);
    }
}

// `placed`, when given, overrides the object's own layout; otherwise its UiRect is placed in the
// parent's rectangle. The mapping is extended before drawing, so the transform applies to the
// object itself as well as to its children.
void UiDrawListBuilder::walk(SceneObject& o, const Rect& parent, DrawListWriter& out, const Rect* placed) {
    if (!o.activeSelf()) return;
    if (auto* canvas = o.getComponent<Canvas>(); canvas && !canvas->enabled()) return;
    const UiRect* ui = o.getComponent<UiRect>();
    const Rect rect = placed ? *placed : ui ? ui->place(parent) : parent;
    const Mapping outer = map_;
    if (ui) {
        // The transform moves and scales the object and all beneath it about its pivot: how an
        // animation slides a panel in or pops it up.
        const glm::vec3& p = o.transform().localPosition();
        const glm::vec3& k = o.transform().localScale();
        const float px = rect.x + ui->pivot.x * rect.width, py = rect.y + ui->pivot.y * rect.height;
        // Keeps the pivot fixed under scaling: with the pivot at 100, a scale of 2 and no
        // movement, tx becomes 100 - 200 = -100, and 100 maps to 2 * 100 - 100 = 100. The offsets
        // are in the outer mapping's units, so they must be worked out before sx and sy change.
        map_.tx += map_.sx * (px + p.x - k.x * px);
        map_.ty += map_.sy * (py + p.y - k.y * py);
        map_.sx *= k.x;
        map_.sy *= k.y;
    }
    if (ui || placed) drawObject(o, rect, out);
    // A scale of zero or below on either axis ends the descent, so nothing beneath is drawn or
    // recorded as a hit.
    if (map_.sx > 0 && map_.sy > 0) walkChildren(o, rect, out);
    map_ = outer;
}

// Under an enabled scroll view every child is clipped to the window, but only the one named as
// content has its children stacked as rows. narrow starts from the clip in force, so a nested view
// stays within the outer one.
void UiDrawListBuilder::walkChildren(SceneObject& o, const Rect& rect, DrawListWriter& out) {
    const ScrollView* view = o.getComponent<ScrollView>();
    if (!view || !view->enabled()) {
        for (auto* child : o.transform().children()) walk(child->object(), rect, out);
        return;
    }
    const render::ClipRect outer = out.clip();
    out.setClip(DrawListWriter::narrow(outer, toScreen(rect)));
    const SceneObject* content = view->content.get();
    for (auto* child : o.transform().children()) {
        if (&child->object() == content)
            walkContent(child->object(), *view, rect, out);
        else
            walk(child->object(), rect, out);
    }
    out.setClip(outer);
}

// Stacks the content's active children from top to bottom, taking each one's height from its
// UiRect and replacing its vertical placement. The sum here must match the one in overflow, or the
// last row would not meet the window's bottom edge.
void UiDrawListBuilder::walkContent(SceneObject& content, const ScrollView& view, const Rect& window,
                                    DrawListWriter& out) {
    if (!content.activeSelf()) return;
    const UiRect* ui = content.getComponent<UiRect>();
    const Rect area = ui ? ui->place(window) : window;
    if (ui) drawObject(content, area, out);
    const float spacing = std::max(0.f, view.spacing);
    // Position 1 shows the top and 0 the bottom. With an overflow of 200, a position of 0.25
    // starts the rows 150 units above the area's top.
    float y = area.y - (1.f - view.position()) * overflow(view, window);
    const auto clipTop = static_cast<float>(out.clip().y);
    const auto clipBottom = static_cast<float>(out.clip().y + out.clip().height);
    for (auto* child : content.transform().children()) {
        SceneObject& row = child->object();
        const UiRect* r = row.getComponent<UiRect>();
        // A child without a UiRect takes no slot and does not push the rows after it down.
        if (!r) {
            walk(row, area, out);
            continue;
        }
        if (!row.activeSelf()) continue;
        const float height = std::max(0.f, r->size.y);
        // Only the horizontal placement is kept from place; the top and the height come from the
        // stack.
        Rect slot = r->place({area.x, y, area.width, 0.f});
        slot.y = y;
        slot.height = height;
        // Rows out of the window are neither drawn nor hit; a long list costs only its visible rows.
        const Rect shown = toScreen(slot);
        if (shown.y + shown.height >= clipTop && shown.y <= clipBottom) walk(row, area, out, &slot);
        // Advances for rows that were skipped too, so the visible ones keep their places.
        y += height + spacing;
    }
}

// Counts only active rows with a UiRect, and adds spacing between rows but not before the first.
// Three rows of 100 with a spacing of 10 make 320, so a window of 300 overflows by 20. Rows that
// fit give 0.
float UiDrawListBuilder::overflow(const ScrollView& view, const Rect& window) {
    const SceneObject* content = view.content.get();
    if (!content) return 0.f;
    const float spacing = std::max(0.f, view.spacing);
    float total = 0;
    std::size_t stacked = 0;
    for (auto* child : content->transform().children())
        if (const UiRect* r = child->object().getComponent<UiRect>(); r && child->object().activeSelf()) {
            total += std::max(0.f, r->size.y) + (stacked++ ? spacing : 0.f);
        }
    return std::max(0.f, total - window.height);
}

// Layers an object's parts in a fixed order: image, slider handle, text, input field. Then it
// records the object for hit testing.
void UiDrawListBuilder::drawObject(SceneObject& o, const Rect& rect, DrawListWriter& out) {
    const Rect screen = toScreen(rect);
    const Button* button = o.getComponent<Button>();
    // Halves the opacity of this object's own parts only; children are not faded with it.
    const float fade = button && !button->interactable ? 0.5f : 1.f;
    // Text has a single size, so it follows the vertical scale and does not stretch with a
    // horizontal one.
    const float textScale = scale_ * map_.sy;
    const Image* image = o.getComponent<Image>();
    if (image && image->enabled()) {
        glm::vec4 color = image->color;
        color.a *= fade;
        const auto sprite = image->sprite();
        const std::shared_ptr<const Texture> texture = sprite ? sprite->texture : nullptr;
        if (texture && texture->width > 0 && texture->height > 0)
            out.rect(screen, DrawListWriter::pack(color), texture, 0, spriteUv(*sprite, *texture));
        else
            out.rect(screen, DrawListWriter::pack(color));
    }
    const Slider* slider = o.getComponent<Slider>();
    if (slider && slider->enabled()) {
        const float span = slider->maxValue - slider->minValue;
        // An empty or reversed range puts the handle at the left end.
        const float share =
            span > 0 ? std::clamp((slider->value() - slider->minValue) / span, 0.f, 1.f) : 0.f;
        const float side = screen.height, overhang = kHandleOverhang * screen.height;
        glm::vec4 color = kHandleColour;
        color.a *= fade;
        // The handle travels the track's width less its own, so it stays inside at both ends. On a
        // 200 by 20 track at half way it starts 90 in, is 20 wide, and with an overhang of 8
        // stands 36 tall.
        out.rect({screen.x + share * std::max(0.f, screen.width - side), screen.y - overhang, side,
                  screen.height + 2 * overhang},
                 DrawListWriter::pack(color));
    }
    const Text* text = o.getComponent<Text>();
    if (text && text->enabled())
        text_.draw(out, BoundedText::decode(text->text()), text->style, screen, textScale, fade);
    const InputField* field = o.getComponent<InputField>();
    if (field && field->enabled()) {
        const float inset = kFieldInset * scale_ * map_.sx;
        const Rect box{screen.x + inset, screen.y, std::max(0.f, screen.width - 2 * inset), screen.height};
        if (field->text().empty()) {
            text_.draw(out, BoundedText::decode(field->placeholder), field->style, box, textScale,
                       0.5f * fade);
        } else {
            std::u32string shown = BoundedText::decode(field->text());
            if (field->privateText) std::fill(shown.begin(), shown.end(), kMask);
            text_.draw(out, shown, field->style, box, textScale, fade);
        }
    }
    const ScrollView* view = o.getComponent<ScrollView>();
    // Having one of these components is enough, so a button without an image can still be pressed,
    // while a bare layout object does not block what lies behind it.
    if (image || text || field || button || slider || view) {
        // Cut to the clip, so the part of a row scrolled out of its window takes no press.
        const render::ClipRect c = DrawListWriter::narrow(out.clip(), screen);
        if (c.width > 0 && c.height > 0)
            drawn_.push_back({&o,
                              {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.width),
                               static_cast<float>(c.height)},
                              view ? overflow(*view, rect) * scale_ * map_.sy : 0.f});
    }
}

}  // namespace runtime::ui
