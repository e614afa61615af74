// The preview window's elements: tabs and keys choosing the preview mode, the
// coloured frame, the layers' mouse markers and the mouse capture over the
// preview.
#include "gui/windows/win_preview.h"

#include "app/app_gui_mouse.h"
#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "gui/gui_preview.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/win_upbar.h"
#include "modules/mod_input.h"

// Picks the preview mode and draws what surrounds and overlays the preview picture. A tab or a
// function key turns a tab index into preview_mode through PREVIEW_TAB_MODE and stamps the frame
// item, whose next draw takes its colours from the mode. While the pointer is over the preview,
// the hook keeps stamping the marker item, which scales each layer's mouse position from frame to
// preview pixels. That same item also handles the mouse capture. preview_state carries the
// pictures and the frame_dirty flag between these steps.
int32_t gui_preview_pos;
// Indexed by tab, giving the mode: tab 1 selects mode 7. Each mode from 0 to 8 appears once, so
// win_preview_build can search it backwards for the tab of a mode.
const uint8_t PREVIEW_TAB_MODE[9] = {0, 7, 5, 6, 1, 2, 3, 4, 8};
preview_state_rec preview_state;
gui_window preview_window;

#define MARKER_W 11

static void frame_draw(int32_t x, int32_t y, gui_custom* item);
static void markers_draw(int32_t x, int32_t y, gui_custom* item);
static void preview_mouse(int32_t x, int32_t y, gui_custom* item);

// The entries stand in the order of PREVIEW_TAB_MODE, since the index of the tab picked is looked
// up there.
gui_tabs_of<9> preview_tabs = {
    {9, 3, 3, &preview_state.tab_picture, 9, 0, win_preview_tab_pick, 0},
    {{0, 0, 51, 8, "^HELP^"},
     {56, 0, 108, 8, "^HELP^"},
     {113, 0, 159, 8, "^HELP^"},
     {164, 0, 210, 8, "^HELP^"},
     {215, 0, 279, 8, "^HELP^"},
     {284, 0, 348, 8, "^HELP^"},
     {353, 0, 417, 8, "^HELP^"},
     {422, 0, 475, 8, "^HELP^"},
     {480, 0, 518, 8, "^HELP^"}},
};
gui_custom preview_frame_item = {0, frame_draw, nullptr, nullptr, 0};
static gui_keys preview_keys = {win_preview_keys, 0};
gui_custom preview_markers_item = {0, markers_draw, nullptr, preview_mouse, 0};
static gui_hook preview_hook = {2, win_preview_refresh};

// Indexed by mode, not by tab. The 0 at mode 7 is not used, as frame_draw gives that mode its
// two-coloured lines.
static const uint32_t frame_colours[9] = {0xFFFFFF, 0xC00000, 0x008000, 0x0000C0, 0xFFFFFF,
                                          0xC08000, 0x808080, 0,        0xFFA800};

static void rgb(uint32_t c, uint8_t out[3])
{
    // 0xFFA800 becomes 255, 168, 0.
    out[0] = (uint8_t)(c >> 16);
    out[1] = (uint8_t)(c >> 8);
    out[2] = (uint8_t)c;
}

// A line drawn twice, every second pixel, the second one pixel further, so
// that the two colours alternate along it.
static void line_two(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t a, uint32_t b)
{
    uint8_t ca[3], cb[3];
    rgb(a, ca);
    rgb(b, cb);
    gui_line_dotted(x0, y0, x1, y1, 2, ca);
    // The second line starts one pixel further along the line's own direction, down for a vertical
    // line and right otherwise, and so fills the gaps of the first.
    if (x0 == x1)
        gui_line_dotted(x0, y0 + 1, x1, y1, 2, cb);
    else
        gui_line_dotted(x0 + 1, y0, x1, y1, 2, cb);
}

static void frame_draw(int32_t x, int32_t y, gui_custom*)
{
    preview_state_rec& s = preview_state;
    // A change of mode sets frame_dirty and repaints the border lines alone; a repaint for another
    // reason finds the flag clear and restores the background below the preview too.
    if (!s.frame_dirty && s.background.pixels)
        gui_blit(0, y + 488, -1, -1, &s.background, 0, 0);
    const uint8_t mode = preview_mode;
    if (mode == 7) {
        // The neighbouring line swaps the two colours, which makes a checkered border two pixels
        // wide.
        line_two(x + 641, y, x + 641, y + 481, 0xC00000, 0x008000);
        line_two(x + 642, y, x + 642, y + 481, 0x008000, 0xC00000);
        line_two(x, y + 481, x + 640, y + 481, 0x0000C0, 0xFFFFFF);
        line_two(x, y + 482, x + 642, y + 482, 0xFFFFFF, 0x0000C0);
    } else {
        uint8_t c[3];
        // A mode beyond the table gets a white frame instead of a read past its end.
        rgb(mode < 9 ? frame_colours[mode] : 0xFFFFFF, c);
        gui_line(x + 641, y, x + 641, y + 481, c);
        gui_line(x + 642, y, x + 642, y + 481, c);
        gui_line(x, y + 481, x + 640, y + 481, c);
        gui_line(x, y + 482, x + 642, y + 482, c);
    }
    // Cleared once drawn, so the flag holds for a single repaint.
    s.frame_dirty = 0;
}

