// Local date and time.
#pragma once

struct plat_local_time {
    int year;    // full year, e.g. 2024
    int month;   // 1..12
    int day;     // 1..31
    int hour;    // 0..23
    int minute;
    int second;
    int weekday;   // 0..6, Sunday 0
    int year_day;  // 0..365
    int dst;       // daylight-saving time in effect: 1, else 0
};

void plat_local_now(plat_local_time* out);
