// The clip player's module face: defaults, the parameter lines and the
// commands. Every call ends by reporting the state block and its mark
// request (the clip's "direct_stream" option) as the slot's solo request.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/parse.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"
#include "sources/video/aviplay/aviplay.h"

// Filled by defaults on a reset and reported at the end of src_aviplay_proc; the command handlers
// work on the instance that src_instance returns.
aviplay_state aviplay_block;

#define FIELD 512

// A clip of -1 means none: held_clip gives null for it, the tick skips it and the render clears
// the frame. An xfade_start of -1 means no fade is running; the render tests for it and puts it
// back once xfade_time has passed. The whole block is overwritten first, so a field not set below
// keeps its value from aviplay_state{}.
static void defaults()
{
    aviplay_block = aviplay_state{};
    aviplay_block.bank = aviplay_bank_start;
    aviplay_block.clip = -1;
    aviplay_block.reader.owner = -1;
    aviplay_block.loop_start = aviplay_block.loop_end = -1;
    aviplay_block.fps_scale_pending = -1;
    aviplay_block.group_period = 10000;
    aviplay_block.xfade = aviplay_xfade_on;
    aviplay_block.xfade_start = -1;
    aviplay_block.xfade_time = aviplay_xfade_ms;
}

// Tests the index against both ends of the table, so -1 and an index past the count give null. The
// result points into the shared table, not at a copy: a change made through it reaches every
// instance that holds the same clip.
static aviplay_clip* held_clip(const aviplay_state* s)
{
    return s->clip >= 0 && s->clip < aviplay_clip_count ? &aviplay_clips[s->clip] : nullptr;
}

// The file line goes out first because load_line applies loop, noloop and pingpong to the clip
// held at that moment. Without a clip, nofile replaces the whole clip part, while the rewind,
// flag, speed and bank lines still follow.
static void save(const aviplay_state* s, line_writer writer)
{
    if (!writer)
        return;
    char text[AVIPLAY_PATH + 32];
    const aviplay_clip* c = held_clip(s);
    if (!c) {
        writer("nofile");
    } else {
        snprintf(text, sizeof text, "file,%s", c->path);
        writer(text);
        // Saves the current position, though the row of the same name loads it into base_frame.
        snprintf(text, sizeof text, "frame,%d", s->frame);
        writer(text);
        // A loop bound is written only where it departs from the clip's own: with a start_frame of
        // 0, a loop_start of 25 gives frame_start,25 and a loop_start of 0 gives no line.
        if (s->loop_start != c->start_frame) {
            snprintf(text, sizeof text, "frame_start,%d", s->loop_start);
            writer(text);
        }
        if (s->loop_end != c->end_frame) {
            snprintf(text, sizeof text, "frame_end,%d", s->loop_end);
            writer(text);
        }
        writer(s->direction == 1 ? "dir_backward" : "dir_forward");
        // Written either way, so that loading can also clear a loop flag the clip already has.
        writer(c->loop ? "loop" : "noloop");
        if (c->pingpong)
            writer("pingpong");
        if (c->deinterlace)
            writer("deinterlace");
    }
    if (s->rewind_forward) {
        snprintf(text, sizeof text, "rewind_forward,%d", s->rewind_forward);
        writer(text);
    }
    if (s->rewind_backward) {
        snprintf(text, sizeof text, "rewind_backward,%d", s->rewind_backward);
        writer(text);
    }
    if (s->rand_frame)
        writer("rand_frame");
    if (s->mouse_pos)
        writer("mouse_pos");
    snprintf(text, sizeof text, "fps_scale,%d", s->fps_scale);
    writer(text);
    snprintf(text, sizeof text, "bank,%d", s->bank);
    writer(text);
}

#define S aviplay_state
// The numeric lines, loaded through these rows and saved by the save above
// in its own order: frames and rewind steps either way to their bounds, the
// speed step to the slider's -128 .. 128, the bank among the banks.
static const src_line aviplay_rows[] = {
    SRC_I32(S, "frame", base_frame, -AVIPLAY_FRAME_MAX, AVIPLAY_FRAME_MAX),
    SRC_I32(S, "frame_start", loop_start, -AVIPLAY_FRAME_MAX, AVIPLAY_FRAME_MAX),
    SRC_I32(S, "frame_end", loop_end, -AVIPLAY_FRAME_MAX, AVIPLAY_FRAME_MAX),
    SRC_I32(S, "rewind_forward", rewind_forward, -AVIPLAY_REWIND_MAX, AVIPLAY_REWIND_MAX),
    SRC_I32(S, "rewind_backward", rewind_backward, -AVIPLAY_REWIND_MAX, AVIPLAY_REWIND_MAX),
    SRC_I32(S, "fps_scale", fps_scale, -128, 128),
    SRC_I32(S, "bank", bank, 0, AVIPLAY_BANKS - 1),
};
#undef S

