/*
 * Checks the FFmpeg film reader against a short film that the fixture makes in a temporary folder.
 * A test opens the film by path, from bytes or through the codecs that MediaLibrary gives, and
 * readAll drains the reader into a list of frames and an optional error. Frames are matched to the
 * stamps they came from by mean colour, while two readings of one film are matched byte for byte.
 * Damaged input and broken limits must come back as an Error, either from opening or from a later
 * next().
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/files/FileReader.h"
#include "platform/image/PictureDecoder.h"
#include "platform/media/MediaLibrary.h"
#include "platform/media/ffmpeg/FfmpegVideoReader.h"
#include "tests/media/FilmFixture.h"
#include "tests/support/ResultOf.h"
#include "tests/support/TemporaryFolder.h"

namespace runtime {
namespace {

// The mean of each colour channel: a frame of a film is compared with the picture it was made of
// by colour, since the codec does not keep pixels exactly.
std::array<double, 3> meanColour(const Picture& p) {
    std::array<double, 3> sum{};
    for (std::size_t i = 0; i < p.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum[c] += p.rgba[i + c];
    // Four bytes make a pixel, so 8 bytes with reds of 10 and 30 give 40 / (8 / 4) = 20. Alpha is
    // stepped over. An empty picture gives 0 / 0, which is not a number and fails the comparison
    // in expectLike.
    for (auto& s : sum) s /= static_cast<double>(p.rgba.size() / 4);
    return sum;
}

Picture stamp(const std::string& name) {
    auto bytes =
        valueOf(readFileBytes(std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/stamps" / name, 1 << 22));
    return valueOf(PictureDecoder::decode(bytes, PictureLimits{4096}));
}

void expectLike(const Picture& frame, const Picture& picture) {
    const auto a = meanColour(frame), b = meanColour(picture);
    // The tolerance is on the 0 to 255 scale: means of 120 and 125 match, 120 and 127 do not.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 6.0) << "channel " << c;
}

// Stops at the end of the film, at the first error or after 1000 frames, so a reader that never
// ends cannot hang the test. Frames read before an error are still returned, which lets a caller
// check both how many came and why they stopped. The failure is written only on an error and
// otherwise keeps what the caller put in it.
std::vector<Picture> readAll(VideoReader& reader, Error* failure = nullptr) {
    std::vector<Picture> frames;
    for (int i = 0; i < 1000; ++i) {
        // There are three outcomes: a failed result is an error, a good result holding nothing is
        // the end of the film, and a good result holding a picture is the next frame.
        auto next = reader.next();
        if (!next) {
            if (failure) *failure = next.error();
            break;
        }
        if (!*next) break;
        frames.push_back(std::move(**next));
    }
    return frames;
}

class VideoFileReaderTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests use film_ without
    // checking it again.
    void SetUp() override {
        film_ = stampFilm(folder_.path());
        ASSERT_FALSE(film_.empty()) << "the ffmpeg command could not make the fixture";
    }
    // GoogleTest builds a new fixture object for every test, so no test sees files another one
    // wrote.
    TemporaryFolder folder_;
    std::filesystem::path film_;
};

TEST_F(VideoFileReaderTest, ReadsEveryFrameInOrderWithItsRateAndSize) {
    auto reader = valueOf(FfmpegVideoReader::openFile(film_, VideoLimits{}));
    EXPECT_EQ(reader->width(), 400);
    EXPECT_EQ(reader->height(), 300);
    EXPECT_DOUBLE_EQ(reader->framesPerSecond(), 10);
    EXPECT_EQ(reader->frameCount(), 10);
    Error failure;
    const auto frames = readAll(*reader, &failure);
    // An empty message shows that reading stopped at the end of the film. Without this check, an
    // error straight after the tenth frame would go unnoticed.
    EXPECT_EQ(failure.message, "");
    ASSERT_EQ(frames.size(), 10u);
    for (const auto& f : frames) EXPECT_TRUE(f.wellFormed());
    // The first and last frames come from different stamps, so a film read backwards would fail
    // here.
    expectLike(frames.front(), stamp("Luna.png"));
    expectLike(frames.back(), stamp("Catedral.png"));
    // Over is over: the reader does not start again.
    auto after = reader->next();
    ASSERT_TRUE(after);
    EXPECT_FALSE(*after);
}

// A film a bundle carries is read from its bytes where they lie, frame for frame as its file is,
// within the same limits.
TEST_F(VideoFileReaderTest, AFilmsBytesInMemoryReadAsItsFileDoes) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(valueOf(readFileBytes(film_, 1 << 24)));
    auto file = valueOf(FfmpegVideoReader::openFile(film_, VideoLimits{}));
    const MediaCodecs* codecs = valueOf(MediaLibrary::codecs());
    auto memory = valueOf(codecs->openVideoBytes(bytes, "the carried film", VideoLimits{}));
    EXPECT_EQ(memory->width(), 400);
    EXPECT_DOUBLE_EQ(memory->framesPerSecond(), 10);
    const auto fromFile = readAll(*file), fromMemory = readAll(*memory);
    ASSERT_EQ(fromMemory.size(), 10u);
    ASSERT_EQ(fromFile.size(), fromMemory.size());
    // Both readers decode the same stream, so the pixels must be equal, with none of the tolerance
    // that a comparison with the source picture needs.
    for (std::size_t i = 0; i < fromFile.size(); ++i) EXPECT_EQ(fromFile[i].rgba, fromMemory[i].rgba) << i;

    VideoLimits small;
    small.maxFileBytes = 100;
    auto refused = FfmpegVideoReader::openBytes(bytes, "the carried film", small);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("larger than 100 bytes"), std::string::npos);
}

TEST_F(VideoFileReaderTest, TheProgramLoadsTheModuleToOpenAFilm) {
    const MediaCodecs* codecs = valueOf(MediaLibrary::codecs());
    auto reader = valueOf(codecs->openVideoFile(film_, VideoLimits{}));
    EXPECT_EQ(readAll(*reader).size(), 10u);
}

TEST_F(VideoFileReaderTest, LimitsRefuseLargeFramesManyFramesAndLargeFiles) {
    VideoLimits narrow;
    // The film is 400 by 300, so its width alone passes 320: one side over the limit is enough to
    // refuse it.
    narrow.maxSide = 320;
    auto wide = FfmpegVideoReader::openFile(film_, narrow);
    ASSERT_FALSE(wide);
    EXPECT_NE(wide.error().message.find("larger than 320 pixels"), std::string::npos) << wide.error().message;

    VideoLimits few;
    // Unlike the size limits, this one is met while reading: opening succeeds, three frames come
    // out, and the fourth call to next() gives the error.
    few.maxFrames = 3;
    auto reader = valueOf(FfmpegVideoReader::openFile(film_, few));
    Error failure;
    EXPECT_EQ(readAll(*reader, &failure).size(), 3u);
    EXPECT_NE(failure.message.find("more than 3 frames"), std::string::npos) << failure.message;

    VideoLimits small;
    small.maxFileBytes = 100;
    EXPECT_FALSE(FfmpegVideoReader::openFile(film_, small));
}

// Whatever is wrong with a file, the reader ends with one error naming it, and never gives a frame
// made up from damaged data beyond what the file holds.
TEST_F(VideoFileReaderTest, DamagedFilesEndInOneClearError) {
    const std::string good = readBytes(film_);
    // Inverts every seventh byte of the middle third and leaves both ends whole. With 2100 bytes,
    // i runs from 700 to 1393 and 100 bytes change.
    std::string flipped = good;
    for (std::size_t i = good.size() / 3; i < good.size() * 2 / 3; i += 7)
        flipped[i] = static_cast<char>(~flipped[i]);
    // The playlist names the good film, so a reader that followed it would give ten frames and no
    // error, failing the checks below.
    const std::string playlist =
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + film_.string() + "\n#EXT-X-ENDLIST\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.mp4", ""},
        {"noise.mp4", std::string(4096, '\x5a')},
        {"head.mp4", good.substr(0, 600)},
        {"half.mp4", good.substr(0, good.size() / 2)},
        {"flipped.mp4", flipped},
        {"list.m3u8", playlist},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder_.path() / c.name;
        writeBytes(file, c.bytes);
        auto reader = FfmpegVideoReader::openFile(file, VideoLimits{});
        Error failure;
        // Damage may show at opening or only once frames are read, so the error is taken from
        // whichever step met it. If frames do come, they must be fewer than the ten of the whole
        // film.
        if (reader) {
            EXPECT_LT(readAll(**reader, &failure).size(), 10u);
        } else {
            failure = reader.error();
        }
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the prefix.
        EXPECT_EQ(failure.message.rfind("cannot read " + file.string() + ": ", 0), 0u) << failure.message;
        // The same bytes carried in memory end the same way.
        auto carried = std::make_shared<const std::vector<std::uint8_t>>(c.bytes.begin(), c.bytes.end());
        auto fromMemory = FfmpegVideoReader::openBytes(carried, "the carried film", VideoLimits{});
        Error inMemory;
        if (fromMemory) {
            EXPECT_LT(readAll(**fromMemory, &inMemory).size(), 10u);
        } else {
            inMemory = fromMemory.error();
        }
        EXPECT_EQ(inMemory.message.rfind("cannot read the carried film: ", 0), 0u) << inMemory.message;
    }
    EXPECT_FALSE(FfmpegVideoReader::openFile(folder_.path() / "missing.mp4", VideoLimits{}));
    EXPECT_FALSE(FfmpegVideoReader::openFile(folder_.path(), VideoLimits{}));
}

// Needs no film, so it stands outside the fixture.
TEST(VideoDeviceTest, AMissingCameraIsAnError) {
    auto reader =
        FfmpegVideoReader::openDevice("/dev/video-none", VideoDeviceMode{640, 480, 30}, VideoLimits{});
    ASSERT_FALSE(reader);
    EXPECT_EQ(reader.error().message.rfind("cannot read /dev/video-none: ", 0), 0u) << reader.error().message;
}

}  // namespace
}  // namespace runtime
