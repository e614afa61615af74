// The transaction river's table parser and spreading: the input is the
// "btcriver\data.csv" text, parsed for a 64 x 48 frame into a small table.
// Every row's place must lie in the frame's range (the remainder may be
// negative), the drift within the width, and the offsets below the gap.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sources/data/btcriver/btcriver_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<btcriver_row> rows(256);
    const int32_t W = 64, H = 48;
    const int32_t n = btcriver_parse_table((const char*)data, (int32_t)size, W, H, rows.data(), (int32_t)rows.size());
    if (n < 0 || n > (int32_t)rows.size())
        abort();
    for (int32_t i = 0; i < n; i++) {
        const btcriver_row& r = rows[i];
        if (r.x <= -W || r.x >= W || r.y <= -H || r.y >= H || r.drift <= -W || r.drift >= W || r.shown_ms != 0)
            abort();
    }
    return 0;
}
