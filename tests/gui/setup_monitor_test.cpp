// The MIDI monitor on a test page of 960 x 640 (the monitor at pixel
// (728, 72)), the naming of its entries after the MIDI rows, the reconnect
// steps with the waits recorded, and golden pictures of the page: the frame
// of each page, the console unrolling after a report, the monitor with
// entries and without MIDI.
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/midi_devices.h"
#include "app/midi_monitor_list.h"
#include "config/confman.h"
#include "gfx/font.h"
#include "gui/windows/setup/setup_launch.h"
#include "gui/windows/setup/setup_midi.h"
#include "gui/windows/setup/setup_pages.h"
#include "gui/windows/setup/setup_report.h"
#include "gui/windows/setup/setup_rows.h"
#include "gui/windows/setup/setup_state.h"
#include "platform/plat_clock.h"
#include "tests/gui/gui_fixture.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

namespace {

// It lives outside the fixture because record_sleep is a free function with no fixture object to
// write to. SetUp empties it, so waits of an earlier test don't leak into the next.
std::vector<uint32_t> waits;

// Stands in for plat_sleep_ms through setup_sleep: it returns at once and keeps the length asked
// for, so the reconnect test checks the waits without spending them.
void record_sleep(uint32_t ms)
{
    waits.push_back(ms);
}

// Packs three bytes, red first, into the low 24 bits: {0x80, 0xC0, 0xFF} gives 0x80C0FF. Compare
// it with at() masked by 0xFFFFFF, as the top byte here is 0.
uint32_t rgb(const uint8_t* c)
{
    return (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2];
}

// The rows, learn state, monitor list, page table and boxes used here are globals, so SetUp puts
// them in a known state and TearDown undoes them for the next test. A test calls build_page first
// when it needs the frame and monitor in a shown window, then feeds entries and draws by pass() or
// by a direct call.
struct SetupMonitor : GuiFixture {
    temp_cwd cwd;
    gui_window* page = nullptr;
    picture box_title{};

