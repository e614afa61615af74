/*
 * Turns spectrum levels into curves that trail the recent sound. On each render src_strings_proc
 * pushes one set of levels into the history, rebuilds the figures from it and has strings_render
 * draw them; the order matters, as each step reads what the one before wrote. The history moves
 * one step per render, not per millisecond, so the trail's speed follows the frame rate.
 */
#include "sources/generative/src_strings.h"

#include <cmath>
#include <cstring>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/parse.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

strings_state strings_block;

void strings_update_history(strings_state* st, const float* spectrum)
{
    if (st->type == 0) {
        for (int32_t r = 0; r < STRINGS_ROWS; r++) {
            float* row = st->history[r];
            // Four new levels push out the oldest four, so a row spans 64 renders. Row 4 takes
            // levels 16 to 19.
            memmove(row + 4, row, (STRINGS_HISTORY - 4) * sizeof(float));
            for (int32_t b = 0; b < 4; b++)
                row[b] = spectrum[4 * r + b];
        }
        return;
    }
    float* row = st->history[0];
    float prev[8];
    memcpy(prev, row, sizeof prev);
    memmove(row + 8, row, (STRINGS_HISTORY - 8) * sizeof(float));
    // A level jumping from 0 to 1 is stored as 0.3, then 0.51, which softens short peaks.
    for (int32_t k = 0; k < 8; k++)
        row[k] = (float)(0.3 * spectrum[k] + 0.7 * prev[k]);
}

void strings_build_figure(strings_figure* f, float x_offset, float y_offset, const float* values, float scale,
                          bool spread)
{
    const double d = scale * 100.0;
    float p[STRINGS_POINTS][3];
    for (int32_t i = 0; i < STRINGS_POINTS; i++) {
        // Whole-number levels give no swing and 0.5 gives the full d units, 30 at scale 0.3. x
        // uses each value for two points, so it varies half as fast along the string as y.
        double sx = d * std::sin(SRC_PI * values[i / 2]);
        double sy = d * std::sin(SRC_PI * values[i]);
        if (spread) {
            p[i][0] = (float)(sx + (float)(5.0f * (float)i + x_offset));
            p[i][1] = (float)(sy + (float)((float)i + y_offset));
            p[i][2] = (float)(10 + 3 * i);
        } else {
            p[i][0] = (float)(sx + x_offset);
            p[i][1] = (float)(sy + (10 * i - 100));
            p[i][2] = (float)(60 + 16 * i);
        }
    }
    memcpy(f->chain[0], p[0], sizeof p[0]);
    for (int32_t e = 0; e < STRINGS_SEGMENTS; e++)
        for (int32_t c = 0; c < 3; c++) {
            // Inner points become controls and the midpoints between them the joints. A joint lies
            // on the line through its two neighbouring controls, so segments meet without a
            // corner.
            f->chain[2 * e + 1][c] = p[e + 1][c];
            f->chain[2 * e + 2][c] = (p[e + 1][c] + p[e + 2][c]) * 0.5f;
        }
    f->segments = (float)STRINGS_SEGMENTS;
}

void strings_setup_figures(strings_state* st)
{
    if (st->type != 0) {
        strings_build_figure(&st->figures[0], -30.0f, -7.0f, st->history[0], 0.2f, true);
        return;
    }
    // Rows stand at x -100 to 100 in steps of 50. Scales run from 0.3 to 2.7, so at equal levels
    // the last row swings nine times as wide as the first.
    for (int32_t r = 0; r < STRINGS_ROWS; r++)
        strings_build_figure(&st->figures[r], (float)(50 * r - 100), 0.0f, st->history[r], (float)(0.6 * r + 0.3),
                             false);
}

// "type" restarts the spike timing, "fade" does not; values as read. A key
// over 31 or a value over 127 characters leaves the instance alone.
static void load_line(strings_state* st, const char* line)
{
    char key[33], value[129];
    parse_field0(line, key, sizeof key);
    parse_field1(line, value, sizeof value);
    // Each buffer has room for one character over the limit, so a field cut to fit still measures
    // too long and is refused before anything changes.
    if (strlen(key) > 31 || strlen(value) > 127)
        return;
    if (strcmp(key, "type") == 0) {
        st->type = parse_decimal(value);
        st->type_time = engine_time_ms;
    } else if (strcmp(key, "fade") == 0) {
        st->fade = parse_decimal(value);
    }
}

static src_panel strings_panel;

void src_strings_proc(uint8_t cmd, module_ctx* ctx)
{
    strings_state* st = src_instance<strings_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        memset(&strings_block, 0, sizeof strings_block);
        strings_block.type_time = engine_time_ms;
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target) {
            strings_update_history(st, engine_spectrum());
            strings_setup_figures(st);
            strings_render(ctx);
        }
        break;
    case MOD_CMD_LOAD_LINE:
        if (st && ctx->line)
            load_line(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&strings_panel, "BLACK", nullptr, 0, nullptr, 0, ctx);
        break;
    default:
        // No input, no tick, no saved lines.
        break;
    }
    src_report(ctx, strings_block);
}
