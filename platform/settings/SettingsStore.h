#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/settings/SettingsCodec.h"

namespace runtime {

// Integer, float and string values by key, kept in one small file. Every write is on the disk before the
// call returns and replaces the file atomically, so a crash leaves either the old or the new value.
// A file that cannot be read is reported, kept aside as "<file>.damaged-<n>" and the store starts empty.
// Reads are strictly typed: asking for an int where a float or a text is stored gives the fallback.
class SettingsStore {
public:
    using ErrorSink = std::function<void(const std::string&)>;

    // Reads the file when it exists; a missing file is an empty store. onError receives one line per
    // problem (unreadable file, failed write) for the log.
    SettingsStore(std::filesystem::path file, ErrorSink onError = {});

    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.f) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    bool has(const std::string& key) const;

    // Each returns false, reports through onError and keeps the previous value when the file could not be
    // written, so what the store answers is always what is on the disk. Keys and texts must be UTF-8.
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    const std::filesystem::path& file() const { return file_; }

    // Files larger than this are not settings files.
    static constexpr std::uintmax_t kLargestFile = 1024 * 1024;

private:
    void load();
    void setAsideDamaged(const std::string& why);
    bool set(const std::string& key, SettingsValue value);
    bool persist();
    void report(const std::string& line) const;

    std::filesystem::path file_;
    ErrorSink onError_;
    SettingsValues values_;
    // A damaged file that could not be moved aside: it must not be overwritten until it has been.
    bool damagedInPlace_ = false;
};

}  // namespace runtime
