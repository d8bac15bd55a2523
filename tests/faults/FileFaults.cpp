/*
 * Puts its own versions of the C library's file calls in front of the real ones, so a test can
 * make a chosen call fail, write short or end the process. A test arms a fault with a kind and a
 * position; the wrappers then count calls through decide, which says when the fault is due, and
 * pass the rest on to the real functions. Descriptor calls count only for descriptors opened for
 * writing, or as directories, while armed. Disarming returns the counts. All wrappers share one
 * state behind a mutex.
 */
#include "tests/faults/FileFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <set>

namespace tarvena::testing {
namespace {

using Kind = FileFaults::Kind;

struct State {
    std::atomic<bool> armed{false};
    Kind kind = Kind::None;
    // Position of the fault, counted from 1: among all counted calls for the errno kinds, among
    // writes for a short write, among sync points for the two kills.
    std::size_t at = 0;
    FileFaults::Counts counts;
    bool injected = false;
    std::mutex mutex;
    std::set<int> written;  // descriptors opened for writing while armed
};

State& state() {
    // Built on first use, so a wrapper called during static initialisation already finds it.
    static State s;
    return s;
}

template <class F>
F real(const char* name) {
    // RTLD_NEXT finds the definition after this one; calling the function by its plain name would
    // come straight back to the wrapper.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Writes and syncs also count as calls. With an open, a write and an fsync, the fsync is call 3
// but sync 1.
enum class Sort { Call, Write, Sync };

// Counts one call; returns the errno to fail it with, 0 to let it run, or -1 for a short write.
int decide(Sort sort) {
    State& s = state();
    if (!s.armed.load()) return 0;
    std::lock_guard lock(s.mutex);
    ++s.counts.calls;
    if (sort == Sort::Write) ++s.counts.writes;
    if (sort == Sort::Sync) ++s.counts.syncs;
    // A fault strikes once per arming. Later calls are still counted but run normally, so the code
    // under test can go on to clean up.
    if (s.injected) return 0;
    switch (s.kind) {
        case Kind::None:
            return 0;
        case Kind::Eio:
        case Kind::NoSpace:
        case Kind::TooLarge:
            if (s.counts.calls != s.at) return 0;
            s.injected = true;
            return s.kind == Kind::Eio ? EIO : s.kind == Kind::NoSpace ? ENOSPC : EFBIG;
        case Kind::ShortWrite:
            if (sort != Sort::Write || s.counts.writes != s.at) return 0;
            s.injected = true;
            return -1;
        case Kind::KillBefore:
            // Ends the process before the real sync or rename is made, without exit handlers or
            // flushing of stdio buffers. The exit code differs from the one in afterSync, which
            // tells the two kills apart.
            if (sort == Sort::Sync && s.counts.syncs == s.at) ::_exit(97);
            return 0;
        case Kind::KillAfter:
            return 0;  // see afterSync
    }
    return 0;
}

// Runs after the real call and relies on decide having counted that sync already, so it compares
// the count without raising it.
void afterSync() {
    State& s = state();
    if (!s.armed.load() || s.kind != Kind::KillAfter) return;
    std::lock_guard lock(s.mutex);
    if (s.counts.syncs == s.at) ::_exit(98);
}

// Directories are included so that an fsync on one counts as a sync point too.
bool changesFiles(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 || (flags & O_DIRECTORY) != 0;
}

bool isWritten(int fd) {
    State& s = state();
    // The lock is gone on return, which matters because the callers go on to decide, and that
    // takes the same non-recursive mutex.
    std::lock_guard lock(s.mutex);
    return s.written.count(fd) > 0;
}

void noteOpened(int fd, int flags) {
    // A failed open has no descriptor to remember.
    if (fd < 0 || !state().armed.load() || !changesFiles(flags)) return;
    std::lock_guard lock(state().mutex);
    state().written.insert(fd);
}

// fsync and fdatasync: a sync point of a file written to.
int flush(int (*next)(int), int fd) {
    if (!isWritten(fd)) return next(fd);
    if (int e = decide(Sort::Sync); e > 0) {
        errno = e;
        return -1;
    }
    const int rc = next(fd);
    afterSync();
    return rc;
}

}  // namespace

// With Kind::None the calls are counted and nothing is injected, so a first run can show how many
// positions there are to try.
void FileFaults::arm(Kind kind, std::size_t at) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.kind = kind;
        s.at = at;
        s.counts = {};
        s.injected = false;
        s.written.clear();
    }
    // Set last, so a call that sees the flag also finds the new kind, position and zeroed counts.
    s.armed = true;
}

