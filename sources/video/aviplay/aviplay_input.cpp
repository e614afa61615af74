// The clip player's input: keys trigger the clips of the current bank,
// choose banks (digits with modifiers, '+' and '-') and, with left Control,
// drive playback; the wheel steps frames in step mode; MIDI controllers and
// notes trigger clips, the slot's knobs change the speed and the group
// period, and the MIDI touchpad winds and offsets the position.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/file_save.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "control/midi_map.h"
#include "control/midi_touchpad.h"
#include "gfx/gfx_grid.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/video/aviplay/aviplay.h"

// Turns one input event at a time into changes of the layer's aviplay_state or of the clip it
// holds, with src_aviplay_input choosing the handler by event kind. Clips chosen by key,
// controller or note go through trigger, which ends a running group cycle first. A change of
// position or direction during playback writes base_time and base_frame together, so that the
// frame shown now belongs to the present moment. Winding, stepping and offsets are left as
// requests in the state. The step toggle and the loop setters also serve the panel, and
// aviplay_lock is held where a frame is decoded or clip buffers are replaced.
#define AVI_LIST_FILE "avi_list.txt"

static aviplay_clip* clip_of(const aviplay_state* s)
{
    // The index may lie outside the table, for instance when no clip is held; callers get null
    // then and must test for it.
    return s->clip >= 0 && s->clip < aviplay_clip_count ? &aviplay_clips[s->clip] : nullptr;
}

static void trigger(module_ctx* ctx, aviplay_state* s, int32_t i)
{
    // A clip chosen by hand ends the group cycle: a timer of 0 is the "off" state that left
    // Control with G tests.
    s->group_timer = 0;
    src_aviplay_select_clip(ctx, i);
}

static bool digit(uint8_t key)
{
    return key >= '0' && key <= '9';
}

// Banks wrap within 0 .. 99; a bank loaded from outside that range is
// brought into it first.
static int32_t bank_add(int32_t bank, int32_t d)
{
    // The remainder of a negative number is negative in C++, hence the added AVIPLAY_BANKS and the
    // second remainder. With 100 banks, bank 5 and d = -10 give -5, then 95; bank 95 and d = 10
    // give 105, then 5.
    const int32_t b = (bank % AVIPLAY_BANKS + AVIPLAY_BANKS) % AVIPLAY_BANKS;
    return ((b + d) % AVIPLAY_BANKS + AVIPLAY_BANKS) % AVIPLAY_BANKS;
}

void aviplay_step_toggle(aviplay_state* s)
{
    if (s->step_mode) {
        s->step_mode = 0;
        // Time has gone on while stepping, so the clock is tied anew to the shown frame; with the
        // old pair, playback would not start from the frame on screen.
        s->base_time = engine_time_ms;
        s->base_frame = s->frame;
    } else {
        s->step_mode = 1;
        s->step_frame = s->frame;
    }
}

// The loop point of the current position (fields while deinterlacing).
static int32_t here(const aviplay_state* s, const aviplay_clip* c)
{
    // Two successive values of frame share one loop point while deinterlacing: 100 and 101 both
    // give 50.
    return c->deinterlace ? s->frame >> 1 : s->frame;
}

void aviplay_set_loop_start(aviplay_state* s, const aviplay_clip* c)
{
    const int32_t q = here(s, c);
    // The start must stay at least two below the end, otherwise the old one is kept without
    // notice. With loop_end 10, 8 is taken and 9 refused. The subtraction is done in 64 bits so
    // that extreme values cannot overflow.
    if ((int64_t)s->loop_end - q > 1)
        s->loop_start = q;
}

void aviplay_set_loop_end(aviplay_state* s, const aviplay_clip* c)
{
    const int32_t q = here(s, c);
    if ((int64_t)q - s->loop_start > 1)
        s->loop_end = q;
}

