// The printed sheet: one A4 page on which the tracker finds every stamp at its printed size, flat
// and in a phone's slanted view.
#include <gtest/gtest.h>

#include <map>
#include <opencv2/imgproc.hpp>
#include <regex>
#include <sstream>

#include "platform/image/PngEncoder.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/vision/StampDesigns.h"

namespace {

constexpr double kDpi = 150;
constexpr int kPhotoWidth = 640, kPhotoHeight = 480;

// Corners are pixels of the picture named in `picture`, until SetUpTestSuite shifts them to page
// pixels. Corner 0 to 1 runs along the stamp's width and corner 0 to 3 along its height.
struct Sighting {
    std::string picture, stamp;
    int inliers = 0;
    std::array<cv::Point2d, 4> corners;
};

// Takes one sighting from each line that matches the pattern whole and skips the others, so a
// picture with no stamp found simply adds nothing.
std::vector<Sighting> sightingsIn(const std::string& trackOutput) {
    static const std::regex line(
        R"(^(.*): (\w+) inliers=(\d+) corners=\(([-\d.]+),([-\d.]+)\) \(([-\d.]+),([-\d.]+)\) \(([-\d.]+),([-\d.]+)\) \(([-\d.]+),([-\d.]+)\).*$)");
    std::vector<Sighting> out;
    std::istringstream in(trackOutput);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        Sighting s{m[1], m[2], std::stoi(m[3]), {}};
        // Groups 4 to 11 hold the corners as x, y pairs: corner 2 is read from groups 8 and 9.
        for (int c = 0; c < 4; ++c) s.corners[c] = {std::stod(m[4 + 2 * c]), std::stod(m[5 + 2 * c])};
        out.push_back(s);
    }
    return out;
}

// The Mat shares the picture's pixels without copying them, so the picture must outlive it and its
// buffer must not be resized meanwhile.
cv::Mat matOf(runtime::Picture& p) {
    return cv::Mat(p.height, p.width, CV_8UC4, p.rgba.data());
}

runtime::Picture pictureOf(const cv::Mat& rgba) {
    // A cut from a larger Mat keeps the larger one's row stride. The clone packs the rows
    // together, without which the single copy below would take in pixels from beside the cut.
    cv::Mat whole = rgba.clone();
    runtime::Picture p{whole.cols, whole.rows, {}};
    p.rgba.assign(whole.data, whole.data + whole.total() * 4);
    return p;
}

