// The scheduler's lists under the cases that move or empty their places: waits carried over a
// pass, lists that grow while tasks wait in them, tasks destroyed in each list, tasks started
// during a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {

// A task that logs its name each time it resumes, after a first wait of `first` seconds (none
// when 0), then once a frame or once at each frame's end.
struct Ticker : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string id;
    Ref<SceneObject> victim;   // destroyed the next time the task resumes
    Ticker* starts = nullptr;  // gets a task started the next time this one resumes
    Task run(double first, bool atEnd) {
        if (first > 0) co_await seconds(first);
        for (;;) {
            if (atEnd)
                co_await endOfFrame();
            else
                co_await nextFrame();
            log->push_back(id);
            if (auto* v = victim.get()) {
                victim = nullptr;
                world().destroyImmediate(v);
            }
            if (auto* s = std::exchange(starts, nullptr)) s->begin(0, false);
        }
    }
    void begin(double first, bool atEnd) { startTask(run(first, atEnd)); }
};

struct Tickers {
    World world;
    std::vector<std::string> log;
    Ticker* add(const std::string& id, double first = 0, bool atEnd = false, bool start = true) {
        auto* t = world.createObject(id)->addComponent<Ticker>();
        t->log = &log;
        t->id = id;
        if (start) t->begin(first, atEnd);
        return t;
    }
    std::vector<std::string> frame(double dt = 0.1) {
        log.clear();
        world.frame(dt);
        return log;
    }
};

}  // namespace

TEST(TaskScheduler, AWaitCarriedOverAPassStaysAheadOfWaitsMadeAfterIt) {
    Tickers t;
    t.add("fast");
    t.add("slow", 0.25);  // began waiting after fast's first wait, before all of fast's later ones
    using L = std::vector<std::string>;
    EXPECT_EQ(t.frame(), L{"fast"});
    EXPECT_EQ(t.frame(), L{"fast"});
    // slow's seconds run out at 0.3 s; it is looked at first, as its wait is the older, so its
    // next-frame wait is made in the same pass before fast's.
    EXPECT_EQ(t.frame(), L{"fast"});
    EXPECT_EQ(t.frame(), (L{"slow", "fast"}));
    EXPECT_EQ(t.frame(), (L{"slow", "fast"}));
}

TEST(TaskScheduler, ListsThatGrowWhileTasksWaitStillForgetTheDestroyedOnes) {
    // Enough tasks that every list grows more than once, some of them during a pass, while the
    // others wait in it; then every third owner goes, from a list that has moved its places.
    Tickers t;
    std::vector<Ticker*> all;
    for (int i = 0; i < 300; ++i)
        all.push_back(t.add(std::string("t").append(std::to_string(i)), i % 2 ? 0.35 : 0, i % 5 == 0));
    t.frame();
    t.frame();
    std::vector<std::string> want;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0)
            t.world.destroyImmediate(&all[static_cast<std::size_t>(i)]->object());
        else
            want.push_back(std::string("t").append(std::to_string(i)));
    }
    EXPECT_EQ(t.world.scheduler().waiting(), 200u);
    t.frame();
    t.frame();
    auto log = t.frame();  // every seconds wait is over by now, every task in its loop
    std::sort(log.begin(), log.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(log, want);
    EXPECT_EQ(t.world.scheduler().waiting(), 200u);
}

TEST(TaskScheduler, ATaskDestroyedInEachListNeverResumes) {
    using L = std::vector<std::string>;
    struct Case {
        const char* where;
        double first;  // the victim's first wait
        bool atEnd;
        bool killerFirst;  // the killer's wait is ahead of the victim's in the list being read
    };
    for (const Case& c : {Case{"kept", 5.0, false, false}, Case{"written in the pass", 0, false, false},
                          Case{"read, further on", 0, false, true}, Case{"end of frame", 0, true, false}}) {
        SCOPED_TRACE(c.where);
        Tickers t;
        auto* killer = t.add("killer", 0, false, c.killerFirst);
        auto* victim = t.add("victim", c.first, c.atEnd);
        if (!c.killerFirst) killer->begin(0, false);
        t.frame();  // a frame of each, so the victim's wait is carried or re-made
        killer->victim = &victim->object();
        const auto log = t.frame();
        EXPECT_EQ(std::count(log.begin(), log.end(), "killer"), 1);
        EXPECT_EQ(t.frame(), L{"killer"});
        EXPECT_EQ(t.world.scheduler().waiting(), 1u);
    }
}

TEST(TaskScheduler, ATaskStartedDuringAPassWaitsForTheNextOne) {
    using L = std::vector<std::string>;
    Tickers t;
    auto* first = t.add("first");
    auto* late = t.add("late", 0, false, false);
    first->starts = late;
    t.add("last");
    EXPECT_EQ(t.frame(), (L{"first", "last"}));
    EXPECT_EQ(t.frame(), (L{"late", "first", "last"}));  // late began to wait while first ran
}
