// Stand-in: answers the protocol for every row whose module is not built yet.
// It loads, keeps a small empty state and renders a moving pattern of its
// slot: a ramp from black to the slot's colour in diagonal stripes that move
// with the engine time (even slots falling to the right, odd slots rising),
// so that mixed layers can be told apart.
#include "modules/module_standin.h"

#include <cstring>

#include "app/engine_state.h"

#define PATTERN_PERIOD 256
#define PATTERN_SLOTS 6

static uint8_t standin_state[16];

// R, G, B of each slot's colour.
static const uint8_t slot_colour[PATTERN_SLOTS][3] = {
    {255, 96, 0}, {0, 255, 128}, {64, 128, 255}, {255, 0, 192}, {255, 255, 0}, {255, 255, 255},
};

static void pattern(uint32_t* frame, int32_t slot)
{
    const int32_t w = frame_width, h = frame_height;
    if (w <= 0 || h <= 0)
        return;
    const uint8_t* c = slot_colour[slot >= 0 && slot < PATTERN_SLOTS ? slot : PATTERN_SLOTS - 1];
    // Two periods of the ramp, so that any row is one copy of a window.
    uint32_t ramp[2 * PATTERN_PERIOD];
    for (uint32_t v = 0; v < PATTERN_PERIOD; v++) {
        const uint32_t px = 0xFF000000u | (c[0] * v / 255) << 16 | (c[1] * v / 255) << 8 | c[2] * v / 255;
        ramp[v] = ramp[v + PATTERN_PERIOD] = px;
    }
    const int64_t t = (int64_t)engine_time_ms / 8;
    const int64_t dir = (slot & 1) ? -1 : 1;
    for (int32_t y = 0; y < h; y++) {
        uint32_t* row = frame + (size_t)y * w;
        const int64_t offset = dir * y + dir * t;
        const int32_t start = (int32_t)((offset % PATTERN_PERIOD + PATTERN_PERIOD) % PATTERN_PERIOD);
        for (int32_t x = 0; x < w; x += PATTERN_PERIOD) {
            const int32_t n = w - x < PATTERN_PERIOD ? w - x : PATTERN_PERIOD;
            memcpy(row + x, ramp + start, (size_t)n * 4);
        }
    }
}

void mod_standin_proc(uint8_t cmd, module_ctx* ctx)
{
    if (cmd == MOD_CMD_RESET)
        memset(standin_state, 0, sizeof standin_state);
    if (cmd == MOD_CMD_RENDER && ctx->target && *ctx->target)
        pattern(*ctx->target, ctx->slot);
    ctx->state_block = standin_state;
    ctx->state_size = (int32_t)sizeof standin_state;
}
