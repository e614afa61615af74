// Two slots of one source with its two panels shown as the GUI shows them,
// for the panel tests of sources with a window per slot. The slots' modules
// are the source's row of the program's module table and their instances the
// fixture's; window 1 at cell (0, 1) serves slot 0, window 2 at cell (60, 1)
// slot 1, and each window's passes are bracketed as the GUI brackets them:
// its slot's instance copied into the source's static block before, and back
// after, with the area it serves set. Frames land in a 160 x 120 output.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_grid.h"
#include "gui/gui_input.h"
#include "gui/kit/core/gui_window.h"
#include "gui/win_sources.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"

template <class Block, Block* block>
struct panel_pair {
    module_ctx panels{};
    mod_slot slots_were[2];
    module_desc* table_was = nullptr;
    uint32_t* cur_was = nullptr;
    std::vector<uint32_t> output;
    bool shown = false;

    // What the panels need before the source starts: the grid table of
    // thumbnails, the GUI shown, area 0 serving slot 0 and area 1 slot 1.
    static void panel_setup()
    {
        if (!gfx_grid_tables[GFX_GRID_THUMB80]) {
            ASSERT_TRUE(mem_alloc(&gfx_grid_tables[GFX_GRID_THUMB80], GFX_GRID_POINTS * sizeof(int32_t), 1));
            gfx_grid_table_thumb80(gfx_grid_tables[GFX_GRID_THUMB80]);
        }
        gui_shown = 1;
        gui_area_state = {{0, 1}, 0, {-1, -1}};
    }

    // Puts the instances in slots 0 and 1, builds the panels with
    // build(&panels) (the source's command to build its windows) and places
    // them.
    template <class Build>
    void show_panels(const char* source, void* instance0, void* instance1, Build build)
    {
        table_was = mod_table;
        mod_table = mod_table_rows;
        int32_t row = 0;
        while (strcmp(mod_table_rows[row].name, source) != 0)
            row++;
        void* instances[2] = {instance0, instance1};
        for (int32_t s = 0; s < 2; s++) {
            slots_were[s] = mod_slots[s];
            mod_slots[s].module = row;
            mod_slots[s].instance = (uint8_t*)instances[s];
        }
        output.assign(160 * 121, 0x77777777u);
        cur_was = cur_frame;
        cur_frame = output.data();
        shown = true;
        build(&panels);
        ASSERT_NE(panels.panel1, nullptr);
        ASSERT_NE(panels.panel2, nullptr);
        place_window(panels.panel1, 0, 1, 0);
        place_window(panels.panel2, 60, 1, 1);
    }

    // Hides the panels and gives back the slots, the table and the frame.
    void hide_panels()
    {
        if (shown) {
            for (gui_window* w : {panels.panel1, panels.panel2})
                if (w) {
                    w->visible = 0;
                    w->pre_hook = w->post_hook = nullptr;
                }
            for (int32_t s = 0; s < 2; s++)
                mod_slots[s] = slots_were[s];
            mod_table = table_was;
            cur_frame = cur_was;
            shown = false;
        }
        // The static block held copies of the instances' pictures.
        *block = Block{};
        gui_input_state = gui_input_state_rec{};
    }

    static void enter(int32_t area)
    {
        gui_area_state.current_area = area;
        memcpy(block, mod_slots[area].instance, sizeof *block);
    }
    static void leave(int32_t area) { memcpy(mod_slots[area].instance, block, sizeof *block); }
    static void place_window(gui_window* w, int32_t x, int32_t y, int32_t area)
    {
        w->x = x;
        w->y = y;
        w->w = 48;
        w->h = 24;
        w->pre_hook = area == 0 ? [] { enter(0); } : [] { enter(1); };
        w->post_hook = area == 0 ? [] { leave(0); } : [] { leave(1); };
        gui_window_register(w);
        gui_window_bracket(w, [](gui_window* win, void*) { gui_window_show(win); }, nullptr);
    }
};
