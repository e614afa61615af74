// The slider tests' fixture: the source harness with empty bank and picture
// tables, the GUI not shown, banks written under "dat/slider/", pictures
// that tell where each pixel came from, and every slot's held pictures
// released at the end.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/engine_state.h"
#include "gui/win_sources.h"
#include "modules/module.h"
#include "sources/pictures2/src_slider.h"
#include "tests/sources/source_harness.h"

// A picture pixel: column in red, row in green, each shifted by the
// picture's mark, and the mark in blue.
inline pixel_fn slider_pic_fn(uint8_t mark)
{
    return [mark](int32_t x, int32_t y) {
        return 0xFF000000u | (uint32_t)((3 * x + 50 * mark) & 255) << 16 | (uint32_t)((5 * y + 90 * mark) & 255) << 8 |
               (uint32_t)(60 * mark & 255);
    };
}

struct SliderTest : SourceTest {
    uint8_t gui_was = 0;
    gui_area_state_rec areas{};
    void SetUp() override
    {
        SourceTest::SetUp();
        slider_forget();
        slider_io = slider_io_files;
        gui_was = gui_shown;
        areas = gui_area_state;
        gui_shown = 0;
    }
    void TearDown() override
    {
        for (int32_t s = 0; s < SRC_TEST_SLOTS; s++)
            src_slider_release(st(s));
        slider_forget();
        slider_io = slider_io_files;
        gui_shown = gui_was;
        gui_area_state = areas;
        SourceTest::TearDown();
    }
    // Every slot's pictures released, both tables emptied and the slider's
    // folder gone: a new case of a table starts from nothing.
    void start_over()
    {
        for (int32_t s = 0; s < SRC_TEST_SLOTS; s++)
            src_slider_release(st(s));
        slider_forget();
        std::filesystem::remove_all("dat/slider");
    }
    static void banks(const std::string& text) { put_text("dat/slider/list.txt", text); }
    static void list(const std::string& folder, const std::string& text)
    {
        put_text("dat/slider/" + folder + "/list.txt", text);
    }
    // A picture of the folder, w x h, marked in blue.
    static void pic(const std::string& path, int32_t w, int32_t h, uint8_t mark)
    {
        put_tga32("dat/slider/" + path, w, h, slider_pic_fn(mark));
    }
    // Commands 0 and 13, then the defaults in slot.
    void begin(int32_t slot = 0)
    {
        start(src_slider_proc, "slider");
        place(src_slider_proc, slot);
    }
    slider_state* st(int32_t slot = 0) { return state<slider_state>(slot); }
    void line(const std::string& l, int32_t slot = 0) { load(src_slider_proc, slot, l); }
    void cmd(uint8_t c, int32_t slot = 0) { call(src_slider_proc, c, slot); }
    void step(uint8_t ms, int32_t slot = 0) { tick(src_slider_proc, slot, ms); }
    void draw(int32_t slot = 0) { render(src_slider_proc, slot); }
    void press(uint8_t k, int32_t slot = 0) { key(src_slider_proc, slot, k); }
};
