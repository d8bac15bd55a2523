#include "platform/web/VersionCache.h"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/files/AtomicFile.h"
#include "platform/files/Crc32.h"
#include "platform/files/LittleEndian.h"
#include "platform/web/Fnv1a.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMagic = 0x31435654;  // "TVC1" read as little-endian bytes
constexpr std::uint32_t kFormat = 1;
constexpr std::string_view kEntrySuffix = ".entry";

// Fixed part of the header, little-endian on disk whatever the machine:
// magic u32, format u32, version i32, url length u32, payload size u64, payload CRC-32 u32,
// header checksum u64 (FNV-1a over the fields before it and the url bytes). The url follows, then
// the payload.
constexpr std::size_t kFixedHeaderSize = 4 + 4 + 4 + 4 + 8 + 4 + 8;
constexpr std::size_t kMaxUrlLength = 64 * 1024;

struct Header {
    std::uint32_t magic = 0;
    std::uint32_t format = 0;
    std::int32_t version = 0;
    std::uint32_t urlLength = 0;
    std::uint64_t payloadSize = 0;
    std::uint32_t payloadChecksum = 0;
    std::uint64_t headerChecksum = 0;
};

std::array<std::uint8_t, kFixedHeaderSize> encode(const Header& h) {
    std::vector<std::uint8_t> bytes;
    LittleEndianWriter w(bytes);
    w.put(h.magic);
    w.put(h.format);
    w.put(h.version);
    w.put(h.urlLength);
    w.put(h.payloadSize);
    w.put(h.payloadChecksum);
    w.put(h.headerChecksum);
    std::array<std::uint8_t, kFixedHeaderSize> out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

Header decode(const std::array<std::uint8_t, kFixedHeaderSize>& in) {
    LittleEndianReader r(in);
    Header h;
    h.magic = r.get<std::uint32_t>();
    h.format = r.get<std::uint32_t>();
    h.version = r.get<std::int32_t>();
    h.urlLength = r.get<std::uint32_t>();
    h.payloadSize = r.get<std::uint64_t>();
    h.payloadChecksum = r.get<std::uint32_t>();
    h.headerChecksum = r.get<std::uint64_t>();
    return h;
}

std::uint64_t headerChecksum(const std::array<std::uint8_t, kFixedHeaderSize>& fixed, std::string_view url) {
    Fnv1a f;
    f.add(std::span(fixed.data(), kFixedHeaderSize - 8));
    f.add(url);
    return f.value();
}

std::string urlHash(const std::string& url) {
    return fmt::format("{:016x}", Fnv1a::of(url));
}

// What reading an entry found. Damaged entries are removed; a foreign one (another address
// with the same hash) is left for its owner.
enum class Verdict { Missing, Damaged, Foreign, Good };

struct OpenedEntry {
    Verdict verdict = Verdict::Missing;
    Header header;
    std::ifstream in;  // positioned at the payload when Good
};

OpenedEntry openEntry(const fs::path& path, const std::string& url, std::optional<int> version) {
    OpenedEntry entry;
    std::error_code ec;
    const std::uintmax_t fileSize = fs::file_size(path, ec);
    if (ec) return entry;
    entry.in.open(path, std::ios::binary);
    if (!entry.in) return entry;
    entry.verdict = Verdict::Damaged;

    std::array<std::uint8_t, kFixedHeaderSize> fixed{};
    if (fileSize < kFixedHeaderSize) return entry;
    if (!entry.in.read(reinterpret_cast<char*>(fixed.data()), kFixedHeaderSize)) return entry;
    const Header h = decode(fixed);
    if (h.magic != kMagic || h.format != kFormat || h.urlLength > kMaxUrlLength) return entry;
    if (h.urlLength > fileSize - kFixedHeaderSize) return entry;
    std::string storedUrl(h.urlLength, '\0');
    if (!entry.in.read(storedUrl.data(), static_cast<std::streamsize>(storedUrl.size()))) return entry;
    if (headerChecksum(fixed, storedUrl) != h.headerChecksum) return entry;
    if (h.payloadSize != fileSize - kFixedHeaderSize - h.urlLength) return entry;
    if (storedUrl != url) {
        entry.verdict = Verdict::Foreign;
        return entry;
    }
    if (version && h.version != *version) return entry;  // the file name promised this version
    entry.header = h;
    entry.verdict = Verdict::Good;
    return entry;
}

// The version named by an entry file "<hash>-<version>.entry" that belongs to the given hash.
std::optional<int> versionOfEntryFile(std::string_view name, std::string_view hash) {
    if (name.size() <= hash.size() + 1 + kEntrySuffix.size()) return std::nullopt;
    if (!name.starts_with(hash) || name[hash.size()] != '-' || !name.ends_with(kEntrySuffix)) {
        return std::nullopt;
    }
    const std::string_view digits =
        name.substr(hash.size() + 1, name.size() - hash.size() - 1 - kEntrySuffix.size());
    int version = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return version;
}

}  // namespace

