/*
 * Keeps the settings in a map in memory and rewrites the whole file on each change. The
 * constructor clears leftovers and loads once; after that the getters answer from the map alone.
 * Setters and remove change the map first, persist it, and undo the change when that fails, so map
 * and file stay in step. A damaged file that could not be moved aside sets a flag that makes
 * persist retry the move before it writes.
 */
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

// T is deduced from the fallback alone and picks the variant alternative, with no conversion: with
// the int 1 stored, getFloat(key, 2.5f) returns 2.5, not 1.
template <typename T>
T typed(const SettingsValues& values, const std::string& key, T fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (auto value = std::get_if<T>(&it->second)) return *value;
    return fallback;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    AtomicFile::removeLeftovers(file_);
    // Runs in the body, once the members are initialized: damagedInPlace_ is declared after
    // loaded_, so from the initializer list its default false would overwrite what load sets.
    loaded_ = load();
}

Result<void> SettingsStore::load() {
    auto read = readFile(file_, kLargestFile);
    if (!read) {
        if (read.error().code == ENOENT) return {};
        return setAsideDamaged(read.error().message);
    }
    auto decoded = SettingsCodec::decode(*read);
    if (!decoded) return setAsideDamaged("cannot read " + file_.string() + ": " + decoded.error().message);
    values_ = std::move(*decoded);
    return {};
}

// `unreadable` is why the file could not be read ("cannot read FILE: REASON").
Error SettingsStore::setAsideDamaged(const std::string& unreadable) {
    auto moved = AtomicFile::moveAside(file_);
    if (moved)
        return Error{fmt::format("{}; kept it as {} and started from defaults", unreadable, moved->string())};
    damagedInPlace_ = true;
    return Error{fmt::format("{}; started from defaults and left it as it is ({})", unreadable,
                             moved.error().message)};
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

Result<void> SettingsStore::setInt(const std::string& key, int value) {
    return set(key, value);
}

Result<void> SettingsStore::setFloat(const std::string& key, float value) {
    return set(key, value);
}

Result<void> SettingsStore::setString(const std::string& key, const std::string& value) {
    return set(key, value);
}

// persist writes values_ itself, so the new value goes into the map first and the old one is held
// for undoing. The iterator stays valid because persist does not alter the map. A text that cannot
// be encoded is undone as well; left in the map, it would make later writes of other keys fail
// too.
Result<void> SettingsStore::set(const std::string& key, SettingsValue value) {
    std::optional<SettingsValue> previous;
    auto it = values_.find(key);
    if (it != values_.end()) {
        previous = std::move(it->second);
        it->second = std::move(value);
    } else {
        it = values_.emplace(key, std::move(value)).first;
    }
    auto persisted = persist();
    if (persisted) return persisted;
    if (previous) {
        it->second = std::move(*previous);
    } else {
        values_.erase(it);
    }
    return persisted;
}

Result<void> SettingsStore::remove(const std::string& key) {
    // The extracted node holds key and value, so a failed write puts the same entry back without a
    // copy. An absent key is a success and writes nothing.
    auto node = values_.extract(key);
    if (node.empty()) return {};
    auto persisted = persist();
    if (!persisted) values_.insert(std::move(node));
    return persisted;
}

Result<void> SettingsStore::persist() {
    if (damagedInPlace_) {
        std::error_code ec;
        // When the damaged file has gone in the meantime, nothing is left to protect. Links are
        // not followed, so a dangling link still counts as present, and a failed query gives
        // another type, which keeps the flag set.
        if (std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found) {
            damagedInPlace_ = false;
        }
    }
    if (damagedInPlace_) {
        // The damaged file was reported at start as left where it was; once it can be moved aside
        // it is kept as the next free "<file>.damaged-<n>", as at start.
        auto moved = AtomicFile::moveAside(file_);
        if (!moved)
            return Error{fmt::format("cannot write {}: the damaged file is still in its place: {}",
                                     file_.string(), moved.error().message)};
        damagedInPlace_ = false;
    }
    auto encoded = SettingsCodec::encode(values_);
    if (!encoded) return Error{fmt::format("cannot write {}: {}", file_.string(), encoded.error().message)};
    // The first write makes the data folder.
    auto written = AtomicFile::createFolderFor(file_);
    if (written) written = AtomicFile::write(file_, *encoded);
    return written;
}

}  // namespace runtime
