// The rotozoom source's two panels: the level and its swing, and per picture
// its placement pad, spin, direction, angle, wobble and zoom.
#include "sources/frame/src_panel.h"
#include "sources/pictures1/src_rotozoom.h"

// Lays out the two windows that edit rotozoom_block in place. Each slider and toggle points at one
// field of the block, each pad at an x and y pair, and the build function hands these static
// arrays to src_panel_build together with their layout. The blend mode and the picture choices
// have no control here.
#define B rotozoom_block

void rotozoom_pad_cross(gui_xy_pad* pad)
{
    src_panel_pad_cross(pad);
}

// Go by the bound field, not the label: "rot" sets the base angle ans1, "ans" the wobble amplitude
// ana1, and "zms" appears twice, first for zms1, then for the swing zma1.
static src_panel_slider sliders[] = {
    SRC_SLIDER(38, 0, "al", 2, 0, 255, &B.alfa),       SRC_SLIDER(41, 0, "aT", 2, 0, 50000, &B.alfa_t),
    SRC_SLIDER(44, 0, "aA", 2, 0, 255, &B.alfa_a),     SRC_SLIDER(10, 0, "anp", 3, 0, 100000, &B.anp1),
    SRC_SLIDER(14, 0, "rot", 3, 0, 256, &B.ans1),      SRC_SLIDER(18, 0, "ant", 3, 0, 50000, &B.ant1),
    SRC_SLIDER(22, 0, "ans", 3, 0, 256, &B.ana1),      SRC_SLIDER(26, 0, "zms", 3, 1, 256, &B.zms1),
    SRC_SLIDER(30, 0, "zmt", 3, 0, 50000, &B.zmt1),    SRC_SLIDER(34, 0, "zms", 3, 0, 256, &B.zma1),
    SRC_SLIDER(10, 10, "anp", 3, 0, 100000, &B.anp2),  SRC_SLIDER(14, 10, "rot", 3, 0, 256, &B.ans2),
    SRC_SLIDER(18, 10, "ant", 3, 0, 50000, &B.ant2),   SRC_SLIDER(22, 10, "ans", 3, 0, 256, &B.ana2),
    SRC_SLIDER(26, 10, "zms", 3, 1, 256, &B.zms2),     SRC_SLIDER(30, 10, "zmt", 3, 0, 50000, &B.zmt2),
    SRC_SLIDER(34, 10, "zms", 3, 0, 256, &B.zma2),
};

static gui_xy_pad pads[] = {
    SRC_PAD(65, 65, -1024, 1024, -1024, 1024, 0, 0, &B.x1, &B.y1, rotozoom_pad_cross),
    SRC_PAD(65, 65, -1024, 1024, -1024, 1024, 0, 0, &B.x2, &B.y2, rotozoom_pad_cross),
};
static gui_toggle toggles[] = {
    SRC_TOGGLE("dir1", &B.adir1),
    SRC_TOGGLE("dir2", &B.adir2),
};

// Pads and toggles share this list, so the kind must match the object pointed at.
static const src_panel_element elements[] = {
    {1, 0, &pads[0], GUI_KIND_XY_PAD},
    {10, 9, &toggles[0], GUI_KIND_TOGGLE},
    {1, 10, &pads[1], GUI_KIND_XY_PAD},
    {10, 19, &toggles[1], GUI_KIND_TOGGLE},
};

static src_panels panels;

void rotozoom_build_panels(module_ctx* ctx)
{
    src_panel_build(&panels, "BLACK", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
