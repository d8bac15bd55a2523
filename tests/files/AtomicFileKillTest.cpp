#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "tests/support/AwaitReplaced.h"
#include "tests/support/TemporaryFolder.h"

namespace runtime {
namespace {

// Version v of the file: its number, then filler of a size that changes with v, so that a torn
// write or a mix of two versions cannot pass for a whole one.
std::string version(int v) {
    const std::string head = std::to_string(v) + "\n";
    return head + std::string(static_cast<std::size_t>(v * 7919 % 300000), static_cast<char>('a' + v % 26));
}

// The version a file holds, or -1 when it is none of them.
int versionOf(const std::string& text) {
    const auto end = text.find('\n');
    if (end == std::string::npos) return -1;
    const int v = std::atoi(text.substr(0, end).c_str());
    return text == version(v) ? v : -1;
}

// Replaces the file with version first, first + 1, ... until killed. Never returns.
[[noreturn]] void keepReplacing(const std::filesystem::path& file, int first) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int v = first;; ++v)
        if (!AtomicFile::write(file, version(v))) ::_exit(2);
}

// Every writer of the project replaces its files through AtomicFile, so this one test stands for
// all of them: killed at any moment, a replace leaves the old version or the new one, whole, and
// never one older than the last that completed; what it leaves beside goes with the next cleanup.
TEST(AtomicFileKill, AReplaceKilledAtAnyMomentLeavesTheOldOrTheNewContents) {
    TemporaryFolder folder;
    const auto file = folder.path() / "data.bin";
    ASSERT_TRUE(AtomicFile::write(file, version(0)));
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 8000);
    int last = 0;
    int roundsWithProgress = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ino_t before = inodeOf(file);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) keepReplacing(file, last + 1);
        // Now and then a life that lasts until a replace has completed, so some do even on a
        // machine under load.
        if (round % 25 == 24)
            awaitReplaced(file, before);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;

        const int v = versionOf(readBytes(file));
        ASSERT_GE(v, last) << "the file is torn, mixed or older than the last completed replace";
        if (v > last) ++roundsWithProgress;
        last = v;
        AtomicFile::removeLeftovers(file);
        ASSERT_EQ(folder.names(), std::vector<std::string>{"data.bin"});
    }
    EXPECT_GT(roundsWithProgress, 0) << "no replace ever completed; the test proved nothing";
}

}  // namespace
}  // namespace runtime
