/*
 * Turns the configuration into the engine's global settings and starts the subsystems. engine_init
 * first clears the settings, then works out display roles and output geometry, starts the
 * subsystems, and finally loads the output mask and fills in the remaining values. Helpers read
 * frame_width and frame_height for defaults and limits, so the render size must be set before
 * engine_init is called. Absent keys get their defaults here, so later code can read the globals
 * without consulting the configuration.
 */
#include "app/engine_init.h"

#include <unistd.h>

#include <cstring>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/log.h"
#include "app/parse.h"
#include "config/confman.h"
#include "config/picture_load.h"
#include "control/midi_mapper.h"
#include "control/osc.h"
#include "gfx/font_ttf.h"
#include "gfx/gfxlib.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"
#include "mixer/preset.h"
#include "modules/compositor.h"
#include "modules/mod_input.h"
#include "modules/osd.h"
#include "platform/plat_clock.h"
#include "records/rec_text.h"
#include "records/replay.h"
#include "records/timeline.h"

// The position in this list is the index that output_mode looks up, so reordering entries changes
// what a numeric setting selects. OUTPUT_MODE_COUNT has to match the number of entries.
const char engine_output_modes[] =
    "640x480|768x576|800x480|800x600|1024x576|1024x600|1024x768|1152x768|1152x864|1280x720|1280x768|1280x800|"
    "1280x864|1280x960|1280x1024|1366x768|1440x900|1440x960|1440x1050|1440x1080|1600x900|1600x1200|1680x1050|"
    "1920x1080|1920x1200|2560x1200|2560x1440|2560x1600|3840x2160";
#define OUTPUT_MODE_COUNT 29

// The settings block: every setting engine_init gives a value.
static void settings_clear()
{
    engine_cwd[0] = 0;
    display_primary_role = DISPLAY_ROLE_NONE;
    display_secondary_role = DISPLAY_ROLE_NONE;
    gui_shown = 0;
    gui_only = 0;
    gui_windowed.store(0);
    output_mode_width = output_mode_height = 0;
    output_mode_nostretch = output_mode_keep_aspect = 0;
    keep_aspect_left = keep_aspect_right = 0;
    scanline_start = scanline_end = 0;
    output_shift_x = output_shift_y = 0;
    interactive = norecord = app_switch_on = mac_keyb = 0;
    master_with_fx = master_last = master_with_fx_now = master_last_now = 0;
    gen_old = info_show = timeline_midi_start_play = 0;
    mmx = 0;
    fps25 = fps_nolimit = 0;
    fps_max = 0;
    fps_video = 0;
    engine_snap_period = 4;
    engine_snap_auto = 0;
    glgpu = 0;
    render_cores = 0;
    bpm = 0;
    bpm_sync = 0;
    beat_base_ms = beat_phase = 0;
}

// A key's number limited to [min, max], or the default when the key is absent.
static int32_t key_int(const char* key, int32_t min, int32_t max, int32_t value)
{
    return confman_has(key) ? confman_get_int_clamped(key, min, max) : value;
}

static int32_t display_role(const char* key)
{
    const char* v = confman_get(key);
    if (!strcmp(v, "<none>"))
        return DISPLAY_ROLE_NONE;
    if (!strcmp(v, "output"))
        return DISPLAY_ROLE_OUTPUT;
    if (!strcmp(v, "gui"))
        return DISPLAY_ROLE_GUI;
    return DISPLAY_ROLE_NONE;
}

