// The main screen: the frame-rate text, the full repaint's windows, the
// preview's tabs and keys, and the info view's pages.
#include <cstring>
#include <string>
#include <vector>

#include "app/app_gui_mouse.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "app/midi_devices.h"
#include "control/midi_input.h"
#include "gui/win_main.h"
#include "gui/win_pfx.h"
#include "gui/win_sources.h"
#include "gui/win_upbar.h"
#include "gui/windows/win_infoview.h"
#include "gui/windows/win_preview.h"
#include "records/rec_event.h"
#include "tests/gui/win_main_fixture.h"

namespace {

// Drives the main screen's windows on the harness surface and checks them through their global
// state, their repaint stamps and their pixels. Each fixture builds one window, hands it to keep()
// and runs passes so that it has painted before the test body starts. A test then sets globals or
// sends mouse and key input, and compares a repaint field with gui_repaint_count: equal means due
// on the coming pass, and a field zeroed beforehand shows whether anything asked for a repaint.
// The globals outlive a test, so the teardowns and test ends put them back.
TEST(WinFpsText, ZerosPadTheDigitsToFiveCharacters)
{
    struct {
        // The two strings are the padding zeros and the digits, five characters together: 59.8 has
        // four, so one zero goes before it. Values over 999 are held at 999.0, which is why 999.9
        // loses its fraction as well.
        float value;
        const char* text;
    } rows[] = {{59.8f, "0|59.8"}, {5.0f, "00|5.0"}, {12.3f, "0|12.3"}, {999.9f, "|999.0"}, {1234.0f, "|999.0"},
                {0.0f, "00|0.0"}, {100.0f, "|100.0"}};
    for (auto& r : rows) {
        char out[32];
        win_fps_text(out, sizeof out, "%s|%s", r.value);
        EXPECT_STREQ(out, r.text) << r.value;
    }
    char small[4];
    win_fps_text(small, sizeof small, "%s|%s", 59.8f);
    EXPECT_STREQ(small, "0|5") << "cut to the buffer";
}

struct WinMain : MainScreenFixture {};

TEST_F(WinMain, FullRepaintShowsTheBuiltWindowsInOrderAndSkipsTheRest)
{
    // Windows of other parts, test-made: the source areas' slot windows,
    // registered area by area, and a posteffects window per channel.
    const char* slots[5] = {"SOURCE 1", "SOURCE 2", "SOURCE 3", "SOURCE M", "TOOL"};
    gui_window* area[2][5];
    // Both areas use the same five names, so the outer loop over areas fixes the order in which
    // equal names are registered.
    for (int32_t a = 0; a < 2; a++)
        for (int32_t i = 0; i < 5; i++)
            area[a][i] = window(slots[i], 81 + 48 * a, 62, 47, 33);
    gui_window* pfx[2] = {window("POSTEFFECTS 1", 0, 0, 1, 1), window("MASTER POSTEFFECTS", 0, 0, 1, 1)};
    gui_window* timeline = window("TIMELINE", 0, 96, 1, 1);
    gui_window* menu = window("MENU", 0, 0, 1, 1);
    gui_window* about = window("ABOUT", 0, 0, 1, 1);

    // Selected slot 1 shows the window at index 1, but slot 5 shows index 4, the tool, so the slot
    // number is not simply an index into the five names.
    gui_area_state.selected_slot[0] = 1;
    gui_area_state.selected_slot[1] = 5;
    // Any value other than the one expected below will do; it proves that the full repaint
    // replaces both entries.
    gui_area_state.shown_module[0] = gui_area_state.shown_module[1] = 3;
    pfx_gui_channel = 3;
    win_main_timeline_on = 0;
    win_menu_open = 1;
    win_about_open = 0;
    win_main_show();
    EXPECT_EQ(gui_area_state.shown_module[0], (int32_t)0xFFFF8888u);
    EXPECT_EQ(gui_area_state.shown_module[1], (int32_t)0xFFFF8888u);
    for (int32_t a = 0; a < 2; a++)
        for (int32_t i = 0; i < 5; i++)
            EXPECT_EQ(area[a][i]->visible, (a == 0 && i == 1) || (a == 1 && i == 4)) << a << " " << slots[i];
    EXPECT_EQ(pfx[0]->visible, 0);
    EXPECT_EQ(pfx[1]->visible, 1);
    EXPECT_EQ(timeline->visible, 0) << "the timeline flag is off";
    EXPECT_EQ(menu->visible, 1);
    EXPECT_EQ(about->visible, 0);

    win_main_timeline_on = 1;
    win_menu_open = 0;
    // Neither posteffects window made here belongs to channel 9, and the repaint still has to
    // reach the timeline.
    pfx_gui_channel = 9;
    win_main_show();
    EXPECT_EQ(timeline->visible, 1);
    // MainScreenFixture's own teardown does not put these back, so the test does it before another
    // one can see them.
    win_main_timeline_on = 0;
    gui_area_state.selected_slot[0] = gui_area_state.selected_slot[1] = 0;
    pfx_gui_channel = 0;
}

// ---- preview ----

struct WinPreview : MainScreenFixture {
    // The mode is set before the build so that the window starts on a known tab. keep() hands the
    // static window record to the teardown, which frees its elements and empties it, ready for the
    // next build.
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        preview_mode = 0;
        win_preview_build();
        keep(&preview_window);
        passes();
    }
    void TearDown() override
    {
        preview_mode = 0;
        gui_flag_f12 = 0;
        preview_hover = 0;
        MainScreenFixture::TearDown();
    }
    // Turns the scan code of a function key into its virtual key: F3 is scan 0x3D, so 0x70 + 2 =
    // 0x72. This holds only for the unbroken run of codes from F1 at 0x3B; F12 has scan 0x58 and
    // is sent by hand below.
    static void fkey(uint8_t scan)
    {
        gui_input_state.scan = scan;
        key(0x70 + (scan - 0x3B));
    }
};

