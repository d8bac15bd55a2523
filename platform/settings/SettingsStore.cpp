#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/settings/AtomicFile.h"

namespace runtime {

namespace {

struct FileRead {
    bool missing = false;
    std::string text;
    std::string error;  // why it could not be read
};

FileRead readSmallFile(const std::filesystem::path& file, std::uintmax_t largest) {
    auto failed = [](int error) { return FileRead{false, {}, std::generic_category().message(error)}; };
    // Non-blocking, so that a pipe in the file's place does not hang the app at start.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {true, {}, {}};
        return failed(errno);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0) return failed(errno);
    if (S_ISDIR(info.st_mode)) return {false, {}, "it is a folder"};
    if (!S_ISREG(info.st_mode)) return {false, {}, "it is not a regular file"};
    if (static_cast<std::uintmax_t>(info.st_size) > largest) {
        return {false, {}, fmt::format("it is larger than {} bytes", largest)};
    }
    FileRead result;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(errno);
        }
        if (n == 0) break;
        result.text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow after fstat; the limit holds for what is actually read.
        if (result.text.size() > largest)
            return {false, {}, fmt::format("it is larger than {} bytes", largest)};
    }
    return result;
}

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
    auto read = readSmallFile(file_, kLargestFile);
    if (read.missing) return;
    if (!read.error.empty()) return setAsideDamaged(read.error);
    auto decoded = SettingsCodec::decode(read.text);
    if (!decoded.error.empty()) return setAsideDamaged(decoded.error);
    values_ = std::move(decoded.values);
}

void SettingsStore::setAsideDamaged(const std::string& why) {
    auto moved = AtomicFile::moveAside(file_);
    if (moved.path) {
        report(fmt::format("settings file {} is unreadable ({}); kept it as {} and started from defaults",
                           file_.string(), why, moved.path->string()));
        return;
    }
    damagedInPlace_ = true;
    report(
        fmt::format("settings file {} is unreadable ({}) and {}; started from defaults and left it as it is",
                    file_.string(), why, moved.error));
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
        if (!moved.path) {
            report(fmt::format("settings not saved: the damaged {} is still in the way: {}", file_.string(),
                               moved.error));
            return false;
        }
        damagedInPlace_ = false;
        report(fmt::format("settings file {} kept as {}", file_.string(), moved.path->string()));
    }
    auto encoded = SettingsCodec::encode(values_);
    if (!encoded.error.empty()) {
        report(fmt::format("settings not saved to {}: {}", file_.string(), encoded.error));
        return false;
    }
    if (auto error = AtomicFile::write(file_, encoded.text)) {
        report(fmt::format("settings not saved: {}", *error));
        return false;
    }
    return true;
}

void SettingsStore::report(const std::string& line) const {
    if (onError_) onError_(line);
}

}  // namespace runtime
