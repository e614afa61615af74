// The timeline window on a GUI surface with the show's own pictures: its
// ruler's range, the markers and their drags, the transport icons with the
// loop range, the row editor's steps and fields, deleting rows, and one
// golden picture of the whole window.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/dpack.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/windows/win_timeline.h"
#include "records/rec_event.h"
#include "records/timeline.h"
#include "tests/gui/timeline_fixture.h"
#include "tests/log_capture.h"
#include "tests/save_status.h"
#include "tests/temp_dir.h"

namespace {

// The window's place on the surface and the ruler's top left.
constexpr int32_t kWinY = TIMELINE_WINDOW_ROW * 8, kRulerX = 8, kRulerY = kWinY + 32;

struct WinTimeline : TimelineFixture {
    picture icon{};

    void SetUp() override
    {
        timeline_start(1600, 904);
        ASSERT_EQ(gfx_pic_create32(&icon, 40, 40), 1);
        for (int32_t i = 0; i < 40 * 40; i++)
            pic_px32(&icon)[i] = 0xFF204060u;
    }
    void TearDown() override
    {
        TimelineFixture::TearDown();
        free(icon.pixels);
    }
    // Rows at the times given, each with the test's icon, then the window
    // built and painted.
    void build(std::initializer_list<int32_t> times)
    {
        for (int32_t t : times) {
            timeline_row& r = timeline_rows[timeline_row_count++];
            r = timeline_row{};
            r.time = t;
            r.active = 1;
            r.xfade_time = 1000 + t / 10;
            r.icon = &icon;
            r.preset = "row" + std::to_string(timeline_row_count) + ".zrs";
        }
        timeline_window_build();
        paint_passes();
    }
    void paint_passes()
    {
        for (int32_t i = 0; i < 3; i++)
            pass();
    }
    uint32_t px(int32_t x, int32_t y) { return at(x, y) & 0xFFFFFFu; }
    // The ruler's pixel of a time in the current view.
    static int32_t ruler_x(int32_t t)
    {
        const int64_t start = win_timeline_scale_pos(&timeline_ruler), span = win_timeline_scale_time(&timeline_ruler);
        return kRulerX + (int32_t)(TIMELINE_RULER_PIXELS * (t - start) / span);
    }
    // The row at time t dragged 50 pixels on (pointed at, pressed, moved,
    // let go).
    void drag_row(int32_t t)
    {
        const int32_t x = ruler_x(t);
        mouse(x + 10, kRulerY + 26, 0, 0);
        mouse(x + 10, kRulerY + 26, 1, 1);
        mouse(x + 60, kRulerY + 26, 1, 0);
        mouse(x + 60, kRulerY + 26, 0, 0);
        paint_passes();
    }
    // A left click at a surface pixel.
    void click(int32_t x, int32_t y)
    {
        mouse(x, y, 1, 1);
        mouse(x, y, 0, 0);
        paint_passes();
    }
};

TEST_F(WinTimeline, TheBuildShowsTheWindowAndTheRulersRange)
{
    timeline_state.selected = 0;
    build({});
    EXPECT_STREQ(timeline_window.name, "TIMELINE");
    EXPECT_EQ(timeline_window.x, 0);
    EXPECT_EQ(timeline_window.y, 96);
    EXPECT_EQ(timeline_window.w, 196);
    EXPECT_EQ(timeline_window.h, 16);
    EXPECT_EQ(timeline_window.visible, 1);
    EXPECT_STREQ(timeline_preset_window.name, "TIMELINE PRESET");
    EXPECT_EQ(timeline_state.selected, -1);
    EXPECT_EQ(timeline_state.loop_end, 60000);
    EXPECT_EQ(timeline_duration, 300000);
    EXPECT_EQ(timeline_scale, 16);

    struct {
        int32_t scale, position, span, start;
    } views[] = {{16, 0, 355419, 0}, {1000, 0, 5683, 0}, {16, 1024, 355419, 150000}, {1000, 2048, 5683, 300000}};
    for (auto& v : views) {
        timeline_scale = v.scale;
        timeline_position = v.position;
        EXPECT_EQ(win_timeline_scale_time(&timeline_ruler), v.span) << v.scale;
        EXPECT_EQ(win_timeline_scale_pos(&timeline_ruler), v.start) << v.position;
    }
}

TEST_F(WinTimeline, MarkersStandAtTheirTimesAndOnlyInsideTheView)
{
    build({});
    timeline_state.loop_start = 30000;
    timeline_cursor = 90000;
    timeline_window_redraw();
    paint_passes();
    const int32_t xs = ruler_x(30000), xe = ruler_x(60000), xc = ruler_x(90000);
    EXPECT_EQ(xs, kRulerX + 131);
    EXPECT_EQ(px(xs, kRulerY + 30), 0xA0FFCDu) << "loop start line";
    EXPECT_EQ(px(xe, kRulerY + 30), 0xA0E0FFu) << "loop end line";
    EXPECT_EQ(px(xc, kRulerY + 30), 0xFFA000u) << "cursor line";
    EXPECT_EQ(px(xc, kRulerY), 0xFFA000u) << "the cursor's head";

    // Scrolled past the loop start (view from 150 s): its line is gone and a
    // press where it stood grabs nothing.
    timeline_position = 1024;
    paint_passes();
    EXPECT_NE(px(xs, kRulerY + 30), 0xA0FFCDu);
    EXPECT_NE(px(xe, kRulerY + 30), 0xA0E0FFu);
    mouse(xs, kRulerY + 60, 1, 1);
    mouse(xs + 50, kRulerY + 60, 1, 0);
    mouse(xs + 50, kRulerY + 60, 0, 0);
    EXPECT_EQ(timeline_state.loop_start, 30000);
    // A time at the view's end is outside it.
    timeline_position = 0;
    timeline_state.loop_end = 355419;
    paint_passes();
    EXPECT_NE(px(kRulerX + TIMELINE_RULER_PIXELS - 1, kRulerY + 30), 0xA0E0FFu);
}

TEST_F(WinTimeline, DraggingAMarkerMovesItsTime)
{
    build({});
    timeline_state.loop_start = 30000;
    paint_passes();
    const int32_t x = ruler_x(30000);
    mouse(x + 2, kRulerY + 60, 1, 1);
    mouse(x + 102, kRulerY + 60, 1, 0);
    mouse(x + 102, kRulerY + 60, 0, 0);
    // The marker keeps its distance to the pointer: 100 pixels later.
    EXPECT_EQ(timeline_state.loop_start, (int32_t)((int64_t)(x - kRulerX + 100) * 355419 / TIMELINE_RULER_PIXELS));
    // A press on the cursor's track puts the cursor there.
    click(kRulerX + 400, kRulerY + 2);
    EXPECT_EQ(timeline_cursor, (int32_t)((int64_t)400 * 355419 / TIMELINE_RULER_PIXELS));
}

// A click anywhere down the ruler's height puts the cursor where dragging
// it there would; the button held on, it drags on from there. A row's
// picture takes its own click.
TEST_F(WinTimeline, AClickOnTheRulerMovesTheCursorAsADragDoes)
{
    build({200000});
    timeline_cursor = 30000;
    paint_passes();
    const int32_t from = ruler_x(30000);
    mouse(from, kRulerY + 30, 1, 1);
    mouse(kRulerX + 600, kRulerY + 30, 1, 0);
    mouse(kRulerX + 600, kRulerY + 30, 0, 0);
    paint_passes();
    const int32_t dragged = timeline_cursor;
    EXPECT_EQ(dragged, (int32_t)((int64_t)600 * 355419 / TIMELINE_RULER_PIXELS)) << "the cursor under the pointer";

    for (int32_t y : {kRulerY - 4, kRulerY + 2, kRulerY + 30, kRulerY + 55, kRulerY + 60}) {
        timeline_cursor = 30000;
        paint_passes();
        click(kRulerX + 600, y);
        EXPECT_EQ(timeline_cursor, dragged) << "a click at " << y - kRulerY << " down the ruler";
    }
    timeline_cursor = 30000;
    paint_passes();
    click(kRulerX + 600, kRulerY + 61);
    EXPECT_EQ(timeline_cursor, 30000) << "below the cursor's line";

    // Pressed on the ruler and moved on: the cursor follows the pointer.
    mouse(kRulerX + 600, kRulerY + 30, 1, 1);
    mouse(kRulerX + 700, kRulerY + 30, 1, 0);
    mouse(kRulerX + 700, kRulerY + 30, 0, 0);
    EXPECT_EQ(timeline_cursor, (int32_t)((int64_t)700 * 355419 / TIMELINE_RULER_PIXELS));

    // The row at 200 s: a click on its picture selects it, the cursor stays.
    const int32_t cursor = timeline_cursor;
    click(ruler_x(200000) + 10, kRulerY + 30);
    EXPECT_EQ(timeline_state.selected, 0);
    EXPECT_EQ(timeline_cursor, cursor);
}

// Playing on after the music (the clock past the duration) keeps the
// cursor at the ruler's end, drawn there; a stop leaves it where it is.
TEST_F(WinTimeline, PastTheDurationTheCursorStaysAtTheEnd)
{
    build({});
    timeline_begin();
    engine_time_ms = 120000;
    paint_passes();
    EXPECT_EQ(timeline_cursor, 120000);
    engine_time_ms = 300001;
    paint_passes();
    EXPECT_EQ(timeline_cursor, 300000);
    engine_time_ms = 400000;
    paint_passes();
    EXPECT_EQ(timeline_cursor, 300000);
    EXPECT_EQ(timeline_state.playing, 1) << "the timeline still plays";
    EXPECT_EQ(px(ruler_x(300000), kRulerY + 30), 0xFFA000u) << "the cursor on the ruler";
    timeline_duration = 150000;
    paint_passes();
    EXPECT_EQ(timeline_cursor, 150000) << "a shorter duration";
    timeline_halt();
    engine_time_ms = 5000;
    paint_passes();
    EXPECT_EQ(timeline_cursor, 150000) << "stopped: the cursor stays";
}

// The save button in a working folder without "dat/": the table is
// written there and the log page says so.
TEST_F(WinTimeline, TheSaveButtonSavesInAFreshFolder)
{
    build({1000, 2000});
    std::filesystem::remove("dat");   // the link to the show's pictures, already loaded
    ASSERT_FALSE(std::filesystem::exists("dat"));
    LogCapture log;
    click(128 * 8 + 2, kWinY + 14 * 8 + 3);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"timeline saved"});
    EXPECT_EQ(newest_log_text(), "timeline saved");
    std::vector<uint8_t> saved = TempDirTest::get_file("dat/timeline.ztd");
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "row1.zrs 1000 0 1100 cross 1\r\nrow2.zrs 2000 0 1200 cross 1\r\n");
}

