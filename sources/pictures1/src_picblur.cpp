// The picblur source's module face: defaults, the tick that follows the
// mouse and runs the orbit, the GIF frames and the scale swing, the keys,
// knobs and touchpad, and the parameter lines.
#include "sources/pictures1/src_picblur.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/confman.h"
#include "control/midi_map.h"
#include "control/midi_touchpad.h"
#include "modules/mod_input.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"

// One dispatcher, src_picblur_proc, receives module commands and passes the caller's instance to
// the tick, input, render, save and load steps. Ticks and input only write fields of that
// instance, such as position, orbit angle, GIF frame and swing scale, and leave drawing to the
// render. Picture changes go through src_picblur_select, which gives back the use held on the old
// entry before storing the new one. Reset works on picblur_block instead of an instance, while the
// entry table and the per-slot size arrays are shared. The order of the saved lines matters,
// because loading some keys acts on values loaded just before.
picblur_state picblur_block;

#define S picblur_state
// Saved in this order, around the slot's scaled size ("pic" comes first).
// Loaded values are held to the ranges the panel and the render tables have;
// the position, a share of the frame (0 .. 1), to 16 frames either way, the
// orbit's angle (radians) to 64 turns, the cut type to its three kinds and
// 3, which cuts nothing.
#define PICBLUR_POS_FRAMES 16
static const src_line head_rows[] = {
    SRC_F32(S, "pos_x", pos_x, -PICBLUR_POS_FRAMES, PICBLUR_POS_FRAMES),
    SRC_F32(S, "pos_y", pos_y, -PICBLUR_POS_FRAMES, PICBLUR_POS_FRAMES),
    SRC_I32(S, "scale", scale, 0, 255),
};
// The lower bound of 2 on scale_anim_time keeps half a period at 1 or more, and the tick divides
// by that half.
static const src_line tail_rows[] = {
    SRC_U8(S, "scale_anim", scale_anim, SRC_LO, SRC_HI),
    SRC_I32(S, "scale_anim_time", scale_anim_time, 2, 99999),
    SRC_I32(S, "scale_anim_min", scale_anim_min, 0, 255),
    SRC_I32(S, "shift_size", shift_size, -99, 99),
    SRC_I32(S, "rand_size", rand_size, 0, 999),
    SRC_I32(S, "rot_size", rot_size, 0, 999),
    SRC_F32(S, "rot_pos", rot_pos, -SRC_RADIANS_HI, SRC_RADIANS_HI),
    SRC_I32(S, "rot_speed", rot_speed, 0, 999),
    SRC_I32(S, "gif_speed", gif_speed, 0, 255),
    SRC_I32(S, "blur", blur, 0, 127),
    SRC_MARK(S, "blur_flash", blur_flash, 1),
    SRC_MARK(S, "fire", fire, 1),
    SRC_MARK(S, "flash", flash, 1),
    SRC_I32(S, "color_cut", color_cut, 0, 7),
    SRC_I32(S, "color_cut_type", color_cut_type, 0, 3),
    SRC_MARK(S, "color_cut_rand", color_cut_rand, 1),
    SRC_MARK(S, "red_off", red, 0),
    SRC_MARK(S, "green_off", green, 0),
    SRC_MARK(S, "blue_off", blue, 0),
};
#undef S

const src_line_table picblur_head_lines = {head_rows, (int32_t)(sizeof head_rows / sizeof head_rows[0]), nullptr};
const src_line_table picblur_tail_lines = {tail_rows, (int32_t)(sizeof tail_rows / sizeof tail_rows[0]), nullptr};

// Guards the per-slot arrays, which have PICBLUR_SLOTS elements, so slots 0 to 3 pass.
static int slot_ok(int32_t slot)
{
    return slot >= 0 && slot < PICBLUR_SLOTS;
}

