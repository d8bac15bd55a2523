#pragma once
// For tests that kill a writer at random moments: waiting, instead of sleeping a guess, until a
// write has put a new file in the old one's place.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

// The file's inode number, 0 when there is no file: a replace by rename gives it a new one.
inline ino_t inodeOf(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Until `file` is no longer the one whose inode was `before`, or `limit` has passed.
inline void awaitReplaced(const std::filesystem::path& file, ino_t before,
                          std::chrono::steady_clock::duration limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (inodeOf(file) == before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
