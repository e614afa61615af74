// The palette: a 32 x 32 shading area of one hue of the mixer's hue wheel
// (white at the top left, the pure hue at the top right, black at the
// bottom), a swatch of the current colour beside it and the hue bar under
// both. Choosing a hue only changes the shading area; a press in the area
// takes the colour under the pointer into the channels.
#include <cstring>

#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_knob.h"
#include "mixer/colour_tables.h"
#include "modules/mod_input.h"

picture gui_palette_shade;

#define SHADE GUI_PALETTE_SHADE

// Level at (x, y): full at the left, none at the right, fading to 0 towards
// the bottom; read at (31 - x, y) it is the amount of hue, so each row runs
// from grey to the hue at one brightness.
static uint32_t shade_level(int32_t x, int32_t y)
{
    return (uint32_t)((SHADE - 1 - x) * (SHADE - 1 - y) * 255 / ((SHADE - 1) * (SHADE - 1)));
}

void gui_palette_shade_build()
{
    if (!gfx_pic_create32(&gui_palette_shade, GUI_PALETTE_SIDE, GUI_PALETTE_SIDE))
        return;
    uint32_t* px = pic_px32(&gui_palette_shade);
    for (int32_t y = 0; y < SHADE; y++)
        for (int32_t x = 0; x < SHADE; x++) {
            const uint32_t l = shade_level(x, y);
            px[y * GUI_PALETTE_SIDE + x] = l << 16 | l << 8 | l;
        }
    for (int32_t x = 0; x < GUI_PALETTE_SIDE; x++) {
        const uint8_t* c = hue_palette[x * 255 / (GUI_PALETTE_SIDE - 1)];
        for (int32_t y = GUI_PALETTE_BAR_Y; y < GUI_PALETTE_SIDE; y++)
            px[y * GUI_PALETTE_SIDE + x] = (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2];
    }
}

