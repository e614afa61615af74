// The genetron source's two panels: type and grid, the drift gains, sizes
// and trails, the three cross pads, the turning pads, opacity and scale,
// the switches, both picture choices and the background colour.
#include "sources/frame/src_panel.h"
#include "sources/pictures2/src_genetron.h"

// Builds the two windows that edit genetron_block. Most controls point straight at fields of the
// block, while the picture links call the step functions, which store the new choice themselves.
// Some pads pair unlike values: rot_zrnd shares one with rot_ang3, and rot_zpos one with
// rot_time3. The ranges repeat those of the saved rows, so a change to one belongs in both places.
#define B genetron_block

void src_genetron_pic1_step(int32_t index)
{
    B.pic1 = src_pics_link_step(&genetron_pics, B.pic1, index);
}

void src_genetron_pic2_step(int32_t index)
{
    B.pic2 = src_pics_link_step(&genetron_pics, B.pic2, index);
}

void src_genetron_pad_cross(gui_xy_pad* pad)
{
    src_panel_pad_cross(pad);
}

static src_panel_slider sliders[] = {
    SRC_SLIDER(11, 1, "sx", 2, 1, 512, &B.size_x), SRC_SLIDER(14, 1, "sy", 2, 1, 512, &B.size_y),
    SRC_SLIDER(18, 1, "rl", 2, 1, 256, &B.row_len), SRC_SLIDER(21, 1, "rw", 2, 1, 64, &B.row_wid),
    SRC_SLIDER(1, 13, "al", 2, 0, 255, &B.alfa),    SRC_SLIDER(4, 13, "sc", 2, 0, 1024, &B.scale),
};
// The largest grid, 64 by 32, gives 2048 elements, exactly GENETRON_DRIFT_MAX; a higher limit here
// would make drifting elements share remembered places.
static gui_number numbers[] = {
    SRC_NUMBER("-type", 0, 2, &B.type),
    SRC_NUMBER("-len x", 1, 64, &B.len_x),
    SRC_NUMBER("-len y", 1, 32, &B.len_y),
};
// The drift gains restore 0, not their defaults.
static gui_xy_pad pads[] = {
    SRC_PAD(33, 33, -32, 32, -32, 32, 0, 0, &B.pos_xspeed, &B.pos_yspeed, nullptr),
    SRC_PAD(65, 65, -512, 512, -512, 512, 0, 0, &B.cross_x, &B.cross_y, src_genetron_pad_cross),
    SRC_PAD(65, 65, -512, 512, -512, 512, 0, 0, &B.cross2_x, &B.cross2_y, src_genetron_pad_cross),
    SRC_PAD(65, 65, -512, 512, -512, 512, 512, 0, &B.cross3_x, &B.cross3_y, src_genetron_pad_cross),
    SRC_PAD(33, 33, -256, 256, -256, 256, 0, 0, &B.rot_ang1, &B.rot_ang2, nullptr),
    SRC_PAD(33, 33, -256, 256, 1, 512, 0, 256, &B.rot_ang3, &B.rot_zrnd, nullptr),
    SRC_PAD(33, 33, 250, 40000, 250, 40000, 10000, 10000, &B.rot_time1, &B.rot_time2, nullptr),
    SRC_PAD(33, 33, 250, 40000, 0, 256, 10000, 128, &B.rot_time3, &B.rot_zpos, nullptr),
};
static gui_toggle toggles[] = {
    SRC_TOGGLE("clear", &B.clear_bg),
    SRC_TOGGLE("keep bg", &B.keep_bg),
};
static gui_links_rows<2> pic1_links = SRC_PICTURE_LINKS(src_genetron_pic1_step);
static gui_links_rows<2> pic2_links = SRC_PICTURE_LINKS(src_genetron_pic2_step);
// The upper limit of both picture numbers is filled in by genetron_build_panels, since the length
// of the list is not known here.
static gui_number pic1_number = SRC_PICTURE_NUMBER(&B.pic1);
static gui_number pic2_number = SRC_PICTURE_NUMBER(&B.pic2);
static gui_palette palette = SRC_PALETTE(&B.col_r, &B.col_g, &B.col_b);

// One list holds controls of several types, so each kind must match the object its pointer names.
static const src_panel_element elements[] = {
    {1, 0, &numbers[0], GUI_KIND_NUMBER},     {1, 2, &numbers[1], GUI_KIND_NUMBER},
    {1, 3, &numbers[2], GUI_KIND_NUMBER},     {1, 5, &pads[0], GUI_KIND_XY_PAD},
    {25, 1, &pads[1], GUI_KIND_XY_PAD},       {35, 1, &pads[2], GUI_KIND_XY_PAD},
    {35, 10, &pads[3], GUI_KIND_XY_PAD},      {10, 12, &pads[4], GUI_KIND_XY_PAD},
    {15, 12, &pads[5], GUI_KIND_XY_PAD},      {10, 17, &pads[6], GUI_KIND_XY_PAD},
    {15, 17, &pads[7], GUI_KIND_XY_PAD},      {1, 11, &toggles[0], GUI_KIND_TOGGLE},
    {1, 10, &toggles[1], GUI_KIND_TOGGLE},    {20, 12, &pic1_links, GUI_KIND_LINKS},
    {30, 12, &pic1_number, GUI_KIND_NUMBER},  {20, 13, &pic2_links, GUI_KIND_LINKS},
    {30, 13, &pic2_number, GUI_KIND_NUMBER},  {30, 15, &palette, GUI_KIND_PALETTE},
};

static src_panels panels;

void genetron_build_panels(module_ctx* ctx)
{
    // The last valid entry is the count less one: five pictures give a limit of 4. It is taken
    // only until the windows are built, so the pictures must be gathered before that; entries
    // added later do not raise it.
    if (!panels.built)
        pic1_number.max = pic2_number.max = src_pics_count(&genetron_pics) - 1;
    src_panel_build(&panels, "genetron", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