TEST_F(WinPreview, TabsGiveTheirModesAndAnUnknownTabChangesNothing)
{
    // Indexed by tab, since tab order and mode number differ: tab 1 gives mode 7 and tab 4 gives
    // mode 1. The tests below rely on these pairs.
    const uint8_t modes[9] = {0, 7, 5, 6, 1, 2, 3, 4, 8};
    for (int32_t t = 0; t < 9; t++) {
        win_preview_tab_pick(t);
        EXPECT_EQ(preview_mode, modes[t]) << t;
    }
    // The loop ended on mode 8, so an index off either end must leave 8 standing.
    win_preview_tab_pick(9);
    win_preview_tab_pick(-1);
    EXPECT_EQ(preview_mode, 8);
    // A click on the fourth tab (164..210 on the row below the preview).
    click(3 + 180, PREVIEW_TABS_ROW * 8 + 3 + 4);
    EXPECT_EQ(preview_tabs.head.selected, 3);
    EXPECT_EQ(preview_mode, 6);
}

TEST_F(WinPreview, F3TwiceSelectsTabTwoAndRepaintsOnce)
{
    // Zeroed stamps make a repaint request visible, because a request writes the current count
    // into them.
    preview_frame_item.repaint = 0;
    preview_tabs.head.stamp = 0;
    fkey(0x3D);
    EXPECT_EQ(preview_tabs.head.selected, 2);
    EXPECT_EQ(preview_mode, 5);
    EXPECT_EQ(preview_state.frame_dirty, 1);
    EXPECT_EQ(preview_frame_item.repaint, gui_repaint_count);
    EXPECT_EQ(preview_tabs.head.stamp, gui_repaint_count);
    // Everything the first press set is cleared, so a second press that did any work would show up
    // in one of the three.
    preview_frame_item.repaint = 0;
    preview_tabs.head.stamp = 0;
    preview_state.frame_dirty = 0;
    fkey(0x3D);
    EXPECT_EQ(preview_tabs.head.selected, 2);
    EXPECT_EQ(preview_frame_item.repaint, 0) << "nothing repainted";
    EXPECT_EQ(preview_tabs.head.stamp, 0);
    EXPECT_EQ(preview_state.frame_dirty, 0);
    // F12 flips its flag; turning it off asks for a full repaint.
    gui_full_repaint = 0;
    gui_input_state.scan = 0x58;
    key(0x7B);
    EXPECT_EQ(gui_flag_f12, 1);
    EXPECT_EQ(gui_full_repaint, 0);
    key(0x7B);
    EXPECT_EQ(gui_flag_f12, 0);
    EXPECT_EQ(gui_full_repaint, gui_repaint_count);
    gui_full_repaint = 0;
}

