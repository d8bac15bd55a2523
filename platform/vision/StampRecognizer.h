#pragma once
#include <array>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/vision/DescriptorIndex.h"
#include "platform/vision/FeatureExtractor.h"
#include "platform/vision/StampDataset.h"

namespace runtime {

// One stamp found in a frame: where its design's corners are (top-left, top-right, bottom-right,
// bottom-left, in frame pixels), and the feature pairs that agree with that placement.
struct StampSighting {
    int target = -1;
    std::array<cv::Point2f, 4> corners;
    std::vector<cv::Point2f> framePoints, designPoints;
    int inliers() const { return static_cast<int>(framePoints.size()); }
};

// Finds the dataset's stamps in a frame from its features alone: descriptors matched once against
// one index of every target's (so a feature that fits two stamps equally well counts for neither),
// then a robust homography per target that enough matches agree with.
class StampRecognizer {
public:
    explicit StampRecognizer(const StampDataset& dataset);

    // Every target not marked in `skip` that the frame (its features and its grey picture) shows.
    // `rematch`: pair the features again around each first placement (see refine). `minInliers`:
    // fewer agreeing points place no stamp.
    std::vector<StampSighting> detect(const Features& frame, const cv::Mat& grey,
                                      const std::vector<bool>& skip, bool rematch = true,
                                      int minInliers = kMinInliers) const;
    // The sighting of `target` that the design-to-frame pairs give, if they agree on a plausible placement.
    bool fit(int target, std::vector<cv::Point2f> design, std::vector<cv::Point2f> frame, cv::Size frameSize,
             double threshold, int minInliers, StampSighting& out) const;

    // Fewer agreeing points than this place no stamp found afresh. As few as kFewestInliers
    // still place one, since what keeps the chance agreements of a busy background out is that
    // the points must also cover the design (coversDesign, or confirmedByAlignment) and the
    // picture there must look like it; a small stamp (a few dozen pixels) has few features at
    // all. Fewer cost a search more draws for the stamps not in view.
    static constexpr int kMinInliers = 15;
    static constexpr int kFewestInliers = 10;
    // A quadrant of the design counts as covered with this many agreeing points, or this share
    // of them all (1 in kQuadrantShare), whichever is more.
    static constexpr int kQuadrantPoints = 2;
    static constexpr int kQuadrantShare = 40;

    // Whether the sighting's agreeing points lie in at least three of the design's four quadrants
    // (split where the design's own features are split in halves, across and down).
    // Points all in one band of the design place the rest of it by extrapolation, often tens of
    // pixels off; a stamp partly covered or cut by the frame's edge still shows three.
    bool coversDesign(const StampSighting& s) const;
    // Whether the design's whole picture, aligned from the sighting's placement, settles and then
    // looks like the frame there closely (kConfirmingLikeness); if so the sighting takes the
    // aligned placement. What lets a stamp whose points lie in one band of it be taken after all:
    // an over-exposed stamp keeps features only in its dark lettering, yet its picture, pale parts
    // and all, still lines up with the frame. A placement extrapolated tens of pixels off does not
    // settle, or settles looking much less like the design.
    bool confirmedByAlignment(StampSighting& s, const cv::Mat& grey) const;
    static constexpr double kConfirmingLikeness = 0.6;

    // Aligns the design's picture with the frame around the sighting's placement, to a fraction of
    // a pixel, and moves the sighting's frame points onto the aligned placement. False, leaving the
    // sighting as it was, when the alignment does not settle. The design's picture is taken a little
    // smaller than the stamp is in the frame: a far stamp costs a small picture's work, and a larger
    // picture would only compare the frame's pixels interpolated. `fromCoarse` aligns the smaller
    // pictures first, for a placement that may be several pixels off.
    bool align(StampSighting& s, const cv::Mat& grey, int iterations = 40, bool fromCoarse = true) const;
    // How much the frame around the sighting looks like the design: the correlation of the two
    // pictures' grey levels, from -1 to 1, at the same size as the alignment.
    double likeness(const StampSighting& s, const cv::Mat& grey) const;

private:
    // The design's picture at one size, and its pixels per design pixel.
    struct DesignPicture {
        cv::Mat image;
        double scale = 1;
        double offset = 0;  // design pixels: where the picture's pixel 0 lies in the design
        // The picture's pixels to the design's.
        cv::Matx33d toDesign() const { return {1 / scale, 0, offset, 0, 1 / scale, offset, 0, 0, 1}; }
    };
    // The largest of the design's pictures (halved from the dataset's template down to a size
    // still worth aligning by) that is smaller than the sighting in the frame.
    const DesignPicture& pictureFor(const StampSighting& s) const;
    bool alignAt(StampSighting& s, const cv::Mat& grey, const DesignPicture& picture, int iterations) const;
    // The frame around the sighting's placement, seen in the picture's own pixels; the
    // transform from those pixels to the frame's.
    cv::Mat patchOf(const StampSighting& s, const cv::Mat& grey, const DesignPicture& picture, int border,
                    cv::Matx33d& toFrame) const;

    // Pairs every frame feature with the design feature the placement puts near it, when their
    // descriptors agree, then fits again with a tight threshold: many more pairs, spread over the
    // whole stamp, which is what places its corners to a pixel or two.
    void refine(StampSighting& s, const Features& frame, cv::Size frameSize) const;

    const StampDataset& dataset_;
    std::vector<std::vector<DesignPicture>> pictures_;  // per target, largest first
    std::vector<cv::Point2f> middleOf_;                 // per target: where its quadrants meet
    DescriptorIndex index_;
    std::vector<int> targetOfRow_;
    std::vector<int> pointOfRow_;
};

}  // namespace runtime
