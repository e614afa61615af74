// The colour-mixing table: COLTAB_ROWS rows of 256 bytes, entry [r][i] at
// byte r x 256 + i. Rows 0..255 combine a byte s with a frame byte d as
// entry [s][d]; a mix at level k (0..127) of a colour byte c over d is
// entry [k][c] + entry [127 - k][d], low eight bits kept. Built once by the
// picture library's start-up and only read afterwards; null until then.
//
// Row k (0..127) weighs a value by k/127 (row 0 gives nothing, row 127 the
// value), so complementary rows never add up beyond 255. Rows 128..255
// lighten a value toward white by (r - 127)/128. Rows 256 + i repeat rows
// 127 - i.
#pragma once
#include <cstdint>

#define COLTAB_ROWS 384
#define COLTAB_FILE_BYTES 65536   // rows 0..255: the contents of "zelvane\coltab.dat"
#define COLTAB_BYTES (COLTAB_ROWS * 256)

extern uint8_t* coltab;

// Row r (0..255), value v of the table as this program computes it.
uint8_t coltab_value(int r, int v);
// Fills the 65536 bytes of rows 0..255.
void coltab_compute(uint8_t* rows);
// Sets rows 256..383 of a whole table from rows 127..0.
void coltab_mirror(uint8_t* table);
// Builds coltab from the file's bytes. A file shorter than 65536 bytes (or
// none) is not trusted: the rows are computed instead. Returns 0, or -1 when
// the table could not be allocated (coltab then stays null). A second build
// reuses the block.
int coltab_build(const uint8_t* file, long size);
// 1 when rows 0..127 of table hold the computed weights (row k of value v
// is v x k / 127, rounded down), so that kernels may multiply instead of
// looking up; 0 for a table of other contents or none.
int coltab_weights_computed(const uint8_t* table);
// coltab_weights_computed of coltab, remembered for the table it was asked
// about until the next build (a table replaced or refilled by other means
// than coltab_build is asked about again only when its address changes).
int coltab_weighed();

// The two rows of a mix at weight k (0..127): put, row k, weighs the value
// mixed in; keep, row 127 - k, the value it is mixed into.
struct coltab_rows {
    const uint8_t* put;
    const uint8_t* keep;
};

inline coltab_rows coltab_mix_rows(const uint8_t* table, int32_t k)
{
    return {table + k * 256, table + (127 - k) * 256};
}
