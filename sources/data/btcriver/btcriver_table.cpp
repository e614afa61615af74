/*
 * Turns comma-separated transaction text into rows that carry a time, two amounts and a place on
 * the frame. Each stored line is parsed on its own into a zeroed row. The offsets within a second
 * come afterwards in one pass over the stored rows, because a run's spacing depends on the row
 * that follows it. That pass compares neighbours only, so equal seconds that are not adjacent
 * count as separate runs.
 */
#include "sources/data/btcriver/btcriver_table.h"

#include <cstring>

#include "app/parse.h"
#include "config/file_ops.h"

// The standard decimal conversion held at the 32-bit limits.
static int32_t decimal(const char* text)
{
    return parse_decimal(text);
}

// Sum over k = 1..32 of k x (code - 48) of the 32 characters from first; a
// character past the hash's end counts as '0'.
static int64_t weigh(const char* hash, size_t len, size_t first)
{
    int64_t sum = 0;
    for (size_t k = 1; k <= 32; k++) {
        const size_t i = first + k - 1;
        const int64_t code = i < len ? (uint8_t)hash[i] : '0';
        // The weight makes the position count: '1' then zeros sums to 1, while '0', '1' then zeros
        // sums to 2.
        sum += (int64_t)k * (code - 48);
    }
    return sum;
}

void btcriver_parse_row(const char* line, int32_t w, int32_t h, btcriver_row* row)
{
    char field[BTCRIVER_FIELD_BYTES];
    memset(row, 0, sizeof *row);
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
    parse_field(line, field, sizeof field, 0, ',', 0);
    row->time_s = decimal(field);
    parse_field(line, field, sizeof field, 7, ',', 0);
    row->amount = decimal(field);
    parse_field(line, field, sizeof field, 9, ',', 0);
    row->amount2 = decimal(field);
    parse_field(line, field, sizeof field, 1, ',', 0);
    const size_t len = strnlen(field, BTCRIVER_HASH_LEN);
    // The first 32 characters give x and the last 32 give y. A half of all '0' sums to 0 and lands
    // on 1 % w or 1 % h.
    row->x = (int32_t)((1 + weigh(field, len, 0)) % w);
    row->y = (int32_t)((1 + weigh(field, len, 32)) % h);
    parse_field(line, field, sizeof field, 8, ',', 0);
    // The byte is read as signed, so 128 and above drift the other way; '5' (53) with x 10 and w
    // 1920 gives 530.
    const int64_t d = (int8_t)(uint8_t)field[0];
    row->drift = (int32_t)((d * row->x) % w);
}

void btcriver_spread_seconds(btcriver_row* rows, int32_t count)
{
    for (int32_t i = 0; i < count;) {
        int32_t n = 1;
        while (i + n < count && rows[i + n].time_s == rows[i].time_s)
            n++;
        if (n >= 2) {
            const int64_t gap = i + n < count ? ((int64_t)rows[i + n].time_s - rows[i].time_s) * 1000 : 1000;
            for (int32_t m = 1; m < n; m++) {
                // Three rows at second 100 with the next at 102 have a gap of 2000, so they get 0,
                // 659 and 1326 ms. The first keeps the 0 from its parse.
                const int64_t off = (int64_t)m * gap / n - 7;
                rows[i + m].ms_offset = off < INT32_MIN ? INT32_MIN : off > INT32_MAX ? INT32_MAX : (int32_t)off;
            }
        }
        i += n;
    }
}

int32_t btcriver_parse_table(const char* text, int32_t length, int32_t w, int32_t h, btcriver_row* rows,
                             int32_t max)
{
    int32_t count = 0, offset = 0;
    char line[BTCRIVER_LINE_BYTES];
    while (file_read_line_mem(text, &length, &offset, line, sizeof line, 0)) {
        // Lines past max are still read but not stored.
        if (count < max)
            btcriver_parse_row(line, w, h, &rows[count++]);
    }
    btcriver_spread_seconds(rows, count);
    return count;
}
