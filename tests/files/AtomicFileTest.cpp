/*
 * Checks, on a real folder, that a file's contents are replaced by writing a temporary beside it
 * and renaming that into place. Tests compare both the bytes read back and the names left in the
 * folder, since a forgotten temporary shows only in the names. The whole write is tried first,
 * then its steps apart: prepare, rename and a sync of the folder. The rest covers clearing
 * temporaries left by other processes and moving a file aside under a free name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "tests/support/TemporaryFolder.h"

namespace runtime {
namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Initialised from `folder`, so it must stay declared after it: members are built in
    // declaration order.
    std::filesystem::path file = folder.path() / "settings.json";
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNothingBeside) {
    ASSERT_TRUE(AtomicFile::write(file, std::string_view("first")));
    ASSERT_TRUE(AtomicFile::write(file, std::string_view("second, longer")));
    // Empty contents are a valid version too: the file stays, with zero bytes, and nothing of the
    // longer text before it remains.
    ASSERT_TRUE(AtomicFile::write(file, std::string_view("")));
    EXPECT_EQ(readBytes(file), "");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.json"});
}

TEST_F(AtomicFileTest, AFailedReplaceKeepsTheOldContentsSaysWhyAndRemovesItsTemporary) {
    ASSERT_TRUE(AtomicFile::write(file, std::string_view("old")));
    const auto inFolder = folder.path() / "occupied";
    // A directory as target lets the write get as far as its rename, so a temporary already exists
    // when the failure comes and has to be removed.
    std::filesystem::create_directories(inFolder / "inside");
    // A pipe stands for every file that is not one: a device, a socket.
    const auto pipe = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path target;
        std::string expected;
    } cases[] = {
        {folder.path() / "absent" / "f",
         "cannot write " + (folder.path() / "absent" / "f").string() +
             ": cannot create a temporary file beside it: No such file or directory"},
        {inFolder,
         "cannot write " + inFolder.string() + ": cannot rename the new version into place: Is a directory"},
        {pipe, "cannot write " + pipe.string() + ": it is not a regular file"},
    };
    for (const auto& c : cases) {
        auto written = AtomicFile::write(c.target, std::string_view("new"));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message, c.expected);
        // The pipe's message carries no system error text, yet its code must be non-zero like the
        // others.
        EXPECT_NE(written.error().code, 0);
    }
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"occupied", "pipe", "settings.json"}));
    // A rename would replace a pipe without complaint, so only a check of the target's type keeps
    // it.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(AtomicFileTest, APreparedVersionIsInvisibleUntilRenamedAndGoneWhenDropped) {
    ASSERT_TRUE(AtomicFile::write(file, std::string_view("old")));
    const std::string part1 = "new ", part2 = "contents";
    {
        auto pending = AtomicFile::prepare(
            file, {AtomicFile::Bytes(reinterpret_cast<const std::uint8_t*>(part1.data()), part1.size()),
                   AtomicFile::Bytes(reinterpret_cast<const std::uint8_t*>(part2.data()), part2.size())});
        ASSERT_TRUE(pending) << pending.error().message;
        EXPECT_EQ(readBytes(file), "old");
        // Two names: the old file and the temporary waiting beside it.
        EXPECT_EQ(folder.names().size(), 2u);
    }
    // The prepared version went out of scope without a rename, which must delete its temporary.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.json"});

    auto pending = AtomicFile::prepare(
        file, {AtomicFile::Bytes(reinterpret_cast<const std::uint8_t*>(part2.data()), part2.size())});
    ASSERT_TRUE(pending);
    ASSERT_TRUE(pending->rename());
    EXPECT_EQ(readBytes(file), "contents");
    EXPECT_TRUE(pending->syncFolder());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.json"});
}

TEST_F(AtomicFileTest, LeftoversOfOtherProcessesGoThoseOfThisOneAndOtherFilesStay) {
    const std::string ours = "settings.json.tmp-" + std::to_string(::getpid()) + "-7";
    // `ours` is passed as c_str() because the braced list needs one element type, const char*.
    for (const std::string name :
         {"settings.json.tmp-999999999-1", "settings.json.tmp-12345", ours.c_str(),
          "other.json.tmp-999999999-1", "settings.json.tmp-notours", "settings.json"})
        writeBytes(folder.path() / name, "x");

    AtomicFile::removeLeftovers(file);
    // The process number in the name decides: `ours` stays. A name with no counter after that
    // number still goes, and one with letters in its place is not a leftover.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"other.json.tmp-999999999-1", "settings.json", ours,
                                                        "settings.json.tmp-notours"}));
    // Given the folder instead of one file, it also clears the temporary of other.json.
    AtomicFile::removeLeftoversIn(folder.path());
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"settings.json", ours, "settings.json.tmp-notours"}));
}

TEST_F(AtomicFileTest, MoveAsideNeverReplacesAnEarlierCopy) {
    writeBytes(file, "first");
    writeBytes(folder.path() / "settings.json.damaged-1", "older");
    auto moved = AtomicFile::moveAside(file);
    ASSERT_TRUE(moved) << moved.error().message;
    // Number 1 is taken by the older copy, so the next free one is used.
    EXPECT_EQ(*moved, folder.path() / "settings.json.damaged-2");
    EXPECT_EQ(readBytes(*moved), "first");
    EXPECT_EQ(readBytes(folder.path() / "settings.json.damaged-1"), "older");

    // The first call has already moved the file, so this one finds nothing to move.
    auto missing = AtomicFile::moveAside(file);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "cannot move " + file.string() + " aside: No such file or directory");
}

}  // namespace
}  // namespace runtime
