// The clip player tests' fixture: the source harness with an empty clip
// table and configuration, the GUI not shown, clips and lists written under
// "dat/aviplay/", and every placed slot released at the end (so that every
// reader is closed once).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/engine_state.h"
#include "config/confman.h"
#include "platform/plat_clip.h"
#include "sources/video/aviplay/aviplay.h"
#include "tests/clip_writer.h"
#include "tests/log_capture.h"
#include "tests/sources/source_harness.h"

struct AviplayTest : SourceTest {
    uint8_t gui_was = 0;
    bool placed[SRC_TEST_SLOTS] = {};
    void SetUp() override
    {
        SourceTest::SetUp();
        aviplay_forget();
        aviplay_io = aviplay_io_files;
        gui_was = gui_shown;
        gui_shown = 0;
        confman_clear();
        // Frames by render do not hang on the machine's speed.
        plat_clip_set_time_default(0);
    }
    void TearDown() override
    {
        for (int32_t s = 0; s < SRC_TEST_SLOTS; s++)
            if (placed[s])
                cmd(MOD_CMD_RELEASE, s);
        aviplay_forget();
        aviplay_io = aviplay_io_files;
        gui_shown = gui_was;
        confman_clear();
        plat_clip_set_time_default(-1);
        SourceTest::TearDown();
    }
    static void list(const std::string& text, const std::string& name = "list.txt")
    {
        put_text("dat/aviplay/" + name, text);
    }
    // An uncompressed clip under "dat/aviplay/" whose frame n codes n.
    static void clip(const std::string& name, int32_t frames, int32_t w = 64, int32_t h = 48, int32_t fps = 25)
    {
        std::filesystem::create_directories("dat/aviplay");
        ASSERT_TRUE(clip_write_avi("dat/aviplay/" + name, w, h, frames, fps));
    }
    // Commands 0 and 13, then the defaults in slot.
    void begin(int32_t slot = 0)
    {
        start(src_aviplay_proc, "aviplay");
        put(slot);
    }
    void put(int32_t slot)
    {
        place(src_aviplay_proc, slot);
        placed[slot] = true;
    }
    aviplay_state* st(int32_t slot = 0) { return state<aviplay_state>(slot); }
    void line(const std::string& l, int32_t slot = 0) { load(src_aviplay_proc, slot, l); }
    void cmd(uint8_t c, int32_t slot = 0) { call(src_aviplay_proc, c, slot); }
    void step(uint8_t ms, int32_t slot = 0) { tick(src_aviplay_proc, slot, ms); }
    void draw(int32_t slot = 0) { render(src_aviplay_proc, slot); }
    // Ticks of ms up to the engine time `to`.
    void run_to(int32_t to, int32_t slot = 0, uint8_t ms = 20)
    {
        while (engine_time_ms < to) {
            engine_time_ms += ms;
            step(ms, slot);
        }
    }
    aviplay_clip& clip_at(int32_t i) { return aviplay_clips[i]; }
    // The blue byte of the slot's frame at (x, y): the clip frame shown.
    uint32_t blue(int32_t slot, int32_t x, int32_t y) { return pixel(slot, x, y) & 0xFF; }
};
