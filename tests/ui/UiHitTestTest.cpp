#include <gtest/gtest.h>

#include "platform/core/Ui.h"
#include "platform/ui/UiHitTest.h"
#include "tests/ui/UiScene.h"

using runtime::ui::UiHitTest;

TEST(UiHitTest, FindsTheTopmostObjectThatTakesInputUnderAPoint) {
    UiScene ui(
        R"({"name": "Test", "objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Back", "components": [{"type": "Image"}, {"type": "Button"},
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [400, 400]}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "Volver"},
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [100, 50]}]}]},
      {"name": "Panel", "components": [{"type": "Image"},
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [200, 200],
         "size": [400, 400]}]},
      {"name": "Off", "components": [{"type": "Image"}, {"type": "Button", "interactable": false},
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [0, 700],
         "size": [100, 100]}]},
      {"name": "Field", "components": [{"type": "Image"}, {"type": "InputField"},
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [500, 700],
         "size": [100, 100]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Image"}, {"type": "Button"},
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [0, 900],
         "size": [100, 100]}]}]}]})");
    ui.build(720, 1280);
    struct Case {
        float x, y;
        const char* expected;  // null: nothing takes the press
    };
    const Case cases[] = {
        {50, 300, "Back"},                           // on the button
        {20, 20, "Back"},                            // on its label: the press goes to the button beneath
        {300, 300, nullptr},                         // on the panel over the button
        {650, 650, nullptr},                         // on the panel alone
        {700, 100, nullptr},                         // on nothing
        {50, 750, nullptr},                          // on a button that cannot be pressed
        {550, 750, "Field"},                         // on an input field
        {50, 950, nullptr},                          // where an inactive button would be
        {399.5f, 100, "Back"}, {400, 100, nullptr},  // the right edge is outside
    };
    for (const Case& c : cases) {
        runtime::SceneObject* hit = UiHitTest::at(ui.builder().drawn(), c.x, c.y);
        EXPECT_EQ(hit ? hit->name().c_str() : std::string("nothing"),
                  std::string(c.expected ? c.expected : "nothing"))
            << "at (" << c.x << ", " << c.y << ")";
    }
}
