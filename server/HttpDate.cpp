/*
 * Splits a UTC time into its day and the time within that day, then formats both with fixed
 * English names.
 */
#include "server/HttpDate.h"

#include <fmt/format.h>

#include <array>

namespace tarvena {

// Written without the C library's strftime, whose names follow the process's locale.
std::string httpDate(std::chrono::sys_seconds time) {
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Rounds toward the past, so `time - day` is never negative even before 1970: second -1 falls
    // on 31 Dec 1969 at 23:59:59.
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    // Weekdays count from Sunday as 0, months from 1: November, 11, reads kMonths[10].
    return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT",
                       kDays[std::chrono::weekday(day).c_encoding()], static_cast<unsigned>(date.day()),
                       kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

}  // namespace tarvena
