#include "platform/vision/DescriptorIndex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>

#include "platform/vision/HammingDistance.h"

// Compiled twice, once with the processor's population count instruction, and chosen when the
// program loads: without it each count is a call into the compiler's runtime, several times slower.
// The loader makes that choice before ThreadSanitizer's runtime has started, and the chooser is
// instrumented like any function, so a build under ThreadSanitizer keeps the one default version.
#if defined(__SANITIZE_THREAD__)
#define TARVENA_WITH_POPCNT
#else
#define TARVENA_WITH_POPCNT __attribute__((target_clones("popcnt", "default")))
#endif

namespace runtime {

namespace {

constexpr std::size_t kBytes = 32;
constexpr int kRounds = 4;
constexpr std::uint32_t kSeed = 0x5eed1u;  // the same words in every run, so every run sees the same

using Row = const std::uint8_t*;

// The word nearest to `row` among `count` words.
TARVENA_WITH_POPCNT int nearestWord(Row row, const std::uint8_t* words, int count) {
    int best = 0, bestDistance = 257;
    for (int w = 0; w < count; ++w) {
        const int d = hammingDistance(row, words + static_cast<std::size_t>(w) * kBytes);
        if (d < bestDistance) {
            bestDistance = d;
            best = w;
        }
    }
    return best;
}

// Splits `members` into up to kBranches groups of similar rows: words started from rows spread
// over the members, then each round every member joins its nearest word and each word becomes its
// members' majority bits. Returns the words; `groupOf` says each member's.
std::vector<std::uint8_t> split(const std::vector<Row>& members, std::vector<int>& groupOf) {
    const int count = DescriptorIndex::kBranches;
    std::vector<std::uint8_t> words(static_cast<std::size_t>(count) * kBytes, 0);
    groupOf.assign(members.size(), 0);
    if (members.empty()) return words;
    std::vector<std::size_t> order(members.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937(kSeed));
    for (int w = 0; w < count; ++w)
        std::memcpy(words.data() + static_cast<std::size_t>(w) * kBytes,
                    members[order[static_cast<std::size_t>(w) % order.size()]], kBytes);
    // Bits counted eight at a time: each byte of a member spreads into eight one-byte counters,
    // emptied into the word's totals before they can overflow.
    static const auto spread = [] {
        std::array<std::uint64_t, 256> s{};
        for (std::size_t v = 0; v < 256; ++v)
            for (std::size_t bit = 0; bit < 8; ++bit) s[v] |= std::uint64_t{(v >> bit) & 1u} << (8 * bit);
        return s;
    }();
    struct Tally {
        std::array<std::uint64_t, kBytes> lanes{};  // eight 8-bit counters per descriptor byte
        std::array<int, 256> ones{};
        int size = 0, pending = 0;
        void empty() {
            for (std::size_t byte = 0; byte < kBytes; ++byte)
                for (std::size_t bit = 0; bit < 8; ++bit)
                    ones[byte * 8 + bit] += static_cast<int>((lanes[byte] >> (8 * bit)) & 0xff);
            lanes.fill(0);
            pending = 0;
        }
    };
    std::vector<Tally> tally(static_cast<std::size_t>(count));
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t m = 0; m < members.size(); ++m)
            groupOf[m] = nearestWord(members[m], words.data(), count);
        if (round + 1 == kRounds) break;
        for (auto& t : tally) t = Tally{};
        for (std::size_t m = 0; m < members.size(); ++m) {
            Tally& t = tally[static_cast<std::size_t>(groupOf[m])];
            for (std::size_t byte = 0; byte < kBytes; ++byte) t.lanes[byte] += spread[members[m][byte]];
            ++t.size;
            if (++t.pending == 255) t.empty();
        }
        for (std::size_t g = 0; g < static_cast<std::size_t>(count); ++g) {
            Tally& t = tally[g];
            if (t.size == 0) continue;  // a word nobody joined keeps its bits
            t.empty();
            std::uint8_t* word = words.data() + g * kBytes;
            std::memset(word, 0, kBytes);
            for (std::size_t b = 0; b < 256; ++b)
                if (2 * t.ones[b] > t.size)
                    word[b >> 3] = static_cast<std::uint8_t>(word[b >> 3] | (1u << (b & 7)));
        }
    }
    return words;
}

}  // namespace

