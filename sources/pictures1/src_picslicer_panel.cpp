// The picslicer panel: one window with the slice waves, the picture links,
// the switches, the opacity, skip and level bars, the net's offsets and
// shifts and its colour.
#include "sources/frame/src_panel.h"
#include "sources/pictures1/src_picslicer.h"

// Gives the controls the addresses of fields in the static picslicer_block, so the window works on
// that block and not on a copy held here. Two tables describe the window: sliders carry their own
// positions, while the links, bars, switches and button get theirs from elements.
// picslicer_build_panel hands both tables to the panel builder, and the links and the button call
// back into the two functions below.
#define B picslicer_block

void picslicer_photo_step(int32_t index)
{
    // The step works on a copy of the choice and returns the new one, so the result has to be
    // stored back.
    B.photo = src_pics_link_step(&picslicer_pics, B.photo, index);
}

void picslicer_take_colour()
{
    src_panel_colour(&B.col_r, &B.col_g, &B.col_b);
}

#define BAR(label, width, lo, hi, field) \
    gui_slider{GUI_SLIDER_HORIZONTAL, label, width, 1, lo, hi, field, -1, "", 0, nullptr, {}, 0, 0, 0, 0, 0, 0}

// The periods v2, v5 and v7 start at 1 ms, so their bars offer no zero period.
static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "size", 4, 1, 320, &B.v1),        SRC_SLIDER(6, 0, "sizs", 4, 1, 10000, &B.v2),
    SRC_SLIDER(11, 0, "siza", 4, 1, 320, &B.v3),       SRC_SLIDER(16, 0, "sizm", 4, 0, 4000, &B.v4),
    SRC_SLIDER(21, 0, "sin1", 4, 1, 20000, &B.v5),     SRC_SLIDER(26, 0, "mul1", 4, 1, 4000, &B.v6),
    SRC_SLIDER(31, 0, "sin2", 4, 1, 20000, &B.v7),     SRC_SLIDER(36, 0, "mul2", 4, 1, 4000, &B.v8),
    SRC_SLIDER(41, 0, "shds", 4, 1, 128, &B.v9),       SRC_SLIDER(1, 12, "p x", 4, -128, 128, &B.pos_x),
    SRC_SLIDER(6, 12, "p y", 4, -128, 128, &B.pos_y),  SRC_SLIDER(11, 12, "l x", 4, -1024, 1024, &B.level_x),
    SRC_SLIDER(16, 12, "l y", 4, -1024, 1024, &B.level_y), SRC_SLIDER(21, 12, "p2x", 4, -128, 128, &B.pos2_x),
    SRC_SLIDER(26, 12, "p2y", 4, -128, 128, &B.pos2_y), SRC_SLIDER(31, 12, "l2x", 4, -1024, 1024, &B.level2_x),
    SRC_SLIDER(36, 12, "l2y", 4, -1024, 1024, &B.level2_y), SRC_SLIDER(41, 12, "alfa", 4, 0, 255, &B.overlay_alfa),
};

// Elements refers to these by index: bars[3], "lvl", is the one placed at 23, 21. A new order here
// needs the same change there.
static gui_slider bars[] = {
    BAR("pal", 8, 0, 255, &B.photo_alfa),
    BAR("sk", 4, 0, 8, &B.skip),
    BAR("sa", 4, 0, 8, &B.skip_add),
    BAR("lvl", 8, 0, 255, &B.levels),
};
static gui_links_rows<2> links = {{2, picslicer_photo_step}, {{0, 0, "<<", ""}, {2, 0, ">>", ""}}};
static gui_toggle toggles[] = {
    SRC_TOGGLE("sh", &B.shade),      SRC_TOGGLE("H", &B.dir_h),         SRC_TOGGLE("V", &B.dir_v),
    SRC_TOGGLE("kb", &B.keep_bg),    SRC_TOGGLE("3dplane", &B.overlay),
};
static gui_button colour = {"col", picslicer_take_colour, ""};

// The entries hold differently typed controls, so the kind beside each pointer must match what it
// points to.
static const src_panel_element elements[] = {
    {1, 10, &links, GUI_KIND_LINKS},      {6, 10, &toggles[0], GUI_KIND_TOGGLE},
    {12, 10, &toggles[1], GUI_KIND_TOGGLE}, {16, 10, &toggles[2], GUI_KIND_TOGGLE},
    {23, 10, &bars[0], GUI_KIND_SLIDER},  {34, 10, &bars[1], GUI_KIND_SLIDER},
    {41, 10, &bars[2], GUI_KIND_SLIDER},  {1, 21, &toggles[3], GUI_KIND_TOGGLE},
    {7, 21, &toggles[4], GUI_KIND_TOGGLE}, {23, 21, &bars[3], GUI_KIND_SLIDER},
    {43, 21, &colour, GUI_KIND_BUTTON},
};

static src_panel panel;

void picslicer_build_panel(module_ctx* ctx)
{
    src_panel_build_one(&panel, "BLACK", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                        (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
