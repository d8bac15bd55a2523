#pragma once
#include <cstdint>
#include <filesystem>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files/Result.h"

namespace runtime {

// What the tracker knows of one printed stamp: its printed size, the size of its design picture,
// and the design's features in design pixels.
struct StampTargetFeatures {
    std::string name;
    float printedWidth = 0, printedHeight = 0;  // units of the dataset's description
    int designWidth = 0, designHeight = 0;      // pixels
    std::vector<cv::Point2f> points;            // design pixels, one per descriptor row
    cv::Mat descriptors;                        // CV_8U, 32 bytes a row
    cv::Mat templateImage;                      // CV_8U grey design, at most kTemplateSide on its long side
    float templateScale = 1;                    // template pixels per design pixel
    static constexpr int kTemplateSide = 256;
};

struct StampDataset {
    std::vector<StampTargetFeatures> targets;
};

// The tracker's ".dat" file: "TVSD", format version, payload length and CRC-32 of the payload,
// then the targets. Everything is little-endian. Decoding checks every length and value against
// fixed bounds before it allocates, so a damaged or hostile file is refused with one reason.
class StampDatasetFile {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kMaxBytes = 16u << 20;
    static constexpr std::size_t kMaxTargets = 64;
    static constexpr std::size_t kMaxPointsPerTarget = 4096;
    static constexpr std::size_t kMaxNameBytes = 64;
    static constexpr int kMaxDesignSide = 8192;

    // Why a target with this name and printed size cannot follow `before` in a dataset (an empty
    // or unprintable name, one given twice, a printed size that is not a finite positive
    // number within bounds), or nothing: the one rule for files read and datasets built.
    static Result<void> checkTarget(const std::string& name, float printedWidth, float printedHeight,
                                    const StampDataset& before);

    static std::vector<std::uint8_t> encode(const StampDataset& dataset);
    // The dataset, or why the bytes are not one ("damaged tracker dataset: truncated").
    static Result<StampDataset> decode(std::span<const std::uint8_t> bytes);
    // The same for a file, naming it: "cannot read FILE: REASON".
    static Result<StampDataset> read(const std::filesystem::path& file);
};

}  // namespace runtime
