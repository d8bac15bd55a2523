#include "platform/settings/SettingsStore.h"

#include <fmt/format.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileReader.h"

namespace runtime {

namespace {

template <typename T>
T typed(const SettingsValues& values, const std::string& key, T fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto value = std::get_if<T>(&it->second)) return *value;
    return fallback;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, ErrorSink onError)
    : file_(std::move(file)), onError_(std::move(onError)) {
    AtomicFile::removeLeftovers(file_);
    load();
}

void SettingsStore::load() {
    auto read = readFile(file_, kLargestFile);
    if (!read) {
        if (read.error().code == ENOENT) return;
        return setAsideDamaged(read.error().message);
    }
    auto decoded = SettingsCodec::decode(*read);
    if (!decoded.error.empty()) return setAsideDamaged(decoded.error);
    values_ = std::move(decoded.values);
}

void SettingsStore::setAsideDamaged(const std::string& why) {
    auto moved = AtomicFile::moveAside(file_);
    if (moved) {
        report(fmt::format("settings file {} is unreadable ({}); kept it as {} and started from defaults",
                           file_.string(), why, moved->string()));
        return;
    }
    damagedInPlace_ = true;
    report(
        fmt::format("settings file {} is unreadable ({}) and {}; started from defaults and left it as it is",
                    file_.string(), why, moved.error().message));
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
    return typed(values_, key, fallback);
}

float SettingsStore::getFloat(const std::string& key, float fallback) const {
    return typed(values_, key, fallback);
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) const {
    return typed(values_, key, fallback);
}

bool SettingsStore::has(const std::string& key) const {
    return values_.find(key) != values_.end();
}

bool SettingsStore::setInt(const std::string& key, int value) {
    return set(key, value);
}

bool SettingsStore::setFloat(const std::string& key, float value) {
    return set(key, value);
}

bool SettingsStore::setString(const std::string& key, const std::string& value) {
    return set(key, value);
}

bool SettingsStore::set(const std::string& key, SettingsValue value) {
    std::optional<SettingsValue> previous;
    auto it = values_.find(key);
    if (it != values_.end()) {
        previous = std::move(it->second);
        it->second = std::move(value);
    } else {
        it = values_.emplace(key, std::move(value)).first;
    }
    if (persist()) return true;
    if (previous) {
        it->second = std::move(*previous);
    } else {
        values_.erase(it);
    }
    return false;
}

void SettingsStore::remove(const std::string& key) {
    auto node = values_.extract(key);
    if (node.empty()) return;
    if (!persist()) values_.insert(std::move(node));
}

bool SettingsStore::persist() {
    if (damagedInPlace_) {
        std::error_code ec;
        if (std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found) {
            damagedInPlace_ = false;
        }
    }
    if (damagedInPlace_) {
        auto moved = AtomicFile::moveAside(file_);
        if (!moved) {
            report(fmt::format("settings not saved: the damaged {} is still in the way: {}", file_.string(),
                               moved.error().message));
            return false;
        }
        damagedInPlace_ = false;
        report(fmt::format("settings file {} kept as {}", file_.string(), moved->string()));
    }
    auto encoded = SettingsCodec::encode(values_);
    if (!encoded.error.empty()) {
        report(fmt::format("settings not saved to {}: {}", file_.string(), encoded.error));
        return false;
    }
    // The first write makes the data folder.
    auto written = AtomicFile::createFolderFor(file_);
    if (written) written = AtomicFile::write(file_, encoded.text);
    if (!written) {
        report(fmt::format("settings not saved: {}", written.error().message));
        return false;
    }
    return true;
}

void SettingsStore::report(const std::string& line) const {
    if (onError_) onError_(line);
}

}  // namespace runtime
