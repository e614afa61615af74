// The timeline ruler on pixels: ticks and their labels at several zooms and
// starts, markers in and out of view, hover frames, drags, long time lines,
// and one golden picture.
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gui/kit/elements/gui_timeline.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

constexpr uint32_t kWhitePx = 0x00FFFFFFu, kAmberPx = 0x00FFC000u, kMarkerPx = 0x00123456u;
// The ruler: 40 x 8 cells at the fixture's element cell.
constexpr int32_t kW = 320, kH = 64, kYb = GuiElementFixture::kY + kH;

struct marker_rec {
    int32_t id, time;
    picture* pic;
};
std::vector<marker_rec> markers;
std::string moves;
std::string clicks;

int32_t marker_count()
{
    return (int32_t)markers.size();
}
void marker_get(int32_t i, gui_timeline_marker* m)
{
    *m = gui_timeline_marker{markers[(size_t)i].id, markers[(size_t)i].time, markers[(size_t)i].pic};
}
void marker_move(int32_t id, int32_t time)
{
    moves += std::to_string(id) + "@" + std::to_string(time) + " ";
    for (marker_rec& m : markers)
        if (m.id == id)
            m.time = time;
}
void marker_click(gui_timeline_marker* m)
{
    clicks += std::to_string(m->id) + " ";
}

struct GuiRuler : GuiElementFixture {
    int32_t duration = 600000, scale = 16, position = 0;
    gui_timeline* ruler = nullptr;
    picture marker_pic{};

    void SetUp() override
    {
        GuiElementFixture::SetUp();
        markers.clear();
        moves.clear();
        clicks.clear();
        ASSERT_EQ(gfx_pic_create32(&marker_pic, 10, 10), 1);
        for (int32_t i = 0; i < 100; i++)
            pic_px32(&marker_pic)[i] = kMarkerPx;
    }
    void TearDown() override
    {
        GuiElementFixture::TearDown();
        free(marker_pic.pixels);
    }
    // A ruler over the fixture's values, laid out, shown and painted once.
    void make()
    {
        ruler = &keep(gui_timeline{40, 8, &duration, &scale, &position, marker_count, marker_get, marker_move,
                                   nullptr, marker_click, "", 0, 0, 0, 0, 0, 0, 0, {}});
        place(ruler, GUI_KIND_TIMELINE);
        pass();
    }
    void remake(int32_t d, int32_t s, int32_t p)
    {
        restart();
        duration = d;
        scale = s;
        position = p;
        make();
    }
    // The label of time t boxed from ruler x: its two bottom rows (below
    // the ticks' reach) hold the text's last rows and black, over the first
    // 50 columns (later boxes may start within 55).
    ::testing::AssertionResult label_at(int32_t x, int32_t t, bool minute)
    {
        picture pic{};
        gfx_pic_create8(&pic, GUI_TIMELINE_LABEL_W, GUI_TIMELINE_LABEL_H);
        font_printf(&pic, 255, 3, 1, FONT_6X6_PROP, "%02d:%02d:%02d.%03d", t / 3600000, t % 3600000 / 60000,
                    t % 60000 / 1000, t % 1000);
        std::string diff;
        for (int32_t r = 6; r < 8; r++)
            for (int32_t c = 0; c < 50; c++) {
                const uint32_t want = pic_px8(&pic)[r * GUI_TIMELINE_LABEL_W + c] ? (minute ? kAmberPx : kWhitePx) : 0;
                if (at(kX + x + c, kYb - 6 + r) != want && diff.empty())
                    diff = "at " + std::to_string(c) + "," + std::to_string(r);
            }
        int32_t ink = 0;
        for (int32_t i = 0; i < GUI_TIMELINE_LABEL_W * GUI_TIMELINE_LABEL_H; i++)
            ink += pic_px8(&pic)[i] != 0;
        free(pic.pixels);
        if (!ink)
            return ::testing::AssertionFailure() << "the font drew nothing";
        if (!diff.empty())
            return ::testing::AssertionFailure() << "label of " << t << " at x " << x << " differs " << diff;
        return ::testing::AssertionSuccess();
    }
    // No label box starts at ruler x (rows below the ruler untouched there).
    bool no_box(int32_t x) { return at(kX + x + 1, kYb + 1) == kBlank; }
    // The colour of ruler pixel (x, y from the ruler's bottom).
    uint32_t px(int32_t x, int32_t up) { return at(kX + x, kYb - up); }
};