TEST_F(WinPreview, FrameColourFollowsTheModeAndTheBackgroundWaitsForNoTabChange)
{
    // Mode 1: red lines; the background strip under the preview.
    win_preview_tab_pick(4);
    passes();
    EXPECT_EQ(px(641, 10), 0xC00000u);
    EXPECT_EQ(px(642, 481), 0xC00000u);
    EXPECT_EQ(px(100, 482), 0xC00000u);
    // A foreign colour is painted over one row of the strip; it can only vanish if the background
    // is drawn again, as the tab does not change here.
    for (int32_t x = 0; x < 640; x++)
        at(x, 490) = 0x123456;
    preview_frame_item.repaint = gui_repaint_count;
    passes();
    EXPECT_NE(px(10, 490), 0x123456u) << "the background strip drawn again";
    // Mode 7 (the second tab clicked): two colours alternating along each line.
    click(3 + 80, PREVIEW_TABS_ROW * 8 + 3 + 4);
    passes();
    // The colour depends on the position along the line: red then green down the right edge, blue
    // then white along the bottom one.
    EXPECT_EQ(px(641, 0), 0xC00000u);
    EXPECT_EQ(px(641, 1), 0x008000u);
    EXPECT_EQ(px(0, 481), 0x0000C0u);
    EXPECT_EQ(px(1, 481), 0xFFFFFFu);
    expect_golden("preview_window", 0, 480, 648, 32);
}

TEST_F(WinPreview, MouseOverThePreviewCapturesOnAClickUnlessAnOverlayIsOpen)
{
    gui_capture.captured = 0;
    mouse(100, 100, 1, 1);
    EXPECT_EQ(gui_capture.captured, 1);
    mouse(100, 100, 0, 0);
    EXPECT_EQ(gui_capture.captured, 0) << "released with the button";
    // With the overlay open the same press must neither capture the mouse nor ask for the markers.
    // The flag is cleared before the button is released, so the next test starts with no overlay.
    win_structure_open = 1;
    preview_markers_item.repaint = 0;
    mouse(100, 100, 1, 1);
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(preview_markers_item.repaint, 0);
    win_structure_open = 0;
    mouse(100, 100, 0, 0);
}

