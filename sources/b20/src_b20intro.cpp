// The b20intro source's entry and frame: the design drawn at a scale that
// grows with the time since the reset, then left out at random with rings
// at its ends, then nothing.
#include "sources/b20/src_b20intro.h"

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"

src_b20intro_state src_b20intro_block;

// "B20" between two ornaments, framed by rules, centred on (64, 8).
const src_b20intro_segment src_b20intro_segments[B20INTRO_SEGMENTS + 1] = {
    // B
    {36, 2, 36, 16}, {36, 2, 52, 2}, {52, 2, 55, 5}, {55, 5, 52, 8}, {36, 8, 52, 8}, {52, 8, 56, 12},
    {56, 12, 52, 16}, {52, 16, 36, 16},
    // 2
    {60, 5, 63, 2}, {63, 2, 75, 2}, {75, 2, 78, 5}, {78, 5, 78, 7}, {78, 7, 60, 16}, {60, 16, 78, 16},
    // 0, struck through
    {85, 2, 97, 2}, {97, 2, 100, 5}, {100, 5, 100, 13}, {100, 13, 97, 16}, {97, 16, 85, 16}, {85, 16, 82, 13},
    {82, 13, 82, 5}, {82, 5, 85, 2}, {84, 14, 98, 4},
    // left ornament
    {0, 8, 30, 8}, {4, 4, 30, 4}, {4, 12, 30, 12}, {4, 4, 0, 8}, {0, 8, 4, 12}, {8, 0, 8, 18}, {16, 2, 16, 14},
    {24, 4, 24, 12}, {30, 4, 32, 8}, {32, 8, 30, 12},
    // right ornament
    {104, 8, 127, 8}, {104, 4, 123, 4}, {104, 12, 123, 12}, {123, 4, 127, 8}, {127, 8, 123, 12},
    {119, 0, 119, 18}, {111, 2, 111, 14}, {104, 4, 102, 8}, {102, 8, 104, 12},
    // rules
    {34, 18, 102, 18}, {34, 0, 102, 0}, {33, 0, 33, 18}, {103, 0, 103, 18}, {58, 0, 58, 18}, {80, 0, 80, 18},
    {40, 11, 48, 11}, {88, 9, 94, 9},
    {-1, 0, 0, 0},
};

static const uint8_t green[3] = {0, 255, 0};

src_b20intro_scale src_b20intro_scale_at(int32_t w)
{
    if (w == 1280)
        return {10, 2, w / 80};
    if (w == 1920)
        return {4, 1, w / 80};
    return {15, 3, w / 80};
}

void src_b20intro_render(const src_b20intro_state* st, uint32_t* frame)
{
    const int32_t w = frame_width, h = frame_height;
    gfx_clear(frame);
    // Elapsed time in 64 bits: a seek far before the start gives t far
    // below 0, never a wrapped difference.
    const int64_t t = ((int64_t)engine_time_ms - st->start_time) >> 4;
    const src_b20intro_scale s = src_b20intro_scale_at(w);
    const float scale = (float)t / (float)s.d;
    const float cx = (float)(w / 2), cy = (float)(h / 2);
    auto px = [&](int32_t x) { return engine_trunc32((float)(x - 64) * scale + cx); };
    auto py = [&](int32_t y) { return engine_trunc32((float)(y - 8) * scale + cy); };
    for (const src_b20intro_segment* g = src_b20intro_segments; g->x1 != -1; g++) {
        bool draw = t < 100;
        if (!draw)
            draw = t - 100 < (crt_rand() % 3) * 50;
        if (draw) {
            gfx_line_aa(frame, px(g->x1), py(g->y1), px(g->x2), py(g->y2), green, 255, 0);
        } else if (crt_rand() % 8 == 7) {
            const int32_t r2 = (crt_rand() % 5) * 50;
            if (t < r2) {
                const int32_t radius = (int32_t)((t - 100) / s.r) + s.b;
                gfx_circle(frame, px(g->x1), py(g->y1), radius, green, 255);
                gfx_circle(frame, px(g->x2), py(g->y2), radius, green, 255);
            }
        }
    }
}

void src_b20intro_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_RESET:
        src_b20intro_block.start_time = engine_time_ms;
        break;
    case MOD_CMD_RENDER:
        if (const src_b20intro_state* st = src_instance<src_b20intro_state>(ctx); st && ctx->target && *ctx->target)
            src_b20intro_render(st, *ctx->target);
        break;
    default:
        // No lines, no keys, no panel.
        break;
    }
    src_report(ctx, src_b20intro_block);
}
