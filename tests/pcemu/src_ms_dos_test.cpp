// The ms-dos source: its commands, the cells and cursor bar drawn into the
// frame at any size, its window, and two slots rendering while keys and
// resets come.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "pcemu/pcemu_pc.h"
#include "pcemu/src_ms_dos.h"
#include "tests/pcemu/pcemu_test_machine.h"
#include "gui/kit/core/gui_window.h"
#include "tests/sources/source_panel_check.h"
#include "tests/temp_dir.h"

namespace {

// A machine that spins on JMP $ at F000:0100 (no ticks), its screen and
// cursor as the test sets them.
void idle_machine()
{
    machine_clear();
    pcemu_mem[PCEMU_BIOS_AT] = 0xEB;
    pcemu_mem[PCEMU_BIOS_AT + 1] = 0xFE;
    pcemu_set_reg(PCEMU_CS, 0xF000);
    pcemu_cpu.ip = 0x100;
    pcemu_cpu.last_fetch = PCEMU_BIOS_AT;
    pcemu_cursor_col = pcemu_cursor_row = 0;
    pcemu_key_pending = 0;
}

void set_cell(uint32_t r, uint32_t c, uint8_t ch, uint8_t attr)
{
    pcemu_mem[PCEMU_SCREEN + 2 * (r * 80 + c)] = ch;
    pcemu_mem[PCEMU_SCREEN + 2 * (r * 80 + c) + 1] = attr;
}

struct frame_size {
    int32_t w, h;
    frame_size(int32_t nw, int32_t nh) : w(frame_width), h(frame_height)
    {
        frame_width = nw;
        frame_height = nh;
    }
    ~frame_size()
    {
        frame_width = w;
        frame_height = h;
    }
};

// Renders through the entry into a frame of the current size (one spare row).
std::vector<uint32_t> render()
{
    std::vector<uint32_t> frame((size_t)frame_width * (frame_height + 1), 0xDEADBEEF);
    uint32_t* target = frame.data();
    module_ctx ctx{};
    ctx.target = &target;
    src_ms_dos_proc(MOD_CMD_RENDER, &ctx);
    return frame;
}

uint32_t px(const std::vector<uint32_t>& f, int32_t x, int32_t y)
{
    return f[(size_t)y * frame_width + x] & 0xFFFFFF;
}

}  // namespace

// Each test in a fresh empty folder: a reset there finds no "bios", whatever
// folder the program runs in and whatever ran before.
using SrcMsDos = TempDirTest;

TEST_F(SrcMsDos, CellColoursIgnoreTheAttributesTopBit)
{
    frame_size size(1920, 1080);
    std::vector<uint32_t> cells[2];
    for (int k = 0; k < 2; k++) {
        idle_machine();
        set_cell(3, 5, 0x41, k ? 0x9E : 0x1E);
        pcemu_cursor_row = 20;
        std::vector<uint32_t> f = render();
        uint32_t fg = 0, bg = 0, other = 0;
        for (int32_t y = 28 * 3 + 1; y < 28 * 4; y++)
            for (int32_t x = 16 * 5 + 1; x < 16 * 6; x++) {
                uint32_t p = px(f, x, y);
                cells[k].push_back(p);
                if (p == 0xFFFF55)
                    fg++;
                else if (p == 0x0000AA)
                    bg++;
                else
                    other++;
            }
        EXPECT_GT(fg, 40u) << k;
        EXPECT_GT(bg, 200u) << k;
        EXPECT_EQ(other, 0u) << k;
        // a neighbouring empty cell: black on black
        EXPECT_EQ(px(f, 16 * 7 + 5, 28 * 3 + 5), 0u);
    }
    EXPECT_EQ(cells[0], cells[1]);
}

TEST_F(SrcMsDos, CursorBarIsDrawnLastOverTheCellBelow)
{
    frame_size size(1920, 1080);
    idle_machine();
    set_cell(4, 3, 0xDB, 0x4F);  // a full block, white on red, below the cursor
    pcemu_cursor_col = 3;
    pcemu_cursor_row = 3;
    pcemu_mem[0x49D] = 70;  // the BIOS's own cursor elsewhere
    pcemu_mem[0x49E] = 10;
    std::vector<uint32_t> f = render();
    for (int32_t y = 28 * 3 + 26; y <= 28 * 3 + 28; y++)
        for (int32_t x = 16 * 3 + 2; x <= 16 * 3 + 14; x++)
            EXPECT_EQ(px(f, x, y), 0xC0C0C0u) << x << "," << y;
    EXPECT_NE(px(f, 16 * 3 + 1, 28 * 3 + 28), 0xC0C0C0u);
    EXPECT_NE(px(f, 16 * 3 + 2, 28 * 3 + 29), 0xC0C0C0u);
    EXPECT_EQ(px(f, 16 * 70 + 5, 28 * 10 + 27), 0u);
}

TEST_F(SrcMsDos, MemoryShowsBesideTheTextArea)
{
    frame_size size(1920, 1080);
    idle_machine();
    // the pixel at (1500, 2) is memory bytes 4 x (2 x 1920 + 1500)
    uint32_t at = 4 * (2 * 1920 + 1500);
    pcemu_mem[at] = 0x11;
    pcemu_mem[at + 1] = 0x22;
    pcemu_mem[at + 2] = 0x33;
    std::vector<uint32_t> f = render();
    EXPECT_EQ(px(f, 1500, 2), 0x332211u);
    // below the memory's last row: cleared
    EXPECT_EQ(f[(size_t)1079 * 1920 + 1919], 0u);
}

