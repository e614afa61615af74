/*
 * Loads a list of stroke videos and plays the one a state block selects. The init command fills
 * geoplay_videos; after that the code refers to videos by their number in that table. A tick turns
 * elapsed time into a position and then a frame number, which the render uses to pick an indexed
 * frame and draw it as strokes or blocks. Whole positions are also kept per video and slot in
 * geoplay_positions, so that choosing a video can resume it. The list must be loaded first: until
 * then geoplay_count is 0 and each video number counts as missing.
 */
#include "sources/video/vecvideo/src_geoplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "platform/plat_path.h"
#include "r3d/r3d_tri_blend_color.h"
#include "r3d/r3d_tri_flat.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_panel.h"

static int32_t read_pack(const char* name, uint8_t** out)
{
    return dpack_read_file(name, out, 0);
}

geoplay_read_fn geoplay_read = read_pack;
geoplay_state geoplay_block;
int32_t geoplay_count;
geoplay_video geoplay_videos[GEOPLAY_VIDEOS];
int32_t geoplay_positions[GEOPLAY_VIDEOS][MOD_SLOTS];

#define GEOPLAY_FOLDER "geoplay\\"

// The text cut to fit the field of size bytes (the end mark included).
static void cut_copy(char* dst, size_t size, const char* src)
{
    // size must be at least 1, because size - 1 is unsigned and would wrap at 0. With a field of
    // 33 bytes, a name of 40 characters keeps its first 32.
    size_t n = strlen(src);
    n = n < size - 1 ? n : size - 1;
    memcpy(dst, src, n);
    dst[n] = 0;
}

void geoplay_forget()
{
    // Entries that were never loaded may pass through here too, since free accepts null. Size -1
    // with 0 frames marks an entry as having nothing to play.
    for (geoplay_video& v : geoplay_videos) {
        free(v.bytes);
        v.bytes = nullptr;
        v.size = -1;
        v.name[0] = 0;
        v.frames = 0;
    }
    geoplay_count = 0;
    memset(geoplay_positions, 0, sizeof geoplay_positions);
}

// One listed video: its name kept (cut to the field), its file read and
// indexed; a name leaving the folder is not read.
static void load_video(geoplay_video* v, const char* line)
{
    cut_copy(v->name, sizeof v->name, line);
    // Room for the folder, the longest cut name and the end mark, so snprintf never shortens the
    // path.
    char path[sizeof GEOPLAY_FOLDER + GEOPLAY_NAME_LEN];
    snprintf(path, sizeof path, GEOPLAY_FOLDER "%s", v->name);
    // The check comes after the cut, so the name tested is exactly the name opened.
    v->size = plat_path_is_confined(v->name) ? geoplay_read(path, &v->bytes) : -1;
    // The entry keeps its name and its place with 0 frames: it is drawn black, and the numbers of
    // later videos do not shift.
    if (v->size < 0) {
        free(v->bytes);
        v->bytes = nullptr;
        v->frames = 0;
        log_printf("error loading vector video %s", path);
        return;
    }
    v->frames = vec_stroke_index_frames(v->bytes, v->size, v->index);
}

int32_t src_geoplay_load_list()
{
    geoplay_forget();
    char list[160];
    const char* name = confman_has("geoplay_list") ? confman_get("geoplay_list") : nullptr;
    snprintf(list, sizeof list, GEOPLAY_FOLDER "%s", name ? name : "list.txt");
    uint8_t* text = nullptr;
    // Only a configured name needs the folder check; the built-in list.txt is read directly. A
    // rejected name takes the same path as a failed read.
    const int32_t length = name && !plat_path_is_confined(name) ? -1 : geoplay_read(list, &text);
    if (length < 0) {
        free(text);
        log_printf("geoplay error access %s", list);
    } else {
        char line[GEOPLAY_LINE_LEN + 1];
        int32_t offset = 0;
        // The count is tested before a line is read, so a full table ends the loop and further
        // list lines are ignored.
        while (geoplay_count < GEOPLAY_VIDEOS &&
               file_read_line_mem((const char*)text, &length, &offset, line, (int32_t)sizeof line, 1)) {
            if (!line[0] || line[0] == '#' || line[0] == ';')
                continue;
            load_video(&geoplay_videos[geoplay_count], line);
            // Counts listed videos, not playable ones: an unreadable file still adds one.
            geoplay_count++;
        }
        free(text);
    }
    if (geoplay_count == 0)
        log_msg("geoplay no vids loaded");
    return geoplay_count;
}

