#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files/Result.h"

namespace runtime {

// Downloaded files kept on disk between runs, keyed by (address, version). Each entry is one
// file named after a stable hash of its address and its version; it starts with a header (magic,
// format, address, version, payload size, checksums) so that a torn write, a damaged disk block
// or a hash collision is noticed on read instead of handing out wrong bytes.
// Safe to use from several threads.
class VersionCache {
public:
    explicit VersionCache(std::filesystem::path folder);

    bool isReady() const { return ready_; }
    // Why the folder could not be opened (a file in its place, no permission); empty when ready.
    const std::string& problem() const { return problem_; }
    const std::filesystem::path& folder() const { return folder_; }

    // The verified payload, or nothing. A damaged entry is deleted, so the caller fetches it again.
    std::optional<std::vector<std::uint8_t>> find(const std::string& url, int version);
    // Durable once it succeeds; otherwise the reason ("cannot write FILE: write: No space left on
    // device"), and nothing of the entry is left. Older versions of the same address are removed.
    Result<void> store(const std::string& url, int version, std::span<const std::uint8_t> bytes);

    // Forgets a copy that its user found unusable, so that the next request downloads it again.
    void remove(const std::string& url, int version);

    // Where the entry for (url, version) lives; for tools and tests that inspect the folder.
    std::filesystem::path entryPath(const std::string& url, int version) const;

private:
    void removeOlderVersions(const std::string& url, int version);
    void removeLeftoverTemporaries();

    std::filesystem::path folder_;
    bool ready_ = false;
    std::string problem_;
    std::mutex mutex_;  // orders renames, removals and reads of entry files
};

}  // namespace runtime
