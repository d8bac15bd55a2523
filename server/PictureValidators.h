#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvena {

// What lets a client, or a cache in between, ask again for a picture it holds and hear "not
// modified": an entity tag made from the picture's bytes, and a modification time. The catalogue
// keeps no time for a picture, so the time is when this server first served those bytes under
// that name; a restart or a changed picture gives a later one. The bytes last served under each name
// are kept (up to a bound), so that the same picture again is known by comparing rather than hashing
// it. Safe to use from many threads.
class PictureValidators {
public:
    struct Tags {
        std::string etag;  // strong, quoted
        std::string lastModified;

        // True when a conditional GET already holds this version: one of the tags of If-None-Match
        // (or "*") is this one, or, without If-None-Match, If-Modified-Since is exactly Last-Modified
        // (as nginx compares by default). Absent headers are empty.
        bool heldBy(std::string_view ifNoneMatch, std::string_view ifModifiedSince) const;
    };

    Tags of(std::string_view name, std::span<const std::uint8_t> bytes);

private:
    struct Seen {
        std::string etag;
        std::chrono::sys_seconds modified;
        std::string lastModified;
        std::vector<std::uint8_t> bytes;  // empty when not kept
    };

    std::mutex mutex_;
    std::unordered_map<std::string, Seen> seen_;
    std::size_t keptBytes_ = 0;
};

}  // namespace tarvena