    void SetUp() override
    {
        GuiFixture::SetUp();
        start(960, 640);
        // Must succeed before a test touches files by relative path: the console test removes
        // "avi" and creates directories. A failed ASSERT in SetUp makes gtest skip the test body,
        // though TearDown still runs.
        ASSERT_TRUE(cwd.enter());
        confman_clear();
        setup_rows_reset();
        setup_state_reset();
        for (gui_window*& p : setup_pages)
            p = nullptr;
        midi_monitor_list = {};
        midi_in_count = 1;
        snprintf(midi_in_names[0].name, sizeof midi_in_names[0].name, "knobs");
        setup_monitor.repaint = 0;
        // Time stands still unless a test sets it, so entry times and highlight times can be
        // compared with exact numbers.
        engine_time_ms = 20000;
        waits.clear();
        setup_sleep = record_sleep;
    }
    void TearDown() override
    {
        setup_sleep = plat_sleep_ms;
        for (gui_window*& p : setup_pages)
            p = nullptr;
        // The boxes hold the address of box_title, a member of this fixture, so their counts go to
        // 0 before the picture is released and the fixture object ends.
        for (int32_t p = 0; p < SETUP_PAGE_COUNT; p++)
            setup_box_count[p] = 0;
        gui_pic_release(&box_title);
        midi_monitor_list = {};
        midi_in_count = 0;
        midi_in_names[0] = midi_device_entry{};
        setup_midi_names_reset();
        setup_rows_reset();
        setup_state_reset();
        confman_clear();
        GuiFixture::TearDown();
        cwd.leave();
    }
    // The test's page: the frame and the monitor where a page builder puts
    // them, one titled box.
    void build_page(uint8_t which)
    {
        page = window("page", 0, 0, 120, 79);
        gui_window_add(page, 0, 0, &setup_frame, GUI_KIND_CUSTOM);
        // At 8 pixels a cell, cell (91, 9) is pixel (91 * 8, 9 * 8) = (728, 72), the place where
        // the monitor draws itself. One cell off and it stays blank.
        gui_window_add(page, 91, 9, &setup_monitor, GUI_KIND_CUSTOM);
        gfx_pic_create8(&box_title, 96, 6);
        font_printf(&box_title, 255, 0, 0, FONT_6X6, "%s", "MIDI MONITOR");
        // The same box goes to all pages, so any page number can be built, but setup_pages gets
        // the window just for the page asked for.
        for (int32_t p = 0; p < SETUP_PAGE_COUNT; p++) {
            setup_boxes[p][0] = setup_box{16, 24, 300, 20, &box_title, 1, {34}};
            setup_box_count[p] = 1;
        }
        setup_state.page = which;
        setup_pages[which] = page;
        gui_window_show(page);
    }
    // Appends one message stamped with the current engine_time_ms. It makes no room in a full
    // list, so a test may feed at most MIDI_MONITOR_LIST_MAX entries. The messages total rises
    // too, because the refresh uses it to tell whether anything is new.
    static void feed(uint8_t controller, uint8_t value, const char* name)
    {
        midi_monitor_list_rec& l = midi_monitor_list;
        midi_monitor_item& it = l.items[l.count++];
        it = midi_monitor_item{};
        snprintf(it.name, sizeof it.name, "%s", name);
        it.controller = controller;
        it.value = value;
        it.device = 0;
        it.time = engine_time_ms;
        l.messages++;
    }
    // Looks for the key on page 3, then on page 4. For a controller row, value is the controller
    // number the row listens to, which is how entries find their names.
    static setup_row* midi_row(const char* key, int32_t value, uint8_t active = 1)
    {
        setup_row* r = setup_row_find_page(setup_page3, key);
        if (!r)
            r = setup_row_find_page(setup_page4, key);
        EXPECT_NE(r, nullptr) << key;
        r->value = value;
        r->active = active;
        return r;
    }
    // Returns the pixels row by row with the top byte removed. Regions of equal width can
    // therefore be stacked into one taller picture by appending them.
    std::vector<uint32_t> region(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        std::vector<uint32_t> out;
        for (int32_t r = 0; r < h; r++)
            for (int32_t c = 0; c < w; c++)
                out.push_back(at(x + c, y + r) & 0x00FFFFFFu);
        return out;
    }
    void golden(const std::string& name, const std::vector<uint32_t>& px, int32_t w, int32_t h)
    {
        expect_golden_tga(std::string(test_data_dir()) + "/gui/" + name + ".tga", px.data(), w, h);
    }
    // Compares the whole 32-bit pixel with kBlank, without the mask used in region, so a change of
    // the top byte alone counts as drawing.
    bool untouched(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        for (int32_t r = 0; r < h; r++)
            for (int32_t c = 0; c < w; c++)
                if (at(x + c, y + r) != kBlank)
                    return false;
        return true;
    }
};

TEST_F(SetupMonitor, DrawsNothingAnywhereButItsPlace)
{
    feed(20, 64, "cc 20 (14)");
    // One cell to the left, one below, the screen's corner and one cell to the right. The entry
    // fed above gives the monitor something it could draw.
    for (auto [x, y] : {std::pair{720, 72}, {728, 80}, {0, 0}, {736, 72}})
        setup_midi_monitor_draw(x, y, &setup_monitor);
    EXPECT_TRUE(untouched(0, 0, 960, 640));
    // Placed one cell off by a page builder: nothing either.
    gui_window* w = window("off", 0, 0, 120, 79);
    gui_window_add(w, 90, 9, &setup_monitor, GUI_KIND_CUSTOM);
    gui_window_show(w);
    setup_midi_monitor_clear(0, 0, nullptr);   // the cells only
    gui_cells_fill(0, 0, 120, 80, GUI_GLYPH_EMPTY, 0);
    gui_cells_clear(0, 0, 120, 80);
    pass();
    EXPECT_TRUE(untouched(0, 0, 960, 640));
    EXPECT_TRUE(guard_intact());
}

TEST_F(SetupMonitor, EntriesWithTheirColumnsAndNames)
{
    build_page(2);
    pass();
    pass();
    feed(0x14, 0x7F, "mixer_xfade");
    feed(0x07, 0x00, "cc 7 (7)");
    feed(0x4A, 0x41, "");
    // Only one input is counted in midi_in_count, so device 3 covers an entry whose device number
    // has no input behind it.
    midi_monitor_list.items[2].device = 3;
    setup_midi_monitor_draw(728, 72, &setup_monitor);
    const int32_t x = 728, y = 72;
    EXPECT_EQ(at(x + 222, y + 7) & 0xFFFFFF, 0x80C0FFu) << "header bar";
    EXPECT_EQ(at(x + 100, y + 530) & 0xFFFFFF, 0u);
    // Column lines in the page colour, every second pixel.
    EXPECT_EQ(at(x + 28, y + 300) & 0xFFFFFF, rgb(setup_page_colours[2]));
    EXPECT_EQ(at(x + 28, y + 301) & 0xFFFFFF, 0u);
    EXPECT_EQ(at(x + 70, y + 544) & 0xFFFFFF, rgb(setup_page_colours[2]));
    EXPECT_EQ(at(x + 70, y - 2) & 0xFFFFFF, rgb(setup_page_colours[2]));
    // The entry without a name: its name's place is black.
    for (int32_t c = 0; c < 140; c++)
        ASSERT_EQ(at(x + 80 + c, y + 21 + 14) & 0xFFFFFF, 0u) << c;
    // The region starts 8 pixels left of and above the monitor, so the surrounding frame is
    // compared too. It has to be taken before the page changes, since the lines then change
    // colour.
    golden("setup_monitor_entries", region(720, 64, 240, 64), 240, 64);
    // On page 3 the lines take its colour.
    setup_state.page = 3;
    setup_midi_monitor_draw(728, 72, &setup_monitor);
    EXPECT_EQ(at(x + 58, y + 300) & 0xFFFFFF, rgb(setup_page_colours[3]));
    EXPECT_TRUE(guard_intact());
}

TEST_F(SetupMonitor, WithoutMidiTheHintShows)
{
    midi_in_count = 0;
    build_page(3);
    pass();
    pass();
    feed(0x14, 0x7F, "mixer_xfade");
    pass();   // the monitor's pixels after its cells were painted twice
    // No entry, no column lines.
    EXPECT_EQ(at(728 + 28, 72 + 300) & 0xFFFFFF, 0u);
    uint32_t brightest = 0;
    // Takes the largest 24-bit value where the first entries would be, from 72 + 21 = 93 down.
    // Finding exactly 0xC04020 shows that the hint was drawn and that nothing of a higher value,
    // such as entry text, is there.
    for (uint32_t p : region(728, 93, 223, 20))
        brightest = p > brightest ? p : brightest;
    EXPECT_EQ(brightest, 0xC04020u);
    EXPECT_EQ(at(728 + 222, 72) & 0xFFFFFF, 0x80C0FFu) << "the bar stays after the cells were painted again";
    golden("setup_monitor_no_midi", region(720, 64, 240, 56), 240, 56);
    EXPECT_TRUE(guard_intact());
}

TEST_F(SetupMonitor, CaptureRunsWithTheDraw)
{
    build_page(2);
    setup_row* r = midi_row("midi_mixer_blur", 0);
    setup_state.learn_state = SETUP_LEARN_ARMED;
    setup_state.learn_row = r;
    // One millisecond before the messages, because a message at the arming's own time does not
    // count. All seven at 20000 are then later than 19999, enough for a capture.
    setup_state.learn_time = engine_time_ms - 1;
    r->learning = 1;
    for (int32_t i = 0; i < 7; i++)
        feed(33, (uint8_t)i, "");
    midi_in_count = 0;
    setup_midi_monitor_draw(728, 72, &setup_monitor);
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_ARMED) << "no capture without MIDI";
    midi_in_count = 1;
    // Both refusals are tried before the successful draw, since a capture ends the armed state and
    // would leave nothing to refuse.
    setup_midi_monitor_draw(720, 72, &setup_monitor);
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_ARMED) << "nor from a monitor drawn elsewhere";
    setup_midi_monitor_draw(728, 72, &setup_monitor);
    EXPECT_EQ(setup_state.learn_state, SETUP_LEARN_CAPTURED);
    EXPECT_EQ(r->value, 33);
}

