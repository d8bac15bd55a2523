// The app driven by camera pictures alone plays exactly as it does from the same statuses given
// by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>

#include "platform/image/JpegEncoder.h"
#include "platform/image/PngEncoder.h"
#include "platform/vision/StampTracker.h"
#include "platform/vision/SyntheticCamera.h"
#include "tests/image/ExifSegment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/vision/StampDesigns.h"

namespace {

constexpr int kFps = 5;
// Long enough for the moon's astronaut (16 s after the stamp is found).
constexpr double kAppears = 1.0, kLeaves = 19.0, kUntil = 21.0;

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writePng(const runtime::Picture& picture, const std::filesystem::path& file) {
    const auto png = runtime::PngEncoder::encode(picture, runtime::PngEffort::Fastest);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

class CameraPlay : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // A reference into folder, so folder must stay declared above it: members are initialised in
    // order of declaration.
    const std::filesystem::path& dir = folder.path();
    void SetUp() override { std::filesystem::create_directories(dir / "frames"); }

    // Plays a scenario with the real program; its trace, or the failure.
    std::string play(const std::string& scenario, const std::string& name, const std::string& extra = "") {
        // The stream is a temporary that closes at the end of the statement, so the scenario is
        // fully on disk before the program starts.
        std::ofstream(dir / (name + ".scn")) << scenario;
        // Scenario, data folder, output and error file all carry the name, so two plays in one
        // test share no saved state and overwrite nothing of each other's.
        const auto out = dir / (name + ".out"), err = dir / (name + ".err");
        const std::string cmd = std::string(TARVENA_PROGRAM) + " play " + (dir / (name + ".scn")).string() +
                                " --data " + (dir / (name + "-data")).string() + " " + extra + " >" +
                                out.string() + " 2>" + err.string();
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(status, 0) << name << ": " << slurp(err);
        return slurp(out);
    }
};

TEST_F(CameraPlay, TheMoonFromPicturesPlaysAsFromTheSameStatusesByHand) {
    runtime::SyntheticCamera camera({320, 240}, stampDesigns());
    const int luna = targetIndex("Luna");
    runtime::StampTracker tracker(packagedDataset());
    std::ostringstream statuses;
    double detectedAt = -1, extendedAt = -1;
    const int frames = static_cast<int>(kUntil * kFps);
    for (int i = 0; i < frames; ++i) {
        // Picture i is what the camera sees in frame i + 1; what the tracker reads in it reaches
        // the app in the frame after.
        const double shownAt = (i + 1.0) / kFps, readAt = (i + 2.0) / kFps;
        std::vector<runtime::StampView> views;
        if (shownAt >= kAppears && shownAt < kLeaves)
            views.push_back({.design = luna,
                             .size = 0.5,
                             .rollDegrees = 5 * std::sin(shownAt),
                             .centre = {0.5 + 0.1 * std::sin(shownAt / 3), 0.5}});
        auto shot = camera.render(views, {.noiseSigma = 2}, static_cast<std::uint32_t>(i));
        char name[32];
        std::snprintf(name, sizeof name, "frame%04d.png", i);
        writePng(shot.picture, dir / "frames" / name);
        const auto& r = tracker.process(shot.picture)[static_cast<std::size_t>(luna)];
        if (!r.changed) continue;
        statuses << "at " << readAt << " target Luna " << runtime::statusName(r.status) << " "
                 << runtime::statusInfoName(r.info) << "\n";
        if (r.status == runtime::TargetStatus::Detected && detectedAt < 0) detectedAt = readAt;
        if (r.status == runtime::TargetStatus::ExtendedTracked && extendedAt < 0) extendedAt = readAt;
    }
    // Seen within the frames of one search of the stamp coming, missed within two of its going.
    EXPECT_GE(detectedAt, kAppears);
    EXPECT_LE(detectedAt, kAppears + runtime::StampTrackerSettings{}.detectEvery / double(kFps) + 1e-9);
    EXPECT_GE(extendedAt, kLeaves);
    EXPECT_LE(extendedAt, kLeaves + 2.0 / kFps + 1e-9);

    const std::string head = "fps 5\nseed 3\noffline\nscene 01_PrincipalRA\nat 5 tap ApoloXI\nuntil " +
                             std::to_string(kUntil) + "\n";
    // The two runs are apart from each other (each its own data folder), so they run at once.
    auto playing = std::async(std::launch::async, [&] { return play(head + statuses.str(), "by-hand"); });
    const std::string fromPictures = play(head, "from-pictures", "--camera " + (dir / "frames").string());
    const std::string byHand = playing.get();
    EXPECT_NE(byHand.find("create Astronauta(Clone)"), std::string::npos) << byHand;
    EXPECT_EQ(fromPictures, byHand);
}

// A recording as a video file plays as the pictures it was made of: an H.264 film in MP4 and a
// lossless one in Matroska, both made with the ffmpeg command. A damaged film is one clear error.
TEST_F(CameraPlay, VideoFilesPlayAsThePicturesTheyWereMadeOf) {
    runtime::SyntheticCamera camera({320, 240}, stampDesigns());
    const int luna = targetIndex("Luna");
    for (int i = 0; i < 25; ++i) {
        std::vector<runtime::StampView> views;
        if (i >= 4 && i < 20) views.push_back({.design = luna, .size = 0.5, .rollDegrees = 1.0 * i});
        char name[32];
        std::snprintf(name, sizeof name, "frame%04d.png", i);
        writePng(camera.render(views, {.noiseSigma = 2}, static_cast<std::uint32_t>(i)).picture,
                 dir / "frames" / name);
    }
    // The films are made, and then played, side by side: each command has files of its own.
    const std::string frames = (dir / "frames" / "frame%04d.png").string();
    std::vector<std::pair<std::string, std::future<int>>> films;
    for (const auto& [file, codec] : {std::pair{"film.mp4", "-c:v libx264 -pix_fmt yuv420p -crf 18"},
                                      std::pair{"film.mkv", "-c:v ffv1"}}) {
        const std::string make = "ffmpeg -v error -y -framerate 5 -i '" + frames + "' " + codec + " '" +
                                 (dir / file).string() + "'";
        films.emplace_back(file,
                           std::async(std::launch::async, [make] { return std::system(make.c_str()); }));
    }
    for (auto& [file, made] : films) ASSERT_EQ(made.get(), 0) << "the ffmpeg command could not make " << file;
    const std::string scenario = "fps 5\noffline\nscene 01_PrincipalRA\nuntil 5\n";
    const auto playing = [&](const std::string& name, const std::filesystem::path& film) {
        return std::async(std::launch::async, [this, scenario, name, film] {
            return play(scenario, name, "--camera " + film.string());
        });
    };
    // Cut short, the lossless film plays what it holds and ends.
    const auto bytes = fileBytes(dir / "film.mkv");
    std::ofstream(dir / "cut.mkv", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() / 2));
    auto fromMp4 = playing("mp4", dir / "film.mp4"), fromMkv = playing("mkv", dir / "film.mkv"),
         fromCut = playing("cut", dir / "cut.mkv");
    const std::string fromPictures = play(scenario, "pictures", "--camera " + (dir / "frames").string());
    EXPECT_NE(fromPictures.find("audio AudioManagerLunaESP play"), std::string::npos) << fromPictures;
    EXPECT_EQ(fromMp4.get(), fromPictures);
    EXPECT_EQ(fromMkv.get(), fromPictures);
    EXPECT_NE(fromCut.get().find("scene 01_PrincipalRA"), std::string::npos);