// The preview's picture of the frame: 640 wide, its height and top margin.
static void preview_shape(int32_t* height, int32_t* margin)
{
    // 1920 x 1080 gives 640 * 1080 / 1920 = 360 rows, with the rest of the area split above and
    // below. A frame too tall for the area is capped at its height while the width stays 640. The
    // 64-bit product cannot overflow, and an unset width yields the full height.
    int64_t h = frame_width > 0 ? (int64_t)PREVIEW_WIDTH * frame_height / frame_width : PREVIEW_AREA_HEIGHT;
    if (h > PREVIEW_AREA_HEIGHT)
        h = PREVIEW_AREA_HEIGHT;
    *height = (int32_t)h;
    *margin = (PREVIEW_AREA_HEIGHT - *height) / 2;
}

static void marker(int32_t layer, int64_t x, int64_t y)
{
    // The picture is a row of tiles 11 pixels wide, one per layer: layer 2 starts at 22 and needs
    // a width of at least 33. A layer without a complete tile draws nothing.
    const picture* m = &preview_state.markers;
    if (!m->pixels || layer < 0 || (int64_t)(layer + 1) * MARKER_W > m->width)
        return;
    gui_blit_key(gui_pin32(x), gui_pin32(y), MARKER_W, -1, m, layer * MARKER_W, 0, 0);
}

// The layer of the strip row under the pointer, or -1.
static int32_t strip_layer()
{
    // Uses the mouse position without a window offset, as the window sits at 0, 0. The top row is
    // STRIP_TOP_TARGET and each row below it is one layer less.
    const int32_t mx = gui_input_state.mouse_x, my = gui_input_state.mouse_y;
    if (mx < 0 || mx >= STRIP_WIDTH || my < 0 || my >= STRIP_ROWS * STRIP_ROW_HEIGHT)
        return -1;
    return STRIP_TOP_TARGET - my / STRIP_ROW_HEIGHT;
}

static void markers_draw(int32_t x, int32_t y, gui_custom*)
{
    // Only where the preview shows: an overlay view (menu, structure,
    // about) covers it, and the shell draws no preview under it.
    if (preview_hover == 0 || frame_width <= 0 || frame_height <= 0 || win_menu_open || win_structure_open ||
        win_about_open)
        return;
    int32_t height, margin;
    preview_shape(&height, &margin);
    // On the strip: a small marker per strip row at its layer's mouse, the
    // bottom row's layer first.
    if (preview_hover == 2)
        for (int32_t k = 0; k < STRIP_ROWS; k++) {
            // k counts upwards from the bottom row, so the last k reaches STRIP_TOP_TARGET in the
            // top row, the same order strip_layer uses.
            const int32_t layer = STRIP_TOP_TARGET - (STRIP_ROWS - 1) + k;
            // The strip shows the picture at a quarter of its height, so margin and height are
            // divided by 4; the 5 centres the 11-pixel marker across.
            marker(layer, x + (int64_t)mod_input.view_x[layer] * STRIP_WIDTH / frame_width - 5,
                   y + margin / 4 + (int64_t)(height / 4) * mod_input.view_y[layer] / frame_height + 355 -
                       STRIP_ROW_HEIGHT * k);
        }
    // Over the big preview, or over the strip row of the layer it shows.
    const int32_t shown = engine_preview_layer();
    // shown is tested for being negative because strip_layer returns -1 off the strip, which would
    // otherwise match a missing layer.
    if (preview_hover != 1 && !(preview_hover == 2 && shown >= 0 && strip_layer() == shown))
        return;
    // Markers near an edge would spill onto the frame and the tabs, so the clip is narrowed to the
    // preview. It is shared by everything drawn on the surface, so no return may come before it is
    // restored below.
    gui_surface_rec& g = gui_surface;
    const int32_t clip[4] = {g.clip_x0, g.clip_y0, g.clip_x1, g.clip_y1};
    g.clip_x0 = x;
    g.clip_y0 = y;
    g.clip_x1 = x + PREVIEW_WIDTH - 1;
    g.clip_y1 = y + PREVIEW_AREA_HEIGHT - 1;
    // Widened before multiplying; in a frame 1920 wide, 960 lands at 320.
    auto px = [](int32_t layer) { return (int64_t)mod_input.view_x[layer] * PREVIEW_WIDTH / frame_width; };
    auto py = [&](int32_t layer) { return margin + (int64_t)height * mod_input.view_y[layer] / frame_height; };
    if (shown == PREVIEW_FOUR_WAY) {
        // Layers 0 to 2 share the lower right quarter, 3 is lower left, 4 upper left and 5 upper
        // right. Positions are halved: layer 3 at 320 across is drawn at 0 + 160 - 5 = 155.
        static const int32_t quadrant[6][2] = {{320, 240}, {320, 240}, {320, 240}, {0, 240}, {0, 0}, {320, 0}};
        for (int32_t i = 0; i < 6; i++)
            marker(i, x + quadrant[i][0] + px(i) / 2 - 5, y + quadrant[i][1] + py(i) / 2 - 5);
    } else if (shown >= 0 && shown < MOD_VIEWS) {
        // The bounds keep a shown value that is no layer from indexing the view arrays.
        marker(shown, x + px(shown) - 5, y + py(shown) - 5);
    }
    g.clip_x0 = clip[0];
    g.clip_y0 = clip[1];
    g.clip_x1 = clip[2];
    g.clip_y1 = clip[3];
}

