#include "pcemu/src_ms_dos.h"

#include <cstring>

#include "app/engine_state.h"
#include "gfx/font.h"
#include "gfx/gfx_fill.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_choice.h"
#include "pcemu/pcemu_console.h"
#include "pcemu/pcemu_core.h"
#include "pcemu/pcemu_pc.h"

// Backgrounds by attribute bits 4-6, characters by bits 0-3.
static const uint8_t cga_bg_palette[16][3] = {
    {0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},   {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
};
static const uint32_t cga_fg_colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
static const uint8_t cursor_colour[3] = {192, 192, 192};
static const int32_t CELL_W = 16, CELL_H = 28;

static uint8_t ms_dos_state;
static gui_window ms_dos_window;
static gui_button reset_button_item = {"reset", pcemu_reset, ""};

static void draw_machine(uint32_t* frame)
{
    if (!frame || frame_width <= 0 || frame_height <= 0)
        return;
    gfx_clear(frame);
    // The machine's memory shows as raw pixels where the text leaves room.
    uint64_t bytes = (uint64_t)frame_width * (uint64_t)frame_height * 4;
    memcpy(frame, pcemu_mem, bytes < PCEMU_MEM_SIZE ? (size_t)bytes : PCEMU_MEM_SIZE);
    for (int32_t r = 0; r < PCEMU_ROWS; r++)
        for (int32_t c = 0; c < PCEMU_COLS; c++) {
            const uint8_t* cell = pcemu_mem + PCEMU_SCREEN + 2 * (r * PCEMU_COLS + c);
            int32_t x = CELL_W * c, y = CELL_H * r;
            if (x >= frame_width || y >= frame_height)
                continue;  // wholly outside a small frame: nothing would be drawn
            gfx_fill_rect(frame, x, y, x + CELL_W, y + CELL_H, cga_bg_palette[(cell[1] >> 4) & 7]);
            font_char2x(frame, (uint16_t)x, (uint16_t)y, FONT_8X14, cell[0], cga_fg_colours[cell[1] & 15]);
        }
    int32_t cx = CELL_W * pcemu_cursor_col, cy = CELL_H * pcemu_cursor_row;
    gfx_fill_rect(frame, cx + 2, cy + 26, cx + 14, cy + 28, cursor_colour);
}

// The slice, the take of its console text and the drawing hold the
// machine. The take only copies the text to the console's queue, and the
// slice's log lines go to the same queue; its writer writes them with no
// lock held, so a stdout or stderr that is slow, hung or unread stalls
// neither this render nor another slot's nor the key feed, and two slots'
// text queues in the order the machine made it.
void src_ms_dos_render(uint32_t* frame)
{
    std::lock_guard<std::mutex> hold(pcemu_lock);
    pcemu_run_slice();
    pcemu_console_take();
    draw_machine(frame);
}

// The window is built once; asked again, the source hands out the same one
// (building it anew would leave the first one's elements behind).
static void build_window(module_ctx* ctx)
{
    if (!ms_dos_window.elements) {
        gui_window_init(&ms_dos_window, "MS-DOS", 0, 0, 0, 0);
        gui_window_add(&ms_dos_window, 0, 0, &reset_button_item, GUI_KIND_BUTTON);
        gui_window_layout(&ms_dos_window);
    }
    ctx->panel1 = &ms_dos_window;
}

void src_ms_dos_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        pcemu_reset();
        break;
    case MOD_CMD_RESET:
    case MOD_CMD_PLACED:
        pcemu_key_capture = 1;
        break;
    case MOD_CMD_RENDER:
        if (ctx->target)
            src_ms_dos_render(*ctx->target);
        break;
    case MOD_CMD_RELEASE:
        pcemu_key_capture = 0;
        break;
    case MOD_CMD_BUILD_GUI:
        build_window(ctx);
        break;
    case MOD_CMD_SHUTDOWN:
        pcemu_console_stop();
        break;
    default:
        break;
    }
    ctx->state_block = &ms_dos_state;
    ctx->state_size = 1;
}
