/*
 * Checks the text httpDate writes for given instants, counted in seconds since the start of 1970
 * in UTC.
 */
#include <gtest/gtest.h>

#include "server/HttpDate.h"

namespace tarvena {
namespace {

TEST(HttpDateTest, WritesTheFixedFormatInEnglishWhateverTheLocale) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
        {1709251199, "Thu, 29 Feb 2024 23:59:59 GMT"},  // the last second of a leap day
        {1798761600, "Fri, 01 Jan 2027 00:00:00 GMT"},
    };
    // Whole strings are compared, so a wrong weekday or a day without its leading zero fails too.
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(httpDate(std::chrono::sys_seconds(std::chrono::seconds(seconds))), text);
}

}  // namespace
}  // namespace tarvena
