/*
 * Plays the same 36 seconds of sightings through two scene files and compares the recorded events,
 * in order, as strings. play() launches a world for each scene and keeps only the events of a
 * fixed list of subjects, so differences elsewhere, such as downloading, do not count.
 */
#include <set>

#include "tests/ar/ShippedScene.h"
#include "tests/support/ResultOf.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

// The cartoonist, Christmas and two-part stamps are the same in both builds of the main AR
// scene: the same sightings give the same trace for everything they show and sound.
class StampsInBothBuilds : public ShippedScene {
protected:
    std::vector<std::string> play(const char* sceneFile) {
        launch(valueOf(runtime::readSceneFile(std::string(TARVENA_SOURCE_DIR) + "/scenes/" + sceneFile)));
        report("Mirtel", TargetStatus::Tracked);
        report("Navidad", TargetStatus::Tracked);
        report("Caldereta", TargetStatus::Tracked);
        run(35);
        report("Mirtel", TargetStatus::NoPose);
        report("Navidad", TargetStatus::NoPose);
        report("Caldereta", TargetStatus::NoPose);
        run(1);
        // Subjects are matched by their exact names, clones with their suffix, so an object
        // renamed in the scenes drops out of both traces unnoticed by the comparison.
        const std::set<std::string> subjects = {
            "Mirtel(Clone)",  "PantallaMirtel",  "AudioMirtelESP",    "AudioMirtelENG", "AudioNavidad",
            "Navidad(Clone)", "ModeloCaldereta", "PantallaCaldereta", "AudioCaldereta", "TornadoCaldereta"};
        std::vector<std::string> seen;
        for (auto& e : events)
            if (subjects.count(e.subject)) seen.push_back(e.kind + " " + e.subject + " " + e.detail);
        return seen;
    }
};

TEST_F(StampsInBothBuilds, TheSameSightingsShowAndSoundTheSame) {
    const auto inApp = play("01_PrincipalRA.offline.scene.json");
    const auto download = play("01_PrincipalRA.scene.json");
    EXPECT_EQ(inApp, download);
    // Two empty traces would also be equal, so these lines make sure that the main events really
    // happened. Checking one trace is enough once both are equal. The space at the end of the
    // destroy line is the separator before an empty detail.
    for (const std::string line :
         {"create Mirtel(Clone) parent=SitioMirtel", "video PantallaMirtel play video/mirtel length=62",
          "audio AudioNavidad oneshot audio/navidad length=64",
          "audio Navidad(Clone) play \"Jingle Bells Classical Piano\" length=96",
          "particles TornadoCaldereta play", "video PantallaCaldereta play video/caldereta length=88",
          "destroy Mirtel(Clone) ", "audio AudioNavidad stop"})
        EXPECT_NE(std::find(download.begin(), download.end(), line), download.end()) << line;
}

}  // namespace
}  // namespace tarvena::testing
