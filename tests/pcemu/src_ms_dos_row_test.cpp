// The source through its module-table row, as the host starts it: its key
// set, every module initialised, placed in slot 0 and rendered as layer 0 at
// 1920 x 1080, where the BIOS's banner appears.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/engine_state.h"
#include "config/confman.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "pcemu/pcemu_console.h"
#include "pcemu/pcemu_pc.h"
#include "pcemu/src_ms_dos.h"
#include "tests/pcemu/pcemu_test_machine.h"
#include "tests/log_capture.h"
#include "tests/stdout_capture.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

using SrcMsDosRow = TempDirTest;

TEST_F(SrcMsDosRow, KeySetInitPlaceAndRenderShowTheBanner)
{
    std::filesystem::copy_file(std::string(test_binary_dir()) + "/bios", "bios");
    machine_clear();
    pcemu_cursor_col = pcemu_cursor_row = 0;
    int32_t index = -1;
    for (int32_t i = 0; mod_table[i].proc; i++)
        if (strcmp(mod_table[i].name, "ms-dos") == 0)
            index = i;
    ASSERT_GE(index, 0);
    ASSERT_EQ(mod_table[index].proc, src_ms_dos_proc);
    confman_clear();
    confman_add_line("source_ms-dos");
    LogCapture log;  // the other rows' start-up lines
    ASSERT_EQ(mod_init_all(), 1);
    pcemu_console_drain();  // the machine's reset lines are logged
    log.lines();
    EXPECT_EQ(mod_table[index].state_size, 1);
    EXPECT_GE(pcemu_fd_bios, 0);
    mod_slots[0].module = index;
    mod_slot_reset(0);
    EXPECT_EQ(pcemu_key_capture, 1);
    const int32_t w = frame_width, h = frame_height;
    frame_width = 1920;
    frame_height = 1080;
    std::vector<uint32_t> frame((size_t)1920 * 1081, 0);
    uint32_t* target = frame.data();
    StdoutCapture console;
    for (int i = 0; i < 3; i++)
        mod_layer_render(0, &target);
    pcemu_console_drain();  // the console's writer has written the renders' text
    EXPECT_EQ(console.text().substr(0, 41), "boot disk: not ready\r\nZELVANE 8086 BIOS\r\n");
    // Row 1 of the text screen, "ZELVANE 8086 BIOS": light grey glyphs on
    // black in its 17 cells, none in the cells after it.
    auto grey_in = [&](int32_t c0, int32_t c1) {
        int n = 0;
        for (int32_t y = 28; y < 56; y++)
            for (int32_t x = 16 * c0; x < 16 * c1; x++)
                n += (frame[(size_t)y * 1920 + x] & 0xFFFFFF) == 0xAAAAAA;
        return n;
    };
    EXPECT_GT(grey_in(0, 17), 17 * 20);
    EXPECT_EQ(grey_in(18, 80), 0);
    frame_width = w;
    frame_height = h;
    mod_slot_release(0);
    EXPECT_EQ(pcemu_key_capture, 0);
    confman_clear();
}
