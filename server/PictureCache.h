#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/StampPicture.h"

namespace tarvena {

// The stamp pictures as they are served, kept in memory so that a picture asked for again costs no
// read of its bytes from the store and no copy: every reply sends the same bytes. A picture is
// known by the store's revision of it (CatalogueStore::pictureRevision); while that stays the same
// the kept picture is served, and once it changes the picture is read again.
//
// Each picture carries what lets a client, or a cache in between, ask again and hear "not
// modified": an entity tag made from its bytes, and a modification time. The catalogue keeps no time
// for a picture, so the time is when this server first served those bytes under that name; a restart
// or a changed picture gives a later one. Past `keptBytes` in all, pictures are read and hashed each
// time, with the same tags. Safe to use from many threads.
class PictureCache {
public:
    struct Served {
        std::string contentType;
        std::shared_ptr<const std::string> bytes;
        std::string etag;  // strong, quoted
        std::string lastModified;

        // True when a conditional GET already holds this version: one of the tags of If-None-Match
        // (or "*") is this one, or, without If-None-Match, If-Modified-Since is exactly Last-Modified
        // (as nginx compares by default). Absent headers are empty.
        bool heldBy(std::string_view ifNoneMatch, std::string_view ifModifiedSince) const;
    };
    using ServedPtr = std::shared_ptr<const Served>;
    // Reads the picture from the store: nothing when there is none under the name.
    using Read = std::function<std::optional<StampPicture>()>;

    static constexpr std::size_t kDefaultKeptBytes = 64 << 20;

    explicit PictureCache(std::size_t keptBytes = kDefaultKeptBytes) : keptBytes_(keptBytes) {}

    // The picture under `name` as the store holds it at `revision`: the kept one when it was read at
    // that revision, else what `read` gives (nothing when the store has none). `revision` must be
    // taken before `read` runs, so that a change in between is read again next time.
    ServedPtr get(std::string_view name, const std::string& revision, const Read& read);

private:
    struct Entry {
        std::string revision;
        std::string etag;
        std::chrono::sys_seconds modified;
        std::string lastModified;
        ServedPtr kept;  // empty when the picture is not kept
    };

    ServedPtr update(std::string_view name, const std::string& revision, StampPicture picture);

    const std::size_t keptBytes_;
    std::shared_mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::size_t usedBytes_ = 0;
};

}  // namespace tarvena