static void defaults(int32_t slot)
{
    picblur_state* st = &picblur_block;
    // Zeroed first: whatever use the block held belongs to an instance.
    *st = picblur_state{};
    // With held already zero, this select gives back no use; it records entry 0 and marks the work
    // picture dirty. Index 0 is stored even when the table is empty, in which case the lookup
    // below yields null and the bank stays 0.
    src_picblur_select(st, 0);
    const picblur_entry* e = picblur_entry_at(0);
    st->bank = e ? e->bank : 0;
    st->pos_x = st->pos_y = 0.5f;
    st->rot_speed = 128;
    st->blur = 64;
    st->color_cut = 7;
    st->red = st->green = st->blue = 1;
    st->scale = 255;
    st->fit_scale = 255;
    // No entry has index -1, so no real entry matches the fit record after a reset.
    st->fit_entry = -1;
    st->fit_slot = (uint8_t)slot;
    st->scale_anim_time = 1000;
    st->gif_speed = 128;
    uint32_t** g = src_scratch_frame(slot);
    if (g && *g)
        memset(*g, 0, engine_frame_pixels() * 4);
}

static void init()
{
    if (!confman_has("picblur_dir") || strcmp(confman_get("picblur_dir"), "<none>") != 0)
        src_picblur_load_list("", 0, 0);
    // Must follow the list, because the covering size is measured from the entries and loading a
    // list does not measure it. Without entries the work pictures get the 32 by 32 minimum.
    src_picblur_fit_work();
}

// Moves the instance on by ctx->arg milliseconds. A GIF with frames advances its frame position
// and returns early; anything else, including a GIF whose frames are not made yet, goes on to the
// scale swing.
void src_picblur_tick(picblur_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (env && frame_width > 0 && frame_height > 0) {
        st->pos_x = (float)env->x / (float)frame_width;
        st->pos_y = (float)env->y / (float)frame_height;
    }
    const int32_t n = ctx->arg;
    // The factor amounts to 1/256000, so the default speed of 128 turns 0.0005 radians a
    // millisecond, or half a radian a second.
    const double d = st->rot_speed * 7.8125e-05 / 20.0;
    // Each millisecond is added and rounded to float by itself, so one addition of n * d could end
    // on a slightly different angle.
    for (int32_t i = 0; i < n; i++)
        st->rot_pos = (float)(st->rot_pos + d);
    const picblur_entry* e = picblur_entry_at(st->entry);
    // The count is read once and used for the whole step, since another slot may publish more
    // frames meanwhile.
    const int32_t made = e && e->gif ? picblur_frames_made(e) : 0;
    if (made > 0) {
        const int32_t count = made;
        // The factor is 1/8192: at speed 128, a tick of 16 ms adds 0.25, so one frame lasts 64 ms.
        st->gif_pos = (float)((double)st->gif_pos + (double)((float)n * (float)st->gif_speed) * 0.0001220703125);
        // Kept within one loop of the frames, so the position never loses
        // its steps to the float's precision.
        if (!(st->gif_pos >= 0.0f))
            st->gif_pos = 0.0f;
        // Takes off whole loops at once: with 10 frames, position 23.5 loses 20 and becomes 3.5,
        // which shows frame 3. The negated test above also sends a NaN to 0.
        if (st->gif_pos >= (float)count)
            st->gif_pos -= (float)count * floorf(st->gif_pos / (float)count);
        st->gif_frame = engine_trunc32(st->gif_pos) % count;
        if (st->gif_frame < 0)
            st->gif_frame = 0;
        return;
    }
    if (!st->scale_anim) {
        st->anim_running = 0;
        return;
    }
    // The start time is taken on the first tick with the swing on. Switching it off clears the
    // mark, so the next swing begins again from the full scale.
    if (!st->anim_running) {
        st->anim_running = 1;
        st->anim_start = engine_time_ms;
    }
    const int64_t period = std::max(st->scale_anim_time, 2), half = period / 2;
    // The difference is taken in 64 bits, and a start later than the current time gives a negative
    // remainder, which is brought back into the period.
    int64_t t = ((int64_t)engine_time_ms - st->anim_start) % period;
    if (t < 0)
        t += period;
    // Folds the second half back so that t rises and then falls within 0 to half: with a period of
    // 1000, 501 becomes 498 and 999 becomes 0.
    if (t > half)
        t = period - 1 - t;
    const int64_t scale = st->scale;
    // With scale 255, minimum 0 and a half of 500, t = 0 gives 255, t = 250 gives 128 and t = 500
    // gives 1. The clamp matters at the edge: a minimum of 255 would reach 256.
    st->anim_scale = (int32_t)std::clamp<int64_t>(scale - (scale - st->scale_anim_min - 1) * t / half, 0, 255);
}

