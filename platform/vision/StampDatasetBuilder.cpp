#include "platform/vision/StampDatasetBuilder.h"

#include <cmath>
#include <cstdio>
#include <opencv2/imgproc.hpp>
#include <pugixml.hpp>

#include "platform/files/FileReader.h"
#include "platform/image/PictureDecoder.h"
#include "platform/vision/CameraFeed.h"
#include "platform/vision/FeatureExtractor.h"
#include "platform/vision/GreyFrame.h"

namespace runtime {

namespace {

// The design is described as the camera may see it: at three sizes, so that a stamp far from the
// camera (a few dozen pixels) and one filling the frame both meet features of their own scale, and
// foreshortened, as seen from 55 degrees off its axis in four directions, so that a stamp seen at a
// slant still matches before optical flow can take over.
struct DesignView {
    double scale;
    double tiltDegrees;
    double tiltAxisDegrees;
    int features;
};
constexpr DesignView kDesignViews[] = {{1.0, 0, 0, 500},   {0.5, 0, 0, 400},   {0.25, 0, 0, 250},
                                       {0.6, 55, 0, 250},  {0.6, 55, 45, 250}, {0.6, 55, 90, 250},
                                       {0.6, 55, 135, 250}};

// The design as seen at `view`: a homography from design pixels into the view's picture.
cv::Matx33d viewWarp(cv::Size design, const DesignView& view) {
    const double axis = view.tiltAxisDegrees * CV_PI / 180, tilt = view.tiltDegrees * CV_PI / 180;
    // Squeezing by cos(tilt) across the tilt axis is the affine part of a slanted view.
    const cv::Matx33d toCentre(1, 0, -design.width / 2.0, 0, 1, -design.height / 2.0, 0, 0, 1);
    const cv::Matx33d turn(std::cos(axis), std::sin(axis), 0, -std::sin(axis), std::cos(axis), 0, 0, 0, 1);
    const cv::Matx33d squeeze(1, 0, 0, 0, std::cos(tilt), 0, 0, 0, 1);
    const cv::Matx33d scale(view.scale, 0, 0, 0, view.scale, 0, 0, 0, 1);
    cv::Matx33d m = scale * turn.t() * squeeze * turn * toCentre;
    // Shift into the positive quadrant of the view's picture.
    double minX = 1e9, minY = 1e9;
    for (const cv::Vec3d& c : {cv::Vec3d(0, 0, 1), cv::Vec3d(design.width, 0, 1),
                               cv::Vec3d(design.width, design.height, 1), cv::Vec3d(0, design.height, 1)}) {
        const cv::Vec3d p = m * c;
        minX = std::min(minX, p[0]);
        minY = std::min(minY, p[1]);
    }
    return cv::Matx33d(1, 0, -minX, 0, 1, -minY, 0, 0, 1) * m;
}

}  // namespace

Result<StampDataset> StampDatasetBuilder::build(const std::filesystem::path& description,
                                                const std::filesystem::path& designs) {
    pugi::xml_document doc;
    if (auto loaded = doc.load_file(description.c_str()); !loaded)
        return Error{"cannot read " + description.string() + ": " + loaded.description()};
    StampDataset dataset;
    for (auto node : doc.select_nodes("/TrackerDataset/Tracking/ImageTarget")) {
        StampTargetFeatures t;
        t.name = node.node().attribute("name").as_string();
        if (std::sscanf(node.node().attribute("size").as_string(), "%f %f", &t.printedWidth,
                        &t.printedHeight) != 2 ||
            !(t.printedWidth > 0) || !(t.printedHeight > 0))
            return Error{"cannot read " + description.string() + ": target " + t.name +
                         " has no printed size"};
        // What the tracker would refuse to read is refused here, before its design is looked for.
        if (auto checked = StampDatasetFile::checkTarget(t.name, t.printedWidth, t.printedHeight, dataset);
            !checked)
            return Error{"cannot read " + description.string() + ": " + checked.error().message};
        const auto file = designs / (t.name + ".png");
        auto bytes = readFileBytes(file, CameraFeed::kMaxPictureBytes);
        if (!bytes) return bytes.error();
        auto decoded = PictureDecoder::decode(*bytes);
        if (!decoded) return Error{"cannot read " + file.string() + ": " + decoded.error().message};
        const Picture& design = *decoded;
        const double designAspect = static_cast<double>(design.width) / design.height;
        const double printedAspect = static_cast<double>(t.printedWidth) / t.printedHeight;
        if (std::abs(designAspect / printedAspect - 1) > 0.02)
            return Error{"cannot use " + file.string() +
                         ": its sides are not in the proportion of the printed stamp"};
        t.designWidth = design.width;
        t.designHeight = design.height;
        const cv::Mat grey = greyOf(design);
        // Each shrunk view blurs `grey` itself (its source shares grey's pixels), so the views after
        // it see the design softer still; the template, which the fine alignment and the likeness
        // compare the frame with, is made from the design as drawn.
        const cv::Mat drawn = grey.clone();
        std::vector<cv::Mat> rows;
        for (const auto& view : kDesignViews) {
            const cv::Matx33d warp = viewWarp(grey.size(), view);
            const cv::Vec3d far = warp * cv::Vec3d(design.width, design.height, 1);
            cv::Mat seen;
            // Blurred a little before shrinking, as a camera's optics would, so the view has no aliasing.
            cv::Mat source = grey;
            if (view.scale < 0.9) cv::GaussianBlur(grey, source, cv::Size(), 0.5 / view.scale);
            cv::warpPerspective(source, seen, warp,
                                cv::Size(static_cast<int>(std::ceil(std::max(far[0], 1.0) + 1)),
                                         static_cast<int>(std::ceil(std::max(far[1], 1.0) + 1))));
            cv::Mat box(seen.size(), CV_8U, cv::Scalar(0));
            cv::warpPerspective(cv::Mat(grey.size(), CV_8U, cv::Scalar(255)), box, warp, seen.size());
            cv::Mat border;
            cv::erode(box, border, cv::Mat(), cv::Point(-1, -1), 2);
            FeatureExtractor extractor(view.features);
            Features f = extractor.extract(seen);
            const cv::Matx33d back = warp.inv();
            cv::Mat kept;
            for (std::size_t i = 0; i < f.keypoints.size(); ++i) {
                const auto& k = f.keypoints[i];
                // Features on the edge of a slanted view describe the empty corner around it too.
                if (!border.at<unsigned char>(cv::Point(k.pt))) continue;
                const cv::Vec3d q = back * cv::Vec3d(k.pt.x, k.pt.y, 1);
                cv::Point2f p(static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2]));
                p.x = std::clamp(p.x, 0.f, static_cast<float>(design.width));
                p.y = std::clamp(p.y, 0.f, static_cast<float>(design.height));
                t.points.push_back(p);
                kept.push_back(f.descriptors.row(static_cast<int>(i)));
            }
            if (!kept.empty()) rows.push_back(kept);
        }
        cv::vconcat(rows, t.descriptors);
        const double templateScale = std::min(1.0, static_cast<double>(StampTargetFeatures::kTemplateSide) /
                                                       std::max(design.width, design.height));
        cv::resize(drawn, t.templateImage, cv::Size(), templateScale, templateScale, cv::INTER_AREA);
        t.templateScale = static_cast<float>(t.templateImage.cols) / static_cast<float>(design.width);
        if (t.points.empty())
            return Error{"cannot use " + file.string() + ": it has no features to recognise it by"};
        dataset.targets.push_back(std::move(t));
    }
    if (dataset.targets.empty())
        return Error{"cannot read " + description.string() + ": it lists no image targets"};
    return dataset;
}

}  // namespace runtime
