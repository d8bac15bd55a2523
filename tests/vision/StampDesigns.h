/*
 * Gives tests one shared dataset, its design pictures and a synthetic camera over them, each made
 * on first use and kept for the rest of the run. The camera asks for the designs and the designs
 * for the dataset, so whichever is called first makes what it depends on. One index means the same
 * stamp in the dataset and in the designs.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vision/StampDataset.h"
#include "platform/vision/SyntheticCamera.h"
#include "tests/image/StampDesign.h"

// The app's own stamp designs and tracker dataset, as packaged.
inline std::filesystem::path packagedDatasetFile() {
    return std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/StreamingAssets/ImageTargets/La_Cama_Sol.dat";
}

inline const runtime::StampDataset& packagedDataset() {
    static const runtime::StampDataset dataset = [] {
        auto decoded = runtime::StampDatasetFile::read(packagedDatasetFile());
        // Thrown inside the initialiser, this leaves the static unset, so the next call tries to
        // read the file again.
        if (!decoded) throw std::runtime_error(decoded.error().message);
        return std::move(*decoded);
    }();
    return dataset;
}

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& file) {
    // Binary mode keeps the bytes free of newline translation.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The designs in dataset order.
inline const std::vector<runtime::Picture>& stampDesigns() {
    static const std::vector<runtime::Picture> designs = [] {
        std::vector<runtime::Picture> out;
        for (const auto& t : packagedDataset().targets) out.push_back(runtime::test::stampDesign(t.name));
        return out;
    }();
    return designs;
}

inline int targetIndex(const std::string& name) {
    const auto& targets = packagedDataset().targets;
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].name == name) return static_cast<int>(i);
    // Throwing rather than returning -1 lets callers index with the result unchecked.
    throw std::runtime_error("no target " + name);
}

// A 640 x 480 camera over the designs, the frame size the tracker's tests and benchmarks use.
inline runtime::SyntheticCamera& designCamera() {
    static runtime::SyntheticCamera camera(cv::Size(640, 480), stampDesigns());
    return camera;
}
