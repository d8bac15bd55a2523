/*
 * Checks the UI's layout and drawing by building small scenes from JSON text and looking at the
 * outcome. The helpers box, scene, tenRows and textIn write the JSON, a UiScene holds the
 * resulting world, and paint gives a picture to probe while build gives the draw list itself.
 * Expected colours are worked out from the rectangles, so probes sit a pixel or so inside or
 * outside an edge. Tests that change an object must paint or build again before they look, as
 * drawn() and the picture tell of the last pass only.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/Renderer.h"
#include "platform/core/ScrollView.h"
#include "platform/core/Ui.h"
#include "platform/ui/BoundedText.h"
#include "tests/ui/UiScene.h"

using runtime::Picture;

namespace {

// Packed with red in the lowest byte and alpha in the highest, as pixelAt returns them.
constexpr std::uint32_t kRed = 0xff0000ffu, kBlue = 0xffff0000u;

// An image of that colour pinned by its top-left corner at (x, y) in canvas units, w by h; `more`
// goes after its components (children, a flag).
std::string box(const char* name, int x, int y, int w, int h, const char* color,
                const std::string& more = "") {
    // Doubled braces are fmt's escape for a literal one. `more` lands after the closing bracket of
    // the components, so it must start with a comma.
    return fmt::format(R"({{"name": "{}", "components": [{{"type": "Image", "color": {}}}, {{"type": "UiRect",
        "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [{}, {}], "size": [{}, {}]}}]{}}})",
                       name, color, x, y, w, h, more);
}

// The canvas component sits on the root object "UI", and the children are joined by the caller
// with commas between them.
std::string scene(const std::string& children, const char* canvas = R"({"type": "Canvas"})") {
    return fmt::format(
        R"({{"name": "Test", "objects": [{{"name": "UI", "components": [{}], "children": [{}]}}]}})", canvas,
        children);
}

}  // namespace

TEST(UiDrawListBuilder, ImagesFillTheirRectanglesOnAScaledCanvasLaterOnesOnTop) {
    // Reference 360x640 on a 720x1280 screen: every unit is two pixels.
    UiScene ui(
        scene(box("A", 10, 10, 100, 50, "[1, 0, 0, 1]") + "," + box("B", 60, 30, 100, 50, "[0, 0, 1, 1]"),
              R"({"type": "Canvas", "referenceSize": [360, 640]})"));
    // In pixels, A covers x 20 to 219 and B covers x 120 to 319 by y 60 to 159. So (219, 59) lies
    // one row above B and is still red, while (319, 159) is B's last pixel.
    const Picture p = ui.paint(720, 1280);
    EXPECT_EQ(pixelAt(p, 21, 21), kRed);
    EXPECT_EQ(pixelAt(p, 219, 59), kRed) << "A reaches to (220, 80) in pixels";
    EXPECT_EQ(pixelAt(p, 221, 21), UiScene::kBackground);
    EXPECT_EQ(pixelAt(p, 130, 70), kBlue) << "B is drawn over A where they meet";
    EXPECT_EQ(pixelAt(p, 319, 159), kBlue);
    EXPECT_EQ(pixelAt(p, 321, 161), UiScene::kBackground);
}

TEST(UiDrawListBuilder, ChildrenLieWithinTheirParentAndObjectsWithoutRectanglePassItOn) {
    // Group has no UiRect: Inner is placed in Panel's rectangle, 10 units in from its corner.
    UiScene ui(scene(box("Panel", 100, 200, 300, 300, "[1, 0, 0, 1]",
                         R"(, "children": [{"name": "Group", "children": [)" +
                             box("Inner", 10, 10, 20, 20, "[0, 0, 1, 1]") + "]}]")));
    // Without a reference size one unit is one pixel here. Inner covers 110 to 129 by 210 to 229:
    // the panel's corner (100, 200) plus 10 each way, with nothing added by Group.
    const Picture p = ui.paint(720, 1280);
    EXPECT_EQ(pixelAt(p, 111, 211), kBlue);
    EXPECT_EQ(pixelAt(p, 129, 229), kBlue);
    EXPECT_EQ(pixelAt(p, 131, 231), kRed);
}

TEST(UiDrawListBuilder, TransformsMoveAndScaleObjectsWithTheirChildrenAndHiddenOnesDrawNothing) {
    UiScene ui(scene(box("Off", 0, 0, 50, 50, "[1, 0, 0, 1]", R"(, "active": false)") + "," +
                     box("Panel", 100, 0, 50, 50, "[0, 0, 1, 1]",
                         R"(, "children": [)" + box("InPanel", 100, 0, 20, 20, "[1, 0, 0, 1]") + "]")));
    EXPECT_EQ(ui.paint(720, 1280).rgba, ui.paint(720, 1280).rgba) << "the same world draws the same picture";
    // InPanel's position counts from the panel's corner, so it starts at x 200, beyond the panel's
    // own right edge at 150. It still shows: a plain parent places its children but does not cut
    // them.
    Picture p = ui.paint(720, 1280);
    EXPECT_EQ(pixelAt(p, 10, 10), UiScene::kBackground) << "an inactive object";
    EXPECT_EQ(pixelAt(p, 110, 10), kBlue);
    EXPECT_EQ(pixelAt(p, 210, 10), kRed) << "a child lies in its parent's rectangle";

    auto& panel = ui.object("Panel").transform();
    // The local position is added to the place the UiRect gives, so zero would put the panel back
    // at (100, 0).
    panel.setLocalPosition({-1000.f, 0.f, 0.f});  // a panel slid off the screen
    p = ui.paint(720, 1280);
    EXPECT_EQ(pixelAt(p, 110, 10), UiScene::kBackground);
    EXPECT_EQ(pixelAt(p, 210, 10), UiScene::kBackground) << "and what lies in it with it";
    EXPECT_TRUE(ui.builder().drawn().empty()) << "nothing off the screen can be pressed";

    panel.setLocalPosition({0.f, 30.f, 0.f});
    // The panel now covers 100 to 199 by 30 to 129. The child's offset of 100 doubles to 200 and
    // its size to 40, so it covers 300 to 339 by 30 to 69.
    panel.setLocalScale({2.f, 2.f, 1.f});  // about its pivot, its top left corner
    p = ui.paint(720, 1280);
    EXPECT_EQ(pixelAt(p, 110, 20), UiScene::kBackground) << "moved down by 30";
    EXPECT_EQ(pixelAt(p, 195, 125), kBlue) << "twice as large";
    EXPECT_EQ(pixelAt(p, 305, 35), kRed) << "its child twice as far and twice as large";
    EXPECT_EQ(pixelAt(p, 335, 65), kRed);

    panel.setLocalScale({0.f, 0.f, 0.f});  // a panel that has not popped up
    EXPECT_TRUE(ui.build(720, 1280).commands.empty());

    // The scale must be restored first, or the list would be empty because of the zero scale and
    // say nothing about the disabled canvas.
    panel.setLocalScale({1.f, 1.f, 1.f});
    ui.object("UI").getComponent<runtime::Canvas>()->setEnabled(false);
    EXPECT_TRUE(ui.build(720, 1280).commands.empty());
}

namespace {

// A scroll view's content: ten rows as wide as it and 100 high, their reds 10 to 100.
std::string tenRows() {
    // The rows carry no position, so only the scroll view's stacking sets them apart. Width 0
    // between anchors 0 and 1 means the full width of the content. Row i has red (i + 1) / 10 of
    // 255, rounded: 26 for the first, 77 for the third, 255 for the last, which lets a single
    // pixel name its row.
    std::string rows;
    for (int i = 0; i < 10; ++i)
        rows +=
            fmt::format(R"({}{{"name": "Row{}", "components": [{{"type": "Image", "color": [{}, 0, 0, 1]}},
                               {{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0, 0],
                                 "size": [0, 100]}}]}})",
                        i ? "," : "", i, (i + 1) / 10.0);
    return rows;
}

}  // namespace

TEST(UiDrawListBuilder, ScrollViewsStackTheirRowsCutToTheWindowAndScroll) {
    // Ten rows in a window 300 high at y 200.
    const std::string rows = tenRows();
    UiScene ui(scene(R"({"id": "bar", "name": "Bar", "components": [{"type": "Scrollbar", "value": 1}]},
        {"name": "Window", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "pivot": [0, 0], "position": [0, 200], "size": [400, 300]},
          {"type": "ScrollView", "content": {"ref": "content"}, "scrollbar": {"ref": "bar"}}],
         "children": [{"id": "content", "name": "Content", "children": [)" +
                     rows + "]}]}"));
    auto redAt = [&](const Picture& p, int y) { return pixelAt(p, 200, y) & 0xff; };
    // The content is 1000 high in a window of 300, leaving 700 to scroll. At value 1 the offset is
    // 0, so y 250 is 50 into the content, in the first row, and y 450 is 250 into it, in the
    // third.
    Picture p = ui.paint(720, 1280);
    EXPECT_EQ(redAt(p, 250), 26u) << "value 1: the first row at the top";
    EXPECT_EQ(redAt(p, 450), 77u) << "the third row at the bottom";
    EXPECT_EQ(pixelAt(p, 200, 510), UiScene::kBackground) << "the fourth row is cut off";
    EXPECT_EQ(pixelAt(p, 200, 190), UiScene::kBackground);
    EXPECT_EQ(ui.builder().drawn().size(), 4u)
        << "rows out of the window are not drawn: the window and three rows";

    ui.object("Bar").getComponent<runtime::Scrollbar>()->setValue(0);
    // At value 0 the offset is the full 700: y 250 shows 750 into the content, the eighth row, and
    // y 450 shows 950, the tenth.
    p = ui.paint(720, 1280);
    EXPECT_EQ(redAt(p, 250), 204u) << "value 0: the eighth row at the top";
    EXPECT_EQ(redAt(p, 450), 255u) << "and the last at the bottom";

    ui.object("Bar").getComponent<runtime::Scrollbar>()->setValue(0.5f);
    // With an offset of 350, y 201 shows 351 into the content, in the fourth row, and y 260 shows
    // 410, in the fifth.
    p = ui.paint(720, 1280);
    EXPECT_EQ(redAt(p, 201), 102u) << "half way: 350 units down, the fourth row half shown";
    EXPECT_EQ(redAt(p, 260), 128u);
}

TEST(UiDrawListBuilder, AScrollViewWithoutABarKeepsItsOwnPositionAndSaysHowFarItsContentMoves) {
    // Ten rows in a window 300 high, on a canvas of two pixels a unit.
    const std::string rows = tenRows();
    UiScene ui(scene(R"({"name": "Window", "components": [{"type": "UiRect", "anchorMin": [0, 0],
          "anchorMax": [0, 0], "pivot": [0, 0], "position": [0, 100], "size": [200, 300]},
          {"type": "ScrollView", "content": {"ref": "content"}}],
         "children": [{"id": "content", "name": "Content", "children": [)" +
                         rows + "]}]}",
                     R"({"type": "Canvas", "referenceSize": [360, 640]})"));
    auto* view = ui.object("Window").getComponent<runtime::ScrollView>();
    auto redAt = [&](const Picture& p, int y) { return pixelAt(p, 100, y) & 0xff; };
    Picture p = ui.paint(720, 1280);
    EXPECT_EQ(redAt(p, 201), 26u) << "it starts at the top";
    // The window comes before its rows in drawn(), so the front entry is the one that carries the
    // scroll range. The range is in screen pixels: 1000 units of rows less 300 of window, times
    // two.
    ASSERT_EQ(ui.builder().drawn().front().object, &ui.object("Window"));
    EXPECT_EQ(ui.builder().drawn().front().scrollRange, 1400.f) << "700 units below its window";

    // A position below the range ends up at 0, the bottom, once the view has been painted. The
    // offset is then 700 units, and pixel 799, the window's last, shows the end of the tenth row.
    view->setPosition(-1);
    p = ui.paint(720, 1280);
    EXPECT_EQ(view->position(), 0.f);
    EXPECT_EQ(redAt(p, 201), 204u) << "the bottom: the eighth row at the top";
    EXPECT_EQ(redAt(p, 799), 255u);
}

namespace {

// Pixels that differ from the background, inside and outside a box, and where they reach.
struct Ink {
    // The starting limits lie beyond any picture, so the first differing pixel replaces all four.
    // With no ink at all the minimums stay above the maximums.
    int inside = 0, outside = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
Ink inkOf(const Picture& p, const runtime::Rect& box) {
    Ink ink;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (pixelAt(p, x, y) == UiScene::kBackground) continue;
            // Right and bottom edges are exclusive, as the rectangles are drawn: for the box at 40
            // with width 300, x 339 is inside and x 340 is outside.
            const bool in = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            (in ? ink.inside : ink.outside)++;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

// A text of size 24 in the box (40, 40, 300, 100) with the style fields given.
std::string textIn(const std::string& text, const char* style, const char* type = "Text") {
    // Dumping the text as JSON adds its quotes and escapes line breaks. An input field receives it
    // as its placeholder, not as its text.
    return scene(fmt::format(R"({{"name": "T", "components": [{{"type": "{}", "{}": {}, "fontSize": 24,
        "color": [0, 0, 0, 1]{}}}, {{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "position": [40, 40], "size": [300, 100]}}]}})",
                             type, std::string(type) == "Text" ? "text" : "placeholder",
                             nlohmann::json(text).dump(), style));
}
const runtime::Rect kTextBox{40, 40, 300, 100};

}  // namespace

TEST(UiDrawListBuilder, TextsWrapAlignAndStayInTheirBox) {
    const std::string longText =
        "Una nutria asoma entre las piedras del cauce del río Tarvo al atardecer de julio";
    struct Case {
        const char* what;
        std::string text;
        const char* style;
        bool (*holds)(const Ink&);
    };
    // The box spans 40 to 340 across and 40 to 140 down, so its middle is (190, 90), and the
    // centred case allows 40 pixels to either side and 20 above and below. The limits leave room
    // for the exact shapes of the letters; one line of this size stays under 35 high, and several
    // exceed 60.
    const Case cases[] = {
        {"a short text on the left", "Año", "",
         [](const Ink& i) { return i.minX < 50 && i.maxX < 120 && i.maxY < 75; }},
        {"centred", "Año", R"(, "alignment": [0.5, 0.5])",
         [](const Ink& i) { return i.minX > 150 && i.maxX < 230 && i.minY > 70 && i.maxY < 110; }},
        {"on the right, at the bottom", "Año", R"(, "alignment": [1, 1])",
         [](const Ink& i) { return i.minX > 250 && i.maxX >= 320 && i.maxX < 340 && i.minY > 100; }},
        {"a long text wraps onto lines below", longText, "",
         [](const Ink& i) { return i.maxY - i.minY > 60 && i.maxX < 340; }},
        {"without wrapping it is one line, cut at the box", longText, R"(, "wrap": false)",
         [](const Ink& i) { return i.maxY - i.minY < 35 && i.maxX >= 330; }},
        {"a word longer than the box breaks inside itself", std::string(60, 'W'), "",
         [](const Ink& i) { return i.maxY - i.minY > 60; }},
        {"line breaks of the text itself", "uno\ndos\ntres", "",
         [](const Ink& i) { return i.maxY - i.minY > 60; }},
    };
    for (const Case& c : cases) {
        UiScene ui(textIn(c.text, c.style));
        const Ink ink = inkOf(ui.paint(720, 1280), kTextBox);
        // An empty picture would meet some of the limits, such as a maximum below 120, so there
        // must be ink before they mean anything.
        EXPECT_GT(ink.inside, 50) << c.what;
        EXPECT_EQ(ink.outside, 0) << c.what;
        EXPECT_TRUE(c.holds(ink)) << c.what << ": ink from (" << ink.minX << ", " << ink.minY << ") to ("
                                  << ink.maxX << ", " << ink.maxY << ")";
    }
}

TEST(UiDrawListBuilder, OutsideTextOfAnyBytesOrLengthDrawsBoundedWithinItsBox) {
    std::string junk;
    std::uint32_t seed = 7;
    // A fixed seed makes the same megabyte of bytes on every run, so a failure can be repeated.
    // The unsigned arithmetic wraps by definition, and the top byte of each step is kept.
    for (int i = 0; i < (1 << 20); ++i)
        junk.push_back(static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24));
    for (const std::string& text : {junk, std::string(1 << 20, 'a'), std::string(1 << 16, '\n') + "b",
                                    std::string("\xF0\x9F\x98", 3) + "\xC3\xB1\xFF"}) {
        UiScene ui(textIn("", ""));
        // The text is set on the component rather than through the scene, since the JSON library
        // refuses to dump strings that are not valid UTF-8.
        ui.object("T").getComponent<runtime::Text>()->setText(text);
        const auto& list = ui.build(720, 1280);
        // A character takes at most four vertices, so the list's size depends on the code point
        // limit and not on the megabyte passed in.
        EXPECT_LE(list.vertices.size(), 4u * runtime::ui::BoundedText::kMaxCodePoints);
        EXPECT_EQ(inkOf(ui.paint(720, 1280), kTextBox).outside, 0);
    }
}

TEST(UiDrawListBuilder, InputFieldsShowTheirTextMaskedWhenPrivateOrTheirPlaceholder) {
    auto field = [](const char* text, bool hidden) {
        UiScene ui(textIn("Nombre", fmt::format(R"(, "privateText": {})", hidden).c_str(), "InputField"));
        // Empty text leaves the field as the scene made it, so that its placeholder shows.
        if (*text) ui.object("T").getComponent<runtime::InputField>()->setText(text);
        return ui.paint(720, 1280);
    };
    // Both words have seven characters, while "secret" below has six: the masked picture may
    // depend on the length only.
    EXPECT_EQ(field("secreto", true).rgba, field("abcdefg", true).rgba)
        << "a private field shows how many characters, never which";
    EXPECT_NE(field("secreto", true).rgba, field("secret", true).rgba);
    EXPECT_NE(field("secreto", false).rgba, field("abcdefg", false).rgba);
    // Placeholder and typed text are the same word, so their left edges can be compared exactly
    // and any difference between the pictures comes from the style.
    const Ink placeholder = inkOf(field("", false), kTextBox),
              typed = inkOf(field("Nombre", false), kTextBox);
    EXPECT_GT(placeholder.inside, 50) << "an empty field shows its placeholder";
    EXPECT_EQ(placeholder.minX, typed.minX) << "in the same place as text";
    EXPECT_NE(field("", false).rgba, field("Nombre", false).rgba) << "but fainter";
}

TEST(UiDrawListBuilder, ASlidersHandleStandsAtItsValueAlongTheTrack) {
    // A track 400 by 20 from (100, 300) for values 5 to 20; the handle is as wide as the track is tall.
    UiScene ui(scene(R"({"name": "Pista", "components": [{"type": "Slider", "minValue": 5, "maxValue": 20},
        {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "position": [100, 300], "size": [400, 20]}]})"));
    auto* slider = ui.object("Pista").getComponent<runtime::Slider>();
    ASSERT_NE(slider, nullptr);
    auto handle = [&](float value) {
        slider->display(value);
        const Picture p = ui.paint(720, 1280);
        int first = -1, last = -1;
        // Row 310 runs through the middle of the track. The handle is told by strong blue with
        // little red, which neither the white track nor the grey background has; first and last
        // are its outermost such pixels.
        for (int x = 0; x < 720; ++x) {
            const std::uint32_t c = pixelAt(p, x, 310);
            const int r = static_cast<int>(c & 0xff), b = static_cast<int>(c >> 16 & 0xff);
            if (b > 120 && r < 60) {
                if (first < 0) first = x;
                last = x;
            }
        }
        EXPECT_NE(pixelAt(p, (first + last) / 2, 297), UiScene::kBackground) << "it stands above the track";
        return std::pair{first, last};
    };
    struct Case {
        float value;
        int first, last;
    };
    // The handle is 20 wide, so its left edge travels 380 pixels, from 100 to 480. Value 12.5 is
    // (12.5 - 5) / 15 = 0.5 of the way, giving 290. Value 40 is past the maximum and stands where
    // 20 does.
    for (const Case& c : {Case{5, 100, 119}, Case{12.5f, 290, 309}, Case{20, 480, 499}, Case{40, 480, 499}}) {
        SCOPED_TRACE(c.value);
        const auto [first, last] = handle(c.value);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(UiDrawListBuilder, TheGlyphAtlasGrowsAndTheListCarriesItsNewRevision) {
    UiScene ui(textIn("a", ""));
    // The commands are copied, so later builds cannot change what is compared. The texture is
    // shared, so its height read at the end is the height after growth.
    const auto first = ui.build(720, 1280).commands;
    ASSERT_FALSE(first.empty());
    const auto atlas = first.back().texture;
    // The texture object stays the same when the atlas changes, so only this number tells that its
    // pixels must be uploaded again.
    const std::uint64_t revision = first.back().textureRevision;
    EXPECT_EQ(ui.build(720, 1280).commands.back().textureRevision, revision)
        << "nothing new, nothing to upload";

    // Many sizes of many letters fill more than the first atlas.
    std::string all;
    for (char32_t c = U'A'; c <= U'z'; ++c) all += static_cast<char>(c);
    auto& text = *ui.object("T").getComponent<runtime::Text>();
    text.setText(all);
    // 58 characters at 37 sizes, from 10 to 118, ask for 2146 glyphs. Each size needs its own
    // build, because glyphs enter the atlas when a list that uses them is built.
    for (int size = 10; size < 120; size += 3) {
        text.style.fontSize = static_cast<float>(size);
        ui.build(720, 1280);
    }
    const auto& after = ui.build(720, 1280).commands.back();
    EXPECT_EQ(after.texture, atlas) << "one atlas, grown in place";
    EXPECT_GT(atlas->height, runtime::ui::GlyphAtlas::kFirstHeight);
    EXPECT_NE(after.textureRevision, revision);
    for (const auto& c : ui.build(720, 1280).commands) EXPECT_EQ(c.textureRevision, after.textureRevision);
}