static const geoplay_video* video_at(int32_t video)
{
    return video >= 0 && video < geoplay_count ? &geoplay_videos[video] : nullptr;
}

static int32_t frames_of(int32_t video)
{
    const geoplay_video* v = video_at(video);
    return v ? v->frames : 0;
}

// The frame a position shows: forward over 0..n-1, then back down to 0.
static int32_t frame_at(float position, int32_t n)
{
    if (n <= 0)
        return 0;
    // With n = 5 the period is 9: position 4.5 shows frame 4, 5.5 gives 9 - 5.5 = 3.5 and shows 3,
    // and 8.5 shows 0. The clamp below covers positions outside the period.
    const int32_t f = position < (float)n ? (int32_t)position : (int32_t)((float)(2 * n - 1) - position);
    return f < 0 ? 0 : f >= n ? n - 1 : f;
}

static bool slot_ok(int32_t slot)
{
    return slot >= 0 && slot < MOD_SLOTS;
}

void src_geoplay_tick(geoplay_state* st, int32_t slot, int32_t elapsed)
{
    const int32_t n = frames_of(st->video);
    if (n <= 0) {
        st->position = 0.0f;
        st->frame = 0;
        return;
    }
    // One pass up and back takes 2n - 1 positions, not 2n; a video of one frame has period 1 and
    // stays on frame 0.
    const float period = (float)(2 * n - 1);
    // elapsed is in milliseconds, and 25 of them make one position.
    float pos = st->position + (float)elapsed / 25.0f;
    // Whole periods off; a position from elsewhere that is far out (or not a
    // number) is brought back without looping on it.
    for (int32_t k = 0; k < 4 && pos >= period; k++)
        pos -= period;
    if (pos >= period)
        pos = std::fmod(pos, period);
    // Written as a negated comparison so that not-a-number, which fails every ordering test, also
    // lands on 0.
    if (!(pos >= 0.0f) || pos >= period)
        pos = 0.0f;
    st->position = pos;
    // st->video is a valid index here, because frames_of gives 0 for any other number and the tick
    // has already returned. The fraction is dropped, so a resumed video may start slightly earlier
    // than it stopped.
    if (slot_ok(slot))
        geoplay_positions[st->video][slot] = (int32_t)pos;
    st->frame = frame_at(pos, n);
}

// Video number video chosen in the slot: from its first frame, or where the
// slot left it unless restart is set.
static void choose(geoplay_state* st, int32_t slot, int32_t video)
{
    st->video = video;
    st->frame = 0;
    st->position = 0.0f;
    // The zeroed frame and position above stand when resuming is off, or when the slot or video
    // number would index outside geoplay_positions.
    if (st->restart || !slot_ok(slot) || !video_at(video))
        return;
    st->position = (float)geoplay_positions[video][slot];
    st->frame = frame_at(st->position, frames_of(video));
}

// ---- the render ----------------------------------------------------------

static int32_t scale(uint8_t b, int32_t size)
{
    // Byte 255 maps to size itself, one past the last pixel: for a width of 640, 128 gives 321 and
    // 255 gives 640. The 64-bit product keeps large sizes from overflowing.
    return (int32_t)((int64_t)b * size / 255);
}

// An anti-aliased line's work: its longer extent.
static int64_t line_work(const int32_t* a, const int32_t* b)
{
    // Widened before subtracting so that distant ends cannot overflow. The + 1 makes a line of
    // zero length still cost one step.
    const int64_t dx = (int64_t)b[0] - a[0], dy = (int64_t)b[1] - a[1];
    const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    return ((ax > ay ? ax : ay) + 1) * VEC_LINE_WORK;
}