TEST_F(SetupMonitor, NewEntriesTakeTheNameOfTheLastRowOnTheirController)
{
    // Three rows share controller 20. Both active ones light up, but the entry gets the name of
    // the later one, its key without "midi_"; the inactive row takes no part.
    setup_row* xfade = midi_row("midi_mixer_xfade", 20);
    setup_row* pad = midi_row("midi_touchpad_x", 20);
    setup_row* off = midi_row("midi_mixer_blur", 20, 0);
    midi_row("midi_touchpad_on", 0);   // a flag row: names nothing
    gui_repaint_count = 3;
    feed(20, 1, "cc 20 (14)");
    // Controller 0 equals the flag row's value of 0, and still the entry must keep its own name.
    feed(0, 1, "cc 0 (0)");
    feed(21, 1, "cc 21 (15)");
    setup_midi_monitor_refresh();
    EXPECT_STREQ(midi_monitor_list.items[0].name, "touchpad_x");
    EXPECT_EQ(midi_monitor_list.items[0].flag, 1);
    EXPECT_STREQ(midi_monitor_list.items[1].name, "cc 0 (0)");
    EXPECT_EQ(midi_monitor_list.items[1].flag, 0);
    EXPECT_STREQ(midi_monitor_list.items[2].name, "cc 21 (15)");
    EXPECT_EQ(xfade->highlight, 1);
    EXPECT_EQ(pad->highlight, 1);
    EXPECT_EQ(pad->highlight_time, 20000);
    EXPECT_EQ(off->highlight, 0);
    EXPECT_EQ(setup_monitor.repaint, 3);
    EXPECT_EQ(setup_state.monitor_seen, 3u);

    // Nothing new: nothing done.
    xfade->highlight = pad->highlight = 0;
    setup_monitor.repaint = 0;
    setup_midi_monitor_refresh();
    EXPECT_EQ(xfade->highlight, 0);
    EXPECT_EQ(setup_monitor.repaint, 0);

    // Named entries keep their name; the others are looked at again.
    pad->active = 0;
    midi_row("midi_mixer_contrast", 21);
    engine_time_ms = 20500;
    feed(20, 2, "cc 20 (14)");
    setup_midi_monitor_refresh();
    EXPECT_STREQ(midi_monitor_list.items[0].name, "touchpad_x");
    EXPECT_STREQ(midi_monitor_list.items[2].name, "mixer_contrast");
    EXPECT_STREQ(midi_monitor_list.items[3].name, "mixer_xfade");
    EXPECT_EQ(xfade->highlight_time, 20500);

    // Without MIDI nothing is named.
    midi_in_count = 0;
    feed(20, 3, "cc 20 (14)");
    setup_midi_monitor_refresh();
    EXPECT_STREQ(midi_monitor_list.items[4].name, "cc 20 (14)");
    EXPECT_EQ(midi_monitor_list.items[4].flag, 0);
}