VersionCache::VersionCache(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        problem_ = fmt::format("cannot create {}: {}", folder_.string(), ec.message());
        return;
    }
    if (!fs::is_directory(folder_, ec)) {
        problem_ = fmt::format("{} is not a folder", folder_.string());
        return;
    }
    // A folder we may not write to or list is no cache either; better known now than at each store.
    if (::access(folder_.c_str(), R_OK | W_OK | X_OK) != 0) {
        problem_ = fmt::format("cannot use {}: {}", folder_.string(), std::generic_category().message(errno));
        return;
    }
    ready_ = true;
    removeLeftoverTemporaries();
}

void VersionCache::remove(const std::string& url, int version) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    fs::remove(entryPath(url, version), ec);
}

std::filesystem::path VersionCache::entryPath(const std::string& url, int version) const {
    return folder_ / fmt::format("{}-{}{}", urlHash(url), version, kEntrySuffix);
}

std::optional<std::vector<std::uint8_t>> VersionCache::find(const std::string& url, int version) {
    if (!ready_) return std::nullopt;
    std::lock_guard lock(mutex_);
    const fs::path path = entryPath(url, version);
    OpenedEntry entry = openEntry(path, url, version);
    if (entry.verdict == Verdict::Good) {
        std::vector<std::uint8_t> payload(entry.header.payloadSize);
        if (entry.in.read(reinterpret_cast<char*>(payload.data()),
                          static_cast<std::streamsize>(payload.size())) &&
            crc32(payload) == entry.header.payloadChecksum) {
            return payload;
        }
        entry.verdict = Verdict::Damaged;
    }
    if (entry.verdict == Verdict::Damaged) {
        entry.in.close();
        std::error_code ec;
        fs::remove(path, ec);
    }
    return std::nullopt;
}

Result<void> VersionCache::store(const std::string& url, int version, std::span<const std::uint8_t> bytes) {
    if (!ready_) return Error{"the cache is not open: " + problem_};
    if (url.size() > kMaxUrlLength) return Error{"its address is too long to be cached"};
    const fs::path path = entryPath(url, version);

    Header h;
    h.magic = kMagic;
    h.format = kFormat;
    h.version = version;
    h.urlLength = static_cast<std::uint32_t>(url.size());
    h.payloadSize = bytes.size();
    h.payloadChecksum = crc32(bytes);
    auto fixed = encode(h);
    h.headerChecksum = headerChecksum(fixed, url);
    fixed = encode(h);

    auto pending = AtomicFile::prepare(
        path,
        {fixed, AtomicFile::Bytes(reinterpret_cast<const std::uint8_t*>(url.data()), url.size()), bytes});
    if (!pending) return pending.error();
    {
        // Only the swap is locked: a reader on the main thread must not wait for the flushes.
        std::lock_guard lock(mutex_);
        if (auto renamed = pending->rename(); !renamed) return renamed;
        removeOlderVersions(url, version);
    }
    // Durable, as promised, only once the rename itself is on disk.
    return pending->syncFolder();
}

void VersionCache::removeOlderVersions(const std::string& url, int version) {
    const std::string hash = urlHash(url);
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& file : fs::directory_iterator(folder_, ec)) {
        const std::string name = file.path().filename().string();
        const std::optional<int> older = versionOfEntryFile(name, hash);
        if (!older || *older >= version) continue;
        // Same hash is not the same address: only our own or unreadable entries go.
        const Verdict verdict = openEntry(file.path(), url, *older).verdict;
        if (verdict == Verdict::Good || verdict == Verdict::Damaged) doomed.push_back(file.path());
    }
    for (const fs::path& path : doomed) fs::remove(path, ec);
}

void VersionCache::removeLeftoverTemporaries() {
    // A write cut short by a crash leaves its temporary behind; nothing ever reads one.
    AtomicFile::removeLeftoversIn(folder_);
}

}  // namespace runtime