void engine_display_roles()
{
    gui_shown = gui_only = 0;
    gui_windowed.store(0);
    display_primary_role = display_role("display_primary");
    display_secondary_role = display_role("display_secondary");
    // With no role on either display, the GUI goes to the primary and the output to the secondary.
    // Setting just one of the two keys does not trigger this default.
    if (display_primary_role == DISPLAY_ROLE_NONE && display_secondary_role == DISPLAY_ROLE_NONE) {
        display_primary_role = DISPLAY_ROLE_GUI;
        display_secondary_role = DISPLAY_ROLE_OUTPUT;
        gui_shown = 1;
    } else if (display_primary_role == DISPLAY_ROLE_GUI) {
        gui_shown = 1;
        // gui_only is set just for a GUI on the primary display with nothing on the secondary. A
        // GUI on the secondary alone leaves it 0.
        if (display_secondary_role == DISPLAY_ROLE_NONE)
            gui_only = 1;
    } else if (display_secondary_role == DISPLAY_ROLE_GUI) {
        gui_shown = 1;
    }
    // The window shows the GUI: the work that only feeds the GUI (previews,
    // thumbnails, the posteffects board) runs as for a GUI display.
    if (confman_has("gui_windowed")) {
        // Overrides the roles found above, while gui_only keeps the value they gave it.
        gui_windowed.store(1);
        gui_shown = 1;
        display_primary_role = DISPLAY_ROLE_GUI;
        display_secondary_role = DISPLAY_ROLE_NONE;
    }
}

static void output_mode()
{
    uint8_t index = 0xFF;
    // A missing key, a text the parser rejects or an index outside the list all lead to the
    // separate width and height keys.
    if (confman_has("output_mode") && parse_option_index(&index, confman_get("output_mode"), engine_output_modes) &&
        index < OUTPUT_MODE_COUNT) {
        char item[16];
        parse_field(engine_output_modes, item, sizeof item, index, '|', 1);
        output_mode_width = parse_field_int(item, 0, 'x');
        output_mode_height = parse_field_int(item, 1, 'x');
    } else {
        // The limits apply to configured numbers only; without a key the render size is taken as
        // it is, even outside them.
        output_mode_width = key_int("output_mode_width", 320, 2560, frame_width);
        output_mode_height = key_int("output_mode_height", 200, 1920, frame_height);
    }
    output_mode_nostretch = (uint8_t)confman_has("output_mode_nostretch");
    if (confman_has("output_mode_keep_aspect") && output_mode_height > 0) {
        output_mode_keep_aspect = 1;
        // Finds how many frame columns fit the output's aspect at full height and splits the rest
        // between both sides. A 1920x1080 frame on a 1024x768 output shows 1080 * 1024 / 768 =
        // 1440 columns, so left is 240 and right 1680. For an output wider than the frame's
        // aspect, left turns negative, which disp_output_writer clamps to 0.
        int64_t shown = (int64_t)frame_height * output_mode_width / output_mode_height;
        keep_aspect_left = (int32_t)((frame_width - shown) >> 1);
        keep_aspect_right = frame_width - keep_aspect_left;
    }
    scanline_start = key_int("output_scanline_start", 0, frame_height - 1, 0);
    scanline_end = key_int("output_scanline_end", 0, frame_height - 1, frame_height - 1);
    // A reversed range keeps its end and starts from the top: start 500 with end 100 becomes rows
    // 0 to 100.
    if (scanline_end < scanline_start)
        scanline_start = 0;
}

// The subsystems every module relies on, a short pause after each group.
static void subsystems_init()
{
    gfxlib_init();
    plat_sleep_ms(1);
    font_ttf_init();
    plat_sleep_ms(1);
    fader_init();
    plat_sleep_ms(1);
    mixer_init();
    mixer_reset();
    compositor_init();
    plat_sleep_ms(1);
    midi_mapper_init();
    osc_start();
    plat_sleep_ms(1);
    preset_clear_all();
    plat_sleep_ms(1);
    timeline_load();
    plat_sleep_ms(1);
}

static void output_shader_load()
{
    // A mask of an earlier start is given back, with or without a new one.
    picture* p = &output_shader;
    dpack_picture_free(p);
    if (!confman_has("output_shader"))
        return;
    // The mask is kept only if it loaded, has pixels, is 32-bit and matches the render size
    // exactly. Everything else is logged and freed, and the engine goes on without a mask.
    if (dpack_load_picture(confman_get("output_shader"), p, -1, -1) == 0 && p->pixels && p->kind == PIC_32BIT &&
        p->width == frame_width && p->height == frame_height)
        return;
    log_msg("! output_shader in wrong format, needed in RGB and render resolution (%dx%d)!", frame_width,
            frame_height);
    dpack_picture_free(p);
}

