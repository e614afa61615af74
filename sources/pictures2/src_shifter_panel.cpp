// The shifter's two panels: the fade and smoothing bars, the shift pad with
// its reset links, the numbers, the switches and the black preview.
#include "gui/gui_kit.h"
#include "sources/frame/src_panel.h"
#include "sources/pictures2/src_shifter.h"

// Describes the shifter's control panels as static tables that all point into one shared block.
// The sliders, pad, numbers and toggles hold addresses of its fields, so two controls on the same
// field show and edit one value. The element table ties those controls, the reset links, the
// refresh hook and the preview together, and shifter_build_panels hands everything to the panel
// builder.
#define B shifter_block
#define SHIFTER_PREVIEW_W 80
#define SHIFTER_PREVIEW_H 60

// Index 0 clears both axes, 1 only x and 2 only y; any other index changes nothing.
void src_shifter_reset_shift(int32_t index)
{
    if (index == 0 || index == 1)
        B.shift_x = 0;
    if (index == 0 || index == 2)
        B.shift_y = 0;
}

void src_shifter_pad_cross(gui_xy_pad* pad)
{
    src_panel_pad_cross(pad);
}

// The preview is repainted on every refresh pass.
static int32_t preview_repaint;
void src_shifter_preview_refresh(int32_t)
{
    // The hook copies the current repaint count here and preview_show passes it on to the picture
    // item, so the item's repaint number follows each refresh.
    preview_repaint = gui_repaint_count;
}
static void preview_show(gui_picture_item* item)
{
    item->repaint = preview_repaint;
}

#define NUMBER(label, lo, hi, field) SRC_NUMBER("~169~~167~~167~~170~" label, lo, hi, field)

static src_panel_slider sliders[] = {
    SRC_SLIDER_SIZED(14, 0, "", 3, 4, 0, 64, &B.smooth),
    SRC_SLIDER_SIZED(1, 0, "", 3, 4, 0, 127, &B.fade_speed),
};
static gui_hook hook = {2, src_shifter_preview_refresh};
// The pad and the two shift numbers edit the same fields with the same range, -64 to 64; keep the
// limits equal when changing one.
static gui_xy_pad pad = SRC_PAD(65, 65, -64, 64, -64, 64, 0, 0, &B.shift_x, &B.shift_y, src_shifter_pad_cross);
static gui_links_rows<3> resets = {{3, src_shifter_reset_shift},
                                   {{0, 0, "~165~~135~rst~134~", ""},
                                    {0, 1, "~165~~135~r~134~", ""},
                                    {0, 2, "~165~~135~r~134~", ""}}};
static picture preview_picture;
static gui_picture_item preview = {&preview_picture, "", nullptr, preview_show, 0};
static gui_number numbers[] = {
    NUMBER("shift x", -64, 64, &B.shift_x), NUMBER("shift y", -64, 64, &B.shift_y),
    NUMBER("fade", 0, 238, &B.fade_speed),  NUMBER("smooth", 0, 64, &B.smooth),
    NUMBER("clear", 0, 32, &B.clear_count), NUMBER("satur", 0, 32, &B.fade_satur),
};
static gui_toggle toggles[] = {
    SRC_TOGGLE("fire", &B.fire),
    SRC_TOGGLE("twirl", &B.twirl),
    SRC_TOGGLE("shift", &B.shift),
};

static const src_panel_element elements[] = {
    {0, 0, &hook, GUI_KIND_HOOK},           {5, 0, &pad, GUI_KIND_XY_PAD},
    {13, 5, &resets, GUI_KIND_LINKS},       {1, 9, &preview, GUI_KIND_PICTURE},
    {20, 0, &numbers[0], GUI_KIND_NUMBER},  {20, 1, &numbers[1], GUI_KIND_NUMBER},
    {20, 3, &numbers[2], GUI_KIND_NUMBER},  {20, 4, &numbers[3], GUI_KIND_NUMBER},
    {20, 6, &numbers[4], GUI_KIND_NUMBER},  {20, 7, &numbers[5], GUI_KIND_NUMBER},
    {21, 9, &toggles[0], GUI_KIND_TOGGLE},  {20, 10, &toggles[1], GUI_KIND_TOGGLE},
    {20, 11, &toggles[2], GUI_KIND_TOGGLE},
};

static src_panels panels;

void shifter_build_panels(module_ctx* ctx)
{
    // The preview stays black: nothing draws into it.
    if (!preview_picture.pixels)
        gfx_pic_create32(&preview_picture, SHIFTER_PREVIEW_W, SHIFTER_PREVIEW_H);
    src_panel_build(&panels, "SHIFTER", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
