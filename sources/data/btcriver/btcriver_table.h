// The transaction river's table: "btcriver\data.csv", one row a line (no
// header, no quoting), columns split at commas. Column 0 is the row's second,
// 1 a 64-character hash that gives the row's place, 7 the amount (100000000
// to a whole unit), 8 a text whose first character sets the second disc's
// drift, 9 a second amount. The rows of one second are spread over it.
#pragma once
#include <cstdint>

#define BTCRIVER_ROWS_MAX 65536
#define BTCRIVER_HASH_LEN 64
#define BTCRIVER_LINE_BYTES 2048
#define BTCRIVER_FIELD_BYTES 128

struct btcriver_row {
    int32_t time_s;
    int32_t ms_offset;
    int32_t amount;
    int32_t shown_ms;
    int32_t amount2;
    int32_t x, y;
    int32_t drift;
};

// One line into a row for a w x h frame (both at least 1). A hash shorter
// than 64 characters counts its missing characters as '0'.
void btcriver_parse_row(const char* line, int32_t w, int32_t h, btcriver_row* row);
// Every line of a text into rows (at most max), then the seconds spread.
// The count of rows stored.
int32_t btcriver_parse_table(const char* text, int32_t length, int32_t w, int32_t h, btcriver_row* rows,
                             int32_t max);
// Spreads each run of two or more rows of one second over the gap to the
// next later row's second: row m of n gets (m x gap) / n - 7 ms. The last
// run, with no later row, spreads over one second.
void btcriver_spread_seconds(btcriver_row* rows, int32_t count);