    // The MP4 cut before its index, and a file of noise named like a film: the run does not start,
    // and says why in one line naming the file.
    const auto mp4 = fileBytes(dir / "film.mp4");
    std::ofstream(dir / "cut.mp4", std::ios::binary)
        .write(reinterpret_cast<const char*>(mp4.data()), static_cast<std::streamsize>(mp4.size() / 3));
    std::vector<char> noise(20000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u) >> 3);
    std::ofstream(dir / "noise.mp4", std::ios::binary)
        .write(noise.data(), static_cast<std::streamsize>(noise.size()));
    std::ofstream(dir / "s.scn") << scenario;
    for (const char* bad : {"cut.mp4", "noise.mp4"}) {
        const std::string cmd = std::string(TARVENA_PROGRAM) + " play " + (dir / "s.scn").string() +
                                " --data " + (dir / "bad-data").string() + " --camera " +
                                (dir / bad).string() + " >/dev/null 2>" + (dir / "bad.err").string();
        EXPECT_NE(std::system(cmd.c_str()), 0) << bad;
        const std::string err = slurp(dir / "bad.err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("tarvena: ", 0), 0u) << err;
        EXPECT_NE(err.find(bad), std::string::npos) << err;
    }
}

// The sample recording in the tree plays its scenario: the moon stamp is found, its landing runs,
// and it stops when the stamp is taken away, with nothing reported wrong with the film.
TEST_F(CameraPlay, TheSampleRecordingPlaysTheMoon) {
    const std::filesystem::path source = TARVENA_SOURCE_DIR;
    const std::string out = play(slurp(source / "scenarios/camera-moon.scn"), "sample",
                                 "--camera " + (source / "assets/camera/moon.webm").string());
    const auto shown = out.find("anim Corazon Mostrado=true"),
               stopped = out.find("audio AudioManagerLunaESP stop");
    EXPECT_NE(shown, std::string::npos) << out;
    EXPECT_NE(stopped, std::string::npos) << out;
    EXPECT_LT(shown, stopped) << out;
    EXPECT_EQ(out.find("log error"), std::string::npos) << out;
}

