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

#include "platform/settings/SettingsStore.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using runtime::SettingsStore;

// Writes first, first + 1, ... to "Sesiones" until killed. Never returns.
[[noreturn]] void keepWriting(const std::filesystem::path& file, int first) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    SettingsStore store(file);
    for (int value = first;; ++value) {
        if (!store.setInt("Sesiones", value)) ::_exit(2);
    }
}

// A writer killed at any moment leaves the file readable with either the value it had before the write or
// the one being written: never a damaged file, and nothing that confuses the next start.
TEST(SettingsKillTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewValue) {
    TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    {
        SettingsStore seed(file);
        ASSERT_TRUE(seed.setFloat("Speed", 12.5f));
        ASSERT_TRUE(seed.setString("Nombre", "Ana"));
    }
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 5000);
    int last = -1;
    int roundsWithProgress = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) keepWriting(file, last + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;

        SettingsStore reader(file);
        ASSERT_TRUE(reader.loaded()) << reader.loaded().error().message;
        EXPECT_EQ(reader.getFloat("Speed"), 12.5f);
        EXPECT_EQ(reader.getString("Nombre"), "Ana");
        const int value = reader.getInt("Sesiones", -1);
        // The writer only ever wrote values from last + 1 up, one at a time, and each completed write is
        // durable.
        ASSERT_GE(value, last);
        if (value > last) ++roundsWithProgress;
        last = value;
        ASSERT_EQ(folder.names(), std::vector<std::string>{"settings.json"});
    }
    EXPECT_GT(roundsWithProgress, 0) << "the writer never got a value written; the test proved nothing";
}

}  // namespace
