// The pipeline board: one label per effect, joined in running order by
// dotted lines from the in picture to the out picture; dragging a label
// moves it, and the channel's running order follows the labels' heights.
#include <algorithm>

#include "config/picture_load.h"
#include "gfx/font.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/windows/win_pfx_windows.h"
#include "posteffects/pfx_effect.h"
#include "posteffects/pfx_proc.h"

// The board inside the panel element: labels at (8, 31) + their position.
#define BOARD_X 8
#define BOARD_Y 31

// One label picture pair per effect row, built with the windows.
struct win_pfx_label_pics {
    picture normal;        // the name in 255 on 0 in a frame of 200
    picture highlighted;   // the name in 0 on 255
    int32_t width;
};
static win_pfx_label_pics labels[PFX_EFFECTS];

static struct {
    picture in;      // wpe_pipe_in.tga, 8-bit, index 0 transparent
    picture out;     // wpe_pipe_out.tga
    picture order;   // wpe_pipe_order.tga
} pipe_pics;

// The label being dragged (-1 none) and where it was grabbed.
static struct {
    int32_t row;
    int32_t grab_x;
    int32_t grab_y;
} drag = {-1, 0, 0};

static const uint8_t black[3] = {0, 0, 0}, line_grey[3] = {200, 200, 200}, active_orange[3] = {255, 160, 0};

static int32_t label_width(int32_t row)
{
    return labels[row].width > 0 ? labels[row].width : win_pfx_label_width(row);
}

static const char* effect_name(int32_t row)
{
    return pfx_effects[row].name ? pfx_effects[row].name : "";
}

void win_pfx_labels_build()
{
    for (int32_t i = 0; i < PFX_EFFECTS; i++) {
        win_pfx_label_pics& l = labels[i];
        l.width = win_pfx_label_width(i);
        dpack_picture_release(&l.normal);
        dpack_picture_release(&l.highlighted);
        if (!gfx_pic_create8(&l.normal, l.width, PFX_LABEL_H) ||
            !gfx_pic_create8(&l.highlighted, l.width, PFX_LABEL_H)) {
            dpack_picture_release(&l.normal);
            dpack_picture_release(&l.highlighted);
            continue;
        }
        uint8_t* n = pic_px8(&l.normal);
        for (int32_t x = 0; x < l.width; x++)
            n[x] = n[(PFX_LABEL_H - 1) * l.width + x] = 200;
        for (int32_t y = 1; y < PFX_LABEL_H - 1; y++)
            n[y * l.width] = n[y * l.width + l.width - 1] = 200;
        font_printf(&l.normal, 255, 2, 2, FONT_6X6_PROP, "%s", effect_name(i));
        std::fill(pic_px8(&l.highlighted), pic_px8(&l.highlighted) + l.width * PFX_LABEL_H, (uint8_t)255);
        font_printf(&l.highlighted, 0, 2, 2, FONT_6X6_PROP, "%s", effect_name(i));
    }
}

// ---- the board ----

struct label_box {
    int32_t x;   // surface pixels of the label's top left
    int32_t y;
    int32_t w;
};

static label_box box_of(int32_t x, int32_t y, int32_t row)
{
    const pfx_label& l = pfx_work.label[row];
    return {x + BOARD_X + l.x, y + BOARD_Y + l.y, label_width(row)};
}

static void dotted(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    gui_line_dotted(x0, y0, x1, y1, 2, line_grey);
}

// A to B, consecutive in running order: side by side at mid-height when
// apart, else from A's bottom centre to B's top centre.
static void join(const label_box& a, const label_box& b)
{
    if (a.x + a.w < b.x)
        dotted(a.x + a.w, a.y + 4, b.x, b.y + 4);
    else if (b.x + b.w < a.x)
        dotted(b.x + b.w, b.y + 4, a.x, a.y + 4);
    else
        dotted(a.x + a.w / 2, a.y + PFX_LABEL_H, b.x + b.w / 2, b.y - 1);
}

static void board_draw(int32_t x, int32_t y, gui_custom*)
{
    gui_fill_rect(x + BOARD_X, y + 23, PFX_BOARD_W, 378, black);
    bool any = false;
    label_box prev{}, first{};
    for (int32_t i = 0; i < PFX_EFFECTS; i++) {
        const int32_t row = pfx_work.order[i];
        if (row < 0 || row >= PFX_EFFECTS)
            continue;
        const label_box b = box_of(x, y, row);
        if (any)
            join(prev, b);
        else
            first = b;
        any = true;
        prev = b;
    }
    if (any) {
        dotted(x + 186, y + 23, first.x + first.w / 2, first.y - 1);
        dotted(prev.x + prev.w / 2, prev.y + PFX_LABEL_H, x + 186, y + 401);
    }
    for (int32_t row = 0; row < PFX_EFFECTS; row++) {
        const label_box b = box_of(x, y, row);
        const pfx_effect& e = pfx_effects[row];
        if (e.active && e.active(&pfx_work))
            gui_blit8_tint(b.x, b.y, -1, -1, &labels[row].highlighted, 0, 0, active_orange);
        else
            gui_blit8_grey(b.x, b.y, -1, -1, &labels[row].normal, 0, 0);
    }
}