// A frame whose orientation cannot be read is still shown, as stored, and the log says why once.
TEST_F(CameraPlay, AFrameWithAnUnreadableOrientationIsShownAsStoredAndLogged) {
    runtime::SyntheticCamera camera({320, 240}, stampDesigns());
    for (int i = 0; i < 3; ++i) {
        auto jpeg = runtime::JpegEncoder::encode(
            camera.render({{.design = targetIndex("Luna"), .size = 0.6}}, {}, static_cast<std::uint32_t>(i))
                .picture,
            90);
        if (i == 1) jpeg = runtime::test::withExif(jpeg, runtime::test::TiffWriter().header(1u << 30).data());
        std::ofstream(dir / "frames" / ("frame" + std::to_string(i) + ".jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    const std::string out = play("fps 5\noffline\nscene 01_PrincipalRA\nuntil 1\n", "sideways",
                                 "--camera " + (dir / "frames").string());
    const std::string note =
        "Camera: " + (dir / "frames" / "frame1.jpg").string() +
        ": EXIF: the first directory's offset 1073741824 is outside the 8 bytes of data; "
        "the picture is shown as stored";
    const auto at = out.find(note);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(note, at + 1), std::string::npos) << "told once";
    EXPECT_EQ(out.find("log error"), std::string::npos) << out;
}

TEST_F(CameraPlay, AMissingRecordingOrDamagedDatasetIsOneClearError) {
    std::ofstream(dir / "s.scn") << "scene 01_PrincipalRA\nuntil 1\n";
    const std::string base = std::string(TARVENA_PROGRAM) + " play " + (dir / "s.scn").string() + " --data " +
                             (dir / "d").string();
    // The shell is used for its redirections: the error output goes to a file, where the message
    // must carry the program's prefix and name the folder that is missing.
    EXPECT_NE(std::system((base + " --camera " + (dir / "nothing-here").string() + " >/dev/null 2>" +
                           (dir / "e1").string())
                              .c_str()),
              0);
    EXPECT_NE(slurp(dir / "e1").find("tarvena: "), std::string::npos);
    EXPECT_NE(slurp(dir / "e1").find("nothing-here"), std::string::npos);
    // An extracted dataset copy that is damaged is refused, not trusted.
    std::filesystem::create_directories(dir / "d/persistent/ImageTargets");
    std::ofstream(dir / "d/persistent/ImageTargets/La_Cama_Sol.dat") << "TVSD not really";
    EXPECT_NE(std::system(
                  (base + " --camera " + (dir / "frames").string() + " >/dev/null 2>" + (dir / "e2").string())
                      .c_str()),
              0);
}

}  // namespace