// "_ _ <path>" appended to "avi_list.txt" in the working folder, the file
// written anew through a temporary.
static void list_line(const aviplay_clip* c)
{
    std::string text;
    // A list that cannot be opened counts as empty, so the new line becomes its first.
    const int fd = open(AVI_LIST_FILE, O_RDONLY);
    if (fd >= 0) {
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            text.append(buf, (size_t)n);
        close(fd);
    }
    // In the clip list's format the two underscores stand for bank and key and ask the line parser
    // to place the clip itself.
    text += "_ _ ";
    text += c->path;
    text += "\n";
    file_save save;
    if (file_save_begin(&save, AVI_LIST_FILE, 0, 0666) != 0)
        return;
    file_save_text(&save, text);
    file_save_end(&save);
}

// The clip's thumbnail made anew from the shown frame (the middle one when
// there is none) through a reader of its own, and saved.
static void thumb_remake(const aviplay_state* s, aviplay_clip* c)
{
    avi_reader r;
    if (avi_reader_open(c->path, &r) != 0) {
        dpack_picture_free(&c->thumb);
        log_printf("AVI %s CORRUPTED ? can't create thumbnail..", c->path);
        return;
    }
    // A frame of -1 means that nothing has been shown yet; a clip of 101 frames then gives frame
    // 50.
    const int32_t n = s->frame != -1 ? s->frame : r.length / 2;
    const uint32_t* px = nullptr;
    {
        // The lock covers the decoding alone, not the scaling and saving below. A frame number
        // outside the reader's length leaves px null and takes the same path as a failed decode,
        // which drops the old thumbnail.
        std::lock_guard<plat_mutex> hold(aviplay_lock);
        if (n >= 0 && n < r.length)
            px = avi_reader_frame_whole(&r, n);
    }
    if (px) {
        gfx_grid_from_frame(px, r.width, r.height, &c->thumb, 1);
        if (c->thumb.pixels)
            tga_save(c->thumb_path, c->thumb.pixels, AVIPLAY_THUMB_W, AVIPLAY_THUMB_H, 2, 0);
    } else {
        dpack_picture_free(&c->thumb);
        log_printf("AVI %s CORRUPTED ? can't create thumbnail..", c->path);
    }
    // Closed last, because px came from this reader and is read until the thumbnail is made.
    avi_reader_close(&r);
}

static void deinterlace_toggle(aviplay_state* s, aviplay_clip* c)
{
    // The table and buffers belong to the old mode. They are freed, set to null and built again
    // under one hold of the lock, so that another holder never meets freed pointers or a flag that
    // does not match them. The build call therefore runs with the lock already held.
    std::lock_guard<plat_mutex> hold(aviplay_lock);
    free(c->fit_table);
    c->fit_table = nullptr;
    for (uint32_t*& d : c->deinterlace_buffer) {
        free(d);
        d = nullptr;
    }
    c->deinterlace = !c->deinterlace;
    src_aviplay_build_clip_buffers(s->clip);
}

// Left Control with a letter, the instance holding clip c.
static void ctrl_letter(module_ctx* ctx, aviplay_state* s, aviplay_clip* c, uint8_t key)
{
    switch (key) {
    case 'A':
        s->xfade = !s->xfade;
        break;
    case 'E':
        s->keep_position = !s->keep_position;
        break;
    case 'R': {
        int32_t lo, hi;
        aviplay_loop_range(s, c, &lo, &hi);
        // Both ends of the loop range count, so 10 to 19 is a span of 10 and a random 37 lands on
        // 10 + 7 = 17. A span of 1 or less takes lo directly, which also keeps the remainder from
        // dividing by zero.
        const int64_t span = (int64_t)hi - lo + 1;
        s->base_frame = s->frame = span > 1 ? src_clamp32(lo + crt_rand() % span) : lo;
        s->base_time = engine_time_ms;
        break;
    }
    case 'W':
        // W, Q, T and X act while held: the press sets the value here and key_up clears it. The
        // other letters act once on the press.
        s->rewind_forward = 250;
        break;
    case 'Q':
        s->rewind_backward = 500;
        break;
    case 'T':
        s->rand_frame = 1;
        break;
    case 'P':
        c->pingpong = !c->pingpong;
        break;
    case 'L':
        c->loop = !c->loop;
        break;
    case 'X':
        s->mouse_pos = 1;
        break;
    case 'G':
        // A clip without a group name cannot start a cycle. Starting one copies the name into the
        // instance, so the cycle does not depend on this clip staying current.
        if (!c->group[0])
            break;
        if (s->group_timer != 0) {
            s->group_timer = 0;
        } else {
            s->group_timer = s->group_period;
            memcpy(s->group, c->group, sizeof s->group);
        }
        break;
    case 'V':
        s->vec_record = !s->vec_record;
        if (!s->vec_record)
            src_aviplay_vec_close(ctx->slot);
        log_printf("vector save: %d", s->vec_record);
        break;
    case 'S':
        list_line(c);
        break;
    case 'D':
        deinterlace_toggle(s, c);
        break;
    case 'F':
        c->field = !c->field;
        break;
    case 'I':
        aviplay_set_loop_start(s, c);
        break;
    case 'O':
        aviplay_set_loop_end(s, c);
        break;
    case 'Y':
        s->loop_start = 0;
        break;
    case 'U':
        s->loop_end = s->frame_count - 1;
        break;
    default:
        break;
    }
}

