/*
 * Fills the caller's struct with the current local date and time, moving the C library's year and
 * month to calendar numbering.
 */
#include "platform/plat_time.h"

#include <ctime>

void plat_local_now(plat_local_time* out)
{
    time_t now = time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    out->year = t.tm_year + 1900;
    out->month = t.tm_mon + 1;
    out->day = t.tm_mday;
    out->hour = t.tm_hour;
    out->minute = t.tm_min;
    out->second = t.tm_sec;
    out->weekday = t.tm_wday;
    out->year_day = t.tm_yday;
    // A negative tm_isdst means unknown and counts as 0.
    out->dst = t.tm_isdst > 0 ? 1 : 0;
}