// The layers' markers over the big preview and the strip: the region
// 640 x 480 black but for the expected markers, keyed from the marker
// picture (marker k of layer k at x = 11 k).
TEST_F(WinPreview, MarkersFollowTheLayersMiceOverThePreviewAndTheStrip)
{
    const picture& m = preview_state.markers;
    // The checks below read the picture as 32-bit pixels and cut it into eight markers of 11
    // columns, 8 x 11 = 88, so both must hold before going on.
    ASSERT_EQ(m.kind, PIC_32BIT);
    ASSERT_EQ(m.width, 88);
    const int32_t w0 = frame_width, h0 = frame_height;
    frame_width = 1280;   // a 640 x 360 preview, 60 rows from the top
    frame_height = 720;
    // One mouse position per layer, in frame pixels; the corners and edges of the 1280 x 720 frame
    // are among them.
    const int32_t views[8][2] = {{640, 360}, {0, 0},   {1279, 719}, {640, 360},
                                 {320, 0},   {960, 720}, {160, 360}, {0, 0}};
    for (int32_t l = 0; l < 8; l++) {
        mod_input.view_x[l] = views[l][0];
        mod_input.view_y[l] = views[l][1];
    }
    struct place {
        int32_t layer, x, y;
    };
    // Blackens the region, asks for the markers alone and runs one pass, then builds the same
    // picture from the wanted places and compares it pixel by pixel. A marker too many therefore
    // fails just like one that is absent.
    auto check = [&](const char* what, std::vector<place> want) {
        SCOPED_TRACE(what);
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 640; x++)
                at(x, y) = 0;
        preview_markers_item.repaint = gui_repaint_count;
        pass();
        std::vector<uint32_t> expect(640 * 480, 0);
        for (const place& p : want)
            for (int32_t y = 0; y < m.height; y++)
                for (int32_t x = 0; x < 11; x++) {
                    const uint32_t c = pic_px32(&m)[y * m.width + p.layer * 11 + x] & 0xFFFFFF;
                    const int32_t tx = p.x + x, ty = p.y + y;
                    // Black in the marker picture is see-through, and markers reaching past the
                    // region are cut at its edge.
                    if (c && tx >= 0 && tx < 640 && ty >= 0 && ty < 480)
                        expect[ty * 640 + tx] = c;
                }
        // The differing pixels are counted so that a wrong picture gives one failure instead of
        // thousands.
        int32_t wrong = 0;
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 640; x++)
                wrong += px(x, y) != expect[y * 640 + x];
        EXPECT_EQ(wrong, 0);
    };
    // Over the big preview in mode 0 (layer 0): its marker at its mouse.
    preview_hover = 1;
    // The mouse at (640, 360) halves to (320, 180), 60 rows of border come on top, and the 5 taken
    // off centre the 11-pixel marker: (315, 235).
    check("big preview", {{0, 320 - 5, 60 + 180 - 5}});
    // The 2 x 2 view: layers 0-5 in their quarters, at half scale.
    preview_mode = 7;
    // Frame positions are divided by 4 here and each quarter has 30 border rows. Layers 0 to 2
    // share the lower right quarter, so layer 2's (1279, 719) becomes 320 + 319 and 240 + 30 +
    // 179, less 5 each. Layers 6 and 7 have no marker.
    check("four-way", {{0, 320 + 160 - 5, 240 + 60 / 2 + 90 - 5},
                       {1, 320 - 5, 240 + 30 - 5},
                       {2, 320 + 319 - 5, 240 + 30 + 179 - 5},
                       {3, 0 + 160 - 5, 240 + 30 + 90 - 5},
                       {4, 0 + 80 - 5, 0 + 30 - 5},
                       {5, 320 + 240 - 5, 0 + 30 + 180 - 5}});
    // On the strip (rows of layers 6, 5, 4, 3 from the top): a small marker
    // per row; the big one only while the pointer is on the shown layer's row.
    preview_mode = 2;   // layer 4
    preview_hover = 2;
    // A strip row is 120 high and shows the frame at an eighth, 160 x 90 with 15 rows above. Layer
    // 3's row starts at 360, and 355 is that start less the 5 for centring; each further layer
    // sits 120 higher. Its mouse at (640, 360) becomes (80, 45).
    const std::vector<place> small = {{3, 80 - 5, 15 + 45 + 355},
                                      {4, 40 - 5, 15 + 0 + 355 - 120},
                                      {5, 120 - 5, 15 + 90 + 355 - 240},
                                      {6, 20 - 5, 15 + 45 + 355 - 360}};
    gui_input_state.mouse_x = 10;
    gui_input_state.mouse_y = 400;   // layer 3's row
    check("strip", small);
    gui_input_state.mouse_y = 250;   // layer 4's row
    std::vector<place> both = small;
    // Layer 4's mouse at (320, 0) is at (160, 60) in the big preview, before centring.
    both.push_back({4, 160 - 5, 60 + 0 - 5});
    check("strip on the shown layer", both);
    // Under an overlay view the shell draws no preview: no marker either,
    // over the big preview or the strip.
    for (uint8_t* open : {&win_menu_open, &win_structure_open, &win_about_open}) {
        *open = 1;
        // Both hover values are tried under each overlay, and its flag is cleared before the next
        // one is opened, so each overlay is tested on its own.
        preview_hover = 1;
        check("big preview under an overlay", {});
        preview_hover = 2;
        check("strip under an overlay", {});
        *open = 0;
    }
    preview_hover = 0;
    check("no preview view", {});
    frame_width = w0;
    frame_height = h0;
}

// ---- info view ----

struct WinInfoview : MainScreenFixture {
    // Null means that fake_log() was not called; the teardown then leaves the log list alone.
    log_node* saved_tail = nullptr;
    // Holds the test's log nodes, which point at each other and at which log_tail points, so the
    // vector must not be resized once it is linked.
    std::vector<log_node> nodes;
    std::vector<uint32_t> frame;
    uint32_t* saved_frame = nullptr;
    int32_t saved_w = 0, saved_h = 0;

