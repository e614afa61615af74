// The slider source's module face: defaults, the bank keys and the change
// mode keys, the MIDI knobs of the slide times and the touchpad's speed and
// position, the parameter lines and the slot commands.
#include "sources/pictures2/src_slider.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/parse.h"
#include "config/picture_load.h"
#include "control/midi_map.h"
#include "control/midi_touchpad.h"
#include "sources/frame/src_frame.h"

// Turns module commands into changes of a slide show instance and of the bank table that all slots
// share. src_slider_proc fetches the instance and sends each command to a handler here or to the
// tick, render, bank and panel functions declared in the header. Pause, scroll, time, speed and
// position belong to the instance, while change mode, hold and fade times belong to the bank and
// so affect every slot showing it. Picture ownership decides which commands release pictures and
// which only forget them.
slider_state slider_block;

// Loaded times stay far from the 64-bit limits, so the tick's sums never
// overflow.
#define SLIDER_TIME_LIMIT ((int64_t)1 << 62)

static bool slot_ok(int32_t slot)
{
    return slot >= 0 && slot < SLIDER_SLOTS;
}

// Gives null when no bank is chosen or the number is out of range, so callers have to check before
// using it.
static slider_bank* bank_of(const slider_state* st)
{
    return st->bank >= 0 && st->bank < SLIDER_BANKS ? &slider_banks[st->bank] : nullptr;
}

static void defaults()
{
    // Whatever pictures the block held belong to an instance.
    slider_block = slider_state{};
    // Zero is a valid bank and a valid picture index, so after the zeroing "none" has to be set as
    // -1.
    slider_block.bank = -1;
    slider_block.idx_a = slider_block.idx_b = -1;
    slider_block.scroll = 1;
}