void writePng(const std::filesystem::path& file, const runtime::Picture& p) {
    const auto png = runtime::PngEncoder::encode(p, runtime::PngEffort::Fastest);
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before a later run reads it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

class StampSheet : public ::testing::Test {
protected:
    static inline TemporaryFolder* folder = nullptr;
    static inline runtime::Picture page;
    // Each stamp's corners on the page picture, from the window that saw it best.
    static inline std::map<std::string, Sighting> best;
    static inline std::size_t views = 0;  // patches of the page that look like a stamp

    // Runs once before the suite's first test: it prints the sheet, renders it, cuts out a view
    // for each large patch and tracks them all in one run. The tests share what it leaves in
    // `page`, `best` and `views`.
    static void SetUpTestSuite() {
        folder = new TemporaryFolder;
        const auto& dir = folder->path();
        const auto printed = e2e::runProgram("print-stamps " + (dir / "sheet.pdf").string());
        ASSERT_EQ(printed.status, 0) << printed.err;
        const std::string render = "pdftoppm -r 150 -png -singlefile " + (dir / "sheet.pdf").string() + " " +
                                   (dir / "page").string();
        ASSERT_EQ(std::system(render.c_str()), 0) << "pdftoppm (poppler-utils) renders the sheet";
        auto decoded =
            runtime::PictureDecoder::decode(fileBytes(dir / "page.png"), runtime::PictureLimits{4096});
        ASSERT_TRUE(decoded) << decoded.error().message;
        page = std::move(*decoded);

        // A phone pointed at each printed stamp in turn: a view a little larger than each patch of
        // print on the page that is large enough to be a stamp (the names and marks are not).
        cv::Mat grey, ink;
        cv::cvtColor(matOf(page), grey, cv::COLOR_RGBA2GRAY);
        // Inverted because findContours traces non-zero pixels: grey of 240 or less becomes 255,
        // and the paper becomes 0.
        cv::threshold(grey, ink, 240, 255, cv::THRESH_BINARY_INV);
        std::vector<std::vector<cv::Point>> patches;
        // Only outermost outlines are kept, so shapes inside a stamp's print do not become patches
        // of their own.
        cv::findContours(ink, patches, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
        std::string pictures;
        std::map<std::string, cv::Point> originOf;
        for (const auto& patch : patches) {
            cv::Rect box = cv::boundingRect(patch);
            if (box.width < 100 || box.height < 100) continue;
            // Adds a fifth of the patch on each side: a box 200 wide at x 300 moves to 260 and
            // grows to 280, ending at 540. Moving leaves the size alone, so both steps reckon from
            // the original width.
            box -= cv::Point(box.width / 5, box.height / 5);
            box += cv::Size(box.width * 2 / 5, box.height * 2 / 5);
            // Clipped before the cut, since OpenCV throws for a region outside the Mat, and before
            // its corner is kept as the view's origin.
            box &= cv::Rect(0, 0, page.width, page.height);
            const auto file = dir / ("view-" + std::to_string(box.x) + "-" + std::to_string(box.y) + ".png");
            writePng(file, pictureOf(matOf(page)(box)));
            pictures.append(" ").append(file.string());
            originOf[file.string()] = box.tl();
        }
        const auto tracked = e2e::runProgram("track" + pictures);
        ASSERT_EQ(tracked.status, 0) << tracked.err;
        views = originOf.size();
        for (auto s : sightingsIn(tracked.out)) {
            // The tracker's output must name each picture exactly as it was passed, or at()
            // throws.
            const cv::Point origin = originOf.at(s.picture);
            for (auto& c : s.corners) c += cv::Point2d(origin);
            // A stamp not met before starts at zero inliers, so its first sighting with any is
            // kept; on a tie the earlier one stays.
            if (s.inliers > best[s.stamp].inliers) best[s.stamp] = s;
        }
    }
    static void TearDownTestSuite() { delete folder; }
};

TEST_F(StampSheet, IsOneA4Page) {
    const std::string cmd = "pdfinfo " + (folder->path() / "sheet.pdf").string();
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    for (char buf[256]; std::fgets(buf, sizeof buf, p);) out += buf;
    ASSERT_EQ(pclose(p), 0);
    EXPECT_TRUE(std::regex_search(out, std::regex("Pages: +1\n"))) << out;
    EXPECT_NE(out.find("(A4)"), std::string::npos) << out;
    // A4 is 210 by 297 mm, which at 150 dots an inch is 1240.2 by 1753.9 pixels, each taken up to
    // the next whole pixel.
    EXPECT_EQ(page.width, 1241);
    EXPECT_EQ(page.height, 1754);
}

TEST_F(StampSheet, EveryStampIsFoundAtItsPrintedSize) {
    // Catches a stray large patch of print, or two stamps run together, which the search by name
    // below could miss.
    EXPECT_EQ(views, packagedDataset().targets.size());
    for (const auto& target : packagedDataset().targets) {
        SCOPED_TRACE(target.name);
        ASSERT_TRUE(best.count(target.name)) << "not found on the page";
        const auto& c = best.at(target.name).corners;
        // At actual size: the dataset's millimetres at the picture's 150 dots an inch, within what
        // the tracker's placement is sure of.
        const double pxPerMm = kDpi / 25.4;
        // For a stamp 50 mm wide this expects about 295 pixels, give or take 9.
        EXPECT_NEAR(cv::norm(c[1] - c[0]), target.printedWidth * pxPerMm,
                    0.03 * target.printedWidth * pxPerMm);
        EXPECT_NEAR(cv::norm(c[3] - c[0]), target.printedHeight * pxPerMm,
                    0.03 * target.printedHeight * pxPerMm);
        // Upright on the page and inside it.
        EXPECT_NEAR(c[0].y, c[1].y, 4.0);
        for (const auto& corner : c) {
            EXPECT_GT(corner.x, 0);
            EXPECT_LT(corner.x, page.width);
            EXPECT_GT(corner.y, 0);
            EXPECT_LT(corner.y, page.height);
        }
    }
    // No two stamps in one place.
    for (const auto& [a, sa] : best)
        for (const auto& [b, sb] : best)
            if (a < b) {
                EXPECT_GT(cv::norm(sa.corners[0] - sb.corners[0]), 100) << a << " and " << b;
            }
}

TEST_F(StampSheet, EveryStampIsFoundInASlantedPhotoOfThePage) {
    // The loop below goes over the stamps found on the flat page, so one missing there would
    // otherwise go untested here.
    ASSERT_EQ(best.size(), packagedDataset().targets.size());
    std::string pictures;
    std::map<std::string, std::string> expected;
    int n = 0;
    for (const auto& [name, s] : best) {
        // The page around the stamp, photographed from the side, turned, on a cluttered desk,
        // a little out of focus and noisy.
        cv::Rect around = cv::boundingRect(std::vector<cv::Point2f>(s.corners.begin(), s.corners.end()));
        around -= cv::Point(around.width * 2 / 5, around.height * 2 / 5);
        around += cv::Size(around.width * 4 / 5, around.height * 4 / 5);
        around &= cv::Rect(0, 0, page.width, page.height);
        runtime::SyntheticCamera camera({kPhotoWidth, kPhotoHeight}, {pictureOf(matOf(page)(around))});
        // Both angles vary with the stamp's place in name order: the first has its tilt axis at 0
        // degrees and rolls by -12, the second has 20 and 12.
        const runtime::StampView view{.size = 0.85,
                                      .tiltDegrees = 35,
                                      .tiltAxisDegrees = 20.0 * n,
                                      .rollDegrees = n % 2 ? 12.0 : -12.0,
                                      .centre = {0.5, 0.5}};
        const auto shot =
            camera.render({view}, {.blurSigma = 0.8, .noiseSigma = 3}, static_cast<std::uint32_t>(n));
        const auto file = folder->path() / ("photo-" + name + ".png");
        writePng(file, shot.picture);
        pictures.append(" ").append(file.string());
        expected[file.string()] = name;
        ++n;
    }
    const auto tracked = e2e::runProgram("track" + pictures);
    ASSERT_EQ(tracked.status, 0) << tracked.err;
    std::map<std::string, bool> seen;
    // Another stamp's name reported in a photo does not count as finding the one expected there.
    for (const auto& s : sightingsIn(tracked.out))
        if (expected.at(s.picture) == s.stamp) seen[s.stamp] = true;
    for (const auto& [file, name] : expected)
        EXPECT_TRUE(seen[name]) << name << " in " << file << "\n" << tracked.out;
}

// Kept out of the fixture's suite, as it needs none of the rendered page, and GoogleTest does not
// let TEST and TEST_F share a suite name.
TEST(StampSheetErrors, AnUnwritableSheetIsOneLineAndExitOne) {
    const auto run = e2e::runProgram("print-stamps /nonexistent-folder/sheet.pdf");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("tarvena: cannot ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
