// The effect row: the mix frame re-placed as one linear run of pixels, moved
// down by the start row and right by the position (a pixel pushed past the
// right edge comes back at the left of the next row), each row taking its
// pixels `size` further on than the row before.
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "mixer/mixer.h"
#include "modules/master_chain.h"
#include "platform/plat_rand.h"

// offset + ms x add (+ ms x random share), modulo the range.
static int32_t advance(int32_t offset, int32_t ms, int32_t add, int32_t add_rand, int32_t range)
{
    int64_t v = (int64_t)offset + (int64_t)ms * add;
    if (add_rand > 0)
        v += (int64_t)ms * (crt_rand() % add_rand);
    v %= range;
    return (int32_t)(v < 0 ? v + range : v);
}

// The copy: pixel i of the run goes to d = start x width + pos onwards; the
// source restarts at its first pixel when it runs out.
static void row_copy(int32_t start, int32_t pos, int32_t size)
{
    const size_t w = (size_t)frame_width, h = (size_t)frame_height, n = w * h;
    const uint32_t* src = cur_frame;
    uint32_t* dst = fx_frames[0];
    size_t d = ((size_t)start * w + (size_t)pos) % n, s = 0;
    for (size_t row = 0; row < h; row++) {
        size_t left = w;
        while (left) {
            size_t run = left;
            if (run > n - s)
                run = n - s;
            if (run > n - d)
                run = n - d;
            memcpy(dst + d, src + s, run * 4);
            s += run;
            d += run;
            left -= run;
            if (d == n)
                d = 0;
            if (left && s >= n)
                s = 0;
        }
        s += (size_t)size;
        if (s >= n)
            s = 0;
    }
    memcpy(cur_frame, dst, n * 4);
}

void master_effect_row(int32_t elapsed_ms)
{
    mixer_state_rec& m = mixer_state;
    master_chain_rec& c = master_chain;
    if (frame_width <= 0 || frame_height <= 0)
        return;
    const int32_t ms = elapsed_ms < 0 ? 0 : elapsed_ms;
    if (m.effect_row_start != c.row_start_seen)
        c.row_start = c.row_start_seen = m.effect_row_start;
    if (m.effect_row_pos != c.row_pos_seen)
        c.row_pos = c.row_pos_seen = m.effect_row_pos;
    c.row_start = advance(c.row_start, ms, m.effect_row_start_add, m.effect_row_start_add_rand, frame_height);
    c.row_pos = advance(c.row_pos, ms, m.effect_row_pos_add, m.effect_row_pos_add_rand, frame_width);
    if (m.effect_row_size_rand > 0)
        m.effect_row_size = crt_rand() % m.effect_row_size_rand;
    const int32_t size = m.effect_row_size < 0 ? 0 : m.effect_row_size;
    if (m.effect_row_start_add + m.effect_row_start_add_rand == 0 && m.effect_row_pos_add + m.effect_row_pos_add_rand == 0) {
        m.effect_row_start = m.effect_row_pos = 0;
        c.row_start = c.row_pos = c.row_start_seen = c.row_pos_seen = 0;
    }
    if ((c.row_start == 0 && c.row_pos == 0 && size == 0) || !cur_frame || !fx_frames[0] || cur_frame == fx_frames[0])
        return;
    row_copy(c.row_start, c.row_pos, size);
}
