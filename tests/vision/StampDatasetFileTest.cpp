/*
 * Checks the tracker dataset's file format from both sides. The real encoder and decoder are run
 * against each other and against the packaged file, which must match a fresh build from the
 * designs. For damage, payloadOf writes a payload field by field and fileOf wraps it in a header
 * with the right length and checksum, so a wrong field gets past the outer checks and has to be
 * caught by its own. The expected reasons therefore also fix the order in which the decoder checks
 * things.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/files/LittleEndian.h"
#include "platform/vision/StampDataset.h"
#include "platform/vision/StampDatasetBuilder.h"
#include "tests/vision/StampDesigns.h"

namespace {

using runtime::StampDatasetFile;

// A dataset file around a payload written field by field, so a test can damage any one field
// and still give it a valid header and checksum.
struct RawTarget {
    // The defaults form a valid target with the same 4:3 shape throughout: 40 by 30 printed, 400
    // by 300 designed, 16 by 12 in the template. A case that changes one side also changes the
    // proportion.
    std::string name = "Luna";
    float printedWidth = 40, printedHeight = 30;
    std::uint32_t designWidth = 400, designHeight = 300;
    // Kept apart from the size of points so that the count can claim more than is written.
    std::uint32_t declaredPoints = 1;
    std::vector<std::pair<float, float>> points = {{10, 20}};
    std::uint16_t templateWidth = 16, templateHeight = 12;
};

// declaredCount is written as given and not compared with the number of targets, which lets a test
// announce targets that are not there.
std::vector<std::uint8_t> payloadOf(const std::vector<RawTarget>& targets, std::uint32_t declaredCount) {
    std::vector<std::uint8_t> payload;
    runtime::LittleEndianWriter w(payload);
    w.put<std::uint32_t>(declaredCount);
    for (const auto& t : targets) {
        // The name's length goes before its text as 16 bits, so a 65-letter name can be written
        // here and is left for the decoder to refuse.
        w.put<std::uint16_t>(static_cast<std::uint16_t>(t.name.size()));
        w.text(t.name);
        w.put<float>(t.printedWidth);
        w.put<float>(t.printedHeight);
        w.put<std::uint32_t>(t.designWidth);
        w.put<std::uint32_t>(t.designHeight);
        w.put<std::uint32_t>(t.declaredPoints);
        for (auto [x, y] : t.points) {
            w.put<float>(x);
            w.put<float>(y);
            // Filler for a 32-byte descriptor; with its two floats a point takes 40 bytes.
            for (int i = 0; i < 32; ++i) w.put<std::uint8_t>(static_cast<std::uint8_t>(i));
        }
        w.put<std::uint16_t>(t.templateWidth);
        w.put<std::uint16_t>(t.templateHeight);
        // One byte per template pixel, 192 for the default size. The cast wraps the value after
        // 255 in larger templates.
        for (int i = 0; i < t.templateWidth * t.templateHeight; ++i)
            w.put<std::uint8_t>(static_cast<std::uint8_t>(i));
    }
    return payload;
}

// The header is the magic letters, the version, the payload's length and its checksum. The
// checksum covers the payload alone, so a wrong version can be given without disturbing it.
std::vector<std::uint8_t> fileOf(const std::vector<std::uint8_t>& payload, std::uint32_t version = 1) {
    std::vector<std::uint8_t> file;
    runtime::LittleEndianWriter w(file);
    w.text("TVSD");
    w.put<std::uint32_t>(version);
    w.put<std::uint32_t>(static_cast<std::uint32_t>(payload.size()));
    w.put<std::uint32_t>(
        static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), payload.data(), payload.size())));
    w.bytes(payload);
    return file;
}

// The encoder writes points and descriptors apart; the raw writer above interleaves them, which
// is only the same layout for one point. So round trips go through the real encoder.
TEST(StampDatasetFile, WhatIsWrittenReadsBackTheSame) {
    const auto& dataset = packagedDataset();
    const auto bytes = StampDatasetFile::encode(dataset);
    auto decoded = StampDatasetFile::decode(bytes);
    ASSERT_TRUE(decoded) << decoded.error().message;
    ASSERT_EQ(decoded->targets.size(), 9u);
    // Encoding the decoded dataset again and comparing bytes covers the fields that are not looked
    // at one by one below.
    EXPECT_EQ(StampDatasetFile::encode(*decoded), bytes);
    const auto& luna = decoded->targets[static_cast<std::size_t>(targetIndex("Luna"))];
    EXPECT_EQ(luna.printedWidth, 40.f);
    EXPECT_EQ(luna.designWidth, 400);
    // Each point has its own descriptor row, so the two counts must agree.
    EXPECT_EQ(static_cast<int>(luna.points.size()), luna.descriptors.rows);
}

TEST(StampDatasetFile, ThePackagedFileIsWhatTheDesignsMakeToday) {
    const std::filesystem::path root(TARVENA_SOURCE_DIR);
    // This only works while a build from the same designs gives the same bytes each time. Any
    // change to the builder, the encoder or a design requires the packaged file to be rebuilt.
    auto built = runtime::StampDatasetBuilder::build(
        root / "assets/StreamingAssets/ImageTargets/La_Cama_Sol.xml", root / "assets/stamps");
    ASSERT_TRUE(built) << built.error().message;
    EXPECT_TRUE(StampDatasetFile::encode(*built) == fileBytes(packagedDatasetFile()))
        << "assets/StreamingAssets/ImageTargets/La_Cama_Sol.dat is stale: run `tarvena dataset build`";
}

TEST(StampDatasetFile, ADamagedFileIsRefusedWithItsReason) {
    const RawTarget good;
    // If the untouched target were refused, the cases below could fail to decode for a reason
    // unrelated to their change.
    EXPECT_TRUE(StampDatasetFile::decode(fileOf(payloadOf({good}, 1)))) << "the baseline must be valid";
    // Applies one change to a copy of the good target and wraps it with a matching header, leaving
    // that change as the only difference.
    auto with = [&](auto change) {
        RawTarget t = good;
        change(t);
        return fileOf(payloadOf({t}, 1));
    };
    auto goodFile = fileOf(payloadOf({good}, 1));
    auto flipped = goodFile;
    // Flips one bit of the last payload byte: the length still fits and only the checksum can
    // tell.
    flipped.back() ^= 1;
    auto badMagic = goodFile;
    badMagic[0] = 'X';
    auto longer = goodFile;
    // Added after the header was written, so the file is one byte longer than its stated payload.
    longer.push_back(0);
    std::vector<std::uint8_t> trailing = payloadOf({good}, 1);
    // Added before the header is written, so length and checksum both agree and the extra byte
    // shows only once the last target has been read.
    trailing.push_back(7);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a tracker dataset"},
        {"magic", badMagic, "not a tracker dataset"},
        {"version", fileOf(payloadOf({good}, 1), 2), "format version 2"},
        {"length", longer, "payload length"},
        {"checksum", flipped, "checksum mismatch"},
        {"no targets", fileOf(payloadOf({}, 0)), "target count"},
        {"too many targets", fileOf(payloadOf({good}, 65)), "target count"},
        {"count past the data", fileOf(payloadOf({good}, 2)), "truncated"},
        {"trailing bytes", fileOf(trailing), "bytes after the last target"},
        {"long name", with([](RawTarget& t) { t.name = std::string(65, 'a'); }), "name too long"},
        {"empty name", with([](RawTarget& t) { t.name = ""; }), "not plain text"},
        {"control byte", with([](RawTarget& t) { t.name = "Lu\x1bna"; }), "not plain text"},
        {"printed NaN", with([&](RawTarget& t) { t.printedWidth = nan; }), "printed size"},
        {"printed negative", with([](RawTarget& t) { t.printedHeight = -1; }), "printed size"},
        {"design zero", with([](RawTarget& t) { t.designWidth = 0; }), "design size"},
        {"design huge", with([](RawTarget& t) { t.designHeight = 100000; }), "design size"},
        {"too many points", with([](RawTarget& t) { t.declaredPoints = 5000; }), "too many features"},
        {"points past the data", with([](RawTarget& t) { t.declaredPoints = 50; }), "truncated"},
        {"point outside", with([](RawTarget& t) {
             // The design is 400 wide, so an x of 401 lies just past its edge.
             t.points = {{401, 3}};
         }),
         "outside its design"},
        {"point NaN", with([&](RawTarget& t) {
             t.points = {{nan, 3}};
         }),
         "outside its design"},
        {"template tiny", with([](RawTarget& t) { t.templateWidth = 4; }), "template size"},
        {"template huge", with([](RawTarget& t) { t.templateWidth = 400, t.templateHeight = 300; }),
         "template size"},
        {"template out of proportion", with([](RawTarget& t) { t.templateHeight = 40; }), "proportion"},
    };
    for (const auto& c : cases) {
        auto decoded = StampDatasetFile::decode(c.bytes);
        // Stops the test on an accepted file, since the lines below read an error that would not
        // exist.
        ASSERT_FALSE(decoded) << c.what;
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with this prefix.
        EXPECT_EQ(decoded.error().message.rfind("damaged tracker dataset: ", 0), 0u)
            << decoded.error().message;
        EXPECT_NE(decoded.error().message.find(c.reason), std::string::npos)
            << c.what << ": " << decoded.error().message;
    }
    // The count and both targets are valid in themselves; only the repeated name is wrong.
    auto twice = StampDatasetFile::decode(fileOf(payloadOf({good, good}, 2)));
    ASSERT_FALSE(twice);
    EXPECT_NE(twice.error().message.find("given twice"), std::string::npos) << twice.error().message;
}

}  // namespace
