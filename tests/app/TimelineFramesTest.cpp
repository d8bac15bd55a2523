#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ar/AnimacionLuna.h"
#include "ar/TevrinCaldereta.h"
#include "calendar/DetectorValoresTiempo.h"
#include "platform/core/Ui.h"
#include "tests/app/AppFixture.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

class TimelineFrames;

// One step of an experience: after how many seconds, and how the app shows that it ran.
struct Step {
    int milliseconds;
    // A timeline's step runs on the first frame whose counted time is above its threshold; a
    // frame task's wait ends on the first frame at or past its length.
    bool wait;
    const char* what;
    std::function<bool(TimelineFrames&)> happened;
};

struct Experience {
    const char* name;
    const char* scene;
    // Begins the timeline; the first frame after it is the first one the timeline counts.
    void (*begin)(TimelineFrames&);
    std::vector<Step> steps;
};

struct Case {
    Experience experience;
    int fps;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.experience.name << " at " << c.fps << " fps";
}

class TimelineFrames : public AppFixture, public ::testing::WithParamInterface<Case> {
public:
    double since = 0;
    bool traced(const char* kind, const char* subject, const char* detail) {
        return saw(kind, subject, detail, since + 1e-9);
    }
    using AppFixture::component;
    using AppFixture::report;
    using AppFixture::world;
    void run(double seconds) { AppFixture::run(seconds); }

    // The frames after the beginning in which the step must first show: a timeline counts the
    // frame after its beginning as its first, so its step comes floor(T * fps) frames later; a
    // wait begun between frames is due ceil(T * fps) frames after the last of them.
    static int expectedFrame(const Step& s, int fps) {
        const long long scaled = static_cast<long long>(s.milliseconds) * fps;
        return s.wait ? static_cast<int>((scaled + 999) / 1000) - 1 : static_cast<int>(scaled / 1000);
    }
};

Step traced(int ms, const char* kind, const char* subject, const char* detail, bool wait = false) {
    return {ms, wait, subject, [=](TimelineFrames& f) { return f.traced(kind, subject, detail); }};
}

const std::vector<Experience>& experiences() {
    static const std::vector<Experience> all = {
        {"calendar",
         "01_PrincipalRA",
         [](TimelineFrames& f) {
             // Restarted as the moon or cathedral would: the next sighting begins a new run.
             f.component<DetectorValoresTiempo>("ValoresTiempo(Clone)")->primeraVez = false;
             f.report("ValoresTiempo", TargetStatus::Tracked);
         },
         {traced(5000, "active", "Libro", "true"), traced(18000, "active", "SelloCalendario01", "true"),
          traced(22000, "active", "SelloCalendario05", "true"),
          traced(26000, "active", "SelloCalendario09", "true"),
          traced(33200, "active", "Button Calendario der", "true")}},
        {"cartoonist",
         "01_PrincipalRA",
         [](TimelineFrames& f) { f.report("Mirtel", TargetStatus::Tracked); },
         {traced(8500, "anim", "PantallaMirtel", "Mostrada=true"),
          traced(70500, "anim", "PantallaMirtel", "Mostrada=false")}},
        {"twopart",
         "01_PrincipalRA",
         [](TimelineFrames& f) { f.report("Caldereta", TargetStatus::Tracked); },
         {traced(9000, "particles", "TornadoCaldereta", "play"),
          traced(23000, "anim", "ModeloCaldereta", "2Part=true"),
          traced(30000, "active", "PantallaCaldereta", "true"),
          {119000, false, "finished",
           [](TimelineFrames& f) {
               return f.component<TevrinCaldereta>("ImageTarget_Caldereta")->finished;
           }}}},
        {"moon",
         "01_PrincipalRA",
         [](TimelineFrames& f) { f.report("Luna", TargetStatus::Tracked); },
         {traced(1000, "anim", "Corazon", "Mostrado=true"),
          traced(6000, "anim", "SuperficieLunar", "Mostrada=true"),
          traced(16000, "create", "Astronauta(Clone)", ""), traced(20000, "create", "Dedo(Clone)", "")}},
        {"cathedral",
         "01_PrincipalRA",
         [](TimelineFrames& f) { f.report("Catedral", TargetStatus::Tracked); },
         {traced(5000, "anim", "Catedral", "Mostrada=true"),
          traced(5000, "audio", "AudioCatedralESP", "play")}},
        // The calendar's loss freezes the moon's timeline; the hunt's greeting lets it run again,
        // and only the time after it counts.
        {"hunt",
         "01_PrincipalRA",
         [](TimelineFrames& f) {
             f.report("Luna", TargetStatus::Tracked);
             f.report("ValoresTiempo", TargetStatus::Tracked);
             f.report("ValoresTiempo", TargetStatus::NoPose);
             f.run(2);
             EXPECT_EQ(f.component<AnimacionLuna>("ScriptManager")->contador.seconds(), 0.0)
                 << "frozen while the time scale is 0";
             f.report("Magdalena", TargetStatus::Tracked);
         },
         {traced(1000, "anim", "Corazon", "Mostrado=true"),
          traced(6000, "anim", "SuperficieLunar", "Mostrada=true"),
          traced(16000, "create", "Astronauta(Clone)", "")}},
        {"ski countdown",
         "SkiScene",
         [](TimelineFrames& f) { f.component<runtime::Button>("BotonStart")->click(); },
         {traced(1000, "text", "StartText", "\"2\"", true), traced(2000, "text", "StartText", "\"1\"", true),
          traced(3000, "text", "StartText", "\"GO!\"", true),
          traced(4000, "active", "TimerText", "true", true)}},
    };
    return all;
}

TEST_P(TimelineFrames, EachStepComesOnTheFrameItsTimeNamesNeverAFrameEarlyOrLate) {
    const auto& [experience, fps] = GetParam();
    offline = true;
    frameRate = fps;
    launch(std::string(experience.scene));
    since = now();
    experience.begin(*this);
    ASSERT_FALSE(HasFailure());

    int last = 0;
    for (const Step& s : experience.steps) last = std::max(last, expectedFrame(s, fps));
    std::vector<int> first(experience.steps.size(), -1);
    for (int frame = 0; frame <= last + 2; ++frame) {
        world().frame(frameLength);
        for (std::size_t i = 0; i < first.size(); ++i)
            if (first[i] < 0 && experience.steps[i].happened(*this)) first[i] = frame;
    }
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Step& s = experience.steps[i];
        EXPECT_EQ(first[i], expectedFrame(s, fps))
            << s.what << " at " << s.milliseconds << " ms: frames after the beginning";
    }
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Experience& e : experiences())
        for (int fps : {25, 30, 60, 144}) all.push_back({e, fps});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Rates, TimelineFrames, ::testing::ValuesIn(cases()), [](const auto& test) {
    std::string name = test.param.experience.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name + "_" + std::to_string(test.param.fps) + "fps";
});

}  // namespace
}  // namespace tarvena::testing