TEST_F(WinTimeline, TheLoopIconsKeepTheEndAfterTheStart)
{
    build({});
    const int32_t icons_y = kWinY + 16 + 5;
    auto icon_x = [](int32_t i) { return 8 + 11 * i + 5; };
    timeline_state.loop_start = 10000;
    timeline_state.loop_end = 20000;
    timeline_cursor = 30000;
    click(icon_x(2), icons_y);   // loop start after the end: the end follows
    EXPECT_EQ(timeline_state.loop_start, 30000);
    EXPECT_EQ(timeline_state.loop_end, 30000);
    timeline_cursor = 5000;
    click(icon_x(3), icons_y);   // loop end before the start: it stays there
    EXPECT_EQ(timeline_state.loop_end, 30000);
    EXPECT_EQ(timeline_state.loop_start, 30000);
    timeline_cursor = 45000;
    click(icon_x(3), icons_y);
    EXPECT_EQ(timeline_state.loop_end, 45000);

    // Play lights the first icon; play again starts again, the rows' events
    // waiting once more (not twice); stop ends it.
    timeline_rows[timeline_row_count++] = timeline_row{5000, 0, 1, 0, 0, 0, 0, nullptr, "a.zrs"};
    click(icon_x(0), icons_y);
    EXPECT_EQ(timeline_state.playing, 1);
    ASSERT_EQ(rec_event_list.count, 1);
    replay_skip_until(9000);
    engine_time_ms = 9000;
    click(icon_x(0), icons_y);
    EXPECT_EQ(timeline_state.playing, 1);
    EXPECT_EQ(engine_time_ms, 0);
    ASSERT_EQ(rec_event_list.count, 1);
    EXPECT_EQ(rec_event_list.first->done, 0) << "the row runs again";
    engine_time_ms = 7000;
    paint_passes();
    EXPECT_EQ(timeline_cursor, 7000) << "the cursor follows the clock while playing";
    click(icon_x(1), icons_y);
    EXPECT_EQ(timeline_state.playing, 0);
}

