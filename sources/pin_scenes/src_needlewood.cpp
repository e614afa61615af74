/*
 * Routes the module's commands for the pin scenes and keeps their state block. Init builds the
 * geometry the scenes share, and reset puts defaults into the block; tick, render and line loading
 * work on the instance and are skipped when there is none. A line goes through the line table
 * first, and only custom rows come back to be applied by hand, a "scene" row through the presets.
 */
#include "sources/pin_scenes/src_needlewood.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/parse.h"
#include "config/picture_load.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"
#include "sources/pin_scenes/nw_builders.h"
#include "sources/pin_scenes/nw_frame.h"

#define NW_PICTURE "demos\\needlewood\\test_2.tga"
#define NW_FOCAL 512.0f
// Ten times beyond what a "fade_time" line can give: without such a line the plane scene's fade
// waits some 2 hours 10 minutes.
#define NW_FADE_TIME 7777777
// The value of a "scene" line holds at most this much; longer text is cut.
#define NW_VALUE_LEN 128

// "scene" and "crash" are applied here.
static const src_line nw_lines[] = {
    SRC_CUSTOM("scene", 0),
    SRC_CUSTOM("crash", 0),
    SRC_I32(nw_state, "type", type, 0, 255),
    SRC_I32(nw_state, "fade_time", fade_time, 0, NW_FADE_TIME_MAX),
};
const src_line_table nw_line_table = {nw_lines, (int32_t)(sizeof nw_lines / sizeof nw_lines[0]), nullptr};

void nw_build_scenes()
{
    dpack_picture_release(&nw_picture);
    dpack_load_picture(NW_PICTURE, &nw_picture, -1, -1);
    // The order matters: nw_build_spread reseeds crt_rand, so later draws follow from its seed,
    // and nw_orient_faces keeps one sink and length per face for all scenes, so its last call
    // decides them.
    nw_build_disc(NW_SCENE_RIPPLE);
    nw_build_sphere(NW_SCENE_BURST);
    nw_build_spread(NW_SCENE_PLANE);
    nw_build_mask(NW_SCENE_SPECTRUM);
    nw_build_sphere(NW_SCENE_GROWTH);
}

// Fields a preset does not name keep their values, and scene_start is not touched. An unknown
// preset changes nothing, not even the scene.
void nw_apply_preset(nw_state* st, int32_t preset)
{
    switch (preset) {
    case 0:
        st->faces_on = 1;
        st->fill_style = 1;
        st->links_on = 1;
        st->cam_z = -2048.0f;
        st->rot_x = -1.0471976f;   // minus 60 degrees
        break;
    case 1:
        st->faces_on = 1;
        st->fill_style = 1;
        st->links_on = 1;
        st->cam_y = -30000.0f;
        st->cam_z = -14500.0f;
        st->speed = 8.0f;
        break;
    case 2:
        st->faces_on = 0;
        st->links_on = 0;
        st->cam_z = -520.0f;
        st->type = 0;
        break;
    case 3:
        st->faces_on = 0;
        st->fill_style = 2;
        st->links_on = 0;
        st->cam_z = -1024.0f;
        break;
    case 4:
        st->faces_on = 1;
        st->fill_style = 0;
        st->cam_y = 0.0f;
        st->cam_z = -14000.0f;
        st->speed = 8.0f;
        st->overlay_frames = 0;
        break;
    default:
        return;
    }
    st->scene = preset;
    st->mesh_on = 0;
}

void nw_load_line(nw_state* st, const char* line)
{
    const src_line* row = src_lines_load(&nw_line_table, st, line);
    if (!row || row->type != SRC_LINE_CUSTOM)
        return;
    if (strcmp(row->key, "crash") == 0) {
        st->crash_on = 1;
        st->crash_start = engine_time_ms;
        return;
    }
    // Every custom row but "crash" ends up here as a scene number, so a new one needs its own
    // branch above.
    char value[NW_VALUE_LEN];
    parse_field1(line, value, sizeof value);
    nw_apply_preset(st, parse_int_clamped(value, 0, 255));
    // Knocked-out links come back, whatever the scene.
    for (nw_link& l : nw_links)
        l.hit = 0;
}

void src_needlewood_proc(uint8_t cmd, module_ctx* ctx)
{
    nw_state* st = src_instance<nw_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        nw_build_scenes();
        break;
    case MOD_CMD_RESET:
        // Works on nw_block directly, so it needs no instance; camera, angles, speed and switches
        // start at zero until a preset sets them.
        memset(&nw_block, 0, sizeof nw_block);
        nw_block.scene = NW_SCENE_BURST;
        nw_block.scene_start = engine_time_ms;
        nw_block.focal = NW_FOCAL;
        nw_block.fade_time = NW_FADE_TIME;
        break;
    case MOD_CMD_TICK:
        if (st)
            nw_tick(st, ctx->arg);
        break;
    case MOD_CMD_RENDER:
        if (st)
            nw_render(ctx);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st && ctx->line)
            nw_load_line(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&nw_panel, "BLACK", nullptr, 0, nullptr, 0, ctx);
        break;
    default:
        // No input, no saved lines, nothing to free.
        break;
    }
    // Reached after every command, unknown ones included.
    src_report(ctx, nw_block);
}
