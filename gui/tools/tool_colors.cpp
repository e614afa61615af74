// The colors tool's values and its two panels "TQ-COLORS": five palette
// pickers and, per dot set, two numbers, a switch and seven sliders. Both
// panels have private item records over the same values.
#include "gui/tool_colors.h"

#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

int32_t colors_palette[COLORS_PALETTE_COLOURS][3] = {
    {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
};

#define DOT_START {0, 8, 0, 5000, 0, 0, 0, 5000, 0, 0}
dot_param_set dot_params[COLORS_DOT_SETS] = {DOT_START, DOT_START, DOT_START};

static uint8_t colors_state;

// A horizontal slider of 8 x 1 cells without help.
#define DOT_SLIDER(label, lo, hi, field) \
    gui_slider{GUI_SLIDER_HORIZONTAL, label, 8, 1, lo, hi, field, -1, "", 0, nullptr, {}, 0, 0, 0, 0, 0, 0}

// The five pickers, each over red, green and blue of its colour.
#define PICKER(n) SRC_PALETTE(&colors_palette[n][2], &colors_palette[n][1], &colors_palette[n][0])
static gui_palette pickers[COLORS_PALETTE_COLOURS] = {PICKER(0), PICKER(1), PICKER(2), PICKER(3), PICKER(4)};

// The controls of one dot set, in the order they are added.
struct dot_controls {
    gui_number col;
    gui_number size;
    gui_slider sin;
    gui_slider amp;
    gui_slider mul;
    gui_toggle size_wrap;
    gui_slider size_sin;
    gui_slider size_amp;
    gui_slider size_mul;
    gui_slider zsub;
};

#define DOT_CONTROLS(n, label_col, label_size)                                              \
    {                                                                                       \
        SRC_NUMBER(label_col, 0, 31, &dot_params[n].col),                                   \
        SRC_NUMBER(label_size, 0, 39, &dot_params[n].size),                                 \
        DOT_SLIDER("sin", 1, 20000, &dot_params[n].sin),                                    \
        DOT_SLIDER("amp", 0, 39, &dot_params[n].amp),                                       \
        DOT_SLIDER("mul", 1, 20000, &dot_params[n].mul),                                    \
        SRC_TOGGLE("size wrap", &dot_params[n].size_wrap),                                  \
        DOT_SLIDER("ssn", 1, 20000, &dot_params[n].size_sin),                               \
        DOT_SLIDER("sam", 0, 39, &dot_params[n].size_amp),                                  \
        DOT_SLIDER("sml", 1, 20000, &dot_params[n].size_mul),                               \
        DOT_SLIDER("z--", 1, 512, &dot_params[n].zsub),                                     \
    }

static dot_controls dots[COLORS_DOT_SETS] = {
    DOT_CONTROLS(0, "#02#~169~dot1 col", "#02#~169~dot1 size"),
    DOT_CONTROLS(1, "#02#~169~dot2 col", "#02#~169~dot2 size"),
    DOT_CONTROLS(2, "#02#~169~dot3 col", "#02#~169~dot3 size"),
};

// The rows of dot set n start at row 7 + 5n.
#define DOT_ROWS(n)                                                                                           \
    {1, 7 + 5 * n, &dots[n].col, GUI_KIND_NUMBER}, {1, 9 + 5 * n, &dots[n].size, GUI_KIND_NUMBER},           \
        {18, 7 + 5 * n, &dots[n].sin, GUI_KIND_SLIDER}, {18, 8 + 5 * n, &dots[n].amp, GUI_KIND_SLIDER},     \
        {18, 9 + 5 * n, &dots[n].mul, GUI_KIND_SLIDER}, {15, 10 + 5 * n, &dots[n].size_wrap, GUI_KIND_TOGGLE}, \
        {33, 7 + 5 * n, &dots[n].size_sin, GUI_KIND_SLIDER}, {33, 8 + 5 * n, &dots[n].size_amp, GUI_KIND_SLIDER}, \
        {33, 9 + 5 * n, &dots[n].size_mul, GUI_KIND_SLIDER}, { 33, 10 + 5 * n, &dots[n].zsub, GUI_KIND_SLIDER }

static const src_panel_element colors_elements[] = {
    {1, 0, &pickers[0], GUI_KIND_PALETTE},
    {7, 0, &pickers[1], GUI_KIND_PALETTE},
    {13, 0, &pickers[2], GUI_KIND_PALETTE},
    {19, 0, &pickers[3], GUI_KIND_PALETTE},
    {25, 0, &pickers[4], GUI_KIND_PALETTE},
    DOT_ROWS(0),
    DOT_ROWS(1),
    DOT_ROWS(2),
};

static src_panels colors_panels;

void tool_colors_proc(uint8_t cmd, module_ctx* ctx)
{
    if (cmd == MOD_CMD_BUILD_GUI)
        src_panel_build(&colors_panels, "TQ-COLORS", nullptr, 0, colors_elements,
                        (int32_t)(sizeof colors_elements / sizeof colors_elements[0]), ctx);
    src_report(ctx, colors_state);
}
