/*
 * Converts a dataset between its in-memory form and the bytes of one file. Encoding lays out the
 * targets as a payload, then puts a header in front holding the payload's length and checksum.
 * Decoding goes the other way: header, checksum, then target after target, stopping at the first
 * failed check, so a caller gets a whole dataset or an error. The field order in the two
 * directions must stay the same, since nothing in the payload labels a field. The rule on names
 * and printed sizes is shared with the dataset builder.
 */
#include "platform/vision/StampDataset.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/files/Crc32.h"
#include "platform/files/FileReader.h"
#include "platform/files/LittleEndian.h"
#include "platform/vision/FeatureExtractor.h"

namespace runtime {

namespace {

// Four characters with no terminating zero, so it must be used with an explicit length and not as
// a C string.
constexpr char kMagic[4] = {'T', 'V', 'S', 'D'};
// Magic, version, payload length and CRC, four bytes each.
constexpr std::size_t kHeaderBytes = 16;
// Part of the file layout: another descriptor size would change what the payload means, so
// kVersion would have to change with it.
constexpr int kRow = FeatureExtractor::kDescriptorBytes;

// Accepts bytes 0x21 to 0x7e, which leaves out the space, control characters and the bytes of
// non-ASCII UTF-8. The loop takes them as unsigned char because a signed char would turn 0x80 and
// above negative.
bool plainName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

Error refuse(const std::string& why) {
    return Error{"damaged tracker dataset: " + why};
}

}  // namespace

Result<void> StampDatasetFile::checkTarget(const std::string& name, float printedWidth, float printedHeight,
                                           const StampDataset& before) {
    // Length and characters are checked first, and their messages leave the name out; the later
    // messages that quote it can then rely on it being short and printable.
    if (name.size() > kMaxNameBytes) return Error{"target name too long"};
    if (!plainName(name)) return Error{"a target name is empty or not plain text"};
    if (before.targets.size() >= kMaxTargets)
        return Error{"more than " + std::to_string(kMaxTargets) + " targets"};
    for (const auto& other : before.targets)
        if (other.name == name) return Error{"target " + name + " is given twice"};
    // NaN would pass each of the comparisons here, so isfinite is what refuses it.
    if (!std::isfinite(printedWidth) || !std::isfinite(printedHeight) || printedWidth <= 0 ||
        printedHeight <= 0 || printedWidth > 1e6f || printedHeight > 1e6f)
        return Error{"target " + name + ": printed size out of bounds"};
    return {};
}

// Checks nothing itself: the dataset must already keep the bounds that decode enforces. The point
// count also stands for the number of descriptor rows, so the two must be equal or the reader
// loses its place. templateScale is not written, as decode derives it again.
std::vector<std::uint8_t> StampDatasetFile::encode(const StampDataset& dataset) {
    std::vector<std::uint8_t> payload;
    LittleEndianWriter w(payload);
    w.put<std::uint32_t>(static_cast<std::uint32_t>(dataset.targets.size()));
    for (const auto& t : dataset.targets) {
        w.put<std::uint16_t>(static_cast<std::uint16_t>(t.name.size()));
        w.text(t.name);
        w.put<float>(t.printedWidth);
        w.put<float>(t.printedHeight);
        w.put<std::uint32_t>(static_cast<std::uint32_t>(t.designWidth));
        w.put<std::uint32_t>(static_cast<std::uint32_t>(t.designHeight));
        w.put<std::uint32_t>(static_cast<std::uint32_t>(t.points.size()));
        for (const auto& p : t.points) {
            w.put<float>(p.x);
            w.put<float>(p.y);
        }
        // Written row by row because a cv::Mat may have padding between its rows.
        for (int r = 0; r < t.descriptors.rows; ++r) w.bytes({t.descriptors.ptr<std::uint8_t>(r), kRow});
        w.put<std::uint16_t>(static_cast<std::uint16_t>(t.templateImage.cols));
        w.put<std::uint16_t>(static_cast<std::uint16_t>(t.templateImage.rows));
        for (int r = 0; r < t.templateImage.rows; ++r)
            w.bytes({t.templateImage.ptr<std::uint8_t>(r), static_cast<std::size_t>(t.templateImage.cols)});
    }
    // The header comes second because it needs the finished payload's size and CRC.
    std::vector<std::uint8_t> file;
    LittleEndianWriter h(file);
    h.bytes({reinterpret_cast<const std::uint8_t*>(kMagic), 4});
    h.put<std::uint32_t>(kVersion);
    h.put<std::uint32_t>(static_cast<std::uint32_t>(payload.size()));
    h.put<std::uint32_t>(crc32(payload));
    h.bytes(payload);
    return file;
}

Result<StampDataset> StampDatasetFile::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxBytes) return refuse("larger than " + std::to_string(kMaxBytes) + " bytes");
    LittleEndianReader header(bytes);
    auto magic = header.bytes(4);
    const auto version = header.get<std::uint32_t>();
    const auto length = header.get<std::uint32_t>();
    const auto crc = header.get<std::uint32_t>();
    // ok() has to be tested first: std::equal on an empty range returns true, so a failed read
    // could pass for the right magic.
    if (!header.ok() || !std::equal(magic.begin(), magic.end(), kMagic))
        return refuse("not a tracker dataset");
    if (version != kVersion) return refuse("format version " + std::to_string(version) + " is not 1");
    // The subtraction cannot wrap, since the 16 header bytes have been read by now.
    if (length != bytes.size() - kHeaderBytes) return refuse("the payload length does not match the file");
    const auto payload = bytes.subspan(kHeaderBytes);
    // A match shows that the payload agrees with its header, not that its values are in range, so
    // the checks below are still needed.
    if (crc32(payload) != crc) return refuse("checksum mismatch");

    LittleEndianReader r(payload);
    const auto count = r.get<std::uint32_t>();
    if (!r.ok() || count == 0 || count > kMaxTargets) return refuse("target count out of bounds");
    StampDataset dataset;
    for (std::uint32_t i = 0; i < count; ++i) {
        StampTargetFeatures t;
        const auto nameLength = r.get<std::uint16_t>();
        if (!r.ok()) return refuse("truncated");
        if (nameLength > kMaxNameBytes) return refuse("target name too long");
        t.name = r.text(nameLength);
        t.printedWidth = r.get<float>();
        t.printedHeight = r.get<float>();
        const auto w = r.get<std::uint32_t>(), h = r.get<std::uint32_t>(), n = r.get<std::uint32_t>();
        if (!r.ok()) return refuse("truncated");
        // Passing the targets decoded so far is what catches a duplicate name.
        if (auto checked = checkTarget(t.name, t.printedWidth, t.printedHeight, dataset); !checked)
            return refuse(checked.error().message);
        if (w == 0 || h == 0 || w > kMaxDesignSide || h > kMaxDesignSide)
            return refuse("target " + t.name + ": design size out of bounds");
        if (n > kMaxPointsPerTarget) return refuse("target " + t.name + ": too many features");
        // Each feature takes 40 bytes, 8 for its point and 32 for its descriptor, so n = 100 needs
        // 4000 left. Testing this before reserving keeps a false count from causing an allocation
        // the file cannot fill.
        if (r.remaining() < std::size_t{n} * (8 + kRow)) return refuse("truncated");
        t.designWidth = static_cast<int>(w);
        t.designHeight = static_cast<int>(h);
        t.points.reserve(n);
        for (std::uint32_t k = 0; k < n; ++k) {
            const float x = r.get<float>(), y = r.get<float>();
            // Written as a negated conjunction so that a NaN coordinate is refused too. The far
            // edges are included because the builder clamps points to the full width and height.
            if (!(x >= 0 && y >= 0 && x <= static_cast<float>(w) && y <= static_cast<float>(h)))
                return refuse("target " + t.name + ": a feature lies outside its design");
            t.points.emplace_back(x, y);
        }
        t.descriptors = cv::Mat(static_cast<int>(n), kRow, CV_8U);
        for (std::uint32_t k = 0; k < n; ++k) {
            auto row = r.bytes(kRow);
            std::copy(row.begin(), row.end(), t.descriptors.ptr<std::uint8_t>(static_cast<int>(k)));
        }
        const int tw = r.get<std::uint16_t>(), th = r.get<std::uint16_t>();
        if (!r.ok()) return refuse("truncated");
        // The lower bound also keeps th from being zero in the division that follows.
        if (tw < 8 || th < 8 || std::max(tw, th) > StampTargetFeatures::kTemplateSide)
            return refuse("target " + t.name + ": template size out of bounds");
        // Leaves room for rounding to whole pixels: a 1000 x 300 design with a 256 x 77 template
        // gives 3.325 against 3.333, which passes, while 256 x 75 gives 3.413 and is refused.
        if (std::abs(static_cast<double>(tw) / th - static_cast<double>(w) / h) > 0.05)
            return refuse("target " + t.name + ": template not in the design's proportion");
        if (r.remaining() < static_cast<std::size_t>(tw) * static_cast<std::size_t>(th))
            return refuse("truncated");
        t.templateImage = cv::Mat(th, tw, CV_8U);
        for (int y = 0; y < th; ++y) {
            auto row = r.bytes(static_cast<std::size_t>(tw));
            std::copy(row.begin(), row.end(), t.templateImage.ptr<std::uint8_t>(y));
        }
        // Taken from the widths, as the builder does: 256 template pixels for 1000 design pixels
        // give 0.256.
        t.templateScale = static_cast<float>(tw) / static_cast<float>(w);
        dataset.targets.push_back(std::move(t));
    }
    if (!r.ok()) return refuse("truncated");
    if (r.remaining() != 0) return refuse("bytes after the last target");
    return dataset;
}

// The size limit is handed to the file reader as well as being checked in decode. A reading error
// is returned as it came; a decoding error gets the file's name in front.
Result<StampDataset> StampDatasetFile::read(const std::filesystem::path& file) {
    auto bytes = readFileBytes(file, kMaxBytes);
    if (!bytes) return bytes.error();
    auto decoded = decode(*bytes);
    if (!decoded) return Error{fmt::format("cannot read {}: {}", file.string(), decoded.error().message)};
    return decoded;
}

}  // namespace runtime
