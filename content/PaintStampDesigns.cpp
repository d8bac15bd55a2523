// Draws the printed stamps' designs, one PNG per target of the tracker's dataset, at ten pixels
// per unit of the target's printed size. Each design is busy with corners and edges of many sizes
// so that the tracker finds features at every distance, and no two designs share a pattern.
// The pictures in assets/stamps/ were made with this program:
//   tarvena_stamp_painter assets/StreamingAssets/ImageTargets/La_Cama_Sol.xml assets/stamps
#include <cstdio>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <pugixml.hpp>
#include <random>
#include <string>

#include "platform/image/PngFileWriter.h"

namespace {

constexpr double kPixelsPerUnit = 10;

// A generator whose sequence is fixed by the standard, mapped to ranges by hand so the designs
// come out the same with every standard library.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    int upTo(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    int between(int lo, int hi) { return lo + upTo(hi - lo + 1); }
    cv::Scalar colour() { return cv::Scalar(upTo(256), upTo(256), upTo(256)); }

private:
    std::mt19937 engine_;
};

std::uint32_t seedOf(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

cv::Mat paint(const std::string& name, int width, int height) {
    Dice dice(seedOf(name));
    cv::Mat design(height, width, CV_8UC3);
    const cv::Scalar from = dice.colour(), to = dice.colour();
    for (int y = 0; y < height; ++y) {
        const double t = static_cast<double>(y) / height;
        design.row(y).setTo(from * (1 - t) + to * t);
    }
    const int side = std::min(width, height);
    for (int i = 0; i < 70; ++i) {
        const cv::Point at(dice.upTo(width), dice.upTo(height));
        const int size = dice.between(side / 40, side / 6);
        const cv::Scalar c = dice.colour();
        switch (dice.upTo(4)) {
            case 0:
                cv::circle(design, at, size, c, cv::FILLED, cv::LINE_AA);
                break;
            case 1:
                cv::rectangle(design, at, at + cv::Point(size, dice.between(size / 2, size * 2)), c,
                              cv::FILLED);
                break;
            case 2: {
                std::vector<cv::Point> corners{at, at + cv::Point(size, dice.between(-size, size)),
                                               at + cv::Point(dice.between(-size, size), size)};
                cv::fillConvexPoly(design, corners, c, cv::LINE_AA);
                break;
            }
            default:
                cv::line(design, at, cv::Point(dice.upTo(width), dice.upTo(height)), c, dice.between(1, 4),
                         cv::LINE_AA);
        }
    }
    // A checker band along one side: sharp corners at the smallest scale.
    const int cell = std::max(4, side / 30);
    for (int y = height - 3 * cell; y < height - cell; y += cell)
        for (int x = cell; x < width - cell; x += cell)
            if (((x + y) / cell) % 2 == 0)
                cv::rectangle(design, cv::Rect(x, y, cell, cell), cv::Scalar::all(20), cv::FILLED);
    const double scale = side / 140.0;
    cv::putText(design, name, cv::Point(side / 10, side / 4), cv::FONT_HERSHEY_DUPLEX, scale,
                cv::Scalar::all(255), std::max(1, side / 90), cv::LINE_AA);
    cv::putText(design, "TARVENA", cv::Point(side / 10, height - 4 * cell), cv::FONT_HERSHEY_SIMPLEX,
                scale * 0.6, cv::Scalar::all(0), std::max(1, side / 120), cv::LINE_AA);
    // Perforations: a white margin with round teeth.
    const int tooth = std::max(3, side / 50);
    cv::rectangle(design, cv::Rect(0, 0, width, height), cv::Scalar::all(255), tooth);
    for (int x = 0; x < width; x += 3 * tooth) {
        cv::circle(design, {x, 0}, tooth, cv::Scalar::all(255), cv::FILLED);
        cv::circle(design, {x, height - 1}, tooth, cv::Scalar::all(255), cv::FILLED);
    }
    for (int y = 0; y < height; y += 3 * tooth) {
        cv::circle(design, {0, y}, tooth, cv::Scalar::all(255), cv::FILLED);
        cv::circle(design, {width - 1, y}, tooth, cv::Scalar::all(255), cv::FILLED);
    }
    return design;
}

runtime::Result<void> writePng(const cv::Mat& bgr, const std::filesystem::path& file) {
    runtime::Picture picture{bgr.cols, bgr.rows,
                             std::vector<std::uint8_t>(static_cast<std::size_t>(bgr.total()) * 4)};
    cv::Mat rgba(bgr.rows, bgr.cols, CV_8UC4, picture.rgba.data());
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    return runtime::writePngFile(file, picture);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvena_stamp_painter DATASET.xml OUT_FOLDER\n");
        return 2;
    }
    pugi::xml_document dataset;
    if (!dataset.load_file(argv[1])) {
        std::fprintf(stderr, "tarvena_stamp_painter: cannot read %s: not a dataset\n", argv[1]);
        return 1;
    }
    std::filesystem::create_directories(argv[2]);
    for (auto target : dataset.select_nodes("/TrackerDataset/Tracking/ImageTarget")) {
        const std::string name = target.node().attribute("name").as_string();
        float w = 0, h = 0;
        if (std::sscanf(target.node().attribute("size").as_string(), "%f %f", &w, &h) != 2 || w <= 0 ||
            h <= 0) {
            std::fprintf(stderr, "tarvena_stamp_painter: target %s has no size\n", name.c_str());
            return 1;
        }
        const auto file = std::filesystem::path(argv[2]) / (name + ".png");
        const auto written = writePng(
            paint(name, static_cast<int>(w * kPixelsPerUnit), static_cast<int>(h * kPixelsPerUnit)), file);
        if (!written) {
            std::fprintf(stderr, "tarvena_stamp_painter: %s\n", written.error().message.c_str());
            return 1;
        }
    }
    return 0;
}