TEST_F(GuiRuler, TicksAndLabelsFromTheStart)
{
    make();   // scale 16: 262 pixels a minute
    EXPECT_TRUE(label_at(0, 0, true));
    EXPECT_TRUE(label_at(131, 30000, false));
    EXPECT_TRUE(label_at(262, 60000, true));
    EXPECT_TRUE(no_box(87));    // ten seconds
    EXPECT_TRUE(no_box(218));
    // Lines: minutes amber over 16 rows, half minutes white over 16, ten
    // seconds rows 4..12, seconds rows 8..12 up from the bottom.
    EXPECT_EQ(px(0, 16), kAmberPx);
    EXPECT_EQ(px(0, 7), kAmberPx);
    EXPECT_EQ(px(131, 16), kWhitePx);
    EXPECT_EQ(px(87, 12), kWhitePx);
    EXPECT_EQ(px(87, 13), 0u);
    EXPECT_EQ(px(4, 12), kWhitePx);
    EXPECT_EQ(px(4, 13), 0u);
    EXPECT_EQ(px(4, 7), 0u);
    // The baseline and the dotted top rule.
    EXPECT_EQ(px(100, 8), kWhitePx);
    EXPECT_EQ(at(kX + 0, kY), 0x00202020u);
    EXPECT_EQ(at(kX + 1, kY), 0u);
    EXPECT_EQ(at(kX + 318, kY), 0x00202020u);
    // The background is cleared from 5 pixels left of the ruler.
    EXPECT_EQ(at(kX - 5, kY + 10), 0u);
    EXPECT_EQ(at(kX - 6, kY + 10), kBlank);
    EXPECT_EQ(win_timeline_scale_time(ruler), 40 * 480000 / 262);
    EXPECT_EQ(win_timeline_scale_pos(ruler), 0);
}

TEST_F(GuiRuler, LabelsByZoom)
{
    remake(600000, 21, 0);   // 344 pixels a minute: ten seconds labelled
    EXPECT_TRUE(label_at(57, 10000, false));
    EXPECT_TRUE(label_at(114, 20000, false));
    EXPECT_TRUE(no_box(286));   // fifty seconds: the box would reach the edge
    EXPECT_TRUE(no_box(292));   // a second
    remake(600000, 201, 0);   // 3293 pixels a minute: every second
    EXPECT_TRUE(label_at(54, 1000, false));
    EXPECT_TRUE(label_at(219, 4000, false));
    // Second 5 at 274: its box would reach the right edge; the tick stays.
    EXPECT_TRUE(no_box(275));
    EXPECT_EQ(px(274, 12), kWhitePx);
    EXPECT_EQ(win_timeline_scale_time(ruler), 40 * 480000 / 3293);
    // Scale 0 is drawn at 1 pixel a minute, scale 1 at 16.
    remake(600000, 0, 0);
    EXPECT_EQ(win_timeline_scale_time(ruler), 40 * 480000);
    EXPECT_EQ(px(0, 10), kAmberPx);
    EXPECT_EQ(px(5, 10), kAmberPx);
    EXPECT_TRUE(label_at(264, 264 * 60000, true));   // the last label that fits
    remake(600000, 1, 0);
    EXPECT_EQ(win_timeline_scale_time(ruler), 40 * 480000 / 16);
    EXPECT_EQ(px(16, 10), kAmberPx);
    EXPECT_EQ(px(8, 10), kWhitePx);   // the half minute
}

TEST_F(GuiRuler, StartHalfASecondPastAHalfMinute)
{
    remake(1024000, 16, 61);   // S = 30500
    EXPECT_EQ(win_timeline_scale_pos(ruler), 30500);
    // Minute 0 at -134 and the half minute at -3 are left out; second 31 at
    // 1; minute 1 at 128.
    EXPECT_EQ(px(0, 10), 0u);
    EXPECT_EQ(px(1, 10), kWhitePx);
    EXPECT_EQ(px(128, 16), kAmberPx);
    EXPECT_TRUE(label_at(128, 60000, true));
    EXPECT_TRUE(no_box(0));
}

TEST_F(GuiRuler, MarkersInViewWithHoverFrames)
{
    const int32_t span = 40 * 480000 / 262;
    markers = {{7, 0, &marker_pic}, {8, span, &marker_pic}, {9, 1000, nullptr}};
    make();
    EXPECT_EQ(at(kX, kY + 16), kMarkerPx);
    EXPECT_EQ(pixels_of(kMarkerPx, kX - 5, kY, kW + 10, kH), 100);
    // The pointer over the marker frames it on the next refreshes.
    over(3, 20);
    EXPECT_EQ(ruler->selected, 7);
    pass();
    EXPECT_EQ(at(kX + 39, kY + 16), kWhitePx);
    EXPECT_EQ(at(kX + 38, kY + 17), 0u);
    EXPECT_EQ(at(kX + 39, kY + 55), kWhitePx);
    // Row 16 + picture height still counts; one more not.
    over(3, 26);
    EXPECT_EQ(ruler->selected, 7);
    over(3, 27);
    EXPECT_EQ(ruler->selected, -1);
    pass();
    EXPECT_EQ(at(kX + 39, kY + 16), 0u);
    EXPECT_EQ(clicks, "");
}