DescriptorIndex::DescriptorIndex(const cv::Mat& rows) {
    std::vector<Row> all;
    for (int r = 0; r < rows.rows; ++r) all.push_back(rows.ptr<std::uint8_t>(r));
    std::vector<int> coarseOf;
    coarse_ = split(all, coarseOf);
    start_.push_back(0);
    for (int c = 0; c < kBranches; ++c) {
        std::vector<Row> members;
        std::vector<int> memberRows;
        for (std::size_t r = 0; r < all.size(); ++r)
            if (coarseOf[r] == c) {
                members.push_back(all[r]);
                memberRows.push_back(static_cast<int>(r));
            }
        std::vector<int> fineOf;
        const auto words = split(members, fineOf);
        fine_.insert(fine_.end(), words.begin(), words.end());
        for (int f = 0; f < kBranches; ++f) {
            for (std::size_t m = 0; m < members.size(); ++m) {
                if (fineOf[m] != f) continue;
                sorted_.insert(sorted_.end(), members[m], members[m] + kBytes);
                rowOf_.push_back(memberRows[m]);
            }
            start_.push_back(static_cast<int>(rowOf_.size()));
        }
    }
}

TARVENA_WITH_POPCNT void DescriptorIndex::search(const cv::Mat& queries, int k,
                                                 std::vector<std::vector<Neighbour>>& out) const {
    struct Scored {
        int word, distance;
    };
    auto nearestFirst = [](const Scored& a, const Scored& b) { return a.distance < b.distance; };
    for (int q = 0; q < queries.rows; ++q) {
        const Row query = queries.ptr<std::uint8_t>(q);
        std::array<Scored, kBranches> coarse;
        for (int c = 0; c < kBranches; ++c)
            coarse[static_cast<std::size_t>(c)] = {c, hammingDistance(query, coarse_.data() + c * kBytes)};
        std::partial_sort(coarse.begin(), coarse.begin() + kCoarseSearched, coarse.end(), nearestFirst);
        // An index of few rows is searched whole: there is nothing to save.
        const int coarseSearched = rowOf_.size() <= kWholeBelow ? kBranches : kCoarseSearched;
        std::array<Scored, kBranches * kBranches> fine;
        std::size_t n = 0;
        for (int i = 0; i < coarseSearched; ++i)
            for (int f = 0; f < kBranches; ++f) {
                const int word = coarse[static_cast<std::size_t>(i)].word * kBranches + f;
                if (start_[static_cast<std::size_t>(word)] == start_[static_cast<std::size_t>(word) + 1])
                    continue;
                fine[n++] = {word,
                             hammingDistance(query, fine_.data() + static_cast<std::size_t>(word) * kBytes)};
            }
        const std::size_t searched =
            rowOf_.size() <= kWholeBelow ? n : std::min<std::size_t>(n, kFineSearched);
        std::partial_sort(fine.begin(), fine.begin() + static_cast<std::ptrdiff_t>(searched),
                          fine.begin() + static_cast<std::ptrdiff_t>(n), nearestFirst);
        Neighbour best[kMaxNeighbours];
        int found = 0;
        for (std::size_t i = 0; i < searched; ++i) {
            const auto word = static_cast<std::size_t>(fine[i].word);
            for (int s = start_[word]; s < start_[word + 1]; ++s) {
                const int d = hammingDistance(query, sorted_.data() + static_cast<std::size_t>(s) * kBytes);
                if (found == k && d >= best[k - 1].distance) continue;
                int at = found < k ? found++ : k - 1;
                while (at > 0 && best[at - 1].distance > d) {
                    best[at] = best[at - 1];
                    --at;
                }
                best[at] = {rowOf_[static_cast<std::size_t>(s)], d};
            }
        }
        out[static_cast<std::size_t>(q)].assign(best, best + found);
    }
}

// After the search it calls: a function compiled for several processors is declared so before
// its first use.
std::vector<std::vector<DescriptorIndex::Neighbour>> DescriptorIndex::nearest(const cv::Mat& queries,
                                                                              int k) const {
    std::vector<std::vector<Neighbour>> out(static_cast<std::size_t>(queries.rows));
    k = std::min(k, kMaxNeighbours);
    if (rowOf_.empty() || k <= 0) return out;
    search(queries, k, out);
    return out;
}

}  // namespace runtime
