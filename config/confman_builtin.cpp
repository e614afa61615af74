/*
 * Fills the configuration store from fixed rows: one table for the show, completed by display rows
 * picked from two command line flags, and a separate table of setup defaults.
 */
#include "config/confman.h"

uint8_t app_arg_windowed = 0;
uint8_t app_arg_display = 1;

static const char* const builtin_lines[] = {
    "fastquit",
    "no_shutdown_logo",
    "master_with_fx",
    "mmx",
    "replay=timeline-morunda.ztl",
    "res_x=1920",
    "res_y=1080",
    "render_mth=4",
    "fps_max=60",
    "glgpu",
    "bpm=40",
    "bpm_sync=int",
    "preset_xfmotion_frames=0",
    "source_tq-3d",
    "source_noise",
    "source_render",
    "source_picplasma",
    "source_picwave",
    "source_picmaze",
    "source_picblock",
    "source_picblur",
    "source_picliner",
    "source_mtadist",
    "source_tq-schm",
    "source_genetron",
    "source_alfapic",
    "picblur_dir=morunda",
    "sound_device=0",
    "timeline_music=morundavel.mp3",
    "timeline=timeline-morunda.ztd",
    "output_shader=morunda-mask.tga",
};

static const char* const setup_default_lines[] = {
    "log",
    "master_with_fx",
    "fps_nolimit",
    "mmx",
    "interactive",
    "resolution=800x600",
    "render_cores=4",
    "display_primary=gui",
    "display_secondary=output",
    "source_painter",
    "source_copper",
    "source_render",
    "tool_painter",
    "replay=welcome.zrs",
};

// The file name is ignored: the rows come from the table above, and the result is 0 on every path.
int32_t confman_load_builtin(const char*)
{
    for (const char* line : builtin_lines)
        confman_add_line(line);
    // Only the value 1 counts as windowed, and app_arg_display is then not looked at; the initial
    // values 0 and 1 lead to display_secondary=output.
    if (app_arg_windowed == 1) {
        confman_add_line("display_primary=output");
        confman_add_line("gui_windowed");
    } else if (app_arg_display == 1) {
        confman_add_line("display_secondary=output");
    } else {
        confman_add_line("display_primary=output");
    }
    return 0;
}

// Does not empty the store first. Both tables hold a replay row with different values, so after
// both fillers the first match decides.
void confman_setup_defaults()
{
    for (const char* line : setup_default_lines)
        confman_add_line(line);
}
