// The posteffects windows built on a GUI surface with the show's pictures:
// four channel records of the channel defaults laid out on the board, the
// working record, a render size with an output frame, and the windows freed
// again at the end. The GUI flag is set, or comes from the start-up of the
// show's command-line word a fixture names in show_word.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gui/win_sources.h"
#include "gui/windows/win_pfx_windows.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "posteffects/combo.h"
#include "posteffects/pfx_proc.h"
#include "tests/gui/gui_fixture.h"
#include "tests/mod_host_state.h"
#include "tests/show_words.h"

struct WinPfxFixture : GuiFixture {
    // The channel window's pixel origin and its panel's.
    static constexpr int32_t kWinX = PFX_WINDOW_COL * 8, kWinY = PFX_WINDOW_ROW * 8;
    static constexpr int32_t kPanelX = kWinX, kPanelY = kWinY + 8;

    pfx_record records[PFX_CHANNELS];
    pfx_record* saved_channels[MOD_CHANNELS];
    int32_t saved_size = 0;
    void* saved_work = nullptr;
    uint8_t saved_shown = 0;
    uint32_t* saved_out = nullptr;
    uint32_t saved_bg7 = 0;   // the source windows' slot colour, which the lock changes
    mod_host_saved host;
    std::vector<uint32_t> frame;
    const char* show_word = nullptr;
    std::unique_ptr<show_word_roles> roles;

    void SetUp() override
    {
        enter_show_folder("zelvane");
        host.save();
        saved_bg7 = gui_bg_colours[7];
        memcpy(saved_channels, mod_pfx_channel, sizeof saved_channels);
        saved_size = mod_pfx_record_size;
        saved_work = mod_pfx_work;
        saved_shown = gui_shown;
        saved_out = out_frame;
        frame_width = 320;
        frame_height = 240;
        frame.assign((size_t)320 * 241, 0);
        for (size_t i = 0; i < frame.size(); i++)
            frame[i] = (uint32_t)(i * 2654435761u) & 0x00FFFFFFu;
        out_frame = frame.data();
        if (show_word)
            roles = std::make_unique<show_word_roles>(show_word);
        else
            gui_shown = 1;
        mod_pfx_record_size = (int32_t)sizeof(pfx_record);
        mod_pfx_work = &pfx_work;
        for (int32_t c = 0; c < PFX_CHANNELS; c++) {
            pfx_defaults(c);
            records[c] = pfx_work;
            mod_pfx_channel[c] = &records[c];
        }
        pfx_gui_channel = 0;
        win_sources_lock = 0;
        gui_area_state = gui_area_state_rec{{0, 0}, 0, {-1, -1}};
        start(1040, 480);
        win_pfx_build();
        for (int32_t i = 0; i < 3; i++)
            pass();
    }
    void TearDown() override
    {
        for (gui_window* w : windows_built())
            release_window(w);
        combo_table_clear();
        for (int32_t c = 0; c < PFX_CHANNELS; c++)
            combo_state_reset(c);
        pfx_gui_channel = 0;
        win_sources_lock = 0;
        gui_area_state = gui_area_state_rec{{0, 0}, 0, {-1, -1}};
        memcpy(mod_pfx_channel, saved_channels, sizeof saved_channels);
        mod_pfx_record_size = saved_size;
        mod_pfx_work = saved_work;
        roles.reset();
        gui_shown = saved_shown;
        out_frame = saved_out;
        host.restore();
        gui_bg_colours[7] = saved_bg7;
        GuiFixture::TearDown();
        leave_show_folder();
    }
    static std::vector<gui_window*> windows_built()
    {
        std::vector<gui_window*> out;
        for (gui_window& w : pfx_channel_windows)
            out.push_back(&w);
        for (gui_window& w : pfx_panel_windows)
            out.push_back(&w);
        return out;
    }
    // A key press with alt held, by scan code, through the windows' keys.
    static void alt_key(uint8_t scan)
    {
        gui_input_state.alt = 1;
        gui_input_state.scan = scan;
        key(0);
        gui_input_state.alt = 0;
        gui_input_state.scan = 0;
    }
    // The same to the channel selector's keys, which no window places.
    static void selector_key(uint8_t scan, uint8_t alt = 1)
    {
        gui_input_state.kind = GUI_EVENT_KEY;
        gui_input_state.alt = alt;
        gui_input_state.scan = scan;
        win_pfx_channel_keys();
        gui_input_state.alt = 0;
        gui_input_state.scan = 0;
    }
    // A left click at a pixel of the shown channel window's panel.
    static void panel_click(int32_t x, int32_t y, int32_t right = 0)
    {
        if (right) {
            gui_input_state.right_click = 1;
            gui_input_state.right = 1;
            mouse(kPanelX + x, kPanelY + y);
            gui_input_state.right = 0;
        } else {
            mouse(kPanelX + x, kPanelY + y, 1, 1);
            mouse(kPanelX + x, kPanelY + y, 0, 0);
        }
    }
    // A click on cell (col, row) of the panel.
    static void cell_click(int32_t col, int32_t row) { panel_click(col * 8 + 2, row * 8 + 3); }
    void passes(int32_t n = 3)
    {
        for (int32_t i = 0; i < n; i++)
            pass();
    }
};
