/*
 * Runs a program as a child process for as long as the object lives. The constructor forks and
 * executes it with its output sent to files, as another user if one is given. The other methods go
 * through running(), which collects the exit status without blocking and remembers it, so a pid
 * that has been collected is not signalled again. That state is not locked, so an object belongs
 * to one thread. The destructor may block for about five seconds.
 */
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarvena::testing {

// A program the test starts (a database server, nginx, the program under test), its output in
// files. Ended when the object goes: asked to stop, then killed if it does not.
class ChildProcess {
public:
    struct User {
        uid_t uid;
        gid_t gid;
    };

    // The first element of argv must be a path, as execv does not search PATH.
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& out,
                 const std::filesystem::path& err, std::optional<User> user = std::nullopt) {
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        // The output file starts empty on each run, while the error file is appended to.
        // Close-on-exec drops these descriptors in the new program; the copies dup2 makes on 1 and
        // 2 stay open.
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (user && outFd >= 0) [[maybe_unused]]
            int ignored = ::fchown(outFd, user->uid, user->gid);
        if (user && errFd >= 0) [[maybe_unused]]
            int ignored = ::fchown(errFd, user->uid, user->gid);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            // A program that reads its input gets end of file instead of waiting on the test's
            // terminal.
            const int devNull = ::open("/dev/null", O_RDONLY);
            ::dup2(devNull, 0);
            // The group is changed first, because after setuid the process may no longer have the
            // right to do it. Exit status 126 means this step failed, 127 that the program could
            // not be executed.
            if (user && (::setgid(user->gid) != 0 || ::setuid(user->uid) != 0)) ::_exit(126);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        if (outFd >= 0) ::close(outFd);
        if (errFd >= 0) ::close(errFd);
    }
    ~ChildProcess() { stop(); }
    // A copy would stop and collect the same child a second time.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    bool running() {
        if (pid_ <= 0 || exited_) return false;
        int status = 0;
        // The system reports an ended child only once and may then reuse its pid, so the status is
        // stored here.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
        }
        return !exited_;
    }

    // Waits for the end; the exit status, or -1 when it was ended by a signal or ran past `limit`.
    int wait(std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (running()) stop();
        return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

    void signal(int number) {
        if (running()) ::kill(pid_, number);
    }

    void stop() {
        if (!running()) return;
        ::kill(pid_, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // SIGKILL cannot be caught or ignored, so the blocking waitpid below will return.
        if (running()) ::kill(pid_, SIGKILL);
        if (!exited_) {
            ::waitpid(pid_, &status_, 0);
            exited_ = true;
        }
    }

private:
    // Stays -1 when fork fails. running() is then false and no signal is sent, which matters
    // because kill with -1 addresses every process it may reach.
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

}  // namespace tarvena::testing