TEST_F(SrcMsDos, RendersAtAnySizeWithAFarCursor)
{
    struct size_case {
        int32_t w, h;
        uint64_t sum;
    };
    // 16 x 16: the top left quarter of the blue cell 0 with 64 of its
    // yellow glyph pixels (the rest clipped); the others as first drawn.
    const size_case cases[] = {{16, 16, 64ull * 0xFFFF55 + 192ull * 0xAA},
                               {640, 480, 1924619091240ull},
                               {1281, 701, 5368792807710ull},
                               {1920, 1080, 5369604733164ull}};
    for (const size_case& c : cases) {
        frame_size size(c.w, c.h);
        idle_machine();
        for (uint32_t r = 0; r < 25; r++)
            for (uint32_t k = 0; k < 80; k++)
                set_cell(r, k, (uint8_t)(r * 80 + k), (uint8_t)(r * 7 + k));
        set_cell(0, 0, 'A', 0x1E);
        pcemu_cursor_col = pcemu_cursor_row = 255;
        std::vector<uint32_t> f = render();
        uint64_t sum = 0;
        for (size_t i = 0; i < (size_t)c.w * c.h; i++)
            sum += f[i] & 0xFFFFFF;
        // the spare row is untouched
        for (int32_t x = 0; x < c.w; x++)
            ASSERT_EQ(f[(size_t)c.h * c.w + x], 0xDEADBEEFu) << c.w << "x" << c.h;
        EXPECT_EQ(sum, c.sum) << c.w << "x" << c.h;
    }
}

TEST_F(SrcMsDos, CommandsAndState)
{
    idle_machine();
    pcemu_key_capture = 0;
    struct cmd_case {
        uint8_t cmd;
        uint8_t capture;
    };
    const cmd_case cases[] = {{MOD_CMD_RESET, 1}, {3, 1}, {5, 1}, {6, 1}, {12, 1}, {255, 1},
                              {MOD_CMD_RELEASE, 0}, {MOD_CMD_PLACED, 1}, {MOD_CMD_RELEASE, 0}};
    std::vector<uint8_t> before(pcemu_mem, pcemu_mem + PCEMU_MEM_SIZE);
    void* state = nullptr;
    for (const cmd_case& c : cases) {
        module_ctx ctx{};
        ctx.state_size = -5;
        src_ms_dos_proc(c.cmd, &ctx);
        EXPECT_EQ(ctx.state_size, 1) << (int)c.cmd;
        ASSERT_NE(ctx.state_block, nullptr);
        if (state) {
            EXPECT_EQ(ctx.state_block, state);
        }
        state = ctx.state_block;
        EXPECT_EQ(pcemu_key_capture, c.capture) << (int)c.cmd;
        EXPECT_EQ(ctx.panel1, nullptr);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pcemu_mem));
}

TEST_F(SrcMsDos, WindowHasTheResetButton)
{
    module_ctx ctx{};
    src_ms_dos_proc(MOD_CMD_BUILD_GUI, &ctx);
    expect_panel(ctx, "MS-DOS", {panel_button(0, 0, "reset", pcemu_reset)}, 1);
    EXPECT_EQ(ctx.state_size, 1);
    // asked again: the same window, still one button
    module_ctx again{};
    src_ms_dos_proc(MOD_CMD_BUILD_GUI, &again);
    EXPECT_EQ(again.panel1, ctx.panel1);
    expect_panel(again, "MS-DOS", {panel_button(0, 0, "reset", pcemu_reset)}, 1);
    // the button restarts the machine at F000:0100 with a cleared screen
    idle_machine();
    pcemu_set_reg(PCEMU_CS, 0x1234);
    pcemu_cpu.ip = 0x5678;
    set_cell(0, 0, 'A', 0x1E);
    const gui_button* button = (const gui_button*)ctx.panel1->elements->item;
    button->action();
    EXPECT_EQ(pcemu_reg(PCEMU_CS), 0xF000);
    EXPECT_EQ(pcemu_cpu.ip, 0x100);
    EXPECT_EQ(pcemu_mem[PCEMU_SCREEN], 0);
    EXPECT_EQ(pcemu_mem[PCEMU_SCREEN + 1], 0);
}

TEST_F(SrcMsDos, TwoSlotsRenderOnThreadsWhileKeysAndResetsCome)
{
    frame_size size(64, 48);
    idle_machine();
    std::vector<uint32_t> frames[2];
    for (auto& f : frames)
        f.assign(64 * 49, 0);
    auto slot = [&](int k) {
        for (int i = 0; i < 3; i++) {
            uint32_t* target = frames[k].data();
            module_ctx ctx{};
            ctx.target = &target;
            src_ms_dos_proc(MOD_CMD_RENDER, &ctx);
        }
    };
    std::thread a(slot, 0), b(slot, 1);
    for (int i = 0; i < 4; i++) {
        pcemu_key_feed((uint8_t)('a' + i), 0, 0, 0);
        if (i % 2)
            pcemu_reset();
    }
    a.join();
    b.join();
    // the reset found no BIOS: the idle loop kept spinning on its JMP $
    std::lock_guard<std::mutex> hold(pcemu_lock);
    EXPECT_EQ(pcemu_fd_bios, -1);
    EXPECT_EQ(pcemu_reg(PCEMU_CS), 0xF000);
    EXPECT_EQ(pcemu_cpu.ip, 0x100);
}
