// The picblur panel: the preview of the slot the GUI shows (a thumbnail its
// renders leave), the prev and next links and the preview's wheel through
// the bank, the blur, switches, jitter, orbit, shift and colour-cut
// controls, and the scale, swing and GIF sliders.
#include "gui/gui_input.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/win_sources.h"
#include "sources/frame/src_panel.h"
#include "sources/pictures1/src_picblur.h"

#define B picblur_block

// The slot the preview shows, picked on each refresh pass by the hook
// before the picture element runs.
static int32_t preview_slot;

static void step(int32_t dir)
{
    int32_t e = picblur_bank_step(B.entry, B.bank, dir);
    if (e >= 0)
        src_picblur_select(&B, e);
}

void src_picblur_step(int32_t index)
{
    step(index == 0 ? -1 : 1);
}

static void src_picblur_preview_refresh(int32_t)
{
    const int32_t s = gui_panel_slot();
    preview_slot = s >= 0 && s < PICBLUR_SLOTS ? s : 0;
}

// The thumbnail the slot's last render left, drawn on every pass.
static void preview_show(gui_picture_item* item)
{
    item->picture = &picblur_preview[preview_slot];
    item->repaint = gui_repaint_count;
}

static void src_picblur_preview_wheel(gui_picture_item*)
{
    const int32_t w = gui_input_state.wheel;
    if (w == 0 || !gui_mouse_in(0, 0, PICBLUR_PREVIEW_W - 1, PICBLUR_PREVIEW_H - 1))
        return;
    for (int32_t i = 0; i < (w < 0 ? -w : w); i++)
        step(w < 0 ? -1 : 1);
}

#define SLIDER(col, row, label, lo, hi, field) SRC_SLIDER_SIZED(col, row, label, 3, 4, lo, hi, field)
// The numbers have no help.
#define NUMBER(label, lo, hi, field) gui_number{"~169~~167~~167~~170~" label, lo, hi, field, -1, "", -1}

static src_panel_slider sliders[] = {
    SLIDER(30, 1, "SCL", 0, 255, &B.scale),
    SLIDER(34, 1, "scT", 2, 10000, &B.scale_anim_time),
    SLIDER(38, 1, "scM", 0, 255, &B.scale_anim_min),
    SLIDER(42, 1, "gif", 0, 255, &B.gif_speed),
    SLIDER(1, 10, "rot", 0, 512, &B.rot_speed),
};
static gui_hook preview_hook = {2, src_picblur_preview_refresh};
static gui_picture_item preview = {nullptr, SRC_PANEL_HELP, src_picblur_preview_wheel, preview_show, 0};
static gui_links_rows<2> links = {{2, src_picblur_step},
                                  {{0, 0, "~175~prev~134~", SRC_PANEL_HELP}, {7, 0, "~175~next~134~", SRC_PANEL_HELP}}};
static gui_number blur = NUMBER("blur", 0, 127, &B.blur);
static gui_toggle fire = SRC_TOGGLE("fire", &B.fire);
static gui_toggle flash = SRC_TOGGLE("flash", &B.flash);
static gui_toggle red = SRC_TOGGLE("red", &B.red);
static gui_toggle green = SRC_TOGGLE("green", &B.green);
static gui_toggle blue = SRC_TOGGLE("blue", &B.blue);
static gui_number rand_size = NUMBER("rand size", 0, 999, &B.rand_size);
static gui_number rot_size = NUMBER("rot size", 0, 999, &B.rot_size);
static gui_number rot_speed = NUMBER("rot speed", 0, 999, &B.rot_speed);
static gui_number shift = NUMBER("shift", -99, 99, &B.shift_size);
static gui_number cut = NUMBER("color cut", 0, 7, &B.color_cut);
static gui_number cut_type = NUMBER("cut type", 0, 2, &B.color_cut_type);
static gui_toggle cut_rand = SRC_TOGGLE("cut rand", &B.color_cut_rand);
static gui_toggle scale_anim = SRC_TOGGLE("sc anim", &B.scale_anim);

static const src_panel_element elements[] = {
    {0, 0, &preview_hook, GUI_KIND_HOOK},
    {1, 0, &preview, GUI_KIND_PICTURE},
    {12, 1, &links, GUI_KIND_LINKS},
    {15, 3, &blur, GUI_KIND_NUMBER},
    {15, 5, &fire, GUI_KIND_TOGGLE},
    {15, 6, &flash, GUI_KIND_TOGGLE},
    {15, 8, &red, GUI_KIND_TOGGLE},
    {15, 9, &green, GUI_KIND_TOGGLE},
    {15, 10, &blue, GUI_KIND_TOGGLE},
    {15, 12, &rand_size, GUI_KIND_NUMBER},
    {15, 14, &rot_size, GUI_KIND_NUMBER},
    {15, 15, &rot_speed, GUI_KIND_NUMBER},
    {15, 17, &shift, GUI_KIND_NUMBER},
    {15, 19, &cut, GUI_KIND_NUMBER},
    {15, 20, &cut_type, GUI_KIND_NUMBER},
    {15, 21, &cut_rand, GUI_KIND_TOGGLE},
    {34, 7, &scale_anim, GUI_KIND_TOGGLE},
};

static src_panels panels;

void picblur_build_panels(module_ctx* ctx)
{
    for (picture& p : picblur_preview)
        if (!p.pixels)
            gfx_pic_create32(&p, PICBLUR_PREVIEW_W, PICBLUR_PREVIEW_H);
    src_panel_build(&panels, "PICBLUR", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
