// The noise source's two panels: the roll, the step and its drift and
// spreads, the weight of the previous frame, the switches, the picture
// number and the links that stop the roll or the step.
#include "app/engine_state.h"
#include "sources/frame/src_panel.h"
#include "sources/pictures2/src_noise.h"

#define B noise_block

void noise_reset_link(int32_t link)
{
    if (link == 0)
        B.attr_addw = 0;
    else
        B.attr_hadd = 0;
}

// The roll's ranges follow the render height, set when the panels are built.
enum { ADD, ADDW };
static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "add ", 4, 1, 1, &B.attr_add),
    SRC_SLIDER(6, 0, "addw", 4, -1, 1, &B.attr_addw),
    SRC_SLIDER(11, 0, "hadd", 4, -1024, 1024, &B.attr_hadd),
    SRC_SLIDER(16, 0, "hfrq", 4, 1, 10000, &B.attr_hadd_freq),
    SRC_SLIDER(21, 0, "hamp", 4, 0, 1024, &B.attr_hadd_amp),
    SRC_SLIDER(26, 0, "hrnd", 4, 0, 16384, &B.attr_hadd_rand),
    SRC_SLIDER(31, 0, "lrnd", 4, 0, 16384, &B.attr_hadd_rand_line),
    SRC_SLIDER(36, 0, "ladd", 4, 0, 255, &B.attr_hadd_line),
    SRC_SLIDER(31, 10, "blur", 4, 0, 127, &B.attr_blur),
    SRC_SLIDER(36, 10, "brnd", 4, 0, 127, &B.attr_blur_rand),
};
static gui_toggle attr_static = SRC_TOGGLE("static", &B.attr_static);
static gui_toggle attr_solid = SRC_TOGGLE("solid", &B.attr_solid);
static gui_toggle burn = SRC_TOGGLE("burn", &B.attr_blur_type);
static gui_number pic_number = {"-PIC", -4, 0, &B.pic, -1, SRC_PANEL_HELP, -1};
static gui_links_rows<2> reset_links = {{2, noise_reset_link}, {{0, 0, ">r<", ""}, {5, 0, ">r<", ""}}};

static const src_panel_element elements[] = {
    {1, 10, &attr_static, GUI_KIND_TOGGLE},
    {2, 11, &attr_solid, GUI_KIND_TOGGLE},
    {20, 17, &burn, GUI_KIND_TOGGLE},
    {20, 10, &pic_number, GUI_KIND_NUMBER},
    {6, 9, &reset_links, GUI_KIND_LINKS},
};

static src_panels panels;

void noise_build_panels(module_ctx* ctx)
{
    if (!panels.built) {
        int32_t h4 = (int32_t)((int64_t)frame_height * 4);
        sliders[ADD].slider.max = h4;
        sliders[ADDW].slider.min = -h4;
        sliders[ADDW].slider.max = h4;
        pic_number.max = src_pics_count(&noise_pics) - 1;
    }
    src_panel_build(&panels, "NOISE", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
