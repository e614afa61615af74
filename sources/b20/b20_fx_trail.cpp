// b20 effect 1: a red trail of 300 lines over the point table, starting
// where the last frame left it; a note jumps it on by 200 points and lights
// it, and it fades out over 32 steps.
#include <cstdint>

#include "gfx/gfx_line.h"
#include "sources/b20/b20_fx.h"
#include "sources/b20/src_b20.h"

int32_t src_b20_e1_pos;
int32_t src_b20_e1_fade;

int32_t src_b20_fx_trail(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n)
{
    const int32_t tp = st->trail_points;
    // The position is shared by every slot; a table of another length wraps it.
    int32_t pos = ((src_b20_e1_pos % tp) + tp) % tp;
    if (trigger) {
        pos = (pos + 200) % tp;
        src_b20_e1_fade = 32;
    }
    for (int32_t i = 0; i < n; i++) {
        if (src_b20_e1_fade > 0)
            src_b20_e1_fade--;
        pos = (pos + 1) % tp;
    }
    src_b20_e1_pos = pos;
    const uint8_t colour[3] = {(uint8_t)(src_b20_e1_fade * 6), 0, 0};
    int32_t j1 = pos;
    for (int32_t k = 0; k < 300; k++) {
        const int32_t i = pos + k;
        const int32_t j = i < tp ? i : i - tp;
        j1 = (j + 1) % tp;
        gfx_line_aa(frame, src_b20_points[j].x, src_b20_points[j].y, src_b20_points[j1].x, src_b20_points[j1].y,
                    colour, 255, 0);
    }
    st->trail_head_x = src_b20_points[j1].x;
    st->trail_head_y = src_b20_points[j1].y;
    return src_b20_e1_fade != 0;
}
