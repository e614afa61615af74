// The lumatron source's two panels: each picture's speed and luminance
// range, the switches, both picture choices and the colour button.
#include "sources/frame/src_panel.h"
#include "sources/pictures2/src_lumatron.h"

// Binds the on-screen controls straight to the fields of lumatron_block: the sliders, numbers and
// toggles hold field addresses, while the links and the button go through the small callbacks.
// lumatron_build_panels hands both tables over, and before the first build it takes the upper
// bound of the picture numbers from the list, so the list has to be filled by then.
#define B lumatron_block

void src_lumatron_pic1_link(int32_t index)
{
    B.pic1 = src_pics_link_step(&lumatron_pics, B.pic1, index);
}

void src_lumatron_pic2_link(int32_t index)
{
    B.pic2 = src_pics_link_step(&lumatron_pics, B.pic2, index);
}

void src_lumatron_take_colour()
{
    src_panel_colour(&B.col_r, &B.col_g, &B.col_b);
}

static src_panel_slider sliders[] = {
    SRC_SLIDER_SIZED(1, 4, "1s", 2, 4, 0, 255, &B.lo1),
    SRC_SLIDER_SIZED(4, 4, "1e", 2, 4, 0, 255, &B.hi1),
    SRC_SLIDER_SIZED(6, 4, "2s", 2, 4, 0, 255, &B.lo2),
    SRC_SLIDER_SIZED(10, 4, "2e", 2, 4, 0, 255, &B.hi2),
};
// The first pair moves picture 1 and the second picture 2; the labels are the same, so only their
// places in the elements table tell them apart.
static gui_number speeds[] = {
    SRC_NUMBER("-x", -32, 32, &B.vx1),
    SRC_NUMBER("-y", -32, 32, &B.vy1),
    SRC_NUMBER("-x", -32, 32, &B.vx2),
    SRC_NUMBER("-y", -32, 32, &B.vy2),
};
static gui_toggle toggles[] = {
    SRC_TOGGLE("overlay", &B.overlay),
    SRC_TOGGLE("keep bg", &B.keep_bg),
};
static gui_links_rows<2> pic1_links = SRC_PICTURE_LINKS(src_lumatron_pic1_link);
static gui_links_rows<2> pic2_links = SRC_PICTURE_LINKS(src_lumatron_pic2_link);
static gui_number pic1_number = SRC_PICTURE_NUMBER(&B.pic1);
static gui_number pic2_number = SRC_PICTURE_NUMBER(&B.pic2);
static gui_button colour = {"col", src_lumatron_take_colour, ""};

// The kind in an entry must match the type of the control its pointer leads to.
static const src_panel_element elements[] = {
    {1, 2, &speeds[0], GUI_KIND_NUMBER},     {1, 3, &speeds[1], GUI_KIND_NUMBER},
    {6, 2, &speeds[2], GUI_KIND_NUMBER},     {6, 3, &speeds[3], GUI_KIND_NUMBER},
    {1, 11, &toggles[0], GUI_KIND_TOGGLE},   {1, 10, &toggles[1], GUI_KIND_TOGGLE},
    {20, 10, &pic1_links, GUI_KIND_LINKS},   {30, 10, &pic1_number, GUI_KIND_NUMBER},
    {20, 11, &pic2_links, GUI_KIND_LINKS},   {30, 11, &pic2_number, GUI_KIND_NUMBER},
    {43, 21, &colour, GUI_KIND_BUTTON},
};

static src_panels panels;

void lumatron_build_panels(module_ctx* ctx)
{
    // With 5 pictures the highest choice is 4; with none it is -1, which is layer 1.
    if (!panels.built)
        pic1_number.max = pic2_number.max = src_pics_count(&lumatron_pics) - 1;
    src_panel_build(&panels, "lumatron", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
