/*
 * Checks reading a whole file under a size limit, as text and as bytes, and the errors given when
 * that is refused. The kind argument decides whether a pipe may be read; regular files must give
 * the same result under both kinds. Each refusal is compared by its full message, which names the
 * path and the reason.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/files/FileReader.h"
#include "tests/support/TemporaryFolder.h"

namespace runtime {
namespace {

class FileReaderTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

TEST_F(FileReaderTest, ReadsWholeFilesUpToTheBoundAndRefusesLargerOnes) {
    struct Case {
        std::string bytes;
        // The limit is inclusive: 3 bytes pass a limit of 3 and 4 do not, and an empty file passes
        // a limit of 0.
        std::size_t largest;
        bool read;
    } cases[] = {
        {"", 0, true},
        {"abc", 3, true},
        {"abcd", 3, false},
        {std::string(200000, 'x'), 200000, true},  // past the first guess of a stream's size
        {std::string(200001, 'x'), 200000, false},
    };
    for (const auto& c : cases) {
        const auto file = folder.path() / "f";
        writeBytes(file, c.bytes);
        for (FileKinds kinds : {FileKinds::RegularOnly, FileKinds::AlsoStreams}) {
            auto text = readFile(file, c.largest, kinds);
            auto bytes = readFileBytes(file, c.largest, kinds);
            // These asserts also guard the dereferences below, which need a result that holds a
            // value.
            ASSERT_EQ(static_cast<bool>(text), c.read) << c.bytes.size() << " of at most " << c.largest;
            ASSERT_EQ(static_cast<bool>(bytes), c.read);
            if (c.read) {
                EXPECT_EQ(*text, c.bytes);
                EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.bytes);
            } else {
                EXPECT_EQ(text.error().message, "cannot read " + file.string() + ": it is larger than " +
                                                    std::to_string(c.largest) + " bytes");
                // The errno value lets a caller recognise this case without parsing the message.
                EXPECT_EQ(text.error().code, EFBIG);
            }
        }
    }
}

TEST_F(FileReaderTest, ErrorsNameTheFileAndTheReason) {
    const auto missing = folder.path() / "missing";
    auto absent = readFile(missing, 100);
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().message, "cannot read " + missing.string() + ": No such file or directory");
    EXPECT_EQ(absent.error().code, ENOENT);

    // Welcoming streams does not extend to folders: this is still refused, with the system's own
    // reason.
    auto aFolder = readFile(folder.path(), 100, FileKinds::AlsoStreams);
    ASSERT_FALSE(aFolder);
    EXPECT_EQ(aFolder.error().message, "cannot read " + folder.path().string() + ": Is a directory");
}

// A pipe with no writer in a settings file's place must not hang the start; a scenario may come
// from one.
TEST_F(FileReaderTest, APipeIsRefusedWithoutWaitingOrReadToItsEndWhenStreamsAreWelcome) {
    const auto pipe = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Without a kind argument only regular files are accepted. A plain blocking open of a pipe
    // waits for a writer, so a mistake here would hang the test, not fail it.
    auto refused = readFile(pipe, 100);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "cannot read " + pipe.string() + ": it is not a regular file");

    // With no writer the pipe is at its end at once.
    auto read = readFile(pipe, 100, FileKinds::AlsoStreams);
    // A pipe already at its end counts as a successful read of nothing, not as an error.
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, "");
}

}  // namespace
}  // namespace runtime
