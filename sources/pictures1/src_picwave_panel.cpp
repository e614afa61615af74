// The picwave source's two panels: the waves' periods, lags and sizes, the
// cross weight, the overlay, the switches, both picture choices and the
// overlay colour.
#include "sources/frame/src_panel.h"
#include "sources/pictures1/src_picwave.h"

// Ties two panels of controls to the static picwave_block by handing out the addresses of its
// fields. The actions write to that same block: the links replace a picture choice and the button
// refreshes the overlay colour. picwave_build_panels first fits the picture numbers to the list,
// then passes the slider and element tables on to be built.
#define B picwave_block

void picwave_pic1_step(int32_t index)
{
    B.pic1 = src_pics_link_step(&picwave_pics, B.pic1, index);
}

void picwave_pic2_step(int32_t index)
{
    B.pic2 = src_pics_link_step(&picwave_pics, B.pic2, index);
}

void picwave_take_colour()
{
    src_panel_colour(&B.col_r, &B.col_g, &B.col_b);
}

// Some bars are narrower than what a loaded line accepts: v1 loads up to 100000 but its bar ends
// at 5000. v5 starts at 64, the load minimum, where half the size is 32 and a step swings between
// 0 and 64 pixels. A hop of 0 leaves the overlay undrawn.
static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "v1", 4, 1, 5000, &B.v1),          SRC_SLIDER(6, 0, "v2", 4, 1, 50, &B.v2),
    SRC_SLIDER(11, 0, "v3", 4, 0, 255, &B.v3),          SRC_SLIDER(16, 0, "v4", 4, 1, 20000, &B.v4),
    SRC_SLIDER(21, 0, "v5", 4, 64, 2048, &B.v5),        SRC_SLIDER(26, 0, "v6", 4, 1, 20000, &B.v6),
    SRC_SLIDER(31, 0, "v7", 4, 1, 20000, &B.v7),        SRC_SLIDER(36, 0, "v8", 4, 1, 20000, &B.v8),
    SRC_SLIDER(41, 0, "v9", 4, 0, 400, &B.v9),          SRC_SLIDER(6, 12, "cros", 4, 0, 255, &B.cros),
    SRC_SLIDER(26, 12, "shft", 4, -2000, 2000, &B.v10), SRC_SLIDER(31, 12, "hop", 4, 0, 64, &B.v11),
    SRC_SLIDER(36, 12, "alfa", 4, 0, 255, &B.v12),      SRC_SLIDER(41, 12, "xmul", 4, 0, 255, &B.v13),
};
static gui_toggle keep_bg = SRC_TOGGLE("keep bg", &B.keep_bg);
static gui_toggle overlay = SRC_TOGGLE("overlay", &B.overlay);
static gui_links_rows<2> pic1_links = SRC_PICTURE_LINKS(picwave_pic1_step);
static gui_links_rows<2> pic2_links = SRC_PICTURE_LINKS(picwave_pic2_step);
static gui_number pic1_number = SRC_PICTURE_NUMBER(&B.pic1);
static gui_number pic2_number = SRC_PICTURE_NUMBER(&B.pic2);
static gui_button colour = {"col", picwave_take_colour, ""};

static const src_panel_element elements[] = {
    {1, 10, &keep_bg, GUI_KIND_TOGGLE},    {1, 11, &overlay, GUI_KIND_TOGGLE},
    {20, 10, &pic1_links, GUI_KIND_LINKS}, {30, 10, &pic1_number, GUI_KIND_NUMBER},
    {20, 11, &pic2_links, GUI_KIND_LINKS}, {30, 11, &pic2_number, GUI_KIND_NUMBER},
    {43, 21, &colour, GUI_KIND_BUTTON},
};

static src_panels panels;

void picwave_build_panels(module_ctx* ctx)
{
    // The last entry is the count less one: 5 pictures give 4, an empty list -1. Once the panels
    // are built, the limit is no longer updated here.
    if (!panels.built)
        pic1_number.max = pic2_number.max = src_pics_count(&picwave_pics) - 1;
    src_panel_build(&panels, "PICWAVE", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