TEST_F(WinTimeline, TheLinksStepThroughTheRowsAndWrap)
{
    build({0, 10000, 20000});
    struct {
        int32_t from;
        int32_t back;
        int32_t to;
    } steps[] = {{2, 0, 0}, {0, 1, 2}, {-1, 1, 2}, {-1, 0, 0}, {1, 0, 2}, {1, 1, 0}, {7, 0, 0}};
    for (auto& s : steps) {
        timeline_state.selected = s.from;
        timeline_window_step(s.back);
        EXPECT_EQ(timeline_state.selected, s.to) << s.from << (s.back ? " back" : " on");
        EXPECT_EQ(timeline_state.edit_time, timeline_rows[s.to].time);
        EXPECT_EQ(timeline_state.edit_xfade_time, timeline_rows[s.to].xfade_time);
    }
}

TEST_F(WinTimeline, AnEmptyTableLeavesTheEditorAlone)
{
    build({});
    timeline_window_step(0);
    timeline_window_step(1);
    EXPECT_EQ(timeline_state.selected, -1);
    timeline_window_delete_row();
    EXPECT_EQ(timeline_row_count, 0);
}

TEST_F(WinTimeline, AClickOnARowSelectsItAndShowsTheEditor)
{
    build({0, 60000, 120000});
    const int32_t x = ruler_x(60000);
    mouse(x + 10, kRulerY + 16 + 10, 0, 0);
    click(x + 10, kRulerY + 16 + 10);
    EXPECT_EQ(timeline_state.selected, 1);
    EXPECT_EQ(timeline_state.edit_time, 60000);
    EXPECT_EQ(timeline_state.edit_xfade_time, 7000);
    // The editor sits at cell (64, 2) of the window: the item number and
    // the row's time.
    EXPECT_EQ(cell_text(TIMELINE_WINDOW_ROW + 2, 68, 3), "001");
    EXPECT_EQ(cell_text(TIMELINE_WINDOW_ROW + 2, 78, 12), "00:01:00.000");

    // The number editor keeps the index inside the table.
    const int32_t number_x = (64 + 4) * 8 + 4, row_y = kWinY + 16 + 4;
    mouse(number_x, row_y, 0, 0, 1);
    mouse(number_x, row_y, 0, 0, 1);
    EXPECT_EQ(timeline_state.selected, 2);
    mouse(number_x, row_y, 0, 0, 1);
    EXPECT_EQ(timeline_state.selected, 2);
}

