#include "platform/core/BrowserLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

extern char** environ;

namespace runtime {

// Pids not yet collected. The mutex guards the list, as copies of the launcher share it.
struct BrowserLauncher::Children {
    std::mutex mutex;
    std::vector<pid_t> running;

    void reap(bool block) {
        std::lock_guard lock(mutex);
        std::erase_if(running, [block](pid_t pid) {
            int status = 0;
            pid_t r;
            do {
                // With WNOHANG, 0 means still running and keeps the pid. A pid or an error other
                // than EINTR drops it.
                r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
            } while (r < 0 && errno == EINTR);
            return r != 0;  // ended, or not ours to wait for any more
        });
    }
};

BrowserLauncher::BrowserLauncher(std::string opener)
    : opener_(std::move(opener)), children_(std::make_shared<Children>()) {}

Result<void> BrowserLauncher::operator()(const std::string& url) const {
    children_->reap(false);

    posix_spawn_file_actions_t files;
    if (int rc = posix_spawn_file_actions_init(&files); rc != 0)
        return Error{"cannot start " + opener_ + ": " + std::strerror(rc), rc};
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing of the app's past standard error: not every library marks its descriptors
    // close-on-exec, and a browser kept running must not hold the app's sockets or lock.
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

    std::vector<char*> argv{const_cast<char*>(opener_.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, opener_.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return Error{"cannot start " + opener_ + ": " + std::strerror(rc), rc};

    std::lock_guard lock(children_->mutex);
    children_->running.push_back(pid);
    return {};
}

void BrowserLauncher::waitAll() const {
    // Holds the mutex while waiting, so a launch from another thread waits too.
    children_->reap(true);
}

}  // namespace runtime