static void preview_mouse(int32_t x, int32_t y, gui_custom* item)
{
    const int64_t mx = (int64_t)gui_input_state.mouse_x - x, my = (int64_t)gui_input_state.mouse_y - y;
    const bool inside = mx >= 0 && mx < PREVIEW_WIDTH && my >= 0 && my < PREVIEW_AREA_HEIGHT;
    if (inside && !win_menu_open && !win_structure_open && !win_about_open) {
        item->repaint = gui_repaint_count;
        // Assigned rather than only set, so a pass over the preview without a new click drops the
        // capture.
        gui_capture.captured = (uint8_t)(gui_input_state.left_click || gui_input_state.right_click);
    } else if (gui_capture.captured && !gui_input_state.left && !gui_input_state.right) {
        // Away from the preview, or under an open view, a capture lasts until both buttons are up.
        gui_capture.captured = 0;
    }
}

// Leaves the strip's own selection alone; win_preview_keys has to set that itself.
void win_preview_tab_pick(int32_t tab)
{
    if (tab < 0 || tab > 8)
        return;
    preview_mode = PREVIEW_TAB_MODE[tab];
    preview_state.frame_dirty = 1;
    preview_frame_item.repaint = gui_repaint_count;
}

void win_preview_keys()
{
    if (gui_input_state.kind != GUI_EVENT_KEY)
        return;
    const uint8_t scan = gui_input_state.scan;
    // 0x58 is the scan code of F12. The full repaint is asked for when the flag returns to 0, not
    // when it is set.
    if (scan == 0x58) {
        gui_flag_f12 ^= 1;
        if (!gui_flag_f12)
            gui_full_repaint = gui_repaint_count;
        return;
    }
    // F1 to F8 are scan codes 0x3B to 0x42 and give tabs 0 to 7, so the ninth tab has no key. F3,
    // 0x3D, gives tab 2 and mode 5; the key of the selected tab changes nothing.
    if (scan < 0x3B || scan > 0x42)
        return;
    const int32_t tab = scan - 0x3B;
    if (tab == preview_tabs.head.selected)
        return;
    preview_tabs.head.selected = tab;
    preview_mode = PREVIEW_TAB_MODE[tab];
    preview_state.frame_dirty = 1;
    preview_frame_item.repaint = gui_repaint_count;
    preview_tabs.head.stamp = gui_repaint_count;
}

void win_preview_refresh(int32_t)
{
    // The markers follow positions that change without any event for this window, so they are
    // stamped on every call while the pointer is over the preview or the strip.
    if (preview_hover != 0)
        preview_markers_item.repaint = gui_repaint_count;
}

void win_preview_build()
{
    preview_state_rec& s = preview_state;
    gui_pic_load("zelvane\\gui\\preview_tabs.tga", &s.tab_picture);
    gui_pic_load("zelvane\\gui\\preview_back.tga", &s.background);
    gui_pic_load("zelvane\\gui\\preview_markers.tga", &s.markers);
    // Clear at the start, so the first draw includes the background.
    s.frame_dirty = 0;
    // Finds the tab for the mode already set, for example tab 2 for mode 5; a mode not in the
    // table leaves the first tab selected.
    preview_tabs.head.selected = 0;
    for (int32_t t = 0; t < 9; t++)
        if (PREVIEW_TAB_MODE[t] == preview_mode)
            preview_tabs.head.selected = t;
    gui_window_init(&preview_window, "PREVIEW", 0, 0, PREVIEW_WIN_W, PREVIEW_WIN_H);
    gui_window_register(&preview_window);
    gui_window_add(&preview_window, 0, 0, &preview_frame_item, GUI_KIND_CUSTOM);
    gui_window_add(&preview_window, 0, PREVIEW_TABS_ROW, &preview_tabs, GUI_KIND_PICTURE_TABS);
    gui_window_add(&preview_window, 0, 0, &preview_keys, GUI_KIND_KEYS);
    gui_window_add(&preview_window, 0, 0, &preview_markers_item, GUI_KIND_CUSTOM);
    gui_window_add(&preview_window, 0, 0, &preview_hook, GUI_KIND_HOOK);
    gui_window_layout(&preview_window);
    gui_window_show(&preview_window);
}
