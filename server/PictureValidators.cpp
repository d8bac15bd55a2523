#include "server/PictureValidators.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/files/Crc32.h"
#include "server/HeaderText.h"
#include "server/HttpDate.h"

namespace tarvena {

namespace {

// The bytes kept to know a picture again; past this, a picture is hashed each time it is served.
constexpr std::size_t kKeptBytes = 64 << 20;

}  // namespace

bool PictureValidators::Tags::heldBy(std::string_view ifNoneMatch, std::string_view ifModifiedSince) const {
    if (!ifNoneMatch.empty()) {
        // Our tags hold no comma, so splitting at every comma cannot cut one of them apart.
        while (!ifNoneMatch.empty()) {
            const auto comma = ifNoneMatch.find(',');
            std::string_view tag = trimmedBlanks(ifNoneMatch.substr(0, comma));
            if (tag.starts_with("W/")) tag.remove_prefix(2);  // a GET compares tags weakly
            if (tag == "*" || tag == etag) return true;
            if (comma == std::string_view::npos) break;
            ifNoneMatch.remove_prefix(comma + 1);
        }
        return false;
    }
    return !ifModifiedSince.empty() && trimmedBlanks(ifModifiedSince) == lastModified;
}

PictureValidators::Tags PictureValidators::of(std::string_view name, std::span<const std::uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        const auto found = seen_.find(std::string(name));
        if (found != seen_.end() && !found->second.bytes.empty() &&
            std::equal(bytes.begin(), bytes.end(), found->second.bytes.begin(), found->second.bytes.end())) {
            return Tags{found->second.etag, found->second.lastModified};
        }
    }
    std::string etag = fmt::format("\"{:08x}-{:x}\"", runtime::crc32(bytes), bytes.size());
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::lock_guard lock(mutex_);
    auto [found, added] = seen_.try_emplace(std::string(name), Seen{etag, now, httpDate(now), {}});
    Seen& seen = found->second;
    if (!added && seen.etag != etag) {
        // Changed within the second it was first served, it still gets a time of its own.
        seen.modified = std::max(now, seen.modified + std::chrono::seconds(1));
        seen.lastModified = httpDate(seen.modified);
        seen.etag = etag;
    }
    keptBytes_ -= seen.bytes.size();
    seen.bytes = std::vector<std::uint8_t>();  // frees its room too
    if (keptBytes_ + bytes.size() <= kKeptBytes) {
        seen.bytes.assign(bytes.begin(), bytes.end());
        keptBytes_ += bytes.size();
    }
    return Tags{std::move(etag), seen.lastModified};
}

}  // namespace tarvena
