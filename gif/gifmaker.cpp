// The gifmaker tool's commands: defaults, selection upkeep, mouse selection,
// and the render that erases, grabs, saves and draws the tool's view.
#include "gif/gifmaker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/confman.h"
#include "config/file_ops.h"
#include "gfx/gfx_fill.h"
#include "gif/gif_rec.h"
#include "platform/plat_path.h"

gifmaker_state gifmaker_block;

#define FIXED_SIZE_DEFAULT 512
#define SNAP_FPS_MAX 100
#define LOOP_ENDLESS 65535

// The state the commands work on: the slot's instance, or the static block
// when the host gives none.
static gifmaker_state* state_of(module_ctx* ctx)
{
    return ctx->instance ? (gifmaker_state*)ctx->instance : &gifmaker_block;
}

static int32_t snap_fps_of(const gifmaker_state* st)
{
    return std::clamp(st->snap_fps, 1, SNAP_FPS_MAX);
}

static void gifmaker_reset()
{
    gifmaker_state& st = gifmaker_block;
    int32_t w = frame_width, h = frame_height;
    st = gifmaker_state{};
    st.ex = w - 1;
    st.ey = h - 1;
    st.snap_fps = 25;
    st.frame_delay = 25;
    st.snap_delay = 1;
    st.fix_dim = confman_has("gifmaker_fixdim") ? 1 : 0;
    st.fix_wid = engine_clamp(confman_has("gifmaker_wid") ? confman_get_int("gifmaker_wid") : FIXED_SIZE_DEFAULT, 0,
                              w - 1);
    st.fix_hei = engine_clamp(confman_has("gifmaker_hei") ? confman_get_int("gifmaker_hei") : FIXED_SIZE_DEFAULT, 0,
                              h - 1);
    if (st.fix_dim) {
        st.sx = (w - st.fix_wid) / 2;
        st.sy = (h - st.fix_hei) / 2;
    }
    st.endless = 1;
    st.repeat = 1;
    st.last_snap_ms = engine_time_ms;
}

// A fixed-size selection keeps its size, moved back to 0 when it does not fit
// right of (below) its start; a free one shows its size in fix_wid/fix_hei.
static void gifmaker_tick(gifmaker_state* st)
{
    int32_t w = frame_width, h = frame_height;
    if (st->fix_dim) {
        st->ex = (int32_t)std::min<int64_t>((int64_t)st->sx + st->fix_wid - 1, w - 1);
        if ((int64_t)st->fix_wid > (int64_t)st->ex - st->sx + 1) {
            st->sx = 0;
            st->ex = st->fix_wid - 1;
        }
        st->ey = (int32_t)std::min<int64_t>((int64_t)st->sy + st->fix_hei - 1, h - 1);
        if ((int64_t)st->fix_hei > (int64_t)st->ey - st->sy + 1) {
            st->sy = 0;
            st->ey = st->fix_hei - 1;
        }
    } else {
        st->fix_wid = (int32_t)((int64_t)st->ex - st->sx + 1);
        st->fix_hei = (int32_t)((int64_t)st->ey - st->sy + 1);
    }
}

static void gifmaker_input(gifmaker_state* st, const mod_env* env)
{
    if (!env || env->kind != MOD_EVENT_POINTER)
        return;
    if (env->left) {
        if (!st->dragging) {
            st->sx = env->x;
            st->sy = env->y;
        }
        st->ex = env->x;
        st->ey = env->y;
        st->dragging = 1;
    } else {
        st->dragging = 0;
    }
}

static int32_t loop_count_of(const gifmaker_state* st)
{
    if (!st->repeat)
        return 0;
    return st->endless ? LOOP_ENDLESS : st->repeat_count;
}

// Fixes the recording's rectangle from the selection, corners included and
// whichever is which, cut to the frame, and starts the recording. 0 when
// nothing of the selection lies on the frame or the recording cannot start.
static int start_recording(gifmaker_state* st)
{
    int64_t left = std::min(st->sx, st->ex), top = std::min(st->sy, st->ey);
    int64_t right = std::max(st->sx, st->ex), bottom = std::max(st->sy, st->ey);
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, frame_width - 1);
    bottom = std::min<int64_t>(bottom, frame_height - 1);
    if (right < left || bottom < top)
        return 0;
    st->grab_left = (int32_t)left;
    st->grab_top = (int32_t)top;
    st->grab_width = (int32_t)(right - left + 1);
    st->grab_height = (int32_t)(bottom - top + 1);
    return gif_rec_start(st->grab_width, st->grab_height, loop_count_of(st)) != nullptr;
}

// The recording's rectangle lies on the frame and has the recording's size.
static bool grab_fits(const gifmaker_state* st)
{
    return st->grab_left >= 0 && st->grab_top >= 0 && st->grab_width == gif_rec.width &&
           st->grab_height == gif_rec.height && (int64_t)st->grab_left + st->grab_width <= frame_width &&
           (int64_t)st->grab_top + st->grab_height <= frame_height;
}

