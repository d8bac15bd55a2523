#include <gtest/gtest.h>

#include <random>

#include "platform/vision/DescriptorIndex.h"
#include "platform/vision/HammingDistance.h"
#include "tests/vision/StampDesigns.h"

namespace {

using runtime::DescriptorIndex;

cv::Mat allRows() {
    cv::Mat rows;
    for (const auto& t : packagedDataset().targets) rows.push_back(t.descriptors);
    return rows;
}

// The dataset's own descriptors with a few bits flipped, as a camera would see them again.
cv::Mat disturbed(const cv::Mat& rows, int bits, std::uint32_t seed, int count) {
    std::mt19937 dice(seed);
    cv::Mat out(count, rows.cols, CV_8U);
    for (int q = 0; q < count; ++q) {
        rows.row(static_cast<int>(dice() % static_cast<unsigned>(rows.rows))).copyTo(out.row(q));
        for (int b = 0; b < bits; ++b) {
            const unsigned bit = dice() % 256;
            out.at<std::uint8_t>(q, static_cast<int>(bit / 8)) ^= static_cast<std::uint8_t>(1u << (bit % 8));
        }
    }
    return out;
}

int exhaustiveNearest(const cv::Mat& rows, const std::uint8_t* query) {
    int best = 257;
    for (int r = 0; r < rows.rows; ++r) best = std::min(best, runtime::hammingDistance(query, rows.ptr(r)));
    return best;
}

TEST(DescriptorIndex, FindsTheTrueNearestRowForNearlyEveryDescriptorSeenAgain) {
    const cv::Mat rows = allRows();
    const DescriptorIndex index(rows);
    ASSERT_EQ(index.rows(), rows.rows);
    for (int bits : {0, 10, 25}) {
        const cv::Mat queries = disturbed(rows, bits, 7u + static_cast<unsigned>(bits), 400);
        const auto found = index.nearest(queries, 3);
        ASSERT_EQ(found.size(), 400u);
        int exact = 0;
        for (int q = 0; q < queries.rows; ++q) {
            const auto& n = found[static_cast<std::size_t>(q)];
            ASSERT_FALSE(n.empty());
            for (std::size_t i = 0; i < n.size(); ++i) {
                // Every answer's distance is the real one, nearest first, and no row twice.
                EXPECT_EQ(n[i].distance, runtime::hammingDistance(queries.ptr(q), rows.ptr(n[i].row)));
                if (i > 0) {
                    EXPECT_LE(n[i - 1].distance, n[i].distance);
                    EXPECT_NE(n[i - 1].row, n[i].row);
                }
            }
            exact += n[0].distance == exhaustiveNearest(rows, queries.ptr(q));
        }
        // Seen exactly, a descriptor finds itself; the more it changed, the likelier its nearest
        // lies in a word not searched.
        EXPECT_GE(exact, bits == 0 ? 400 : 360) << bits << " bits flipped";
    }
}

TEST(DescriptorIndex, EdgesOfItsInputs) {
    const cv::Mat rows = allRows();
    const DescriptorIndex empty{cv::Mat()};
    EXPECT_EQ(empty.rows(), 0);
    const cv::Mat one = rows.row(0).clone();
    const auto none = empty.nearest(one, 3);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].empty());

    // Fewer rows than words: each row its own word, found exactly.
    const cv::Mat few = rows.rowRange(0, 5).clone();
    const DescriptorIndex small(few);
    const auto found = small.nearest(few, DescriptorIndex::kMaxNeighbours + 3);
    for (int q = 0; q < few.rows; ++q) {
        ASSERT_EQ(found[static_cast<std::size_t>(q)].size(), 4u) << "at most kMaxNeighbours";
        EXPECT_EQ(found[static_cast<std::size_t>(q)][0].distance, 0);
    }
    EXPECT_TRUE(small.nearest(cv::Mat(0, 32, CV_8U), 2).empty());
    EXPECT_TRUE(small.nearest(few, 0)[0].empty());
}

}  // namespace
