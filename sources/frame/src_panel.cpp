/*
 * Builds the windows of a source's panel from tables of sliders and other elements, and hands them
 * to the host through the context. The building happens on the first call only; a flag in the
 * caller's panel record guards it, and later calls just set the context's pointers again. Small
 * helpers pick a default colour, draw the cross of a pad and tell whether a slot's panel is on
 * view.
 */
#include "sources/frame/src_panel.h"

#include "gui/tool_colors.h"
#include "gui/win_sources.h"

// The background first, then the sliders, then the other elements; laid out.
static void fill_window(gui_window* w, const char* title, gui_custom* background, src_panel_slider* sliders,
                        int32_t slider_count, const src_panel_element* elements, int32_t count)
{
    *background = {0, mod_panel_background_draw, mod_panel_background_clear, nullptr, 0};
    // The window is set up before anything is added, and layout comes last because it has to see
    // every element.
    gui_window_init(w, title, 0, 0, 0, 0);
    gui_window_add(w, 0, 0, background, GUI_KIND_CUSTOM);
    for (int32_t i = 0; i < slider_count; i++)
        gui_window_add(w, sliders[i].col, sliders[i].row, &sliders[i].slider, GUI_KIND_SLIDER);
    for (int32_t i = 0; i < count; i++)
        gui_window_add(w, elements[i].col, elements[i].row, elements[i].item, elements[i].kind);
    gui_window_layout(w);
}

void src_panel_build(src_panels* panels, const char* title, src_panel_slider* sliders, int32_t slider_count,
                     const src_panel_element* elements, int32_t count, module_ctx* ctx)
{
    if (!panels->built) {
        for (gui_window& w : panels->windows) {
            fill_window(&w, title, &panels->background, sliders, slider_count, elements, count);
            // Both windows are filled from the same records, so each gets its private copies
            // before the next one is filled.
            gui_window_make_private(&w);
        }
        panels->built = 1;
    }
    ctx->panel1 = &panels->windows[0];
    ctx->panel2 = &panels->windows[1];
}

void src_panel_build_one(src_panel* panel, const char* title, src_panel_slider* sliders, int32_t slider_count,
                         const src_panel_element* elements, int32_t count, module_ctx* ctx)
{
    if (!panel->built) {
        fill_window(&panel->window, title, &panel->background, sliders, slider_count, elements, count);
        panel->built = 1;
    }
    ctx->panel1 = &panel->window;
    ctx->panel2 = nullptr;
}

void src_panel_colour(uint8_t* r, uint8_t* g, uint8_t* b)
{
    // The palette entry holds blue first and red last.
    const int32_t* c = colors_palette[0];
    *b = (uint8_t)c[0];
    *g = (uint8_t)c[1];
    *r = (uint8_t)c[2];
}

// Column and row of the cross in the 65 x 65 pads.
#define SRC_PAD_MIDDLE 32
#define SRC_PAD_CROSS 128

void src_panel_pad_cross(gui_xy_pad* pad)
{
    picture& p = pad->pic;
    // Row and column 32 must exist, so the smallest picture that gets a cross is 33 x 33.
    if (!p.pixels || p.kind != PIC_8BIT || p.width <= SRC_PAD_MIDDLE || p.height <= SRC_PAD_MIDDLE)
        return;
    uint8_t* px = pic_px8(&p);
    // Rows lie width bytes apart: in a pad 65 wide, row 32 starts at byte 2080.
    for (int32_t x = 0; x < p.width; x++)
        px[(size_t)SRC_PAD_MIDDLE * p.width + x] = SRC_PAD_CROSS;
    for (int32_t y = 0; y < p.height; y++)
        px[(size_t)y * p.width + SRC_PAD_MIDDLE] = SRC_PAD_CROSS;
}

bool src_panel_shows(int32_t slot)
{
    return gui_area_state.selected_slot[0] == slot || gui_area_state.selected_slot[1] == slot;
}
