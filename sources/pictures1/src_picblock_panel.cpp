// The picblock source's two panels: sizes and swings of the blocks, their
// period and opacity pulse, the switches and the picture choice.
#include "sources/frame/src_panel.h"
#include "sources/pictures1/src_picblock.h"

// Ties the controls to the static picblock_block and hands them to the shared panel code. Only the
// picture choice needs code of its own: the links step it through the list, and its number field
// gets its limit when the panels are built.
#define B picblock_block

void picblock_photo_step(int32_t index)
{
    B.photo = src_pics_link_step(&picblock_pics, B.photo, index);
}

// Widths, heights and periods start at 1, which keeps zero out of the render's divisors. A "w+sn"
// of 1000 widens the region by 0 to 1000 pixels over the swing.
static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "wid", 4, 1, 512, &B.v1),      SRC_SLIDER(6, 0, "hei", 4, 1, 512, &B.v2),
    SRC_SLIDER(11, 0, "rndw", 4, 1, 512, &B.v3),    SRC_SLIDER(16, 0, "rndh", 4, 1, 512, &B.v4),
    SRC_SLIDER(21, 0, "w+", 4, 1, 512, &B.v5),      SRC_SLIDER(26, 0, "h+", 4, 1, 512, &B.v6),
    SRC_SLIDER(31, 0, "w+sn", 4, 0, 1000, &B.v7),   SRC_SLIDER(36, 0, "h+sn", 4, 0, 1000, &B.v8),
    SRC_SLIDER(41, 0, "spd", 4, 1, 1000, &B.v9),    SRC_SLIDER(41, 10, "alfa", 4, 0, 255, &B.v10),
    SRC_SLIDER(36, 10, "atim", 4, 1, 2000, &B.v11), SRC_SLIDER(31, 10, "aamp", 4, 0, 255, &B.v12),
};
// The shading switches act only while "round" is off, as the render shapes round blocks by the
// mask alone.
static gui_toggle toggles[] = {
    SRC_TOGGLE("keep bg", &B.keep_bg), SRC_TOGGLE("fade pic", &B.fade_pic), SRC_TOGGLE("shad", &B.shad),
    SRC_TOGGLE("shadir", &B.shad_dir), SRC_TOGGLE("clear bg", &B.clear_bg), SRC_TOGGLE("round", &B.round),
};
static gui_links_rows<2> photo_links = SRC_PICTURE_LINKS(picblock_photo_step);
static gui_number photo_number = SRC_PICTURE_NUMBER(&B.photo);

static const src_panel_element elements[] = {
    {1, 10, &toggles[0], GUI_KIND_TOGGLE},  {1, 12, &toggles[1], GUI_KIND_TOGGLE},
    {1, 14, &toggles[2], GUI_KIND_TOGGLE},  {1, 16, &toggles[3], GUI_KIND_TOGGLE},
    {1, 18, &toggles[4], GUI_KIND_TOGGLE},  {1, 20, &toggles[5], GUI_KIND_TOGGLE},
    {20, 10, &photo_links, GUI_KIND_LINKS}, {20, 11, &photo_number, GUI_KIND_NUMBER},
};

static src_panels panels;

void picblock_build_panels(module_ctx* ctx)
{
    // The list isn't known when the static tables are set up, so the limit is filled in here: 12
    // pictures give 11.
    if (!panels.built)
        photo_number.max = src_pics_count(&picblock_pics) - 1;
    src_panel_build(&panels, "PICBLOCK", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
