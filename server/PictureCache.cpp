#include "server/PictureCache.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "platform/files/Crc32.h"
#include "server/HeaderText.h"
#include "server/HttpDate.h"

namespace tarvena {

bool PictureCache::Served::heldBy(std::string_view ifNoneMatch, std::string_view ifModifiedSince) const {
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

PictureCache::ServedPtr PictureCache::get(std::string_view name, const std::string& revision,
                                          const Read& read) {
    const std::string key(name);
    {
        std::shared_lock lock(mutex_);
        const auto found = entries_.find(key);
        if (found != entries_.end() && found->second.kept && found->second.revision == revision)
            return found->second.kept;
    }
    std::optional<StampPicture> picture = read();
    if (!picture) {
        // Its tags and time stay, so that a picture that comes back is still told from the one before.
        std::unique_lock lock(mutex_);
        const auto found = entries_.find(key);
        if (found != entries_.end() && found->second.kept) {
            usedBytes_ -= found->second.kept->bytes->size();
            found->second.kept.reset();
        }
        return nullptr;
    }
    return update(key, revision, std::move(*picture));
}

PictureCache::ServedPtr PictureCache::update(std::string_view name, const std::string& revision,
                                             StampPicture picture) {
    auto bytes = std::make_shared<const std::string>(picture.bytes.begin(), picture.bytes.end());
    const std::string key(name);
    // The same bytes as those kept are known by comparing them, which costs less than hashing.
    std::string etag;
    {
        std::shared_lock lock(mutex_);
        const auto found = entries_.find(key);
        if (found != entries_.end() && found->second.kept && *found->second.kept->bytes == *bytes)
            etag = found->second.etag;
    }
    if (etag.empty()) etag = fmt::format("\"{:08x}-{:x}\"", runtime::crc32(picture.bytes), bytes->size());

    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::unique_lock lock(mutex_);
    auto [found, added] = entries_.try_emplace(key);
    Entry& entry = found->second;
    if (added || entry.etag != etag) {
        // Changed within the second it was first served, it still gets a time of its own.
        entry.modified = added ? now : std::max(now, entry.modified + std::chrono::seconds(1));
        entry.lastModified = httpDate(entry.modified);
        entry.etag = etag;
    }
    entry.revision = revision;
    auto served = std::make_shared<const Served>(
        Served{std::move(picture.contentType), std::move(bytes), entry.etag, entry.lastModified});
    if (entry.kept) usedBytes_ -= entry.kept->bytes->size();
    entry.kept.reset();
    if (usedBytes_ + served->bytes->size() <= keptBytes_) {
        entry.kept = served;
        usedBytes_ += served->bytes->size();
    }
    return served;
}

}  // namespace tarvena
