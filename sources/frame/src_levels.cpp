/*
 * Turns key presses and knob steps into three colour levels and packs them into one fill colour.
 * Both work on the caller's record, and the range is enforced when the colour is asked for, not
 * when input arrives.
 */
#include "sources/frame/src_levels.h"

#include "sources/frame/src_frame.h"

// A row of five keys and the values they set.
static const char level_keys[3][6] = {"QWERT", "ASDFG", "ZXCVB"};
static const int32_t level_values[5] = {0, 64, 128, 192, 255};

static int32_t* level(src_levels* levels, int32_t i)
{
    return i == 0 ? &levels->red_level : i == 1 ? &levels->green_level : &levels->blue_level;
}

void src_levels_input(const module_ctx* ctx, src_levels* levels)
{
    if (!ctx->env || !levels)
        return;
    if (ctx->env->kind == MOD_EVENT_MIDI_CC) {
        for (int32_t i = 0; i < 3; i++)
            src_knob_add(ctx, i, level(levels, i));
        return;
    }
    uint8_t key = src_key_down(ctx);
    if (!key)
        return;
    // The matching key's row picks the level and its column the value: D is row 1, column 2, so
    // green becomes 128.
    for (int32_t i = 0; i < 3; i++)
        for (int32_t k = 0; k < 5; k++)
            if (level_keys[i][k] == key)
                *level(levels, i) = level_values[k];
}

static int32_t clamp_level(int32_t* v)
{
    *v = *v < 0 ? 0 : *v > 255 ? 255 : *v;
    return *v;
}

uint32_t src_levels_colour(src_levels* levels)
{
    uint32_t r = (uint32_t)clamp_level(&levels->red_level);
    uint32_t g = (uint32_t)clamp_level(&levels->green_level);
    uint32_t b = (uint32_t)clamp_level(&levels->blue_level);
    // Each level must fit eight bits by now, or a blue of 256 would spill into green; 255, 128 and
    // 0 give 0xFF8000.
    return r << 16 | g << 8 | b;
}
