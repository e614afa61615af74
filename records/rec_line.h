// Pieces of the line grammar shared by the script readers and the event-log
// loader.
#pragma once
#include <cstdint>
#include <string_view>

// "hh:mm:ss.fff": the time field of an absolute line.
#define REC_TIME_TEXT_LEN 12

// An absolute line: a time field followed by a comma.
inline bool rec_line_is_absolute(std::string_view line)
{
    return line.size() > REC_TIME_TEXT_LEN && line[2] == ':' && line[5] == ':' && line[8] == '.' &&
           line[REC_TIME_TEXT_LEN] == ',';
}

// A running time brought back into the signed 32-bit range.
inline int32_t rec_time_clamp(int64_t t)
{
    return t < INT32_MIN ? INT32_MIN : t > INT32_MAX ? INT32_MAX : (int32_t)t;
}