static void fill_tri(uint32_t* frame, int32_t slot, const int32_t* a, const int32_t* b, const int32_t* c,
                     const uint8_t* rgb, int32_t alfa)
{
    model3d_vertex corners[3];
    model3d_face tri;
    const int32_t* p[3] = {a, b, c};
    for (int32_t k = 0; k < 3; k++) {
        corners[k].sx = p[k][0];
        corners[k].sy = p[k][1];
        tri.v[k] = &corners[k];
    }
    // Full opacity takes the plain fill; alfa reaches only the blending one.
    if (alfa >= 255)
        r3d_tri_flat(frame, slot, &tri, rgb);
    else
        r3d_tri_blend_color(frame, slot, &tri, rgb, alfa);
}

static int64_t draw_strokes(const geoplay_state* st, uint32_t* frame, int32_t slot, const vec_stroke_frame_ref& ref,
                            int64_t work_max)
{
    const int32_t w = frame_width, h = frame_height;
    // Also the divisor of the stroke counter below, so it must not be 0.
    const int32_t freq = st->fill_freq < 1 ? 1 : st->fill_freq;
    const int32_t alfa = st->fill_alfa < 1 ? 1 : st->fill_alfa > 255 ? 255 : st->fill_alfa;
    const uint8_t* p = ref.start;
    const uint8_t* end = ref.start + ref.bytes;
    // A stroke is filled while counter is 0. Starting from 1, a fill_freq of 32 fills the 31st
    // stroke, then the 63rd; a fill_freq of 1 fills each one. With fill off the counter stays at 1
    // and nothing is filled.
    int32_t counter = 1;
    bool have = false;   // a current segment
    int32_t from[2] = {0, 0}, to[2] = {0, 0};
    uint8_t rgb[3] = {0, 0, 0}, opacity = 255;
    int64_t work = 0;
    while (end - p >= (ptrdiff_t)sizeof(vec_stroke_point)) {
        int64_t cost = VEC_ELEMENT_WORK;
        bool filled = false;
        int32_t tri[3][2] = {};
        // Two mark bytes open the longer start record, which carries a whole segment, colour and
        // opacity; any other pair is a point extending the current stroke. A start record cut
        // short by the frame's end stops the drawing.
        if (p[0] == VEC_MARK && p[1] == VEC_MARK) {
            if (end - p < (ptrdiff_t)sizeof(vec_stroke_start))
                break;
            const vec_stroke_start* s = (const vec_stroke_start*)p;
            p += sizeof(vec_stroke_start);
            from[0] = scale(s->x1, w);
            from[1] = scale(s->y1, h);
            to[0] = scale(s->x2, w);
            to[1] = scale(s->y2, h);
            rgb[0] = s->red;
            rgb[1] = s->green;
            rgb[2] = s->blue;
            opacity = s->opacity;
            have = true;
            if (st->fill)
                counter = (counter + 1) % freq;
        } else {
            const int32_t next[2] = {scale(p[0], w), scale(p[1], h)};
            p += sizeof(vec_stroke_point);
            if (!have) {
                // A frame opening with a point: it only gives the point.
                if (work + cost > work_max)
                    break;
                work += cost;
                to[0] = next[0];
                to[1] = next[1];
                have = true;
                continue;
            }
            // The triangle joins the last segment to the new point. It is copied before from and
            // to move on, since those then describe the new segment, and successive points build
            // up the band.
            if (counter == 0) {
                filled = true;
                const int32_t xs[3] = {from[0], to[0], next[0]}, ys[3] = {from[1], to[1], next[1]};
                for (int32_t k = 0; k < 3; k++) {
                    tri[k][0] = xs[k];
                    tri[k][1] = ys[k];
                }
                cost += vec_box_work(xs, ys, 3, w, h);
            }
            from[0] = to[0];
            from[1] = to[1];
            to[0] = next[0];
            to[1] = next[1];
        }
        cost += line_work(from, to);
        // Fill and line are charged together before either is drawn, so an element appears whole
        // or not at all. The first one over the allowance ends the frame.
        if (work + cost > work_max)
            break;
        work += cost;
        // The fill goes first so that the line stays visible on top of it.
        if (filled)
            fill_tri(frame, slot, tri[0], tri[1], tri[2], rgb, alfa);
        gfx_line_aa(frame, from[0], from[1], to[0], to[1], rgb, opacity, 0);
    }
    return work;
}

