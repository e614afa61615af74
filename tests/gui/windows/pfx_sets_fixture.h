// The three set panels built as the posteffects windows build them, on a
// surface tall enough for a whole panel, over four default channel records
// at a 640 x 480 render size, with the lists the picture selectors and the
// font cycle choose from.
#pragma once
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/win_pfx.h"
#include "gui/win_pfx_sets.h"
#include "gui/windows/pfx_sets/pfx_set_items.h"
#include "gui/windows/pfx_sets/win_pfx_set_calls.h"
#include "mixer/fader_maps.h"
#include "modules/mod_slot.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_proc.h"
#include "tests/gui/gui_fixture.h"


// Swaps the global posteffects state for known values, builds the three panels on it, and puts the
// old values back after each test. Scalars are saved by the member initialisers at construction,
// the arrays at the head of SetUp, before anything overwrites them. A test picks a channel in
// pfx_gui_channel, calls show with a panel index, drives the panel with mouse and display_pass,
// and reads the results from records. Tests that show several panels call hide_shown between them.
struct PfxSets : GuiFixture {
    static constexpr int32_t kOx = 8, kOy = 8;   // the panel's pixel origin
    int32_t w0 = frame_width, h0 = frame_height;
    pfx_record work0;
    pfx_record* channels0[MOD_CHANNELS];
    void* work_ptr0 = mod_pfx_work;
    int32_t size0 = mod_pfx_record_size, channel0 = pfx_gui_channel;
    int32_t offsets0 = pfx_offset_count, maps0 = fader_map_count, pics0 = pfx_picture_count;
    int32_t fonts0 = pfx_font_count, lens0 = pfx_lens_level, twirl0 = pfx_twirl_level;
    win_pfx_ranges_rec ranges0 = win_pfx_ranges;
    pfx_font font_rows0[3];
    pfx_record records[PFX_CHANNELS];
    gui_window* panels[3] = {};

    void SetUp() override
    {
        start(960, 480);
        memcpy((void*)&work0, (void*)&pfx_work, sizeof work0);
        memcpy(channels0, mod_pfx_channel, sizeof channels0);
        memcpy((void*)font_rows0, (void*)pfx_fonts, sizeof font_rows0);
        frame_width = 640;
        frame_height = 480;
        pfx_defaults(-1);
        // Each channel gets its own copy of the defaults, so an edit in one leaves the other
        // records alone.
        for (int32_t c = 0; c < PFX_CHANNELS; c++) {
            records[c] = pfx_work;
            mod_pfx_channel[c] = &records[c];
        }
        mod_pfx_work = &pfx_work;
        mod_pfx_record_size = (int32_t)sizeof(pfx_record);
        pfx_gui_channel = 0;
        pfx_offset_count = 5;
        fader_map_count = 6;
        pfx_picture_count = 7;
        pfx_font_count = 3;
        const char* names[3] = {"ASCII", "BLOCKS", "C#~^"};
        for (int32_t i = 0; i < 3; i++) {
            // The name is cleared first because the copy below leaves out the terminating zero.
            memset(pfx_fonts[i].name, 0, sizeof pfx_fonts[i].name);
            memcpy(pfx_fonts[i].name, names[i], strlen(names[i]));
        }
        // The map and picture entries are last indexes (5 - 1 = 4, 6 - 1 = 5, 7 - 1 = 6), as are
        // 639 and 479, but the font entry is the count 3 itself.
        win_pfx_ranges = {639, 479, 4, 5, 3, 6};
        win_pfx_sets_apply_ranges();
        // The two levels differ, so a test can tell which one the shared slider edited.
        pfx_lens_level = 64;
        pfx_twirl_level = 32;
        static const char* titles[3] = {"POSTEFFECTS SET 1", "POSTEFFECTS SET 2", "POSTEFFECTS SET 3"};
        for (int32_t s = 0; s < 3; s++) {
            panels[s] = window(titles[s], 0, 0, 0, 0, false);
            win_pfx_sets_place(s, panels[s]);
            gui_window_layout(panels[s]);
        }
    }
    void TearDown() override
    {
        for (gui_window* p : panels)
            gui_window_free(p);
        GuiFixture::TearDown();
        frame_width = w0;
        frame_height = h0;
        memcpy((void*)&pfx_work, (void*)&work0, sizeof work0);
        memcpy(mod_pfx_channel, channels0, sizeof channels0);
        memcpy((void*)pfx_fonts, (void*)font_rows0, sizeof font_rows0);
        mod_pfx_work = work_ptr0;
        mod_pfx_record_size = size0;
        pfx_gui_channel = channel0;
        pfx_offset_count = offsets0;
        fader_map_count = maps0;
        pfx_picture_count = pics0;
        pfx_font_count = fonts0;
        pfx_lens_level = lens0;
        pfx_twirl_level = twirl0;
        win_pfx_ranges = ranges0;
        // Applied again once the old ranges are back, since the controls hold bounds of their own.
        win_pfx_sets_apply_ranges();
    }

    // Set s embedded at cell (1, 1) of a channel window, shown and painted.
    gui_window* show(int32_t s)
    {
        gui_window* outer = shown = window("CHANNEL", 1, 1, 47, 54);
        // Static, so the address given to the window stays valid after show returns; each call
        // points the same item at another panel.
        static gui_window_item item;
        item.window = panels[s];
        gui_window_add(outer, 0, 0, &item, GUI_KIND_WINDOW);
        mod_pfx_channel_load(pfx_gui_channel);
        gui_window_show(outer);
        mod_pfx_channel_store(pfx_gui_channel);
        display_pass();
        display_pass();
        return panels[s];
    }
    gui_window* shown = nullptr;
    void hide_shown()
    {
        if (shown)
            gui_window_hide(shown);
        shown = nullptr;
    }
    // The pixel of a panel cell, plus an offset.
    static int32_t px(int32_t col, int32_t dx = 4)
    {
        // A cell is 8 pixels wide and the default offset is its middle: column 37 gives 8 + 296 +
        // 4 = 308.
        return kOx + 8 * col + dx;
    }
};
