#pragma once
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace runtime {

// One index over every target's binary descriptors, so that a frame's features are matched once
// against the whole dataset. The rows are grouped into words, in two levels: a few coarse words,
// each split into a few fine ones, every word a descriptor made of its members' majority bits,
// and the rows stored word by word. A query compares itself with the coarse words, then with the
// fine words of the nearest coarse ones, then, a popcount at a time, with the rows of the few
// nearest fine words: a few hundred comparisons in memory read in order, where comparing with
// every row would take tens of thousands. A near neighbour lies in one of those words nearly
// always; measured on the packaged dataset (tracker_bench), a missed one costs a match, never a
// wrong one.
class DescriptorIndex {
public:
    struct Neighbour {
        int row = -1;
        int distance = 0;  // bits of 256 that differ
    };

    // `rows`: CV_8U, one 32-byte descriptor a row.
    explicit DescriptorIndex(const cv::Mat& rows);

    // For every row of `queries` (CV_8U, 32 bytes a row), up to `k` (at most kMaxNeighbours) nearest
    // rows of the index, nearest first.
    std::vector<std::vector<Neighbour>> nearest(const cv::Mat& queries, int k) const;
    int rows() const { return static_cast<int>(rowOf_.size()); }

    static constexpr int kBranches = 16;       // words per level
    static constexpr int kCoarseSearched = 4;  // coarse words whose fine words a query compares with
    // Fine words whose rows a query compares with. More find only far rows, whose matches the ratio
    // test refuses: eight find as many stamps as sixteen, at half the work (tracker_bench).
    static constexpr int kFineSearched = 8;
    static constexpr int kMaxNeighbours = 4;
    static constexpr std::size_t kWholeBelow = 1024;  // rows: an index this small is searched whole

private:
    void search(const cv::Mat& queries, int k, std::vector<std::vector<Neighbour>>& out) const;

    std::vector<std::uint8_t> coarse_;  // kBranches words of 32 bytes
    std::vector<std::uint8_t> fine_;    // kBranches words of each coarse word, coarse word by coarse word
    std::vector<std::uint8_t> sorted_;  // the rows, fine word by fine word, 32 bytes each
    std::vector<int> rowOf_;            // the row of `rows` that each sorted row is
    std::vector<int> start_;            // the sorted rows of fine word w: [start[w], start[w + 1])
};

}  // namespace runtime
