#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/Result.h"
#include "platform/settings/SettingsCodec.h"

namespace runtime {

// Integer, float and string values by key, kept in one small file. Every write is on the disk before the
// call returns and replaces the file atomically, so a crash leaves either the old or the new value.
// A file that cannot be read is reported, kept aside as "<file>.damaged-<n>" and the store starts empty.
// Reads are strictly typed: asking for an int where a float or a text is stored gives the fallback.
class SettingsStore {
public:
    // Reads the file when it exists; a missing file is an empty store.
    explicit SettingsStore(std::filesystem::path file);
    // How reading the file went: a file that could not be read says why and where it was kept; the
    // store then started empty. For the log: the store works either way.
    const Result<void>& loaded() const { return loaded_; }

    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.f) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    bool has(const std::string& key) const;

    // Each says why and keeps the previous value when the file could not be written, so what the
    // store answers is always what is on the disk. Keys and texts must be UTF-8.
    Result<void> setInt(const std::string& key, int value);
    Result<void> setFloat(const std::string& key, float value);
    Result<void> setString(const std::string& key, const std::string& value);
    Result<void> remove(const std::string& key);

    const std::filesystem::path& file() const { return file_; }

    // Files larger than this are not settings files.
    static constexpr std::uintmax_t kLargestFile = 1024 * 1024;

private:
    Result<void> load();
    Error setAsideDamaged(const std::string& unreadable);
    Result<void> set(const std::string& key, SettingsValue value);
    Result<void> persist();

    std::filesystem::path file_;
    SettingsValues values_;
    Result<void> loaded_;
    // A damaged file that could not be moved aside: it must not be overwritten until it has been.
    bool damagedInPlace_ = false;
};

}  // namespace runtime
