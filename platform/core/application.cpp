// Application services: URLs, quitting, and the local clock as a tick count.

// ---- Includes -------------------------------------------------------------------------------
#include <chrono>
#include <ctime>

#include "platform/app.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Days from 0001-01-01 to the given civil date (proleptic Gregorian calendar).
int64_t daysFromYearOne(int64_t y, int64_t m, int64_t d) {
    // Days from 1970-01-01 (H. Hinnant's days_from_civil), then shifted to year 1.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t fromEpoch = era * 146097 + doe - 719468;
    return fromEpoch + 719162;  // 719162 days from 0001-01-01 to 1970-01-01
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

uint64_t ticksFromCivil(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = daysFromYearOne(year, month, day);
    const int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return uint64_t(secs) * kTicksPerSecond;
}

uint64_t Application::localTicks() const {
    if (fixedTicks_) return *fixedTicks_;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    if (t != civilSecond_) {
        std::tm local{};
        localtime_r(&t, &local);
        civilTicks_ = ticksFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min, local.tm_sec);
        civilSecond_ = t;
    }
    const auto sub = duration_cast<nanoseconds>(now.time_since_epoch()) % seconds(1);
    return civilTicks_ + uint64_t((sub.count() + 1000000000) % 1000000000) / 100;
}

void Application::openUrl(const std::string& url) {
    urls_.push_back(url);
    if (urlOpener) urlOpener(url);
}

}  // namespace sk
