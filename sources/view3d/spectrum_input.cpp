// The spectrum source's keys, mouse and knobs: digit keys pick the mode,
// letters switch what the current mode draws, the layer mouse moves the
// centre, and three knobs of the slot's row set the gains, the outline
// opacity, the floor and the scrolling.
#include <algorithm>

#include "sources/frame/src_frame.h"
#include "sources/view3d/src_spectrum.h"

static void toggle(uint8_t* b)
{
    *b = *b ? 0 : 1;
}

// The pattern bits of Q, W, A, S, E, R, T; 0 for other keys.
static uint8_t pattern_of(uint8_t key)
{
    switch (key) {
    case 'Q': return SPECTRUM_BARS_HORIZONTAL;
    case 'W': return SPECTRUM_BARS_VERTICAL;
    case 'A': return SPECTRUM_BARS_DIAGONAL;
    case 'S': return SPECTRUM_BARS_SKEWED;
    case 'E': return SPECTRUM_BARS_CROSSED;
    case 'R': return SPECTRUM_BARS_ROTATED;
    case 'T': return SPECTRUM_BARS_ROTATED_NORMAL;
    default: return 0;
    }
}

static void bars_key(spectrum_state* st, uint8_t key)
{
    if (uint8_t bit = pattern_of(key)) {
        // With clear set, a pattern key replaces the whole set; without it the XOR flips that one
        // pattern. From patterns 0x03, W (0x02) leaves 0x02 in the first case and 0x01 in the
        // second.
        st->patterns = st->clear ? bit : (uint8_t)(st->patterns ^ bit);
        return;
    }
    switch (key) {
    case 'C':
        // key_down tests C again afterwards, so one press in mode 0 restores the single horizontal
        // pattern, ends the random picking that P can only start, and toggles clear as well.
        st->patterns = SPECTRUM_BARS_HORIZONTAL;
        st->random_patterns = 0;
        break;
    case 'P': st->random_patterns = 1; break;
    case ' ': toggle(&st->reverse); break;
    default: break;
    }
}

static void lines_key(spectrum_state* st, uint8_t key)
{
    switch (key) {
    case 'Q': st->line_mode ^= SPECTRUM_LINE_COLUMN; break;
    case 'W': st->line_mode ^= SPECTRUM_LINE_ROW; break;
    case 'J': toggle(&st->line_blue); break;
    case 'K': toggle(&st->line_green); break;
    case 'L': toggle(&st->line_red); break;
    default: break;
    }
}

static void object_key(spectrum_state* st, uint8_t key)
{
    switch (key) {
    case 'H': toggle(&st->clip_follow); break;
    case 'M': toggle(&st->mirror_bins); break;
    // O and P are independent flags, but spectrum_chosen_pair tests the pyramid first: with both
    // on the pyramid is drawn, and P then brings the geosphere back.
    case 'O': toggle(&st->geosphere); break;
    case 'P': toggle(&st->pyramid); break;
    case 'R': toggle(&st->spin_z); break;
    case 'S': toggle(&st->invert_bins); break;
    case 'T': toggle(&st->twist); break;
    case 'X': toggle(&st->spin_x); break;
    default: break;
    }
}

static void key_down(spectrum_state* st, uint8_t key)
{
    // The mode's own keys run before the common ones, so a key acts under the mode that was in
    // force when it arrived. Modes 2, 3, 5 and 6 have no keys of their own.
    if (st->mode == 0)
        bars_key(st, key);
    else if (st->mode == 1)
        lines_key(st, key);
    else if (st->mode == 4)
        object_key(st, key);
    if (key >= '1' && key <= '7')
        st->mode = (uint8_t)(key - '1');
    else if (key == 'C')
        toggle(&st->clear);
    else if (key == 'V')
        st->scroll_speed = st->scroll_offset = 0;
}

static int32_t clamp_add(int32_t v, int64_t d, int32_t lo, int32_t hi)
{
    // The 64-bit sum cannot wrap before it is clamped: a bar gain of 3900 turned by 5 steps of 50
    // makes 4150 and is held at 4000.
    return (int32_t)std::clamp<int64_t>((int64_t)v + d, lo, hi);
}

static void knobs(spectrum_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    const bool right = env->ctrl_right != 0, left = env->ctrl_left != 0;
    if (const int32_t d = src_knob_count(ctx, 0)) {
        // Right ctrl is tested before the mode, so it turns this knob into the floor control in
        // every mode and leaves the gains alone. The floor is not clamped; below zero it raises
        // the levels in spectrum_fill_levels.
        if (right) {
            st->level_floor = (float)((double)st->level_floor + d * 0.000001);
        } else if (st->mode == 0) {
            st->bar_gain = clamp_add(st->bar_gain, (int64_t)d * (left ? 200 : 50), 0, SPECTRUM_BAR_GAIN_MAX);
        } else if (st->mode == 4) {
            // A gain of 3.0 turned by -10 with left ctrl gives -7.0, which is held at 0.1.
            float g = st->deform_gain + (float)d * (left ? 1.0f : 0.5f);
            st->deform_gain = g < SPECTRUM_DEFORM_MIN ? SPECTRUM_DEFORM_MIN
                              : g > SPECTRUM_DEFORM_MAX ? SPECTRUM_DEFORM_MAX
                                                        : g;
        }
    }
    if (const int32_t d = src_knob_count(ctx, 1)) {
        if (right)
            st->outline_opacity = clamp_add(st->outline_opacity, d, SPECTRUM_OPACITY_MIN, SPECTRUM_OPACITY_MAX);
    }
    if (const int32_t d = src_knob_count(ctx, 2)) {
        // No bounds but the 32 bits of the field.
        if (right)
            st->scroll_speed = clamp_add(st->scroll_speed, d, INT32_MIN, INT32_MAX);
    }
}

void spectrum_input(spectrum_state* st, module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    // knobs reads the event without a check of its own and relies on this one.
    if (!env)
        return;
    switch (env->kind) {
    case MOD_EVENT_KEY_DOWN:
        if (!env->ctrl && !env->ctrl_left && !env->ctrl_right)
            key_down(st, env->key);
        break;
    case MOD_EVENT_POINTER:
        st->mouse_x = env->x;
        st->mouse_y = env->y;
        break;
    case MOD_EVENT_MIDI_CC:
        knobs(st, ctx);
        break;
    default:
        break;
    }
}
