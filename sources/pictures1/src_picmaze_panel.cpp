// The picmaze source's two panels: walkers, runs and strips, the weight and
// pan waves, the overlay, the switches, both picture choices, the type and
// the overlay colour.
#include "sources/frame/src_panel.h"
#include "sources/pictures1/src_picmaze.h"

// Lets the panels edit the static picmaze block, mostly through field addresses held by the
// sliders, toggles and picture numbers. Picture, type and colour changes that need a calculation
// or another tool's value go through the small functions, which the links and the button call. The
// first build also fits the picture numbers to the gathered list.
#define B picmaze_block

void picmaze_pic1_step(int32_t index)
{
    B.pic1 = src_pics_link_step(&picmaze_pics, B.pic1, index);
}

void picmaze_pic2_step(int32_t index)
{
    B.pic2 = src_pics_link_step(&picmaze_pics, B.pic2, index);
}

void picmaze_type_step(int32_t index)
{
    // Index 0 counts down and wraps from 0 to 1; the other link lands on 0 or 1 at once. From a
    // loaded type of 5, the first gives 4 and the second (5 + 1) % 2 = 0.
    if (index == 0)
        B.type = B.type - 1 < 0 ? 1 : B.type - 1;
    else
        B.type = (int32_t)(((int64_t)B.type + 1) % 2);
}

void picmaze_take_colour()
{
    src_panel_colour(&B.col_r, &B.col_g, &B.col_b);
}

// The weight wave adds v11 / 2 twice at its peak: with v12 at 20 and v11 at 100 the weight swings
// from 20 to 120, and sums past 255 are cut to 255 by the render. Periods start at 1 here as they
// do on loading.
static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "sl##", 3, 1, 255, &B.slides),   SRC_SLIDER(5, 0, "wid", 3, 0, 256, &B.v1),
    SRC_SLIDER(9, 0, "hei", 3, 0, 256, &B.v2),        SRC_SLIDER(13, 0, "siz", 3, 1, 128, &B.v3),
    SRC_SLIDER(17, 0, "rnd", 3, 1, 256, &B.v4),       SRC_SLIDER(21, 0, "spd", 3, 1, 100, &B.v5),
    SRC_SLIDER(25, 0, "LIN", 3, 1, 800, &B.v6),       SRC_SLIDER(29, 0, "rnd", 3, 0, 800, &B.jitter),
    SRC_SLIDER(33, 0, "frq", 3, 1, 30000, &B.v7),     SRC_SLIDER(37, 0, "fr*", 3, 0, 1000, &B.v8),
    SRC_SLIDER(41, 0, "lw+", 3, 1, 128, &B.v9),       SRC_SLIDER(1, 13, "asin", 4, 1, 10000, &B.v10),
    SRC_SLIDER(6, 13, "salf", 4, 0, 256, &B.v11),     SRC_SLIDER(11, 13, "alfa", 4, 0, 255, &B.v12),
    SRC_SLIDER(16, 13, "odis", 4, 1, 512, &B.v13),    SRC_SLIDER(21, 13, "wtim", 4, 1, 50000, &B.v14),
    SRC_SLIDER(26, 13, "htim", 4, 1, 50000, &B.v15),  SRC_SLIDER(31, 13, "oalf", 4, 0, 255, &B.v16),
    SRC_SLIDER(36, 13, "lvl", 4, 0, 255, &B.levels),
};
static gui_toggle toggles[] = {
    SRC_TOGGLE("keep bg", &B.keep_bg),
    SRC_TOGGLE("overlay", &B.overlay),
    SRC_TOGGLE("mid", &B.mid),
    SRC_TOGGLE("skew", &B.skew),
};
static gui_links_rows<2> pic1_links = SRC_PICTURE_LINKS(picmaze_pic1_step);
static gui_links_rows<2> pic2_links = SRC_PICTURE_LINKS(picmaze_pic2_step);
static gui_links_rows<2> type_links = {{2, picmaze_type_step}, {{0, 0, "fx++", ""}, {5, 0, "fx--", ""}}};
static gui_number pic1_number = SRC_PICTURE_NUMBER(&B.pic1);
static gui_number pic2_number = SRC_PICTURE_NUMBER(&B.pic2);
static gui_button colour = {"col", picmaze_take_colour, ""};

static const src_panel_element elements[] = {
    {1, 10, &toggles[0], GUI_KIND_TOGGLE}, {1, 11, &toggles[1], GUI_KIND_TOGGLE},
    {12, 10, &toggles[2], GUI_KIND_TOGGLE}, {12, 11, &toggles[3], GUI_KIND_TOGGLE},
    {20, 10, &pic1_links, GUI_KIND_LINKS}, {30, 10, &pic1_number, GUI_KIND_NUMBER},
    {20, 11, &pic2_links, GUI_KIND_LINKS}, {30, 11, &pic2_number, GUI_KIND_NUMBER},
    {20, 12, &type_links, GUI_KIND_LINKS}, {43, 21, &colour, GUI_KIND_BUTTON},
};

static src_panels panels;

void picmaze_build_panels(module_ctx* ctx)
{
    // Done only before the first build, as the list's size is not known when the statics are set
    // up. Entries count from 0, so 12 pictures give a maximum of 11, and an empty list gives -1.
    if (!panels.built)
        pic1_number.max = pic2_number.max = src_pics_count(&picmaze_pics) - 1;
    src_panel_build(&panels, "PICMAZE", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