static void key_down(module_ctx* ctx, aviplay_state* s, const mod_env* e)
{
    const uint8_t key = e->key;
    const bool lctrl = e->ctrl_left, lalt = e->alt_left, shift = e->shift;
    // Any Control key, left or right, rules out the plain keys. A plain digit picks bank 0 to 9
    // and returns, so it never triggers a clip.
    if (!e->ctrl && !lalt && !shift) {
        if (digit(key)) {
            s->bank = key - '0';
            return;
        }
        // The scan goes on after a match: if two clips of the bank share a key, both are triggered
        // and the later one in the table comes last. Key 0 matches nothing.
        for (int32_t i = 0; key && i < aviplay_clip_count; i++) {
            const aviplay_clip* c = &aviplay_clips[i];
            if (!c->corrupt && c->bank == s->bank && (uint8_t)c->key == key)
                trigger(ctx, s, i);
        }
    }
    if (key == ' ' && !e->ctrl) {
        if (!e->alt) {
            s->direction = !s->direction;
            s->base_time = engine_time_ms;
            s->base_frame = s->frame;
        } else {
            aviplay_step_toggle(s);
        }
    }
    if (key == '-' || key == '+') {
        // Left Control alone makes the step ten banks; with other modifiers it stays one.
        const int32_t step = lctrl && !lalt && !shift ? 10 : 1;
        s->bank = bank_add(s->bank, key == '-' ? -step : step);
    }
    // May be null. The bank choices below work without a clip, the clip commands are skipped.
    aviplay_clip* c = clip_of(s);
    if (lctrl && !lalt && !shift) {
        if (digit(key)) {
            s->bank = 10 + key - '0';
            return;
        }
        if (c)
            ctrl_letter(ctx, s, c, key);
    }
    if (lalt && !lctrl && !shift) {
        if (key == 'G')
            s->paint = !s->paint;
        if (digit(key)) {
            s->bank = 20 + key - '0';
            return;
        }
    }
    // The modifiers choose the tens of the bank: none 0, left Control 10, left Alt 20, both 30,
    // Shift 40, all three 50. Digit 7 with all three gives bank 57.
    if (lalt && lctrl) {
        if (digit(key)) {
            s->bank = (shift ? 50 : 30) + key - '0';
            return;
        }
        if (shift && key == 'T' && c)
            thumb_remake(s, c);
    }
    if (shift && !lalt && !lctrl && digit(key))
        s->bank = 40 + key - '0';
}

static void key_up(aviplay_state* s, const mod_env* e)
{
    if (!e->ctrl_left)
        return;
    switch (e->key) {
    case 'W':
        s->rewind_forward = 0;
        break;
    case 'Q':
        s->rewind_backward = 0;
        break;
    case 'T':
        s->rand_frame = 0;
        break;
    case 'X':
        s->mouse_pos = 0;
        break;
    default:
        break;
    }
}