TEST_F(GuiRuler, DragsMoveMarkersAndStopAtTheEdges)
{
    markers = {{7, 0, &marker_pic}, {3, 30000, &marker_pic}};
    make();
    // A press on marker 3 (at x 131) clicks it and takes the mouse.
    over(135, 20, 1, 1);
    EXPECT_EQ(clicks, "3 ");
    EXPECT_EQ(ruler->selected, 3);
    EXPECT_EQ(gui_capture.captured, 1);
    over(145, 20, 1);   // 10 pixels right
    EXPECT_EQ(moves, "3@32290 ");
    over(-40, 20, 1);   // left of the ruler: to x 0
    over(0, 20, 1);     // not further left than 0 either
    over(400, 20, 1);   // right of it: 8 pixels short of the edge
    EXPECT_EQ(moves, "3@32290 3@0 3@0 3@71450 ");
    over(400, 20, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(ruler->selected, 3);
    // With no markers the selection stays, and a press drags that id.
    markers.clear();
    moves.clear();
    over(60, 20, 1, 1);
    EXPECT_EQ(ruler->selected, 3);
    EXPECT_EQ(gui_capture.captured, 1);
    over(61, 20, 1);
    EXPECT_EQ(moves, "3@30229 ");
    over(61, 20, 0);
}

TEST_F(GuiRuler, LongTimeLinesAndAMissingLabelPicture)
{
    // 40 minutes scrolled to the end: the start passes 32 bits as a product.
    markers = {{1, 2400000 + 1000, &marker_pic}};
    remake(2400000, 16, 2048);
    EXPECT_EQ(win_timeline_scale_pos(ruler), 2400000);
    EXPECT_EQ(px(0, 10), kAmberPx);
    EXPECT_TRUE(label_at(0, 2400000, true));
    EXPECT_EQ(at(kX + 4, kY + 16), kMarkerPx);
    EXPECT_EQ(at(kX + 3, kY + 16), 0u);
    // Scrolled back: the marker out of view.
    position = 1000;
    pass();
    EXPECT_EQ(win_timeline_scale_pos(ruler), 1171875);
    EXPECT_EQ(pixels_of(kMarkerPx, kX, kY, kW, kH), 0);
    // Erased and shown again without an init: the ticks come back, the
    // labels do not.
    gui_element_hide(win, ruler);
    EXPECT_EQ(ruler->label_pic.pixels, nullptr);
    remake(600000, 16, 0);
    gui_element_hide(win, ruler);
    for (int32_t x = 0; x < kW; x++)
        at(kX + x, kYb + 1) = kBlank;
    gui_element_show(win, ruler);
    pass();
    EXPECT_EQ(px(131, 16), kWhitePx);
    EXPECT_EQ(pixels_of(kBlank, kX, kYb + 1, kW, 1), kW);
}

TEST_F(GuiRuler, RulerLargerThanTheSurfaceStaysOnIt)
{
    markers = {{1, 1000, &marker_pic}, {2, 500000, &marker_pic}};
    gui_timeline& big = keep(gui_timeline{400, 60, &duration, &scale, &position, marker_count, marker_get,
                                          marker_move, nullptr, marker_click, "", 0, 0, 0, 0, 0, 0, 0, {}});
    for (int32_t s : {0, 1000, 200000}) {
        scale = s;
        restart();
        gui_window* w = window("B", 100, 30, 40, 20);
        gui_window_add(w, 0, 0, &big, GUI_KIND_TIMELINE);
        gui_window_layout(w);
        gui_window_show(w);
        pass();
        over(3000, 20);
        pass();
        EXPECT_TRUE(guard_intact()) << s;
        gui_window_free(w);
    }
}

TEST_F(GuiRuler, RulerMatchesItsGoldenPicture)
{
    markers = {{1, 30000, &marker_pic}, {2, 40000, &marker_pic}, {3, 75000, &marker_pic}};
    remake(600000, 60, 100);   // 983 pixels a minute from 29296 ms
    over(178, 20);   // marker 2 framed
    pass();
    expect_golden("timeline_ruler", kX - 8, kY - 8, kW + 16, kH + 16);
}

}  // namespace