// ---- input -----------------------------------------------------------------

static void step_bank(picblur_state* st, int dir)
{
    // The search does not wrap, so at either end of the bank the current entry stays selected.
    int32_t e = picblur_bank_step(st->entry, st->bank, dir);
    if (e >= 0)
        src_picblur_select(st, e);
}

static void letter(picblur_state* st, uint8_t key)
{
    switch (key) {
    case 'A':
        if (st->rand_size != 0)
            st->rand_size -= 2;
        break;
    case 'B':
        // Cycles through 0, 1 and 2; a loaded 3 moves on to 1.
        st->color_cut_type = (int32_t)(((int64_t)st->color_cut_type + 1) % 3);
        break;
    case 'C':
        st->blur_flash ^= 1;
        break;
    case 'D':
        if (st->rot_size != 0)
            st->rot_size -= 2;
        break;
    case 'E':
        st->fire ^= 1;
        break;
    case 'F':
        st->rot_size += 2;
        break;
    case 'G':
        if (st->shift_size != 0)
            st->shift_size--;
        break;
    case 'H':
        st->shift_size++;
        break;
    case 'I':
        st->flash ^= 1;
        break;
    case 'J':
        st->red ^= 1;
        break;
    case 'K':
        st->green ^= 1;
        break;
    case 'L':
        st->blue ^= 1;
        break;
    case 'M':
        if (st->color_cut < 7)
            st->color_cut++;
        break;
    case 'N':
        if (st->color_cut != 0)
            st->color_cut--;
        break;
    case 'Q':
        step_bank(st, -1);
        break;
    case 'R': {
        // The division in single precision, the 0.1 added in double.
        st->pos_x = (float)((double)((float)(crt_rand() % 256) / 320.0f) + 0.1);
        // The second draw gives y, so x must be drawn first to keep the same random sequence. A
        // draw of 160 gives 0.6, and the results run from 0.1 to about 0.897.
        st->pos_y = (float)((double)((float)(crt_rand() % 256) / 320.0f) + 0.1);
        break;
    }
    case 'S':
        st->rand_size += 2;
        break;
    case 'T':
        // The orbit's angle is kept, so a later orbit resumes from where it stood.
        st->rand_size = st->rot_size = st->shift_size = 0;
        st->pos_x = st->pos_y = 0.5f;
        break;
    case 'V':
        st->color_cut_rand ^= 1;
        break;
    case 'W':
        step_bank(st, 1);
        break;
    case 'X':
        // Stepping up from the default 64 stops at 124, and stepping down with Z stops at 4.
        if (st->blur < 123)
            st->blur += 4;
        break;
    case 'Z':
        if (st->blur > 4)
            st->blur -= 4;
        break;
    default:
        break;
    }
}

static void key_down(picblur_state* st, const mod_env* env)
{
    if (env->ctrl_right || env->alt_right)
        return;
    const uint8_t key = env->key;
    const int32_t n = picblur_count();
    // Left Ctrl picks the first entry of the current bank that carries this key. A digit goes on
    // to the bank choice below as well, which may then replace the selection.
    if (env->ctrl_left)
        for (int32_t i = 0; i < n; i++)
            if ((uint8_t)picblur_entries[i].key == key && picblur_entries[i].bank == st->bank) {
                src_picblur_select(st, i);
                break;
            }
    // The browse step changes the shared entry itself, so other instances showing it move to the
    // new file too.
    if (env->alt_left && (key == 'W' || key == 'Q')) {
        const picblur_entry* e = picblur_entry_at(st->entry);
        if (e && e->browse)
            picblur_browse_step(st, key == 'W' ? 1 : -1);
    }
    if (!env->ctrl && !env->ctrl_left && !env->alt_left)
        letter(st, key);
    if (key >= '0' && key <= '9') {
        // Digit 5 means bank 5, with left Ctrl 15, with left Alt 25 and with both 35.
        const int32_t bank = key - '0' + (env->ctrl_left ? 10 : 0) + (env->alt_left ? 20 : 0);
        for (int32_t i = 0; i < n; i++)
            if (picblur_entries[i].bank == bank) {
                // The bank changes only once an entry of it is found, so the key of an empty bank
                // leaves bank and picture alone.
                st->bank = (uint8_t)bank;
                src_picblur_select(st, i);
                break;
            }
    }
}