TEST_F(WinTimeline, DeletingRowsMovesTheRestUp)
{
    build({0, 10000, 20000});
    timeline_window_select(2);
    timeline_window_delete_row();
    ASSERT_EQ(timeline_row_count, 2);
    EXPECT_EQ(timeline_rows[0].time, 0);
    EXPECT_EQ(timeline_rows[1].time, 10000);
    EXPECT_EQ(timeline_state.selected, -1);
    EXPECT_TRUE(timeline_rows[2].preset.empty());

    timeline_window_select(0);
    timeline_window_delete_row();
    ASSERT_EQ(timeline_row_count, 1);
    EXPECT_EQ(timeline_rows[0].time, 10000);
    EXPECT_EQ(timeline_rows[0].preset, "row2.zrs");
    timeline_window_delete_row();
    EXPECT_EQ(timeline_row_count, 1) << "nothing selected";
    timeline_window_select(5);
    EXPECT_EQ(timeline_state.selected, -1) << "no row past the table";
}

TEST_F(WinTimeline, DraggingARowMovesItAndTheEditorFollows)
{
    build({0, 60000});
    timeline_window_select(1);
    paint_passes();
    drag_row(60000);
    const int32_t moved = 50 * 60000 / 262 + 60000;
    EXPECT_EQ(timeline_rows[1].time, moved);
    EXPECT_EQ(timeline_state.edit_time, moved);
}

