/*
 * Pins down the order of events inside a frame by having behaviours, tasks and host hooks write
 * their names into one list and comparing it with the expected sequence. Within a frame, time
 * advances, new behaviours start, input and physics run, then updates, due tasks, late updates,
 * end-of-frame tasks and finally deferred destruction. The tests also cover how waits follow the
 * scaled clock, how tasks end with their owner, and how order and counts survive many removals.
 * The recording types need their list set before they first log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {

// Logs each lifecycle call and task step into a shared list.
struct Recorder : Behaviour {
    // Each recorder copies this pointer when it is constructed, so it must be set before
    // addComponent; changing it later does not redirect existing recorders.
    static inline std::vector<std::string>* sink = nullptr;
    std::vector<std::string>* log = sink;
    std::string id = "a";
    void Awake() override { log->push_back(id + ".Awake"); }
    void Start() override { log->push_back(id + ".Start"); }
    void Update() override { log->push_back(id + ".Update"); }
    void LateUpdate() override { log->push_back(id + ".LateUpdate"); }
    void OnDestroy() override { log->push_back(id + ".OnDestroy"); }
};

// Its task goes through three kinds of wait in turn, so the log shows where in the frame each one
// resumes. The list must be set before the task is started, because the first line is logged at
// once.
struct Tasker : Behaviour {
    std::vector<std::string>* log = nullptr;
    Task run() {
        log->push_back("task.begin");
        co_await nextFrame();
        log->push_back("task.nextFrame");
        co_await endOfFrame();
        log->push_back("task.endOfFrame");
        co_await seconds(1.0);
        log->push_back("task.seconds");
    }
    void Update() override { log->push_back("tasker.Update"); }
    void LateUpdate() override { log->push_back("tasker.LateUpdate"); }
};

}  // namespace

TEST(FrameOrder, LifecycleRunsInTheDocumentedOrder) {
    World world;
    std::vector<std::string> log;
    Recorder::sink = &log;
    auto* a = world.createObject("A")->addComponent<Recorder>();
    world.frame(0.1);
    world.frame(0.1);
    // Destruction waits for the end of the next frame, so the object still gets a full Update and
    // LateUpdate before OnDestroy.
    world.destroy(&a->object());
    world.frame(0.1);
    std::vector<std::string> want{"a.Awake",      "a.Start",  "a.Update",     "a.LateUpdate", "a.Update",
                                  "a.LateUpdate", "a.Update", "a.LateUpdate", "a.OnDestroy"};
    EXPECT_EQ(log, want);
}

TEST(FrameOrder, TaskRunsAtOnceThenResumesAsItsWaitSays) {
    World world;
    std::vector<std::string> log;
    auto* t = world.createObject("T")->addComponent<Tasker>();
    t->log = &log;
    t->startTask(t->run());
    EXPECT_EQ(log, std::vector<std::string>{"task.begin"});
    world.frame(0.5);  // Start, Update; the next-frame wait resumes after Update, then end of frame
    EXPECT_EQ(log, (std::vector<std::string>{"task.begin", "tasker.Update", "task.nextFrame",
                                             "tasker.LateUpdate", "task.endOfFrame"}));
    log.clear();
    // The wait began at the end of the previous frame, so that frame's 0.5 s do not count. 0.5 +
    // 0.4 = 0.9 s is too short, and 0.2 more makes 1.1.
    world.frame(0.5);  // 0.5 s of the 1-second wait
    world.frame(0.4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "task.seconds"), 0);
    world.frame(0.2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "task.seconds"), 1);
}

TEST(FrameOrder, TaskEndsWithItsOwnerWithoutResuming) {
    World world;
    std::vector<std::string> log;
    auto* t = world.createObject("T")->addComponent<Tasker>();
    t->log = &log;
    t->startTask(t->run());
    world.destroy(&t->object());
    world.frame(0.1);  // destroyed at the end of this frame, after the task's next-frame resume
    log.clear();
    // Ten seconds would be ample for the 1 s wait, so an empty log means the task was dropped. The
    // scheduler's count shows that it is not kept waiting either.
    world.frame(5);
    world.frame(5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.scheduler().waiting(), 0u);
}

TEST(FrameOrder, TaskEndsWhenItsObjectIsDeactivated) {
    World world;
    std::vector<std::string> log;
    auto* t = world.createObject("T")->addComponent<Tasker>();
    t->log = &log;
    t->startTask(t->run());
    // Deactivating ends the tasks rather than pausing them: the count is zero, and the frame gives
    // neither an Update nor a resume.
    t->object().setActive(false);
    world.frame(0.1);
    EXPECT_EQ(log, std::vector<std::string>{"task.begin"});
    EXPECT_EQ(t->runningTasks(), 0u);
}

TEST(FrameOrder, TimeScaleZeroFreezesScaledTimeAndWaitsButNotRealTime) {
    World world;
    std::vector<std::string> log;
    auto* t = world.createObject("T")->addComponent<Tasker>();
    t->log = &log;
    t->startTask(t->run());
    // This frame takes the task past its first two waits and into the 1 s one, which the stopped
    // clock must then hold.
    world.frame(0.1);
    world.time().setTimeScale(0);
    for (int i = 0; i < 100; ++i) world.frame(0.1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "task.seconds"), 0);
    EXPECT_DOUBLE_EQ(world.time().deltaTime(), 0.0);
    // 0.1 s before the stop and 100 x 0.1 s during it: real time runs on while the scaled step is
    // 0.
    EXPECT_NEAR(world.time().realtimeSinceStartup(), 10.1, 1e-9);
    world.time().setTimeScale(1);
    world.frame(1.0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "task.seconds"), 1);
}

namespace {
// Tasks that log their steps; one of them destroys another's owner while it runs.
struct Stepper : Behaviour {
    static inline std::vector<std::string>* log = nullptr;
    std::string id;
    Ref<SceneObject> victim;
    Task run(double wait) {
        log->push_back(id + ".begin");
        co_await seconds(wait);
        log->push_back(id + ".seconds");
        // An unset or already destroyed victim gives null and the step is skipped. The destruction
        // takes place while the scheduler is still going through the due tasks.
        if (auto* v = victim.get()) world().destroyImmediate(v);
        co_await nextFrame();
        log->push_back(id + ".next");
    }
};
}  // namespace

TEST(FrameOrder, DueTasksResumeInTheOrderTheyWaitedAndADestroyedOneNeverResumes) {
    World world;
    std::vector<std::string> log;
    Stepper::log = &log;
    auto make = [&](const char* id, double wait) {
        auto* s = world.createObject(id)->addComponent<Stepper>();
        // The name must be in place before the task starts, since run logs with it straight away.
        s->id = id;
        s->startTask(s->run(wait));
        return s;
    };
    auto* a = make("a", 0.5);
    make("slow", 5.0);  // stays queued, ahead of the others, for many frames
    auto* b = make("b", 0.5);
    auto* c = make("c", 0.5);
    // Setting this after the task has started is early enough, because run reads it only once its
    // wait is over.
    b->victim = &c->object();  // b, resumed first, destroys c in the same pass
    (void)a;
    log.clear();
    // At 0.6 s a, b and c are all due, but c is gone before its turn. The next-frame waits that a
    // and b begin during this pass are left for the following frame.
    world.frame(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"a.seconds", "b.seconds"}));
    log.clear();
    world.frame(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.next", "b.next"}));
    world.frame(5);
    EXPECT_EQ(log.back(), "slow.seconds");
    EXPECT_EQ(world.scheduler().waiting(), 1u) << "slow waits for its next frame";
}

TEST(FrameOrder, HostHooksRunAtTheirPointsOfTheFrame) {
    World world;
    std::vector<std::string> log;
    Recorder::sink = &log;
    world.createObject("A")->addComponent<Recorder>();
    auto* t = world.createObject("T")->addComponent<Tasker>();
    t->log = &log;
    t->startTask(t->run());
    // The inner lambda copies the name pointer, as the parameter is gone by the time the hook
    // runs; the log is held by reference.
    auto hook = [&](const char* name) { return [&log, name](World&) { log.push_back(name); }; };
    // Registered in a different order from the one they run in, so the point decides the place in
    // the frame. Two hooks at the same point run in the order they were added.
    world.addFrameHook(FramePoint::TasksDue, hook("tasksDue"));
    world.addFrameHook(FramePoint::Physics, hook("physics"));
    world.addFrameHook(FramePoint::TimeAdvanced, hook("timeAdvanced"));
    world.addFrameHook(FramePoint::TimeAdvanced, hook("timeAdvanced.second"));
    world.setInputHook(hook("input"));
    // Drops what was logged during setup, a.Awake and task.begin, so the list holds this one frame
    // alone.
    log.clear();
    world.frame(0.1);
    const std::vector<std::string> want{
        "timeAdvanced",      "timeAdvanced.second", "a.Start",  "input",          "physics",
        "a.Update",          "tasker.Update",       "tasksDue", "task.nextFrame", "a.LateUpdate",
        "tasker.LateUpdate", "task.endOfFrame"};
    EXPECT_EQ(log, want);
}

// Destroying most of a crowd, out of order, leaves the rest updating in creation order, counted
// right and found by name; an unload then ends the survivors newest first.
TEST(FrameOrder, DestructionsOutOfOrderKeepTheOrderOfTheRest) {
    World world;
    std::vector<std::string> log;
    Recorder::sink = &log;
    constexpr int kObjects = 300;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(world.createObject(std::string("o").append(std::to_string(i))));
        // Awake has already run under the default name when the id is set. That does no harm, as
        // only Update and OnDestroy lines are read below.
        objects.back()->addComponent<Recorder>()->id = std::to_string(i);
    }
    world.frame(0.1);
    std::vector<std::string> survivors;
    for (int i = 0; i < kObjects; ++i) {
        if (i % 5 == 0) {
            survivors.push_back(std::to_string(i));
        } else if (i % 5 == 1) {
            world.destroy(objects[static_cast<std::size_t>(i)]->getComponent<Recorder>());
        } else {
            // Newest first among these, so the holes open at both ends of the lists.
            world.destroyImmediate(objects[static_cast<std::size_t>(kObjects + 1 - i)]);
        }
    }
    // Of 300 objects, 60 keep their recorder and 60 more remain without one, which gives 60
    // behaviours and 120 objects before another frame has run.
    ASSERT_EQ(world.behaviourCount(), survivors.size());
    ASSERT_EQ(world.objectCount(), survivors.size() + kObjects / 5);
    EXPECT_EQ(world.find("o5"), objects[5]);
    EXPECT_EQ(world.find("o7"), nullptr);

    log.clear();
    world.frame(0.1);
    std::vector<std::string> updates;
    // The leading dot keeps LateUpdate lines out; cutting off the 7 characters of ".Update" leaves
    // the id.
    for (const auto& line : log)
        if (line.ends_with(".Update")) updates.push_back(line.substr(0, line.size() - 7));
    EXPECT_EQ(updates, survivors);

    // A builder that reports success and creates nothing, so whatever is counted after the load
    // would be left over from the old scene.
    world.setSceneBuilder([](World&, const SceneRequest&) { return true; });
    log.clear();
    world.loadScene("Next");
    world.frame(0.1);
    std::vector<std::string> ended;
    for (const auto& line : log)
        if (line.ends_with(".OnDestroy")) ended.push_back(line.substr(0, line.size() - 10));
    // The 60 bare objects log nothing as they go; the object count below covers them.
    EXPECT_EQ(ended, std::vector<std::string>(survivors.rbegin(), survivors.rend()));
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(world.behaviourCount(), 0u);
}