static void knobs(picblur_state* st, int32_t slot, const mod_env* env)
{
    if (slot_ok(slot)) {
        // Each slot owns a group of eight knobs: slot 2 uses knob 16 for the entry and knob 18 for
        // the scale.
        const int32_t first = slot * 8;
        if (env->knob_changed[first]) {
            const int32_t k = env->knob_delta[first];
            for (int32_t i = 0; i < std::abs(k); i++)
                step_bank(st, k > 0 ? 1 : -1);
        }
        if (env->knob_changed[first + 2]) {
            const int32_t k = env->knob_delta[first + 2];
            // A turn of 3 changes the scale by 12, or by 48 with left Ctrl held.
            st->scale = std::clamp(st->scale + k * (env->ctrl_left ? 16 : 4), 0, 255);
        }
    }
    if (midi_touchpad_targets_slot(slot)) {
        if (midi_map_changed("midi_touchpad_x"))
            st->pos_x = (float)midi_map_value("midi_touchpad_x") / 127.0f;
        // The y axis is flipped: value 127 gives position 0 and value 0 gives 1. Each axis is
        // written only when its own control changed.
        if (midi_map_changed("midi_touchpad_y"))
            st->pos_y = 1.0f - (float)midi_map_value("midi_touchpad_y") / 127.0f;
    }
}

void src_picblur_input(picblur_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (!env)
        return;
    switch (env->kind) {
    case MOD_EVENT_KEY_DOWN:
        key_down(st, env);
        break;
    case MOD_EVENT_POINTER:
        if (env->left && frame_width > 0 && frame_height > 0) {
            st->pos_x = (float)env->x / (float)frame_width;
            st->pos_y = (float)env->y / (float)frame_height;
        }
        break;
    case MOD_EVENT_MIDI_CC:
        knobs(st, ctx->slot, env);
        break;
    default:
        break;
    }
}

// ---- parameter lines -------------------------------------------------------

void src_picblur_save(const picblur_state* st, int32_t slot, line_writer writer)
{
    if (!writer)
        return;
    // The extra 16 bytes hold the "pic," prefix in front of the longest file text.
    char text[PICBLUR_TEXT + 16];
    const picblur_entry* e = picblur_entry_at(st->entry);
    snprintf(text, sizeof text, "pic,%s", e ? e->file : "");
    writer(text);
    src_lines_save(&picblur_head_lines, st, writer);
    snprintf(text, sizeof text, "scale_wid,%d", slot_ok(slot) ? picblur_scale_wid[slot] : 0);
    writer(text);
    snprintf(text, sizeof text, "scale_hei,%d", slot_ok(slot) ? picblur_scale_hei[slot] : 0);
    writer(text);
    src_lines_save(&picblur_tail_lines, st, writer);
}

// The first entry whose file, or else whose display name, is the text.
static int32_t find_entry(const char* text)
{
    const int32_t n = picblur_count();
    // Both texts are compared entry by entry, so an earlier entry's display name wins over a later
    // entry's file.
    for (int32_t i = 0; i < n; i++)
        if (strcmp(picblur_entries[i].file, text) == 0 || strcmp(picblur_entries[i].name, text) == 0)
            return i;
    return -1;
}