TEST_F(SetupMonitor, ReconnectStepsWaitAndRebuild)
{
    build_page(0);
    gui_repaint_count = 4;
    std::vector<int> steps_seen;
    setup_state.reconnect_step = 1;
    // The dialog line moves the step on; the hook acts on it.
    for (int32_t pass_no = 0; pass_no < 25 && setup_state.reconnect_step; pass_no++) {
        setup_dialog_line();
        steps_seen.push_back(setup_state.reconnect_step);
        setup_reconnect_hook.fn(2);
    }
    EXPECT_EQ(setup_state.reconnect_step, 0);
    EXPECT_EQ(steps_seen.back(), 20);
    EXPECT_EQ(waits, (std::vector<uint32_t>{1000, 2000}));
    // Inputs closed, nothing opened again: the single extra name.
    EXPECT_EQ(midi_in_count, 0);
    EXPECT_STREQ(setup_midi_in_name(0), "midi not found           ");
    // Page 0 drawn again.
    EXPECT_EQ(setup_state.frame_clear, 1);
    // Twice the gui_repaint_count of 4 set above, while the monitor below gets it once.
    EXPECT_EQ(setup_frame.repaint, 8);

    // On a MIDI page the monitor is drawn again.
    setup_state.page = 3;
    setup_monitor.repaint = 0;
    setup_state.reconnect_step = 5;
    setup_midi_reconnect();
    EXPECT_EQ(setup_monitor.repaint, 4);
    // Other steps do nothing.
    waits.clear();
    // These include the neighbours on both sides of 5, 15 and 20, so a step acting one too early
    // or too late would show as a wait or a changed step.
    for (uint8_t s : {0, 1, 4, 6, 14, 16, 19, 21}) {
        setup_state.reconnect_step = s;
        setup_midi_reconnect();
        EXPECT_EQ(setup_state.reconnect_step, s);
    }
    EXPECT_TRUE(waits.empty());
}

