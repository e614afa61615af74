// Putting a combo on a channel, and the "combo" command of scripts and
// event logs.
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/parse.h"
#include "modules/mod_slot.h"
#include "platform/plat_rand.h"
#include "posteffects/combo.h"

// Bounds the random search, so a table without a matching slot ends it with nothing applied. With
// one used slot among 450, 100 even draws find it only about one time in five.
#define COMBO_RANDOM_DRAWS 100

// Where the target's drift takes its position during the fade, in [0, size).
static int32_t drift_target(int32_t pos, int32_t shift, int32_t delay, int32_t ticks, int32_t size)
{
    // The product is taken in 64 bits before the division. A delay of 256 stops the drift.
    int64_t p = pos + (int64_t)shift * (256 - (int64_t)delay) * ticks / 256;
    if (size <= 0)
        return (int32_t)pos;
    // The remainder keeps the sign of p, hence the correction below: pos 10, shift -2, delay 0 and
    // 50 ticks give -90, which in a size of 320 becomes 230.
    p %= size;
    return (int32_t)(p < 0 ? p + size : p);
}

// The fade branch only prepares the state from which combos_crossfade later computes the channel
// record.
void combo_apply(int32_t channel, int32_t slot)
{
    if (channel < 0 || channel >= PFX_CHANNELS || slot < 0 || slot > COMBO_DEFAULT)
        return;
    const pfx_record* r = combo_table[slot].record;
    pfx_record* d = mod_pfx_channel[channel];
    // The default entry needs only a record; its used flag is not consulted.
    if (!r || !d || (slot < COMBO_SLOTS && !combo_table[slot].used))
        return;
    combo_state* s = &combo_states[channel];
    if (s->autochange_fade) {
        d->xfade_level = 0;
        // A copy is needed because the fade overwrites the channel record. Applying during a
        // running fade starts the new one from the current mixture.
        s->fade_from = *d;
        s->fade_target = slot;
        s->fading = 1;
        s->fade_counter = 0;
        s->fade_pos = 0;
        int32_t t = combo_fade_ticks(s);
        // Fixed for the whole fade, whereas its length is worked out again at each step from
        // fade_length.
        s->target_x = drift_target(r->pos_x, r->shift_x, r->shift_delay, t, frame_width);
        s->target_y = drift_target(r->pos_y, r->shift_y, r->shift_delay, t, frame_height);
    } else {
        // A fade still running would go on toward its own target.
        if (s->fading)
            combo_fade_stop(channel);
        *d = *r;
        pfx_record_rebuild(d);
    }
    mod_pfx_channel_load(channel);
}

// Up to 100 draws over all slots; the first used (and, with only_selected,
// selected) slot is applied.
static void apply_random(int32_t channel, int only_selected)
{
    const combo_state* s = &combo_states[channel];
    for (int32_t i = 0; i < COMBO_RANDOM_DRAWS; i++) {
        // The remainder is 0..449, so the default entry is never drawn.
        int32_t slot = crt_rand() % COMBO_SLOTS;
        if (combo_table[slot].used && (!only_selected || s->selected[slot])) {
            combo_apply(channel, slot);
            return;
        }
    }
}

static void command_select(combo_state* s, const char* which, const char* value)
{
    uint8_t on = (uint8_t)parse_on_off(value);
    if (strcmp(which, "all") == 0) {
        // Free slots keep their old mark; unlike a number, "all" reaches the whole table.
        for (int32_t i = 0; i < COMBO_SLOTS; i++)
            if (combo_table[i].used)
                s->selected[i] = on;
        return;
    }
    // Out-of-range numbers are clamped, not refused: 75 selects slot 49.
    int32_t n = parse_int_clamped(which, 0, COMBO_FIRST_PAGE - 1);
    if (combo_table[n].used)
        s->selected[n] = on;
}

static void command_apply(int32_t channel, const char* what)
{
    if (!what[0])
        return;
    if (strcmp(what, "rnd") == 0 || strcmp(what, "rnd_sel") == 0) {
        // Index 3 is the terminator of "rnd" but the underscore of "rnd_sel".
        apply_random(channel, what[3] != 0);
        return;
    }
    if (strcmp(what, "def") == 0) {
        combo_apply(channel, COMBO_DEFAULT);
        return;
    }
    int32_t n = parse_int_clamped(what, 0, COMBO_FIRST_PAGE - 1);
    if (combo_table[n].used)
        combo_apply(channel, n);
}

static void command_mode(combo_state* s, const char* word)
{
    // The order must match combo_autochange_mode, since the index is stored as the mode. An
    // unknown word leaves the mode unchanged.
    static const char* const modes[] = {"upward", "downward", "pingpong", "rand"};
    for (int32_t m = 0; m < 4; m++)
        if (strcmp(word, modes[m]) == 0)
            s->autochange_mode = m;
}

// Switching autochange_fade off does not end a running fade, as combo_apply reads it only when a
// combo is applied; autochange_fade_delux is read at every fade step and takes effect midway.
void combo_command(module_ctx* ctx)
{
    int32_t channel = ctx->slot;
    if (channel >= PFX_CHANNELS || !ctx->line)
        return;
    // Fields as long as the line: a long number is never cut into another.
    size_t size = strlen(ctx->line) + 1;
    std::string cmd(size, '\0'), a1(size, '\0'), a2(size, '\0');
    parse_field0(ctx->line, cmd.data(), size);
    parse_field1(ctx->line, a1.data(), size);
    parse_field2(ctx->line, a2.data(), size);
    const char* c = cmd.c_str();
    combo_state* s = &combo_states[channel];
    if (strcmp(c, "select") == 0)
        command_select(s, a1.c_str(), a2.c_str());
    else if (strcmp(c, "apply") == 0)
        command_apply(channel, a1.c_str());
    else if (strcmp(c, "autochange") == 0)
        s->autochange = (uint8_t)parse_on_off(a1.c_str());
    else if (strcmp(c, "autochange_time") == 0)
        s->autochange_time = parse_int_clamped(a1.c_str(), 1, 255);
    else if (strcmp(c, "autochange_mode") == 0)
        command_mode(s, a1.c_str());
    else if (strcmp(c, "autochange_fade") == 0)
        s->autochange_fade = (uint8_t)parse_on_off(a1.c_str());
    else if (strcmp(c, "autochange_fade_delux") == 0)
        s->autochange_fade_delux = (uint8_t)parse_on_off(a1.c_str());
}