int32_t gui_palette_nearest(int32_t r, int32_t g, int32_t b)
{
    int32_t best = 0;
    int64_t best_d = INT64_MAX;
    for (int32_t i = 0; i < 256; i++) {
        const uint8_t* c = hue_palette[i];
        const int64_t dr = (int64_t)c[0] - r, dg = (int64_t)c[1] - g, db = (int64_t)c[2] - b;
        const int64_t d = (dr < 0 ? -dr : dr) + (dg < 0 ? -dg : dg) + (db < 0 ? -db : db);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

static bool palette_pic_ok(const picture& pic)
{
    return pic.pixels && pic.kind == PIC_32BIT && pic.width == GUI_PALETTE_SIDE && pic.height == GUI_PALETTE_SIDE;
}

void gui_palette_render(gui_palette* p)
{
    if (!palette_pic_ok(p->pic) || !palette_pic_ok(gui_palette_shade))
        return;
    const uint8_t* hue = hue_palette[gui_wrap(p->index, 256)];
    const uint32_t* shade = pic_px32(&gui_palette_shade);
    uint32_t* px = pic_px32(&p->pic);
    for (int32_t y = 0; y < SHADE; y++)
        for (int32_t x = 0; x < SHADE; x++) {
            const uint32_t a = shade[y * GUI_PALETTE_SIDE + x] & 0xFF;
            const uint32_t m = shade[y * GUI_PALETTE_SIDE + SHADE - 1 - x] & 0xFF;
            uint32_t word = 0;
            for (int32_t k = 0; k < 3; k++) {
                const uint32_t v = a + m * hue[k] / 256;
                word = word << 8 | (v > 255 ? 255 : v);
            }
            px[y * GUI_PALETTE_SIDE + x] = word;
        }
}

// The packed colour of the channels (compared only; any int32 packs).
static int32_t palette_packed(const gui_palette* p)
{
    return (int32_t)((uint32_t)*p->r << 16 | (uint32_t)*p->g << 8 | (uint32_t)*p->b);
}

static void palette_draw(gui_palette* p)
{
    p->shown = -1;
    p->index = gui_palette_nearest(*p->r, *p->g, *p->b);
    if (palette_pic_ok(p->pic) && palette_pic_ok(gui_palette_shade))
        memcpy(p->pic.pixels, gui_palette_shade.pixels, GUI_PALETTE_SIDE * GUI_PALETTE_SIDE * 4);
    gui_palette_render(p);
    p->stamp = gui_repaint_count;
    p->drag = 0;
}

static void palette_refresh(gui_palette* p)
{
    const int32_t t = palette_packed(p);
    if (t != p->shown)
        p->stamp = gui_repaint_count;
    if (!p->stamp)
        return;
    if (t == p->shown) {
        gui_palette_render(p);
    } else {
        if (palette_pic_ok(p->pic)) {
            uint32_t* px = pic_px32(&p->pic);
            for (int32_t y = 0; y < SHADE; y++)
                for (int32_t x = SHADE; x < GUI_PALETTE_SIDE; x++)
                    px[y * GUI_PALETTE_SIDE + x] = (uint32_t)t & 0x00FFFFFFu;
        }
        if (p->shown == -1)
            gui_palette_render(p);
        p->shown = t;
    }
    if (p->pic.pixels)
        gui_blit_cell(0, 0, &p->pic);
    p->stamp = gui_count_down(p->stamp);
}

// The index w notches on (4 a notch, 16 with left Ctrl, 1 with left Alt),
// brought back into 0..255 by steps of 255.
static void palette_step(gui_palette* p, int32_t w)
{
    int64_t step = w;
    if (!mod_input.alt_left)
        step *= mod_input.ctrl_left ? 16 : 4;
    const int64_t i = p->index + step;
    if (i < 0)
        p->index = (int32_t)(i % 255 + (i % 255 ? 255 : 0));
    else if (i > 255)
        p->index = (int32_t)((i - 1) % 255 + 1);
    else
        p->index = (int32_t)i;
    p->stamp = gui_repaint_count;
}

static void palette_input(gui_palette* p)
{
    const gui_input_state_rec& in = gui_input_state;
    if (gui_capture.captured && !in.left) {
        p->drag = 0;
        gui_capture.captured = 0;
        return;
    }
    if (gui_mouse_in(0, 0, SHADE - 1, SHADE - 1) && (p->drag == 0 || p->drag == 1)) {
        if (in.left) {
            if (palette_pic_ok(p->pic)) {
                const uint32_t c = pic_px32(&p->pic)[in.mouse_y * GUI_PALETTE_SIDE + in.mouse_x];
                *p->r = (int32_t)(c >> 16 & 0xFF);
                *p->g = (int32_t)(c >> 8 & 0xFF);
                *p->b = (int32_t)(c & 0xFF);
            }
            gui_capture.captured = 1;
            p->drag = 1;
            return;
        }
        if (in.wheel) {
            palette_step(p, in.wheel);
            return;
        }
    }
    if (gui_mouse_in(0, GUI_PALETTE_BAR_Y, GUI_PALETTE_SIDE - 1, GUI_PALETTE_SIDE - 1)) {
        if (in.left && (p->drag == 0 || p->drag == 2)) {
            p->index = in.mouse_x * 255 / (GUI_PALETTE_SIDE - 1);
            p->stamp = gui_repaint_count;
            gui_capture.captured = 1;
            p->drag = 2;
        } else if (in.wheel) {
            palette_step(p, in.wheel);
        }
    }
}

void gui_palette_proc(uint8_t msg, void* item)
{
    gui_palette* p = (gui_palette*)item;
    switch (msg) {
    case GUI_MSG_INIT:
        p->pic.pixels = nullptr;
        gfx_pic_create32(&p->pic, GUI_PALETTE_SIDE, GUI_PALETTE_SIDE);
        return;
    case GUI_MSG_FREE:
        gui_pic_release(&p->pic);
        return;
    }
    if (!p->r || !p->g || !p->b)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        palette_draw(p);
        break;
    case GUI_MSG_REFRESH:
        palette_refresh(p);
        break;
    case GUI_MSG_INPUT:
        palette_input(p);
        break;
    }
}
