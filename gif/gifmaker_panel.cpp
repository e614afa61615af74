// The gifmaker tool's two panels: the selection corners, the frame count,
// the four buttons, the timer, the fixed size, the delay and the looping.
// Both panels show the same item records, each through private copies, all
// bound to the fields of the tool's static state block (the windows code
// copies the slot's state into it around the panels' input).
#include <cstddef>

#include "app/engine_state.h"
#include "gif/gifmaker.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/core/gui_window.h"
#include "modules/mod_panel.h"

#define NUMBER_HELP "^DESC^"
#define TOGGLE_HELP "^HELP^"
// Cells of a formatted number that take the mouse.
#define NUMBER_FMT_WIDTH 4


static gui_custom background = {0, mod_panel_background_draw, mod_panel_background_clear, nullptr, 0};
static gui_number_fmt corner_sx = {"%04d--sx", 0, 0, NUMBER_FMT_WIDTH, &gifmaker_block.sx, -1, NUMBER_HELP, -1};
static gui_number_fmt corner_sy = {"%04d--sy", 0, 0, NUMBER_FMT_WIDTH, &gifmaker_block.sy, -1, NUMBER_HELP, -1};
static gui_number_fmt corner_ex = {"%04d--ex", 0, 0, NUMBER_FMT_WIDTH, &gifmaker_block.ex, -1, NUMBER_HELP, -1};
static gui_number_fmt corner_ey = {"%04d--ey", 0, 0, NUMBER_FMT_WIDTH, &gifmaker_block.ey, -1, NUMBER_HELP, -1};
static gui_number frames = {"--frames", 0, 999, &gifmaker_block.frames, -1, NUMBER_HELP, -1};
static gui_links_rows<4> buttons = {
    {4, gifmaker_button},
    {{0, 0, "create", ""}, {10, 0, "add frame", ""}, {0, 2, "save", ""}, {10, 2, "erase", ""}},
};
static gui_toggle auto_snap = {&gifmaker_block.auto_snap, -1, {"auto snap~166~#05#~160~~161~", TOGGLE_HELP},
                               {"auto snap~166~#01#~162~~163~", TOGGLE_HELP}};
static gui_number snap_fps = {"--snap fps", 1, 100, &gifmaker_block.snap_fps, -1, NUMBER_HELP, -1};
static gui_toggle fix_dim = {&gifmaker_block.fix_dim, -1, {"fix dim~166~#05#~160~~161~", TOGGLE_HELP},
                             {"fix dim~166~#01#~162~~163~", TOGGLE_HELP}};
static gui_number_fmt fix_wid = {"%04d--fix wid", 0, 0, NUMBER_FMT_WIDTH, &gifmaker_block.fix_wid, -1, NUMBER_HELP, -1};
static gui_number_fmt fix_hei = {"%04d--fix hei", 0, 0, NUMBER_FMT_WIDTH, &gifmaker_block.fix_hei, -1, NUMBER_HELP, -1};
static gui_number frame_delay = {"--frame delay", 0, 999, &gifmaker_block.frame_delay, -1, NUMBER_HELP, -1};
static gui_toggle snap_delay = {&gifmaker_block.snap_delay, -1, {"snap delay~166~#05#~160~~161~", TOGGLE_HELP},
                                {"snap delay~166~#01#~162~~163~", TOGGLE_HELP}};
static gui_toggle repeat = {&gifmaker_block.repeat, -1, {"repeat~166~#05#~160~~161~", TOGGLE_HELP},
                            {"repeat~166~#01#~162~~163~", TOGGLE_HELP}};
static gui_number repeat_count = {"--repeat", 0, 65536, &gifmaker_block.repeat_count, -1, NUMBER_HELP, -1};
static gui_toggle endless = {&gifmaker_block.endless, -1, {"endless~166~#05#~160~~161~", TOGGLE_HELP},
                             {"endless~166~#01#~162~~163~", TOGGLE_HELP}};

struct panel_element {
    int32_t col;
    int32_t row;
    void* item;
    int32_t kind;
};

static const panel_element elements[] = {
    {0, 0, &background, GUI_KIND_CUSTOM},
    {1, 1, &corner_sx, GUI_KIND_NUMBER_FMT},
    {1, 2, &corner_sy, GUI_KIND_NUMBER_FMT},
    {1, 3, &corner_ex, GUI_KIND_NUMBER_FMT},
    {1, 4, &corner_ey, GUI_KIND_NUMBER_FMT},
    {20, 1, &frames, GUI_KIND_NUMBER},
    {20, 3, &buttons, GUI_KIND_LINKS},
    {20, 7, &auto_snap, GUI_KIND_TOGGLE},
    {20, 8, &snap_fps, GUI_KIND_NUMBER},
    {1, 10, &fix_dim, GUI_KIND_TOGGLE},
    {1, 11, &fix_wid, GUI_KIND_NUMBER_FMT},
    {1, 12, &fix_hei, GUI_KIND_NUMBER_FMT},
    {1, 7, &frame_delay, GUI_KIND_NUMBER},
    {1, 8, &snap_delay, GUI_KIND_TOGGLE},
    {20, 10, &repeat, GUI_KIND_TOGGLE},
    {20, 11, &repeat_count, GUI_KIND_NUMBER},
    {20, 12, &endless, GUI_KIND_TOGGLE},
};

static gui_window panels[2];

// The panels are built once for the run (the output size is fixed); a later
// build command hands out the same windows.
void gifmaker_build_panels(module_ctx* ctx)
{
    static bool built;
    if (!built) {
        corner_sx.max = corner_ex.max = fix_wid.max = frame_width - 1;
        corner_sy.max = corner_ey.max = fix_hei.max = frame_height - 1;
        for (gui_window& w : panels) {
            gui_window_init(&w, "GIFMAKER", 0, 0, 0, 0);
            for (const panel_element& e : elements)
                gui_window_add(&w, e.col, e.row, e.item, e.kind);
            gui_window_layout(&w);
            gui_window_make_private(&w);
        }
        built = true;
    }
    ctx->panel1 = &panels[0];
    ctx->panel2 = &panels[1];
}