// A move of the dragged label to (nx, ny) is refused at another label's
// height or into its box grown by a pixel on every side.
static bool move_refused(int32_t row, int32_t nx, int32_t ny)
{
    const int32_t w = label_width(row);
    for (int32_t j = 0; j < PFX_EFFECTS; j++) {
        if (j == row)
            continue;
        const pfx_label& l = pfx_work.label[j];
        if (l.y == ny)
            return true;
        const int32_t jw = label_width(j);
        if (nx <= l.x + jw && nx + w >= l.x - 1 && ny <= l.y + PFX_LABEL_H && ny + PFX_LABEL_H - 1 >= l.y - 1)
            return true;
    }
    return false;
}

static void board_drag(int32_t, int32_t, gui_custom*);
static gui_custom board = {0, board_draw, nullptr, board_drag, 0};

static void board_drag(int32_t, int32_t, gui_custom*)
{
    const gui_input_state_rec& in = gui_input_state;
    const int32_t px = in.mouse_x - BOARD_X, py = in.mouse_y - BOARD_Y;
    if (drag.row < 0 || !gui_capture.captured) {
        drag.row = -1;
        if (!in.left_click || !gui_mouse_in(BOARD_X, BOARD_Y, BOARD_X + PFX_BOARD_W, 392))
            return;
        for (int32_t i = 0; i < PFX_EFFECTS; i++) {
            const pfx_label& l = pfx_work.label[i];
            if (px >= l.x && px < l.x + label_width(i) && py >= l.y && py < l.y + PFX_LABEL_H) {
                gui_capture.captured = 1;
                drag = {i, px - l.x, py - l.y};
                return;
            }
        }
        return;
    }
    if (!in.left) {
        gui_capture.captured = 0;
        drag.row = -1;
        return;
    }
    pfx_label& l = pfx_work.label[drag.row];
    const int32_t nx = std::clamp(px - drag.grab_x, 0, std::max(0, PFX_BOARD_W - label_width(drag.row)));
    const int32_t ny = std::clamp(py - drag.grab_y, 0, PFX_BOARD_Y_MAX);
    if (move_refused(drag.row, nx, ny))
        return;
    l = {nx, ny};
    win_pfx_order_sort(pfx_gui_channel, &pfx_work);
    board.repaint = gui_repaint_count;
}

// ---- the panel ----

static void pipeline_hook(int32_t)
{
    if (!pfx_windows_redraw)
        return;
    board.repaint = gui_repaint_count;
    pfx_windows_redraw = 0;
}

static void pipeline_back(int32_t x, int32_t y, gui_custom*)
{
    win_pfx_panel_back(x, y);
    gui_blit8_key(x + 166, y + 2, -1, -1, &pipe_pics.in, 0, 0, 0);
    gui_blit8_key(x + 166, y + 401, -1, -1, &pipe_pics.out, 0, 0, 0);
    gui_blit8_key(x + 334, y + 7, -1, -1, &pipe_pics.order, 0, 0, 0);
}

static void pipeline_cells_clear(int32_t col, int32_t row, gui_custom*)
{
    gui_cells_clear(col + 1, row + 1, 45, 52);
}

static gui_hook refresh_hook = {2, pipeline_hook};
static gui_custom background = {0, pipeline_back, pipeline_cells_clear, nullptr, 0};

void win_pfx_pipeline_place(gui_window* w)
{
    gui_pic_load("zelvane\\gui\\wpe_pipe_in.tga", &pipe_pics.in);
    gui_pic_load("zelvane\\gui\\wpe_pipe_out.tga", &pipe_pics.out);
    gui_pic_load("zelvane\\gui\\wpe_pipe_order.tga", &pipe_pics.order);
    drag.row = -1;
    gui_window_add(w, 0, 0, &refresh_hook, GUI_KIND_HOOK);
    gui_window_add(w, 0, 0, &background, GUI_KIND_CUSTOM);
    gui_window_add(w, 0, 0, &board, GUI_KIND_CUSTOM);
    gui_window_add(w, 41, 52, &pfx_strip_reset, GUI_KIND_BUTTON);
}