// Keys with effects outside the instance's fields are handled first, and the rest go to the two
// row tables. An unknown key changes nothing.
void src_picblur_load_line(picblur_state* st, int32_t slot, const char* line)
{
    if (!line)
        return;
    char key[256], value[256];
    parse_field0(line, key, sizeof key);
    parse_field1(line, value, sizeof value);
    if (strcmp(key, "load") == 0) {
        src_picblur_add_entry(value);
        return;
    }
    if (strcmp(key, "pic") == 0) {
        // When nothing matches, the current selection is kept.
        int32_t e = find_entry(value);
        if (e < 0)
            log_printf("Picblur: image %s not found", value);
        else
            src_picblur_select(st, e);
        return;
    }
    if (strcmp(key, "scale_wid") == 0 || strcmp(key, "scale_hei") == 0) {
        // Index 6 is the first character after "scale_", which tells width from height.
        if (slot_ok(slot))
            (key[6] == 'w' ? picblur_scale_wid : picblur_scale_hei)[slot] = parse_int_clamped(value, 0, SRC_POS_HI);
        return;
    }
    const src_line* row = src_lines_load(&picblur_head_lines, st, line);
    if (!row)
        row = src_lines_load(&picblur_tail_lines, st, line);
    if (!row)
        return;
    if (strcmp(row->key, "pos_y") == 0 && slot_ok(slot)) {
        // The position survives the next tick through the layer's mouse.
        const int32_t view = slot + MOD_VIEW_OF_SLOT;
        // Runs on "pos_y" because that line is saved after "pos_x", so both values are loaded by
        // then. A frame width of 1920 and position 0.5 give pointer x 959.
        mod_input.view_x[view] = engine_trunc32((double)(frame_width - 1) * st->pos_x);
        mod_input.view_y[view] = engine_trunc32((double)(frame_height - 1) * st->pos_y);
    } else if (strcmp(row->key, "scale") == 0) {
        // A new scale voids the recorded fit and sizes. The saved size lines come after this one
        // and fill the sizes in again, so that order must hold.
        st->fit_scale = 255;
        st->fit_entry = -1;
        if (slot_ok(slot))
            picblur_scale_wid[slot] = picblur_scale_hei[slot] = 0;
    } else if (strcmp(row->key, "scale_anim") == 0) {
        st->anim_start = engine_time_ms;
    }
}

// ---- entry -----------------------------------------------------------------

static void swapped(picblur_state* st, const module_ctx* ctx)
{
    // Done before the slot checks, so the instance refills its work picture even when no slot data
    // is exchanged.
    if (st)
        st->dirty = 1;
    const int32_t a = ctx->swap_a, b = ctx->swap_b;
    if (!slot_ok(a) || !slot_ok(b) || a == b)
        return;
    // The kept frames and sizes change places with the instances. The work pictures stay with
    // their slots and are marked stale instead, to be filled again.
    mem_swap_ptr(src_scratch_frame(a), src_scratch_frame(b));
    std::swap(picblur_scale_wid[a], picblur_scale_wid[b]);
    std::swap(picblur_scale_hei[a], picblur_scale_hei[b]);
    picblur_work_stale(a);
    picblur_work_stale(b);
}

void src_picblur_proc(uint8_t cmd, module_ctx* ctx)
{
    picblur_state* st = src_instance<picblur_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        init();
        break;
    case MOD_CMD_RESET:
        // Needs no instance, since the defaults go into the static block.
        defaults(ctx->slot);
        break;
    case MOD_CMD_TICK:
        if (st)
            src_picblur_tick(st, ctx);
        break;
    case MOD_CMD_INPUT:
        if (st)
            src_picblur_input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st)
            src_picblur_render(st, ctx->slot, ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_picblur_save(st, ctx->slot, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_picblur_load_line(st, ctx->slot, ctx->line);
        break;
    case MOD_CMD_RELEASE:
        if (st)
            src_picblur_release(st);
        break;
    case MOD_CMD_PLACED:
    case MOD_CMD_STATE_PASTED:
        // A copied state carries the held mark without a counted use; this adds the use, or clears
        // the mark when loading fails.
        if (st)
            picblur_copy_placed(st);
        break;
    case MOD_CMD_SWAPPED:
        swapped(st, ctx);
        break;
    case MOD_CMD_ROLLED:
        for (int32_t s = 0; s < PICBLUR_SLOTS; s++)
            picblur_work_stale(s);
        break;
    case MOD_CMD_BUILD_GUI:
        picblur_build_panels(ctx);
        break;
    case MOD_CMD_PICTURE_ADDED:
        src_picblur_picture_added(ctx);
        break;
    default:
        break;
    }
    // Reached after every command, unknown ones included, because no case returns early.
    src_report(ctx, picblur_block);
}
