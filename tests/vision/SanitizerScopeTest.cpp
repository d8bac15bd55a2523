// Under ThreadSanitizer, tests/tsan.supp ignores what oneTBB does inside itself; a race in our own
// code that runs on its threads must still be reported. This proves it with one made on purpose.
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#include <chrono>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <thread>

namespace {

TEST(SanitizerScope, ARaceOfOursOnTheLibrarysThreadsIsStillReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cv::setNumThreads(4);
            long unguarded = 0;
            cv::parallel_for_(cv::Range(0, 16), [&](const cv::Range& part) {
                for (int i = part.start; i < part.end; ++i) {
                    ++unguarded;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
            std::_Exit(unguarded > 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(66), "ThreadSanitizer: data race");
}

}  // namespace
#endif