// While the timeline plays the cursor follows the clock, so a click or a
// drag of the cursor is taken back at the next refresh (parked at the
// ruler's end after the music as well); the rows still take their clicks
// and drags (a row selected by the press that drags it stays where it was
// dragged), and the loop flags theirs. Stopped, a click moves the cursor
// again, wherever it was parked.
TEST_F(WinTimeline, WhilePlayingTheCursorFollowsTheClockAndRowsStillMove)
{
    build({0, 60000});
    timeline_state.loop_start = 30000;
    timeline_begin();
    engine_time_ms = 10000;
    paint_passes();
    click(kRulerX + 600, kRulerY + 30);
    EXPECT_EQ(timeline_cursor, 10000) << "the clock's";
    // The press selects the row and drags it.
    drag_row(60000);
    EXPECT_EQ(timeline_rows[1].time, 50 * 60000 / 262 + 60000) << "a row dragged while playing";
    EXPECT_EQ(timeline_state.selected, 1);
    const int32_t flag = ruler_x(30000);
    mouse(flag + 2, kRulerY + 60, 1, 1);
    mouse(flag + 102, kRulerY + 60, 1, 0);
    mouse(flag + 102, kRulerY + 60, 0, 0);
    EXPECT_EQ(timeline_state.loop_start, (int32_t)((int64_t)(flag - kRulerX + 100) * 355419 / TIMELINE_RULER_PIXELS));

    engine_time_ms = 400000;
    paint_passes();
    ASSERT_EQ(timeline_cursor, 300000);
    click(kRulerX + 600, kRulerY + 30);
    EXPECT_EQ(timeline_cursor, 300000) << "parked while playing";
    timeline_halt();
    click(kRulerX + 600, kRulerY + 30);
    EXPECT_EQ(timeline_cursor, (int32_t)((int64_t)600 * 355419 / TIMELINE_RULER_PIXELS)) << "stopped";
}

TEST_F(WinTimeline, TheMusicSwitchNeedsTheMusic)
{
    build({});
    const int32_t x = 8 * 8 + 4, y = kWinY + 16 + 4;
    click(x, y);
    EXPECT_EQ(timeline_state.music_on, 0) << "no music opened";
    timeline_state.music_loaded = 1;
    click(x, y);
    EXPECT_EQ(timeline_state.music_on, 1);
    click(x, y);
    EXPECT_EQ(timeline_state.music_on, 0);
}

// The stop icon and a row's picture on the ruler look exactly as before
// once the pointer has gone from them straight out of the window, to
// another window or to none (the timeline's elements then get no event).
TEST_F(WinTimeline, TheStopIconAndARowLookAsBeforeOnceThePointerHasLeftThem)
{
    struct lit_part {
        const char* name;
        int32_t on_x, on_y;   // a pointer position on it
        int32_t x, y, w, h;   // its pixels
    };
    gui_window* other = window("OTHER", 30, 85, 20, 5);   // pixels 240..399 x 680..719
    build({64000});
    // The stop icon: the second of the 11 x 11 icons from (8, window + 16);
    // the row at 64 s: its picture and frame, 40 x 40 below the ruler's top
    // 16 rows.
    const lit_part parts[] = {
        {"stop icon", 24, kWinY + 21, 19, kWinY + 16, 11, 11},
        {"row on the ruler", 307, kRulerY + 35, ruler_x(64000), kRulerY + 16, 40, 40},
    };
    struct leave_way {
        const char* name;
        bool other_window;
    };
    const leave_way ways[] = {{"to another window", true}, {"to no window", false}};
    auto pixels = [this](const lit_part& p) {
        std::vector<uint32_t> out;
        for (int32_t y = p.y; y < p.y + p.h; y++)
            for (int32_t x = p.x; x < p.x + p.w; x++)
                out.push_back(px(x, y));
        return out;
    };
    ASSERT_LE(ruler_x(64000), 307);
    ASSERT_GT(ruler_x(64000) + 40, 307);
    for (const lit_part& p : parts)
        for (const leave_way& way : ways) {
            SCOPED_TRACE(std::string(p.name) + ", " + way.name);
            other->visible = way.other_window;
            mouse(1300, kWinY + 20);   // a bare place of the window first
            mouse(300, 700);
            paint_passes();
            const std::vector<uint32_t> plain = pixels(p);
            mouse(p.on_x, p.on_y);
            paint_passes();
            if (pixels(p) == plain) {
                ADD_FAILURE() << "not lit under the pointer";
                continue;
            }
            mouse(300, 700);
            paint_passes();
            EXPECT_EQ(pixels(p), plain);
        }
}

TEST_F(WinTimeline, TheWindowAsDrawn)
{
    build({0, 40000, 100000});
    timeline_state.loop_start = 20000;
    timeline_state.loop_end = 80000;
    timeline_cursor = 50000;
    timeline_window_select(1);
    paint_passes();
    EXPECT_TRUE(guard_intact());
    expect_golden("timeline_window", 0, kWinY, 1568, 128);
}

}  // namespace