static void draw_blocks(uint32_t* frame, const vec_stroke_frame_ref& ref)
{
    // The two bytes just before the thumbnail hold its width and height.
    if (ref.thumb[-2] != VEC_THUMB_W || ref.thumb[-1] != VEC_THUMB_H)
        return;
    const int32_t w1 = frame_width - 1, h1 = frame_height - 1;
    // Each edge is computed from the full extent, so rounding does not add up and neighbours share
    // an edge. For a width of 640, blocks run 0 to 21, 21 to 42, and the last 617 to 639.
    for (int32_t r = 0; r < VEC_THUMB_H; r++)
        for (int32_t c = 0; c < VEC_THUMB_W; c++)
            gfx_fill_rect(frame, c * w1 / VEC_THUMB_W, r * h1 / VEC_THUMB_H, (c + 1) * w1 / VEC_THUMB_W,
                          (r + 1) * h1 / VEC_THUMB_H, ref.thumb + 3 * (r * VEC_THUMB_W + c));
}

int64_t src_geoplay_render(const geoplay_state* st, uint32_t* frame, int32_t slot, int64_t work_max)
{
    gfx_clear(frame);
    const geoplay_video* v = video_at(st->video);
    if (!v || v->frames <= 0)
        return 0;
    // The state can hold a frame number from another video, so it is held to this video's range
    // before indexing.
    const int32_t f = st->frame < 0 ? 0 : st->frame >= v->frames ? v->frames - 1 : st->frame;
    const vec_stroke_frame_ref& ref = v->index[f];
    if (work_max < 0)
        work_max = vec_work_max(frame_width, frame_height);
    if (st->disp_type)
        return draw_strokes(st, frame, slot, ref, work_max);
    draw_blocks(frame, ref);
    return 0;
}

// ---- lines, keys, panel --------------------------------------------------

#define S geoplay_state
// The keys of the SRC_CUSTOM rows must match the strings compared in src_geoplay_load_line, which
// gives them their effect.
static const src_line line_rows[] = {
    SRC_CUSTOM("vid_file", 0),
    SRC_CUSTOM("vid", SRC_LINE_LOAD_ONLY),
    SRC_U8(S, "disp_type", disp_type, SRC_LO, SRC_HI),
    SRC_U8(S, "fill", fill, SRC_LO, SRC_HI),
    SRC_I32(S, "fill_freq", fill_freq, 1, GEOPLAY_FILL_FREQ_MAX),
    SRC_I32(S, "fill_alfa", fill_alfa, 1, 255),
    SRC_CUSTOM("restart", 0),
};
#undef S
const src_line_table geoplay_lines = {line_rows, (int32_t)(sizeof line_rows / sizeof line_rows[0]), nullptr};

void src_geoplay_load_line(geoplay_state* st, int32_t slot, const char* line)
{
    const src_line* row = src_lines_load(&geoplay_lines, st, line);
    if (!row || row->type != SRC_LINE_CUSTOM)
        return;
    char value[GEOPLAY_NAME_LEN];
    parse_field1(line, value, sizeof value);
    if (strcmp(row->key, "vid_file") == 0) {
        // A name not in the list leaves video 0 selected. If a name is listed twice, the first
        // entry wins.
        st->video = 0;
        for (int32_t i = 0; i < geoplay_count; i++)
            if (strcmp(geoplay_videos[i].name, value) == 0) {
                choose(st, slot, i);
                break;
            }
    } else if (strcmp(row->key, "vid") == 0) {
        // With an empty list the upper bound would be -1, so the line is ignored.
        if (geoplay_count > 0)
            choose(st, slot, parse_int_clamped(value, 0, geoplay_count - 1));
    } else if (strcmp(row->key, "restart") == 0) {
        // The line's presence is enough; its value is not looked at. It also undoes a position
        // that an earlier vid_file line resumed, which is why save writes it last.
        st->frame = 0;
        st->position = 0.0f;
        st->restart = 1;
    }
}