static void input_reset()
{
    memset(&mod_input, 0, sizeof mod_input);
    // The pointer starts in the middle of the frame, for the main position and for each view
    // alike: 960, 540 at 1920x1080.
    int32_t cx = frame_width >> 1, cy = frame_height >> 1;
    mod_input.x = cx;
    mod_input.y = cy;
    for (int i = 0; i < MOD_VIEWS; i++) {
        mod_input.view_x[i] = cx;
        mod_input.view_y[i] = cy;
    }
}

static uint8_t render_core_choice()
{
    // "auto" is passed on as 255, and with neither key the choice is 4. render_cores wins over
    // render_mth when both are set.
    if (confman_equals("render_cores", "auto"))
        return 255;
    if (!confman_has("render_cores") && !confman_has("render_mth"))
        return 4;
    int32_t v = confman_has("render_cores") ? confman_get_int_clamped("render_cores", 0, 8)
                                            : confman_get_int_clamped("render_mth", 0, 8);
    // Reduces the number to the three choices used: 0 and 1 give 0, 2 and 3 give 2, and 4 to 8
    // give 4.
    return v <= 1 ? 0 : v <= 3 ? 2 : 4;
}

void engine_init()
{
    // Runs before any key is read, so a setting from an earlier start cannot survive when its key
    // is now absent.
    settings_clear();
    // On failure the buffer's content is undefined, so it is made an empty string.
    if (!getcwd(engine_cwd, sizeof engine_cwd))
        engine_cwd[0] = 0;
    replay_setup();
    log_msg("> engine < init %dx%d", frame_width, frame_height);
    engine_display_roles();
    output_mode();
    fps25 = (uint8_t)confman_has("fps25");
    fps_nolimit = (uint8_t)confman_has("fps_nolimit");
    fps_max = confman_has("fps_max") ? engine_clamp(confman_get_int("fps_max"), 1, 99) : 50;
    subsystems_init();
    if (confman_has("glgpu")) {
        glgpu = 1;
        glshaders_load();
    }
    output_shader_load();
    output_shift_x = key_int("output_shift_x", 0, frame_width - 1, 0);
    output_shift_y = key_int("output_shift_y", 0, frame_height - 1, 0);
    input_reset();
    osd_lines_clear();
    info_show = (uint8_t)confman_has("info_show");
    memset(&replay_loop, 0, sizeof replay_loop);
    preview_mode = 0;
    script_module_pos.position = script_module_pos.row = -1;
    interactive = (uint8_t)confman_has("interactive");
    norecord = (uint8_t)confman_has("norecord");
    app_switch_on = (uint8_t)confman_has("app_switch_on");
    mac_keyb = (uint8_t)confman_has("mac_keyb");
    master_with_fx = (uint8_t)confman_has("master_with_fx");
    master_last = (uint8_t)confman_has("master_last");
    master_with_fx_now = master_with_fx;
    master_last_now = master_last;
    // fps_video takes precedence, then saveavi_fps, then 25. The range starts at 1, which keeps
    // the frame step finite.
    fps_video = confman_has("fps_video") ? confman_get_int_clamped("fps_video", 1, 1000)
                                         : key_int("saveavi_fps", 1, 1000, 25);
    render_cores = render_core_choice();
    replay_loop.enabled = 1;
    mixer_param_mark_recorded();
    mmx = 1;
    memset(mod_host_input, 0, sizeof mod_host_input);
    script_time_offset = -1;
    bpm = 90;
    beat_base_ms = (int32_t)plat_time_ms();
    beat_phase = 0;
    if (confman_has("bpm"))
        bpm = confman_get_int_clamped("bpm", 1, 999);
    // With "ext", engine_frame_clock no longer calls engine_beat_step, so the internal beat stands
    // still.
    bpm_sync = confman_equals("bpm_sync", "ext") ? 1 : 0;
    timeline_midi_start_play = (uint8_t)confman_has("timeline_midi_start_play");
    gen_old = (uint8_t)confman_has("gen_old");
}