    void SetUp() override
    {
        MainScreenFixture::SetUp();
        saved_frame = out_frame;
        saved_w = frame_width;
        saved_h = frame_height;
        rec_event_clear();
        engine_time_ms = 0;
        norecord = 0;
        midi_in_open = 0;
        win_infoview_build();
        keep(&infoview_window);
        passes();
    }
    void TearDown() override
    {
        if (saved_tail) {
            // Lines logged meanwhile went onto our list: freed with it.
            for (log_node* n = nodes.back().next; n;) {
                log_node* next = n->next;
                free(n);
                n = next;
            }
            log_tail.store(saved_tail);
        }
        // out_frame may point into this fixture's vector, which dies with the fixture, so the old
        // pointer has to come back here.
        out_frame = saved_frame;
        frame_width = saved_w;
        frame_height = saved_h;
        rec_event_clear();
        midi_in_open = 0;
        midi_monitor_lines = midi_monitor_rec{};
        MainScreenFixture::TearDown();
    }
    // A log of n lines of our own, oldest first ("a", "b", ...); the tail is
    // the empty node after them.
    void fake_log(int32_t n)
    {
        static const char* const texts[] = {"line a", "line b", "line c", "line d", "line e", "line f", "line g"};
        saved_tail = log_tail.load();
        // One node more than there are lines: with n = 3, nodes 0 to 2 carry text and node 3 is
        // the empty tail.
        nodes.assign((size_t)n + 1, log_node{});
        for (int32_t i = 0; i <= n; i++) {
            nodes[i].text = i < n ? texts[i % 7] : nullptr;
            nodes[i].prev = i > 0 ? &nodes[i - 1] : nullptr;
            nodes[i].next = i < n ? &nodes[i + 1] : nullptr;
        }
        log_tail.store(&nodes[n]);
    }
    // The text lines (7-row bands from the top) with ink in the view.
    int32_t ink_lines()
    {
        const picture& v = infoview_state.text_view;
        int32_t lines = 0;
        for (int32_t band = 0; band < 5; band++) {
            bool ink = false;
            for (int32_t y = band * 7; y < band * 7 + 7 && y < v.height; y++)
                for (int32_t x = 0; x < v.width; x++)
                    ink |= pic_px8(&v)[y * v.width + x] != 0;
            lines += ink;
        }
        return lines;
    }
    // The page's tab clicked.
    void page(int32_t p)
    {
        static const int32_t centre[5] = {16, 55, 94, 120, 141};
        // A page already showing is picked by a direct call instead of a click. The pick forgets
        // what the view drew from, so the passes below paint the state the test has just set.
        if (infoview_state.page == p)
            win_infoview_tab_pick(p);
        else
            click(INFOVIEW_COL * 8 + centre[p], INFOVIEW_ROW * 8 + 7);
        ASSERT_EQ(infoview_state.page, p);
        passes();
    }
    void golden(const char* name) { expect_golden(name, INFOVIEW_COL * 8, INFOVIEW_ROW * 8, 152, 48); }
};

TEST_F(WinInfoview, ATabChangeForgetsWhatTheViewDrewFrom)
{
    fake_log(3);
    page(INFOVIEW_PAGE_LOG);
    // The view remembers the newest line, node 2, and not the empty tail after it.
    EXPECT_EQ(infoview_state.seen_head, (uintptr_t)&nodes[2]);
    infoview_page_item.repaint = 0;
    passes();
    EXPECT_EQ(infoview_page_item.repaint, 0) << "the log did not change";
    win_infoview_tab_pick(INFOVIEW_PAGE_EVENTS);
    EXPECT_EQ(infoview_state.page, INFOVIEW_PAGE_EVENTS);
    EXPECT_EQ(infoview_state.seen_head, INFOVIEW_SEEN_NONE);
    EXPECT_EQ(infoview_page_item.repaint, gui_repaint_count);
    // A click on the MIDI tab (132..151 of the tab row) picks it.
    click(INFOVIEW_COL * 8 + 140, INFOVIEW_ROW * 8 + 6);
    EXPECT_EQ(infoview_state.page, INFOVIEW_PAGE_MIDI);
}

TEST_F(WinInfoview, EventsPageShowsNothingNewerThanTheEngineTime)
{
    // The event at 250 is added last, after 5000, so the page has to go by time and not by the
    // order of adding. At 450 those due are 100, 200, 250, 300 and 400, exactly the five lines
    // that fit.
    for (int32_t t : {100, 200, 300, 400, 500, 600, 5000})
        rec_event_add(t, "mixer_xfade", std::to_string(t).c_str(), 1);
    rec_event_add(250, "timeline_stop", nullptr, 1);
    engine_time_ms = 50;
    page(INFOVIEW_PAGE_EVENTS);
    EXPECT_EQ(ink_lines(), 0) << "every event in the future";
    // Moving the engine time alone does not redraw the page; only the new pick further down brings
    // the due events in.
    engine_time_ms = 450;
    infoview_page_item.repaint = 0;
    passes();
    EXPECT_EQ(infoview_page_item.repaint, 0) << "the list did not change";
    win_infoview_tab_pick(INFOVIEW_PAGE_EVENTS);
    passes();
    EXPECT_EQ(ink_lines(), 5) << "five lines";
    golden("infoview_events");
    norecord = 1;
    page(INFOVIEW_PAGE_EVENTS);
    golden("infoview_norecord");
    norecord = 0;
}