void gifmaker_grab(int32_t slot, const uint32_t* frame, gifmaker_state* st)
{
    st->last_snap_ms = engine_time_ms;
    st->grab_request = 0;
    if (!frame || slot < 0 || slot >= FX_FRAME_COUNT || !fx_frames[slot])
        return;
    // A recording starts with the first frame (also when the frame count was
    // set back to 0, or no recording is left).
    if ((st->frames == 0 || !gif_rec.recording) && !start_recording(st))
        return;
    if (!grab_fits(st))
        return;
    uint32_t* packed = fx_frames[slot];
    size_t gw = (size_t)st->grab_width;
    for (int32_t i = 0; i < st->grab_height; i++)
        memcpy(packed + (size_t)i * gw, frame + (size_t)(st->grab_top + i) * frame_width + st->grab_left,
               gw * sizeof(uint32_t));
    int32_t delay = st->snap_delay ? 100 / snap_fps_of(st) : st->frame_delay;
    if (gif_rec_add_frame(packed, delay))
        st->frames++;
}

// "snap\zelv-<date>-<time>.gif", or the same in the folder "snap_dir" names;
// the folder is made when missing. A failed save keeps the recording.
static void gifmaker_save()
{
    char stamp[16];
    engine_timestamp_text(stamp, sizeof stamp);
    char name[PLAT_PATH_MAX];
    int n = confman_has("snap_dir") ? snprintf(name, sizeof name, "%s\\zelv-%s.gif", confman_get("snap_dir"), stamp)
                                    : snprintf(name, sizeof name, "snap\\zelv-%s.gif", stamp);
    char path[PLAT_PATH_MAX];
    if (n < 0 || (size_t)n >= sizeof name || plat_path_resolve_data(name, path, sizeof path) != 0) {
        log_msg("gifmaker: cannot save to %s", name);
        return;
    }
    if (!gif_rec.recording) {
        log_msg("gifmaker: nothing recorded, %s not saved", path);
        return;
    }
    file_make_folders(path);
    if (!gif_rec_write(path))
        log_msg("gifmaker: error saving %s", path);
}

// The latest output frame with the selection, its shadow and the two corner
// squares drawn over it.
static void gifmaker_view(const gifmaker_state* st, uint32_t* out)
{
    if (!out)
        return;
    if (cur_frame && cur_frame != out)
        memcpy(out, cur_frame, engine_frame_pixels() * sizeof(uint32_t));
    static const uint8_t black[3] = {0, 0, 0};
    static const uint8_t amber[3] = {255, 192, 0};
    int32_t sx = st->sx, sy = st->sy, ex = st->ex, ey = st->ey;
    gfx_rect_aa(out, sx - 1, sy - 1, ex + 1, ey + 1, black, 128);
    gfx_rect_aa(out, sx, sy, ex, ey, amber, 200);
    gfx_rect(out, sx - 1, sy - 1, sx + 1, sy + 1, amber);
    gfx_rect(out, ex - 1, ey - 1, ex + 1, ey + 1, amber);
}

static void gifmaker_render(module_ctx* ctx, gifmaker_state* st)
{
    bool grabbed = false;
    if (st->erase_request) {
        gif_rec_free();
        st->frames = 0;
        st->grab_request = st->save_request = st->erase_request = 0;
    } else if (st->grab_request) {
        gifmaker_grab(ctx->slot, cur_frame, st);
        grabbed = true;
    }
    if (!grabbed && st->auto_snap &&
        (int64_t)engine_time_ms - st->last_snap_ms >= 1000 / snap_fps_of(st))
        gifmaker_grab(ctx->slot, cur_frame, st);
    if (st->save_request) {
        gifmaker_save();
        st->save_request = 0;
    }
    gifmaker_view(st, ctx->target ? *ctx->target : nullptr);
}

void gifmaker_button(int32_t index)
{
    if (index == 0 || index == 3)
        gifmaker_block.erase_request = 1;
    else if (index == 1)
        gifmaker_block.grab_request = 1;
    else if (index == 2)
        gifmaker_block.save_request = 1;
}

void tool_gifmaker_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        gif_rec_fixed_palette();
        break;
    case MOD_CMD_RESET:
        gifmaker_reset();
        break;
    case MOD_CMD_TICK:
        gifmaker_tick(state_of(ctx));
        break;
    case MOD_CMD_INPUT:
        gifmaker_input(state_of(ctx), ctx->env);
        break;
    case MOD_CMD_RENDER:
        gifmaker_render(ctx, state_of(ctx));
        break;
    case MOD_CMD_BUILD_GUI:
        gifmaker_build_panels(ctx);
        break;
    default:
        break;
    }
    ctx->state_block = &gifmaker_block;
    ctx->state_size = (int32_t)sizeof gifmaker_block;
}