static void mouse(aviplay_state* s, const mod_env* e)
{
    if (e->middle)
        aviplay_step_toggle(s);
    if (!s->step_mode || e->wheel == 0)
        return;
    // The factors multiply: one notch back with left Control and Shift is -1 * 4 * 25 = -100
    // frames. The product is made in 64 bits and then clamped; it replaces a step still pending
    // instead of adding to it.
    const int64_t step = (int64_t)e->wheel * (e->ctrl_left ? 4 : 1) * (e->shift ? 25 : 1);
    s->step_pending = src_clamp32(step);
    if (gui_shown)
        aviplay_panel_blink(step > 0 ? AVIPLAY_BLINK_FORWARD : AVIPLAY_BLINK_BACK);
}

static void controller(module_ctx* ctx, aviplay_state* s, const mod_env* e)
{
    // Just the full value 127 triggers, so the lower values of a button or a moving knob do
    // nothing. The first clip in the table with this controller wins.
    if (e->midi_value == 127)
        for (int32_t i = 0; i < aviplay_clip_count; i++)
            if (aviplay_clips[i].midi == e->midi_controller) {
                trigger(ctx, s, i);
                break;
            }
    if (const int32_t d = src_knob_count(ctx, 0)) {
        const int32_t v = s->fps_scale + d;
        s->fps_scale = v < -128 ? -128 : v > 128 ? 128 : v;
    }
    if (const int32_t d = src_knob_count(ctx, 2)) {
        const int64_t p = (int64_t)s->group_period + (int64_t)d * (e->ctrl_left ? 1000 : 100);
        s->group_period = p < 0 ? 100 : src_clamp32(p);
        // A shortened period takes effect at once: a timer with more left than the new period is
        // cut to it.
        if (s->group_timer > s->group_period)
            s->group_timer = s->group_period;
    }
    if (!midi_touchpad_targets_slot(ctx->slot))
        return;
    if (midi_map_changed("midi_touchpad_x")) {
        const int32_t v = midi_map_value("midi_touchpad_x");
        // Values 60 to 67 are a dead zone around the centre. Beyond it the speed grows by 3 a
        // step: 68 gives 3 forward and 127 gives 180, 59 gives 3 backward and 0 gives 180. Each
        // side clears the other, so the pad never winds both ways at once.
        if (v >= 64) {
            s->rewind_backward = 0;
            s->rewind_forward = v < 68 ? 0 : 3 * v - 201;
        } else {
            s->rewind_forward = 0;
            s->rewind_backward = v > 59 ? 0 : 180 - 3 * v;
        }
    }
    if (midi_map_changed("midi_touchpad_y")) {
        const int32_t v = midi_map_value("midi_touchpad_y");
        s->frame_offset = v <= 48 ? v - 47 : v >= 80 ? v - 79 : 0;
    }
}

static void note(module_ctx* ctx, aviplay_state* s, const mod_env* e)
{
    // The first clip with this note is taken and the search ends, unlike the key scan.
    for (int32_t i = 0; i < aviplay_clip_count; i++)
        if (aviplay_clips[i].midi_note == e->midi_note) {
            trigger(ctx, s, i);
            break;
        }
}

void src_aviplay_input(module_ctx* ctx)
{
    aviplay_state* s = src_instance<aviplay_state>(ctx);
    const mod_env* e = ctx->env;
    // Without an instance or an event there is nothing to act on, and the handlers rely on both
    // being present.
    if (!s || !e)
        return;
    switch (e->kind) {
    case MOD_EVENT_KEY_DOWN:
        key_down(ctx, s, e);
        break;
    case MOD_EVENT_KEY_UP:
        key_up(s, e);
        break;
    case MOD_EVENT_POINTER:
        mouse(s, e);
        break;
    case MOD_EVENT_MIDI_CC:
        controller(ctx, s, e);
        break;
    case MOD_EVENT_MIDI_NOTE:
        note(ctx, s, e);
        break;
    default:
        break;
    }
}