TEST_F(WinInfoview, LogScrollNeverGoesBelowZero)
{
    fake_log(7);
    page(INFOVIEW_PAGE_LOG);
    golden("infoview_log");
    const int32_t x = INFOVIEW_COL * 8 + 40, y = INFOVIEW_ROW * 8 + 30;
    mouse(x, y, 0, 0, -3);
    EXPECT_EQ(infoview_state.log_scroll, 0);
    mouse(x, y, 0, 0, 1);
    EXPECT_EQ(infoview_state.log_scroll, 1);
    EXPECT_EQ(infoview_state.seen_head, 0u);
    // With shift held one wheel step counts five lines, 1 + 5 = 6, which leaves one of the seven.
    gui_input_state.shift = 1;
    mouse(x, y, 0, 0, 1);
    gui_input_state.shift = 0;
    EXPECT_EQ(infoview_state.log_scroll, 6);
    passes();
    EXPECT_EQ(ink_lines(), 1) << "one line left past the scroll";
    page(INFOVIEW_PAGE_BLANK);
    mouse(x, y, 0, 0, -2);
    EXPECT_EQ(infoview_state.log_scroll, 6) << "the wheel scrolls the log page only";
    // A negative scroll put in from outside is brought back to 0 by a mouse event without any
    // wheel, even on a page that does not scroll.
    infoview_state.log_scroll = -4;
    mouse(x, y, 0, 0, 0);
    EXPECT_EQ(infoview_state.log_scroll, 0);
    passes();
    golden("infoview_blank");
}

TEST_F(WinInfoview, MidiPageShowsTheNewestFiveLines)
{
    page(INFOVIEW_PAGE_MIDI);
    golden("infoview_nomidi");
    midi_in_open = 1;
    for (int32_t i = 0; i < MIDI_MONITOR_LINES; i++) {
        snprintf(midi_monitor_lines.names[i], 64, "mixer_xfade %d", i);
        snprintf(midi_monitor_lines.values[i], 16, "%d", i * 11);
    }
    // The time is what the page compares: it ends up in seen_head, and changing it alone is enough
    // for a redraw.
    midi_monitor_lines.time = 1234;
    page(INFOVIEW_PAGE_MIDI);
    EXPECT_EQ(infoview_state.seen_head, 1234u);
    golden("infoview_midi");
    infoview_page_item.repaint = 0;
    passes();
    EXPECT_EQ(infoview_page_item.repaint, 0);
    midi_monitor_lines.time = 1300;
    passes(1);
    // The request is stamped during the pass and the count moves on at its end, so the stamp is
    // one behind here.
    EXPECT_EQ(infoview_page_item.repaint, gui_repaint_count - 1) << "a new line draws again";
}

TEST_F(WinInfoview, HistogramPageOfAFixtureFrame)
{
    frame_width = 160;
    frame_height = 120;
    frame.assign((size_t)160 * 121, 0);
    // Red climbs from 0 to 255 across the width, green from 0 to 238 down the height, and blue is
    // 40 in the left half and 200 in the right, so the channels give three different shapes.
    for (int32_t y = 0; y < 120; y++)
        for (int32_t x = 0; x < 160; x++)
            frame[(size_t)y * 160 + x] = (uint32_t)(x * 255 / 159) << 16 | (uint32_t)(y * 2) << 8 | (x < 80 ? 40 : 200);
    out_frame = frame.data();
    page(INFOVIEW_PAGE_HISTOGRAM);
    golden("infoview_histogram");
    EXPECT_EQ(infoview_state.intensity[33][0], 0);
    // The cells are bytes, so a count of 270 wraps to 270 - 256 = 14.
    EXPECT_EQ(infoview_state.intensity[0][33], 14) << "the low byte of 270";
    EXPECT_EQ(infoview_state.intensity[16][33], 255);
    EXPECT_EQ(infoview_state.column_bin[147], 255);
}

}  // namespace