TEST_F(SetupMonitor, GoldenFramesOfEveryPage)
{
    // A strip of each page's frame, one under the other.
    const int32_t w = 484, h = 48;
    std::vector<uint32_t> strips;
    for (uint8_t p = 0; p < SETUP_PAGE_COUNT; p++) {
        // Each page starts on a new screen, so nothing of the previous page's frame can end up in
        // its strip.
        drop_windows();
        start(960, 640);
        build_page(p);
        setup_state.frame_clear = 0;
        setup_frame.repaint = 1;
        pass();
        const std::vector<uint32_t> s = region(0, 0, w, h);
        strips.insert(strips.end(), s.begin(), s.end());
        // The page's tile runs along every edge.
        EXPECT_EQ(at(0, 300), at(0, 300 % 16)) << (int)p;
        EXPECT_NE(at(0, 300), kBlank) << (int)p;
    }
    golden("setup_page_frames", strips, w, h * SETUP_PAGE_COUNT);
    EXPECT_TRUE(guard_intact());
}

TEST_F(SetupMonitor, GoldenConsoleUnrollsAfterAReport)
{
    build_page(4);
    // With "snap" and "states" present and "avi" absent, the report has exactly one directory to
    // complain about, hence the error count of 1.
    std::filesystem::remove_all("avi");
    for (const char* d : {"snap", "states"})
        std::filesystem::create_directory(d);
    setup_config_report();
    ASSERT_EQ(setup_state.error_count, 1);
    // The bottom rows at 0 and 400 ms, the text at the top at 2800 ms.
    const int32_t w = 360;
    std::vector<uint32_t> picture;
    // The times must rise, as the console unrolls with engine time from one draw to the next.
    for (int32_t t : {0, 400, 2800}) {
        engine_time_ms = 20000 + t;
        setup_console_draw(0, 0, &setup_frame);
        setup_console_draw(0, 0, &setup_frame);
        paint();
        // Each part is 360 x 120, so the three stack to the 360 x 360 golden picture. The first
        // two show rows 456 to 575, where the unrolling edge is; the last shows the top, where the
        // text stands.
        const std::vector<uint32_t> s = t < 2800 ? region(0, 456, w, 120) : region(0, 0, w, 120);
        picture.insert(picture.end(), s.begin(), s.end());
    }
    EXPECT_EQ(setup_state.console_rows, 70);
    // The expected text is exactly 40 characters, the number of cells read, so whatever follows on
    // that line is not checked here.
    EXPECT_EQ(cell_text(7, 5, 40), "* INVALID OUTPUT DIRECTORY for saving AV");
    golden("setup_console_unroll", picture, w, 360);
    EXPECT_TRUE(guard_intact());
}

}  // namespace