const src_line_table aviplay_lines = {aviplay_rows, (int32_t)(sizeof aviplay_rows / sizeof aviplay_rows[0]), nullptr};

// A loaded frame starts the play from it.
static void load_line(module_ctx* ctx, aviplay_state* s, const char* line)
{
    if (!line)
        return;
    // The numeric rows get the first try, and a line they take never reaches the words below. The
    // row is recognised by its field's offset: base_frame alone needs base_time set to now, so
    // that frame and time start together.
    if (const src_line* row = src_lines_load(&aviplay_lines, s, line)) {
        if (row->offset == offsetof(aviplay_state, base_frame))
            s->base_time = engine_time_ms;
        return;
    }
    char word[FIELD], value[FIELD], third[FIELD];
    parse_field0(line, word, sizeof word);
    parse_field1(line, value, sizeof value);
    parse_field2(line, third, sizeof third);
    // Looked up before the branches run, so this is the clip held before the line; nofile and file
    // can change the selection and must not rely on it afterwards.
    aviplay_clip* c = held_clip(s);
    if (!strcmp(word, "nofile")) {
        // The clip is given back: its reader and its count of users with it.
        src_aviplay_release_clip(ctx);
    } else if (!strcmp(word, "file")) {
        // Compares the full path or the name, case included. The first entry that fits wins, and
        // with no match the held clip stays.
        for (int32_t i = 0; i < aviplay_clip_count; i++) {
            if (strcmp(aviplay_clips[i].path, value) != 0 && strcmp(aviplay_clips[i].name, value) != 0)
                continue;
            const bool prev = !strcmp(third, "prev");
            // Read before the selection, which works on the same state. With prev as the third
            // field, a reader position of 120 becomes the new clip's frame.
            const int32_t k = s->reader.position;
            src_aviplay_select_clip(ctx, i);
            if (prev)
                s->base_frame = s->frame = k;
            break;
        }
    } else if (!strcmp(word, "dir_forward")) {
        s->direction = 0;
    } else if (!strcmp(word, "dir_backward")) {
        s->direction = 1;
    } else if (!strcmp(word, "loop")) {
        if (c)
            c->loop = 1;
    } else if (!strcmp(word, "noloop")) {
        if (c)
            c->loop = 0;
    } else if (!strcmp(word, "pingpong")) {
        if (c)
            c->pingpong = 1;
    } else if (!strcmp(word, "rand_frame")) {
        s->rand_frame = 1;
    } else if (!strcmp(word, "rand_seek")) {
        if (c) {
            int32_t lo, hi;
            aviplay_loop_range(s, c, &lo, &hi);
            const int64_t span = (int64_t)hi - lo + 1;
            // Both ends can be drawn: lo 10 and hi 19 give a span of 10, a remainder of 0 to 9 and
            // so a frame of 10 to 19. A span of 1 or less gives lo and avoids a remainder by zero.
            // The 64-bit span keeps hi - lo + 1 from overflowing.
            s->base_frame = s->frame = span > 1 ? src_clamp32(lo + crt_rand() % span) : lo;
            s->base_time = engine_time_ms;
        }
    } else if (!strcmp(word, "mouse_pos")) {
        s->mouse_pos = 1;
    } else if (!strcmp(word, "load")) {
        // A full clip table ignores the line.
        if (aviplay_clip_count < AVIPLAY_MAX_CLIPS)
            src_aviplay_parse_clip_line(value, nullptr, AVIPLAY_BANK_KEYS);
    }
}

// Cases leave by break, not return, because the report and the solo request after the switch must
// follow unknown commands too. The instance may be null: tick, input, save and load_line are
// guarded here, while the render makes its own check.
void src_aviplay_proc(uint8_t cmd, module_ctx* ctx)
{
    aviplay_state* s = src_instance<aviplay_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        src_aviplay_init(ctx);
        break;
    case MOD_CMD_RESET:
        defaults();
        break;
    case MOD_CMD_TICK:
        if (s && s->clip != -1)
            src_aviplay_step(ctx);
        break;
    case MOD_CMD_INPUT:
        if (s)
            src_aviplay_input(ctx);
        break;
    case MOD_CMD_RENDER:
        src_aviplay_render(ctx);
        break;
    case MOD_CMD_SAVE:
        if (s)
            save(s, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (s)
            load_line(ctx, s, ctx->line);
        break;
    case MOD_CMD_RELEASE:
        src_aviplay_release_clip(ctx);
        break;
    case MOD_CMD_PLACED:
    case MOD_CMD_STATE_PASTED:
        src_aviplay_placed(ctx);
        break;
    case MOD_CMD_SHUTDOWN:
        avi_reader_lib_exit();
        break;
    case MOD_CMD_BUILD_GUI:
        src_aviplay_build_panels(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, aviplay_block);
    ctx->solo_request = aviplay_block.mark_request;
}