static void save(const geoplay_state* st, line_writer writer)
{
    if (!writer)
        return;
    const geoplay_video* v = video_at(st->video);
    char line[GEOPLAY_NAME_LEN + 16];
    snprintf(line, sizeof line, "vid_file,%s", v ? v->name : "");
    writer(line);
    src_lines_save(&geoplay_lines, st, writer);
    if (st->restart)
        writer("restart");
}

static void input(geoplay_state* st, int32_t slot, uint8_t key)
{
    switch (key) {
    case '1':
        st->disp_type = 0;
        break;
    case '2':
        st->disp_type = 1;
        break;
    case 'Q':
        // Q steps back and W forward, both wrapping: with 3 videos, Q on 0 goes to 2 and W on 2
        // goes to 0. A number outside the list is also brought back to an end.
        if (geoplay_count > 0)
            choose(st, slot, st->video <= 0 || st->video >= geoplay_count ? geoplay_count - 1 : st->video - 1);
        break;
    case 'W':
        if (geoplay_count > 0)
            choose(st, slot, st->video < 0 || st->video >= geoplay_count - 1 ? 0 : st->video + 1);
        break;
    default:
        break;
    }
}

static char panel_text[GEOPLAY_PANEL_TEXT + 1];
// Differs from the starting video number, so the first call builds the text; later calls rebuild
// it only when the selected number changes.
static int32_t panel_video = -2;

const char* src_geoplay_panel_text(void*, uint8_t*)
{
    const int32_t video = geoplay_block.video;
    if (video != panel_video) {
        const geoplay_video* v = video_at(video);
        cut_copy(panel_text, sizeof panel_text, v ? v->name : "");
        panel_video = video;
    }
    return panel_text;
}

// The panel controls point straight into geoplay_block, so an edit takes effect without passing
// through the line loader.
#define B geoplay_block
static gui_text_fn name_text = {{}, src_geoplay_panel_text, nullptr, nullptr, "", 0};
static gui_toggle fill_toggle = SRC_TOGGLE("fill", &B.fill);
static gui_number freq_number = SRC_NUMBER(" freq", 1, 99, &B.fill_freq);
static gui_number alfa_number = SRC_NUMBER(" alfa", 1, 255, &B.fill_alfa);
static gui_toggle restart_toggle = SRC_TOGGLE("restart", &B.restart);
#undef B
static const src_panel_element elements[] = {
    {1, 1, &name_text, GUI_KIND_TEXT_FN},     {1, 3, &fill_toggle, GUI_KIND_TOGGLE},
    {10, 3, &freq_number, GUI_KIND_NUMBER},   {20, 3, &alfa_number, GUI_KIND_NUMBER},
    {1, 5, &restart_toggle, GUI_KIND_TOGGLE},
};
static src_panel geoplay_panel;

static void defaults()
{
    // Fields not set below become zero: video 0, shown as thumbnail blocks, with restart off.
    geoplay_block = geoplay_state{};
    geoplay_block.fill = 1;
    geoplay_block.fill_freq = 32;
    geoplay_block.fill_alfa = 255;
}

void src_geoplay_proc(uint8_t cmd, module_ctx* ctx)
{
    // May be null, so each case that uses the instance tests it first.
    geoplay_state* st = src_instance<geoplay_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        // Fails only when no video is listed; a list of unreadable files still starts and shows
        // black.
        if (src_geoplay_load_list() == 0)
            ctx->init_failed = 1;
        break;
    case MOD_CMD_RESET:
        defaults();
        break;
    case MOD_CMD_TICK:
        if (st)
            src_geoplay_tick(st, ctx->slot, ctx->arg);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx->slot, src_key_down(ctx));
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            src_geoplay_render(st, *ctx->target, ctx->slot);
        break;
    case MOD_CMD_SAVE:
        if (st)
            save(st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st && ctx->line)
            src_geoplay_load_line(st, ctx->slot, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&geoplay_panel, "GEOPLAY", nullptr, 0, elements,
                            (int32_t)(sizeof elements / sizeof elements[0]), ctx);
        break;
    default:
        break;
    }
    src_report(ctx, geoplay_block);
}
