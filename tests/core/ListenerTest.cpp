// A click calls the listeners listed when it began, whatever they do to the list or the button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ui.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {

struct Clicks : Behaviour {
    Ref<Button> button;
    std::vector<std::string> log;
    int again = 0;  // clicks this listener still gives its own button from inside a click
    void Count() { log.push_back("count"); }
    void Append() {
        log.push_back("append");
        button->onClick.push_back({Ref<Component>(this), "Count", {}});
    }
    void DestroyButton() {
        log.push_back("destroy");
        world().destroyImmediate(&button->object());
    }
    void ClickAgain() {
        log.push_back("again");
        if (again-- > 0) button->click();
    }
    template <class V>
    void describe(V& v) {
        v.method("Count", &Clicks::Count);
        v.method("Append", &Clicks::Append);
        v.method("DestroyButton", &Clicks::DestroyButton);
        v.method("ClickAgain", &Clicks::ClickAgain);
    }
};

struct Panel {
    World world;
    Button* button = world.createObject("Button")->addComponent<Button>();
    Clicks* clicks = world.createObject("Clicks")->addComponent<Clicks>();
    Panel(std::initializer_list<const char*> methods) {
        clicks->button = button;
        for (const char* m : methods) button->onClick.push_back({Ref<Component>(clicks), m, {}});
    }
};

using L = std::vector<std::string>;

}  // namespace

TEST(Listeners, AListenerAddedDuringAClickIsCalledFromTheNextOne) {
    Panel p({"Append", "Count"});
    p.button->click();
    EXPECT_EQ(p.clicks->log, (L{"append", "count"}));
    p.clicks->log.clear();
    p.button->click();
    EXPECT_EQ(p.clicks->log, (L{"append", "count", "count"}));
}

TEST(Listeners, AListenerThatDestroysItsButtonLeavesTheRestOfTheClick) {
    Panel p({"DestroyButton", "Count", "Count"});
    p.button->click();
    EXPECT_EQ(p.clicks->log, (L{"destroy", "count", "count"}));
    EXPECT_FALSE(p.clicks->button);
}

TEST(Listeners, AClickGivenFromInsideAClickOfTheSameButtonRunsItsOwnListeners) {
    Panel p({"ClickAgain", "Count"});
    p.clicks->again = 1;
    p.button->click();
    EXPECT_EQ(p.clicks->log, (L{"again", "again", "count", "count"}));
    p.clicks->log.clear();
    p.button->click();  // the room the inner click kept is used again, and the list is unchanged
    EXPECT_EQ(p.clicks->log, (L{"again", "count"}));
}