static int32_t clamp32(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

// ---- input -----------------------------------------------------------------

static void key_down(slider_state* st, const mod_env* env)
{
    const uint8_t key = env->key;
    // Any key with a control key down ends here, so it can never choose a bank or pause. Only left
    // control with a bank chosen has an effect, and that holds for the scroll switch too.
    if (env->ctrl || env->ctrl_left || env->ctrl_right) {
        slider_bank* b = bank_of(st);
        if (!env->ctrl_left || !b)
            return;
        if (key == 'C')
            b->mode = SLIDER_MODE_CROSS;
        else if (key == 'S')
            b->mode = SLIDER_MODE_ADD;
        else if (key == 'L')
            b->mode = SLIDER_MODE_LUMA;
        else if (key == 'V')
            st->scroll ^= 1;
        return;
    }
    if (key == ' ') {
        st->paused ^= 1;
        return;
    }
    // slider_bank_of_key gives -1 for other characters, which would index before the table, so
    // they are turned away first.
    if (!((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')))
        return;
    const int32_t b = slider_bank_of_key(key);
    // The key of the bank already showing does nothing, so the show does not start over.
    if (slider_banks[b].loaded && b != st->bank)
        src_slider_choose(st, b);
}

// The slot's first knob steps the hold by 25 ms (not below 0), the second
// the fade by 100 ms (not below 100); then the touchpad aimed at the slot.
static void knobs(slider_state* st, int32_t slot, const mod_env* env)
{
    slider_bank* b = bank_of(st);
    if (!b)
        return;
    if (slot_ok(slot)) {
        const int32_t k = slot * 8;
        if (env->knob_changed[k]) {
            // The sum is taken in 64 bits so a hold near the 32-bit limit cannot wrap before the
            // clamp. A hold of 50 with a delta of -3 gives -25 and becomes 0.
            const int64_t v = (int64_t)b->hold_ms + 25 * env->knob_delta[k];
            b->hold_ms = clamp32(v < 0 ? 0 : v);
        }
        if (env->knob_changed[k + 1]) {
            const int64_t v = (int64_t)b->fade_ms + 100 * env->knob_delta[k + 1];
            b->fade_ms = clamp32(v < 100 ? 100 : v);
        }
    }
    if (!midi_touchpad_targets_slot(slot))
        return;
    if (midi_map_changed("midi_touchpad_x"))
        st->speed_adj = 315 - 5 * midi_map_value("midi_touchpad_x");
    if (midi_map_changed("midi_touchpad_y")) {
        const int32_t v = midi_map_value("midi_touchpad_y");
        // The pad's y gives -47 at 0, 0 at 47 and 1 at 48, then 1 at 80 and 48 at 127. Values from
        // 49 to 79 keep the last offset.
        if (v <= 48)
            st->pos_offset = v - 47;
        else if (v >= 80)
            st->pos_offset = v - 79;
    }
}

static void input(slider_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (!env)
        return;
    if (env->kind == MOD_EVENT_KEY_DOWN)
        key_down(st, env);
    else if (env->kind == MOD_EVENT_MIDI_CC)
        knobs(st, ctx->slot, env);
}

// ---- parameter lines -------------------------------------------------------

static void save(const slider_state* st, line_writer writer)
{
    if (!writer)
        return;
    char text[64];
    if (st->bank == -1)
        snprintf(text, sizeof text, "bank,<none>");
    else
        snprintf(text, sizeof text, "bank,%d", st->bank);
    writer(text);
    snprintf(text, sizeof text, "time,%" PRId64, st->time);
    writer(text);
    snprintf(text, sizeof text, "paused,%d", st->paused);
    writer(text);
    snprintf(text, sizeof text, "scroll,%d", st->scroll);
    writer(text);
}

static int64_t time_value(const char* text)
{
    errno = 0;
    long long v = strtoll(text, nullptr, 10);
    // strtoll stops at the 64-bit limits on overflow and gives 0 for text without a number, so
    // every input ends up within the limit.
    return v < -SLIDER_TIME_LIMIT ? -SLIDER_TIME_LIMIT : v > SLIDER_TIME_LIMIT ? SLIDER_TIME_LIMIT : (int64_t)v;
}

static void load_line(slider_state* st, const char* line)
{
    if (!line)
        return;
    char key[256], value[256];
    parse_field0(line, key, sizeof key);
    parse_field1(line, value, sizeof value);
    if (strcmp(key, "bank") == 0) {
        if (strcmp(value, "<none>") == 0) {
            st->bank = -1;
            return;
        }
        const int32_t b = parse_decimal(value);
        // A saved bank whose list gave no pictures this time is ignored, and the instance keeps
        // the bank it had.
        if (b >= 0 && b < SLIDER_BANKS && slider_banks[b].loaded)
            src_slider_choose(st, b);
    } else if (strcmp(key, "time") == 0) {
        st->time = time_value(value);
    } else if (strcmp(key, "paused") == 0) {
        st->paused = (uint8_t)parse_decimal(value);
    } else if (strcmp(key, "scroll") == 0) {
        st->scroll = (uint8_t)parse_decimal(value);
    }
}

// ---- entry -----------------------------------------------------------------

// A copy of an instance holds none of its pictures, blocks or loads.
static void forget_pictures(slider_state* st)
{
    st->pic_a.pixels = st->pic_b.pixels = nullptr;
    st->idx_a = st->idx_b = -1;
    st->pool = pic_pool{};
    st->carry = slider_carry{};
}

// The shuffled order is stored per slot inside each picture's record. Exchanging the two entries
// for every picture lets each show keep its order when it moves to the other slot. Equal or
// out-of-range slots change nothing.
static void swapped(const module_ctx* ctx)
{
    const int32_t a = ctx->swap_a, b = ctx->swap_b;
    if (!slot_ok(a) || !slot_ok(b) || a == b)
        return;
    for (int32_t i = 0; i < slider_pic_count; i++) {
        int32_t* s = slider_pics[i].shuffle;
        const int32_t t = s[a];
        s[a] = s[b];
        s[b] = t;
    }
}

void slider_forget()
{
    for (slider_bank& b : slider_banks) {
        // The thumbnail has to be freed before the record is overwritten, or its pointer would be
        // lost.
        dpack_picture_free(&b.thumb);
        b = slider_bank{};
    }
    slider_pic_count = 0;
    for (int32_t s = 0; s < SLIDER_SLOTS; s++) {
        dpack_picture_free(&slider_preview[s]);
        slider_preview[s] = picture{};
        slider_preview_fresh[s].store(0);
    }
}

void src_slider_proc(uint8_t cmd, module_ctx* ctx)
{
    // The instance can be null, so each command that works on it checks first; reading banks,
    // defaults, swapping and building panels run without one.
    slider_state* st = src_instance<slider_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        src_slider_read_banks();
        break;
    case MOD_CMD_RESET:
        defaults();
        break;
    case MOD_CMD_TICK:
        if (st)
            src_slider_tick(st, ctx->slot, ctx->arg);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            src_slider_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            load_line(st, ctx->line);
        break;
    case MOD_CMD_RELEASE:
    case MOD_CMD_ROLLED:
        // A rolled instance moves on with no one holding its pictures: they
        // are released here and load again at the next tick.
        if (st)
            src_slider_release(st);
        break;
    case MOD_CMD_PLACED:
    case MOD_CMD_STATE_PASTED:
        if (st)
            forget_pictures(st);
        break;
    case MOD_CMD_SWAPPED:
        swapped(ctx);
        break;
    case MOD_CMD_BUILD_GUI:
        slider_build_panels(ctx);
        break;
    default:
        break;
    }
    // Runs after every command, including unknown ones, so a new case has to leave the switch with
    // break and not return.
    src_report(ctx, slider_block);
}