FileFaults::Counts FileFaults::disarm(bool* injected) {
    State& s = state();
    s.armed = false;
    std::lock_guard lock(s.mutex);
    // The caller may pass null if it does not need to know whether the fault struck.
    if (injected) *injected = s.injected;
    return s.counts;
}

}  // namespace tarvena::testing

using tarvena::testing::afterSync;
using tarvena::testing::changesFiles;
using tarvena::testing::decide;
using tarvena::testing::flush;
using tarvena::testing::isWritten;
using tarvena::testing::noteOpened;
using tarvena::testing::real;
using tarvena::testing::Sort;

extern "C" {

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    // The fault comes before the real call, so a failed open has neither created nor truncated the
    // file.
    if (changesFiles(flags))
        if (int e = decide(Sort::Call); e > 0) {
            errno = e;
            return -1;
        }
    static auto next = real<int (*)(const char*, int, ...)>("open");
    const int fd = next(path, flags, mode);
    noteOpened(fd, flags);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    // Counted like open, in the same sequence of calls.
    if (changesFiles(flags))
        if (int e = decide(Sort::Call); e > 0) {
            errno = e;
            return -1;
        }
    static auto next = real<int (*)(int, const char*, int, ...)>("openat");
    const int fd = next(dir, path, flags, mode);
    noteOpened(fd, flags);
    return fd;
}

ssize_t write(int fd, const void* data, size_t size) {
    static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (!isWritten(fd)) return next(fd, data, size);
    const int e = decide(Sort::Write);
    if (e > 0) {
        errno = e;
        return -1;
    }
    // A write of 4096 bytes passes on 2048 and returns what the real call wrote, leaving the
    // caller to send the rest. A single byte goes through whole, as half of it would be nothing.
    if (e < 0 && size > 1) return next(fd, data, size / 2);
    return next(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    static auto next = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (!isWritten(fd)) return next(fd, parts, count);
    const int e = decide(Sort::Write);
    if (e > 0) {
        errno = e;
        return -1;
    }
    // The short form sends half of the first part and none of the others: parts of 100 and 50
    // bytes give a write of 50.
    if (e < 0 && count > 0 && parts[0].iov_len > 1) {
        iovec half = parts[0];
        half.iov_len /= 2;
        return next(fd, &half, 1);
    }
    return next(fd, parts, count);
}

int fsync(int fd) {
    static auto next = real<int (*)(int)>("fsync");
    return flush(next, fd);
}

int fdatasync(int fd) {
    static auto next = real<int (*)(int)>("fdatasync");
    return flush(next, fd);
}

int close(int fd) {
    static auto next = real<int (*)(int)>("close");
    if (!isWritten(fd)) return next(fd);
    {
        // Forgotten before the real close, because another thread could be given the same number
        // right after it and would then lose its own entry.
        std::lock_guard lock(tarvena::testing::state().mutex);
        tarvena::testing::state().written.erase(fd);
    }
    const int e = decide(Sort::Call);
    // The descriptor is released either way, as the kernel does when close reports a late error.
    const int rc = next(fd);
    if (e > 0) {
        errno = e;
        return -1;
    }
    return rc;
}

int rename(const char* from, const char* to) {
    // There is no descriptor to check, so while armed any rename counts. It is a sync point, so a
    // kill can fall just before or just after the new name takes effect.
    if (int e = decide(Sort::Sync); e > 0) {
        errno = e;
        return -1;
    }
    static auto next = real<int (*)(const char*, const char*)>("rename");
    const int rc = next(from, to);
    afterSync();
    return rc;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    // Shares the sync count with rename, fsync and fdatasync.
    if (int e = decide(Sort::Sync); e > 0) {
        errno = e;
        return -1;
    }
    static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    const int rc = next(fromDir, from, toDir, to, flags);
    afterSync();
    return rc;
}

int mkdir(const char* path, mode_t mode) {
    // Counted whatever the path; on a fault the directory is not made.
    if (int e = decide(Sort::Call); e > 0) {
        errno = e;
        return -1;
    }
    static auto next = real<int (*)(const char*, mode_t)>("mkdir");
    return next(path, mode);
}

int unlink(const char* path) {
    // On a fault the file stays in place.
    if (int e = decide(Sort::Call); e > 0) {
        errno = e;
        return -1;
    }
    static auto next = real<int (*)(const char*)>("unlink");
    return next(path);
}

}  // extern "C"
