// The posteffects channel windows and the pipeline board on a GUI surface:
// channel selection with and without the lock, tabs and their keys, RST,
// tints, dragging labels, and golden pictures.
#include "tests/gui/win_pfx_fixture.h"

#include "gui/kit/core/gui_cells.h"
#include "posteffects/pfx_effect.h"

namespace {

struct WinPfx : WinPfxFixture {
    // The board's pixel origin inside the panel, and a label's top left on
    // the surface.
    static constexpr int32_t kBoardX = kPanelX + 8, kBoardY = kPanelY + 31;
    static int32_t label_x(int32_t row) { return kBoardX + pfx_work.label[row].x; }
    static int32_t label_y(int32_t row) { return kBoardY + pfx_work.label[row].y; }

    // Grabs row's label at (2, 2) inside it and drags it so that its top
    // left goes to board position (x, y); the button stays held.
    static void drag_to(int32_t row, int32_t x, int32_t y)
    {
        mouse(label_x(row) + 2, label_y(row) + 2, 1, 1);
        mouse(kBoardX + x + 2, kBoardY + y + 2, 1);
    }
    static void release() { mouse(gui_input_state.mouse_x, gui_input_state.mouse_y, 0); }

    void show_pipeline()
    {
        mouse(kWinX + 16 * 8 + 4 + 140, kWinY + 3, 1, 1);
        mouse(kWinX, kWinY, 0, 0);
        passes();
    }
};

TEST_F(WinPfx, TheGuiChannelsWindowAloneIsShownInItsTint)
{
    EXPECT_TRUE(pfx_channel_windows[0].visible);
    for (int32_t c = 1; c < PFX_CHANNELS; c++)
        EXPECT_FALSE(pfx_channel_windows[c].visible) << c;
    EXPECT_EQ(gui_fg_colours[14], 0xFFD8D8u);
    win_pfx_select_channel(2);
    EXPECT_EQ(pfx_gui_channel, 2);
    EXPECT_TRUE(pfx_channel_windows[2].visible);
    EXPECT_FALSE(pfx_channel_windows[0].visible);
    EXPECT_EQ(gui_fg_colours[14], 0xD8D8FFu);
    win_pfx_select_channel(3);
    EXPECT_EQ(gui_fg_colours[14], 0xC8C8C8u);
    EXPECT_STREQ(pfx_channel_windows[3].name, "MASTER POSTEFFECTS");
    EXPECT_TRUE(guard_intact());
}

TEST_F(WinPfx, ReselectingTheCurrentChannelStoresReloadsAndRedrawsOnly)
{
    mod_pfx_channel_load(1);
    pfx_gui_channel = 1;
    pfx_work.nega = 1;
    records[1].gray = 1;   // changed behind the windows' back, then stored over
    win_pfx_tab_pick(1, 3);
    win_pfx_select_channel(1);
    EXPECT_EQ(records[1].nega, 1);
    EXPECT_EQ(records[1].gray, 0);
    EXPECT_EQ(pfx_work.nega, 1);
    EXPECT_EQ(pfx_gui_channel, 1);
    EXPECT_EQ(pfx_tab[1], 3);
    EXPECT_EQ(pfx_subwindow[1].window, &pfx_panel_windows[3]);
    EXPECT_TRUE(pfx_channel_windows[1].visible);
    EXPECT_EQ(records[0].nega, 0);
}

TEST_F(WinPfx, ReselectingTheCurrentChannelDrawsItsWindowAgain)
{
    win_pfx_select_channel(1);
    passes();
    // The frame's outline in channel 1's colour, and a pixel of its panel.
    const int32_t fx = kWinX, fy = kWinY + 8, bx = kWinX + 100, by = kWinY + 200;
    const uint32_t frame_px = at(fx, fy) & 0xFFFFFF, inside = at(bx, by) & 0xFFFFFF;
    EXPECT_EQ(frame_px, 0x008000u);
    at(fx, fy) = at(bx, by) = 0x123456u;
    passes();
    EXPECT_EQ(at(fx, fy), 0x123456u) << "nothing asked for a redraw";
    win_pfx_select_channel(1);
    passes();
    EXPECT_EQ(at(fx, fy) & 0xFFFFFF, frame_px);
    EXPECT_EQ(at(bx, by) & 0xFFFFFF, inside);
    EXPECT_TRUE(pfx_channel_windows[1].visible);
    EXPECT_FALSE(pfx_channel_windows[0].visible);
}

TEST_F(WinPfx, TheLockMakesTheSourceWindowsFollowButALinkedCallNeverCallsThemBack)
{
    win_sources_lock = 1;
    win_pfx_select_channel(2);
    EXPECT_EQ(gui_area_state.selected_slot[0], 2);
    // The linked form from the source windows: channel 1, no call back.
    win_pfx_select_channel(5);
    EXPECT_EQ(pfx_gui_channel, 1);
    EXPECT_EQ(pfx_channel_selector.head.selected, 1);
    EXPECT_EQ(gui_area_state.selected_slot[0], 2);
    // Without the lock nothing is called.
    win_sources_lock = 0;
    win_pfx_select_channel(3);
    EXPECT_EQ(gui_area_state.selected_slot[0], 2);
    // Alt+F7 selects channel 2 and calls the source windows with the lock.
    win_sources_lock = 1;
    selector_key(0x41);
    EXPECT_EQ(pfx_gui_channel, 2);
    EXPECT_EQ(pfx_channel_selector.head.selected, 2);
    EXPECT_EQ(gui_area_state.selected_slot[0], 2);
    selector_key(0x3F);
    EXPECT_EQ(pfx_gui_channel, 0);
    EXPECT_EQ(gui_area_state.selected_slot[0], 0);
}

TEST_F(WinPfx, ChannelKeysNeedAltAndADifferentChannel)
{
    selector_key(0x40, 0);   // F6 without alt
    EXPECT_EQ(pfx_gui_channel, 0);
    selector_key(0x40);
    EXPECT_EQ(pfx_gui_channel, 1);
    EXPECT_EQ(pfx_channel_selector.head.selected, 1);
    selector_key(0x42);
    EXPECT_EQ(pfx_gui_channel, 3);
    selector_key(0x43);   // F9: a set key, not a channel key
    EXPECT_EQ(pfx_gui_channel, 3);
    // The selector already on the channel: nothing, not even a store.
    pfx_work.nega = 1;
    selector_key(0x42);
    EXPECT_EQ(records[3].nega, 0);
    // A mouse event is no key press.
    gui_input_state.kind = GUI_EVENT_MOUSE;
    gui_input_state.alt = 1;
    gui_input_state.scan = 0x3F;
    win_pfx_channel_keys();
    gui_input_state.alt = 0;
    EXPECT_EQ(pfx_gui_channel, 3);
}

TEST_F(WinPfx, AltF12ShowsTheCombosInTheCurrentChannelsWindowOnly)
{
    win_pfx_tab_pick(2, 3);
    win_pfx_select_channel(1);
    alt_key(0x58);
    EXPECT_EQ(pfx_tab[1], PFX_TAB_COMBO);
    EXPECT_EQ(pfx_subwindow[1].window, &pfx_panel_windows[PFX_TAB_COMBO]);
    EXPECT_EQ(pfx_tab_strips[1].head.selected, PFX_TAB_COMBO);
    EXPECT_EQ(pfx_tab[0], 0);
    EXPECT_EQ(pfx_tab[2], 3);
    EXPECT_EQ(pfx_subwindow[0].window, &pfx_panel_windows[0]);
    EXPECT_EQ(pfx_subwindow[3].window, &pfx_panel_windows[0]);
    passes();
    const int32_t col = PFX_WINDOW_COL, row = PFX_WINDOW_ROW + 1;
    EXPECT_EQ(cell_text(row + 47, col + 1, 4), "name");
    EXPECT_EQ(cell_text(row + 47, col + 36, 9), "??PAGE ??");
    // Alt+F9 back to SET 1; alt+F11 SET 3; the pipeline has no key.
    alt_key(0x43);
    EXPECT_EQ(pfx_tab[1], 0);
    alt_key(0x57);
    EXPECT_EQ(pfx_tab[1], 2);
    alt_key(0x44);
    EXPECT_EQ(pfx_tab[1], 1);
}

TEST_F(WinPfx, TabStripPicksItsPanelAndTheGapsPickNothing)
{
    const int32_t strip_x = kWinX + 16 * 8 + 4, y = kWinY + 3;
    for (int32_t x = 84; x <= 87; x++) {
        mouse(strip_x + x, y, 1, 1);
        mouse(strip_x + x, y, 0, 0);
        EXPECT_EQ(pfx_tab[0], 0) << x;
    }
    mouse(strip_x + 88, y, 1, 1);
    EXPECT_EQ(pfx_tab[0], 2);
    mouse(strip_x + 200, y, 1, 1);
    EXPECT_EQ(pfx_tab[0], PFX_TAB_COMBO);
    EXPECT_EQ(pfx_subwindow[0].window, &pfx_panel_windows[PFX_TAB_COMBO]);
    EXPECT_EQ(pfx_tab[1], 0);
}

TEST_F(WinPfx, ResetOnlyResetsTheGuiChannel)
{
    show_pipeline();
    records[1].nega = 1;
    mod_pfx_channel_load(0);
    records[0].nega = 1;
    records[0].label[4] = {11, 77};
    pfx_work = records[0];
    cell_click(41, 52);
    pfx_record want = records[2];   // the defaults, laid out
    EXPECT_EQ(records[0].nega, 0);
    EXPECT_EQ(records[0].label[4].y, want.label[4].y);
    EXPECT_EQ(records[1].nega, 1);
}

TEST_F(WinPfx, StripSwitchesEditTheWorkingRecord)
{
    gui_window* w = window("STRIP", 0, 0, 47, 54);
    win_pfx_strip_place(w);
    gui_window_layout(w);
    gui_window_show(w);
    passes();
    EXPECT_EQ(cell_block(41, 47, 6, 6), "+????.\n?p?1?.\n......\np????.\n......\n?RST?.\n");
    auto click = [&](int32_t col, int32_t row) {
        mouse(col * 8 + 2, row * 8 + 3, 1, 1);
        mouse(col * 8 + 2, row * 8 + 3, 0, 0);
        passes();
    };
    click(41, 47);
    EXPECT_EQ(records[0].plusfx_on, 1);
    click(41, 48);
    click(41, 48);
    EXPECT_EQ(records[0].plusfx_pos, 2);
    click(41, 50);
    EXPECT_EQ(records[0].allfx_on, 0);
    EXPECT_EQ(records[1].plusfx_on, 0);
    // A position from outside shows its own entry and steps within 0-3.
    records[0].plusfx_pos = 7;
    passes();
    click(41, 48);
    EXPECT_LE(records[0].plusfx_pos, 3);
}

// ---- the board ----

TEST_F(WinPfx, AMoveToAnotherLabelsHeightOrIntoItsGrownBoxIsRefused)
{
    show_pipeline();
    mod_pfx_channel_load(0);
    const pfx_label start = pfx_work.label[10], other = pfx_work.label[20];
    drag_to(10, start.x, other.y);   // the same height, far to the side or not
    EXPECT_EQ(records[0].label[10].x, start.x);
    EXPECT_EQ(records[0].label[10].y, start.y);
    release();
    // Into the box of row 20 grown by one pixel: touching its left edge.
    const int32_t w10 = win_pfx_label_width(10);
    drag_to(10, other.x - w10, other.y + 4);
    EXPECT_EQ(records[0].label[10].y, start.y);
    release();
    // The right column of the dragged box is its x + w: one pixel more
    // still touches, two are clear.
    drag_to(10, other.x - w10 - 1, other.y + 4);
    EXPECT_EQ(records[0].label[10].y, start.y);
    release();
    pfx_work = records[0];
    drag_to(10, other.x - w10 - 2, other.y + 4);
    EXPECT_EQ(records[0].label[10].x, other.x - w10 - 2);
    EXPECT_EQ(records[0].label[10].y, other.y + 4);
    release();
    EXPECT_FALSE(gui_capture.captured);
}

TEST_F(WinPfx, ALabelDraggedAboveTheFirstRunsFirstAndTheInLineJoinsIt)
{
    show_pipeline();
    mod_pfx_channel_load(0);
    ASSERT_EQ(pfx_work.label[0].y, 0);
    // Move the first label down out of the way, then row 30 to the top.
    drag_to(0, 0, 180);
    release();
    drag_to(30, 150, 0);
    release();
    EXPECT_EQ(records[0].order[0], 30);
    EXPECT_EQ(records[0].label[30].y, 0);
    passes();
    // The dotted line from (186, 23) of the board element goes left and
    // down to the label's top centre, above the board's labels.
    const int32_t w = win_pfx_label_width(30), cx = kBoardX + 150 + w / 2;
    int32_t dots = 0, stray = 0;
    for (int32_t y = kPanelY + 23; y < kBoardY; y++)
        for (int32_t x = kBoardX; x < kBoardX + PFX_BOARD_W; x++) {
            const bool grey = (at(x, y) & 0xFFFFFF) == 0xC8C8C8u;
            const bool on_line = x >= cx - 1 && x <= kPanelX + 186;
            dots += grey && on_line;
            stray += grey && !on_line;
        }
    EXPECT_GE(dots, (kPanelX + 186 - cx) / 2);
    EXPECT_EQ(stray, 0);
    // Its effect runs first once the channel's order is sorted.
    win_pfx_order_sort(0, &records[0]);
    EXPECT_EQ(records[0].order[0], 30);
}

TEST_F(WinPfx, DragsStopAtTheBoardsEdgesAndAClickBetweenLabelsDragsNothing)
{
    show_pipeline();
    mod_pfx_channel_load(0);
    const int32_t w = win_pfx_label_width(59);
    drag_to(59, 300 - w, PFX_BOARD_Y_MAX);
    EXPECT_EQ(records[0].label[59].x, 300 - w);
    mouse(kBoardX + 600, kBoardY + 600, 1);   // far right and down, still held
    EXPECT_EQ(records[0].label[59].x, PFX_BOARD_W - w);
    EXPECT_EQ(records[0].label[59].y, PFX_BOARD_Y_MAX);
    release();
    drag_to(3, 20, pfx_work.label[3].y);
    EXPECT_EQ(records[0].label[3].x, 20);
    mouse(kBoardX - 60, label_y(3) + 2, 1);   // far left
    EXPECT_EQ(records[0].label[3].x, 0);
    release();
    const pfx_record before = records[0];
    // Left of row 0 on its own height: no label there.
    mouse(kBoardX + 2, kBoardY + 2, 1, 1);
    EXPECT_FALSE(gui_capture.captured);
    mouse(kBoardX + 100, kBoardY + 100, 1);
    release();
    EXPECT_EQ(memcmp(records[0].label, before.label, sizeof before.label), 0);
}

TEST_F(WinPfx, TheRedrawFlagRepaintsTheBoardOnce)
{
    show_pipeline();
    pfx_windows_redraw = 1;
    records[0].label[59].x = 0;
    pass();
    EXPECT_EQ(pfx_windows_redraw, 0);
    passes();
    EXPECT_EQ(at(kBoardX, kBoardY + PFX_BOARD_Y_MAX + 1) & 0xFFFFFF, 0xC8C8C8u) << "row 59's frame";
}

// ---- the windowed show ----

// The flag as the windowed show's start-up sets it ("win").
struct WinPfxWindowed : WinPfx {
    WinPfxWindowed() { show_word = "win"; }
    // The board's pixels where its labels go.
    std::vector<uint32_t> board()
    {
        std::vector<uint32_t> out;
        for (int32_t y = kBoardY; y < kBoardY + PFX_BOARD_Y_MAX + PFX_LABEL_H; y++)
            for (int32_t x = kBoardX; x < kBoardX + PFX_BOARD_W; x++)
                out.push_back(at(x, y) & 0xFFFFFF);
        return out;
    }
};

// FLIP turned on in SET 1 lights its own label on the board, laid out with
// the others, and nothing else there changes.
TEST_F(WinPfxWindowed, TheBoardListsAnEffectOnceItIsTurnedOn)
{
    int32_t row = 0;
    while (row < PFX_EFFECTS && strcmp(pfx_effects[row].name, "FLIP") != 0)
        row++;
    ASSERT_LT(row, PFX_EFFECTS);
    EXPECT_EQ(gui_shown, 1);
    show_pipeline();
    const std::vector<uint32_t> before = board();
    mouse(kWinX + 16 * 8 + 4 + 20, kWinY + 3, 1, 1);   // SET 1 and its FLIP switches
    mouse(kWinX, kWinY, 0, 0);
    passes();
    ASSERT_EQ(pfx_tab[0], 0);
    cell_click(5, 8);   // FLIP hor
    cell_click(5, 9);   // FLIP ver
    passes();
    ASSERT_EQ(pfx_work.flip_hor, 1);
    ASSERT_EQ(pfx_work.flip_ver, 1);
    show_pipeline();
    const std::vector<uint32_t> after = board();
    const int32_t x0 = pfx_work.label[row].x, y0 = pfx_work.label[row].y, w = win_pfx_label_width(row);
    EXPECT_GT(pfx_work.label[row].y, 0) << "the labels are laid out down the board";
    int32_t changed = 0, outside = 0, orange = 0, other = 0;
    for (int32_t y = 0; y < PFX_BOARD_Y_MAX + PFX_LABEL_H; y++)
        for (int32_t x = 0; x < PFX_BOARD_W; x++) {
            const size_t i = (size_t)y * PFX_BOARD_W + x;
            const bool in_label = x >= x0 && x < x0 + w && y >= y0 && y < y0 + PFX_LABEL_H;
            changed += before[i] != after[i];
            outside += before[i] != after[i] && !in_label;
            if (in_label) {
                orange += after[i] == 0xFFA000u;
                other += after[i] != 0xFFA000u && after[i] != 0;
            }
        }
    EXPECT_GT(changed, 0) << "the board shows FLIP turned on";
    EXPECT_EQ(outside, 0);
    EXPECT_GT(orange, w * PFX_LABEL_H / 2) << "FLIP's label in the active colour";
    EXPECT_EQ(other, 0);
}

// ---- pictures and cells ----

TEST_F(WinPfx, GoldenChannelWindowWithThePipeline)
{
    records[0].gray = 1;
    records[0].nega = 1;
    mod_pfx_channel_load(0);
    show_pipeline();
    expect_golden("win_pfx_pipeline", kWinX, kWinY, PFX_WINDOW_W * 8, 440);
    EXPECT_TRUE(guard_intact());
}

TEST_F(WinPfx, CellsAfterTabAndChannelChanges)
{
    const int32_t col = PFX_WINDOW_COL, row = PFX_WINDOW_ROW + 1;
    show_pipeline();
    EXPECT_EQ(cell_text(row + 52, col + 41, 5), "?RST?");
    alt_key(0x58);
    passes();
    EXPECT_EQ(cell_block(col + 1, row + 47, 45, 6),
              "name???????????????.?SAVE?.........??PAGE ???\n"
              ".....................................?delete?\n"
              ".............................................\n"
              "xfade???.005?time..........man???.delux???...\n"
              "autochange???.001?time.???????...............\n"
              "........................................?RST?\n");
    // Channel 2's window shows its own first tab: the combo texts go.
    win_pfx_select_channel(2);
    passes();
    EXPECT_EQ(cell_text(row + 47, col + 1, 8), "........");
    EXPECT_EQ(cell_text(row + 51, col + 1, 10), "r.s.f.h.00");
    win_pfx_select_channel(0);
    passes();
    EXPECT_EQ(cell_text(row + 47, col + 1, 4), "name");
}

}  // namespace
