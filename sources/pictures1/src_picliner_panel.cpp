// The picliner source's two panels: the lines' count, travel, wobble and
// spacing, the picture offset's swing and lag, the opacity pulse, the
// switches and the picture links.
#include "sources/frame/src_panel.h"
#include "sources/pictures1/src_picliner.h"

// Ties the picliner's controls to its one static block: sliders and toggles hold the address of
// the field they show and set, so no code here copies values around. Only the picture links go
// through a function, because the next entry depends on the list. The build step hands all tables
// to the shared panel builder.
#define B picliner_block

void src_picliner_step(int32_t link)
{
    // Folds every link but 0 into 1, so the shared step is handed nothing else.
    B.photo = src_pics_link_step(&picliner_pics, B.photo, link == 0 ? 0 : 1);
}

// Each period starts at 1, so none can be set to zero here. A shift_depth of 512, the top, means
// 512 / 1024: half the picture's surplus.
static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "cnt", 3, 1, 64, &B.lines),
    SRC_SLIDER(5, 0, "spd", 3, 1, 10000, &B.scroll_period),
    SRC_SLIDER(9, 0, "sin", 3, 1, 20000, &B.wobble_period),
    SRC_SLIDER(13, 0, "sam", 3, 0, 640, &B.wobble_size),
    SRC_SLIDER(17, 0, "sml", 3, 0, 2000, &B.wobble_lag),
    SRC_SLIDER(21, 0, "x+", 3, 1, 4000, &B.offset),
    SRC_SLIDER(25, 0, "x+*", 3, 1, 20000, &B.spacing),
    SRC_SLIDER(29, 0, "tps", 3, 1, 20000, &B.shift_period),
    SRC_SLIDER(33, 0, "pos", 3, 0, 512, &B.shift_depth),
    SRC_SLIDER(37, 0, "m", 2, 0, 2000, &B.shift_lag),
    SRC_SLIDER(40, 0, "s", 2, 1, 20000, &B.shift_lag_period),
    SRC_SLIDER(43, 0, "a", 2, 0, 2000, &B.shift_lag_swing),
    SRC_SLIDER(21, 12, "al", 2, 0, 255, &B.alpha_base),
    SRC_SLIDER(24, 12, "at", 2, 1, 20000, &B.alpha_period),
    SRC_SLIDER(27, 12, "aa", 2, 0, 255, &B.alpha_swing),
    SRC_SLIDER(30, 12, "mm", 2, 0, 10000, &B.alpha_lag),
};
static gui_toggle keep_bg = SRC_TOGGLE("keep bg", &B.keep_bg);
static gui_toggle hor = SRC_TOGGLE("hor", &B.hor);
static gui_toggle ver = SRC_TOGGLE("ver", &B.ver);
static gui_toggle dirh = SRC_TOGGLE("dirH", &B.dirh);
static gui_toggle dirv = SRC_TOGGLE("dirV", &B.dirv);
static gui_links_rows<2> photo_links = SRC_PICTURE_LINKS(src_picliner_step);

// The kind in a row has to match the type of control its pointer names.
static const src_panel_element elements[] = {
    {1, 10, &keep_bg, GUI_KIND_TOGGLE},
    {1, 12, &hor, GUI_KIND_TOGGLE},
    {1, 14, &ver, GUI_KIND_TOGGLE},
    {1, 16, &dirh, GUI_KIND_TOGGLE},
    {1, 18, &dirv, GUI_KIND_TOGGLE},
    {20, 10, &photo_links, GUI_KIND_LINKS},
};

static src_panels panels;

void picliner_build_panels(module_ctx* ctx)
{
    src_panel_build(&panels, "BLACK", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
