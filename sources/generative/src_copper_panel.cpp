// The copper panel: one window with the bar, opacity and dimming sliders,
// the window's edges and their waves, the three colour waves, the end-fade
// length and the switches.
#include "app/engine_state.h"
#include "sources/frame/src_panel.h"
#include "sources/generative/src_copper.h"

#define B copper_block

// The controls write straight into copper_block. Their ranges can be narrower than those of
// loading: "tadd" ends at 2048, while a line may bring mul1 up to 20000. The "ss" range of 32 to
// 256 gives fade steps of 1 to 8 pixels, as draw_bars divides it by 32. The bounds of w and h are
// 0 here and are filled in by copper_build_panel.
static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "cnt", 4, 1, 32, &B.bar_cnt),
    SRC_SLIDER(6, 0, "size", 4, 1, 128, &B.bar_size),
    SRC_SLIDER(11, 0, "stim", 4, 1, 20000, &B.time2),
    SRC_SLIDER(16, 0, "samp", 4, 1, 64, &B.amp2),
    SRC_SLIDER(21, 0, "tpos", 4, 1, 20000, &B.time1),
    SRC_SLIDER(26, 0, "tadd", 4, 1, 2048, &B.mul1),
    SRC_SLIDER(31, 0, "alfa", 4, 0, 128, &B.alfa),
    SRC_SLIDER(36, 0, "at", 2, 1, 20000, &B.alfa_time),
    SRC_SLIDER(39, 0, "aa", 2, 0, 128, &B.alfa_amp),
    SRC_SLIDER(43, 0, "lvl", 3, 0, 255, &B.levels),
    SRC_SLIDER(1, 10, "x", 1, 0, 1280, &B.x),
    SRC_SLIDER(2, 10, "y", 1, 0, 720, &B.y),
    SRC_SLIDER(3, 10, "w", 1, 0, 0, &B.w),
    SRC_SLIDER(4, 10, "h", 1, 0, 0, &B.h),
    SRC_SLIDER(6, 10, "x", 1, 1, 20000, &B.sx),
    SRC_SLIDER(7, 10, "x", 1, 0, 640, &B.ax),
    SRC_SLIDER(8, 10, "y", 1, 1, 20000, &B.sy),
    SRC_SLIDER(9, 10, "y", 1, 0, 480, &B.ay),
    SRC_SLIDER(10, 10, "w", 1, 1, 20000, &B.sw),
    SRC_SLIDER(11, 10, "w", 1, 0, 640, &B.aw),
    SRC_SLIDER(12, 10, "h", 1, 1, 20000, &B.sh),
    SRC_SLIDER(13, 10, "h", 1, 0, 480, &B.ah),
    SRC_SLIDER(15, 10, "R", 1, 0, 255, &B.col_r),
    SRC_SLIDER(16, 10, "t", 1, 1, 20000, &B.col_rs),
    SRC_SLIDER(17, 10, "a", 1, 0, 255, &B.col_ra),
    SRC_SLIDER(18, 10, "m", 1, 0, 3000, &B.col_rm),
    SRC_SLIDER(20, 10, "G", 1, 0, 255, &B.col_g),
    SRC_SLIDER(21, 10, "t", 1, 1, 20000, &B.col_gs),
    SRC_SLIDER(22, 10, "a", 1, 0, 255, &B.col_ga),
    SRC_SLIDER(23, 10, "m", 1, 0, 3000, &B.col_gm),
    SRC_SLIDER(25, 10, "B", 1, 0, 255, &B.col_b),
    SRC_SLIDER(26, 10, "t", 1, 1, 20000, &B.col_bs),
    SRC_SLIDER(27, 10, "a", 1, 0, 255, &B.col_ba),
    SRC_SLIDER(28, 10, "m", 1, 0, 3000, &B.col_bm),
    SRC_SLIDER(30, 10, "ss", 2, 32, 256, &B.shade_size),
};
// The sliders whose bound is the render size.
#define SLIDER_W 12
// Counted from 0 in sliders: the first row takes 0 to 9, then come x, y, w and h. A slider put in
// before them shifts both numbers.
#define SLIDER_H 13

static gui_toggle toggles[] = {
    SRC_TOGGLE("keep bg", &B.keep_bg), SRC_TOGGLE("clear bg", &B.clear_bg), SRC_TOGGLE("erase", &B.erase),
    SRC_TOGGLE("time ds", &B.time_ds), SRC_TOGGLE("hor", &B.dir_h),          SRC_TOGGLE("ver", &B.dir_v),
    SRC_TOGGLE("shade", &B.shade),
};

// Entries find their toggle by its index, so a change in the order of toggles changes which switch
// appears at which place.
static const src_panel_element elements[] = {
    {35, 10, &toggles[0], GUI_KIND_TOGGLE}, {35, 12, &toggles[1], GUI_KIND_TOGGLE},
    {35, 14, &toggles[2], GUI_KIND_TOGGLE}, {35, 16, &toggles[3], GUI_KIND_TOGGLE},
    {35, 18, &toggles[4], GUI_KIND_TOGGLE}, {35, 19, &toggles[5], GUI_KIND_TOGGLE},
    {35, 21, &toggles[6], GUI_KIND_TOGGLE},
};

static src_panel panel;

void copper_build_panel(module_ctx* ctx)
{
    // Both bounds must be in the table before the panel is built from it. They are written at each
    // build, so a new render size takes effect with the next build command.
    sliders[SLIDER_W].slider.max = frame_width;
    sliders[SLIDER_H].slider.max = frame_height;
    src_panel_build_one(&panel, "JV-COPPER", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                        (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
