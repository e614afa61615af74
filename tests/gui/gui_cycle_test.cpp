/*
 * Checks four kinds of cycler, elements that step through a list of options with two arrows and
 * the mouse wheel. The option lives in a byte, behind get and set callbacks, or in either. Input
 * changes the option at once, but the cells change only on the next refresh, and only if the
 * option differs from the one last drawn. The left arrow takes pixels 0 to 15, the label starts at
 * 16 and the right arrow follows it, so the positions the tests click depend on the label's
 * length.
 */
#include <string>

#include "gui/kit/elements/gui_option.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

struct GuiCycles : GuiElementFixture {
    // The element's row from its cell on.
    static std::string row(int32_t count) { return glyph_text(3, 3, count); }
};

using cycle5 = gui_cycle_of<5>;

// The labels have different lengths so that the right arrow moves with the option: it starts at 16
// + 8 * length, which is 24 for "a" and 48 for "dddd". The element works on the caller's byte
// directly.
cycle5 five(uint8_t* value)
{
    return cycle5{{5, value, -1}, {{"a", ""}, {"bb", ""}, {"ccc", ""}, {"dddd", ""}, {"e", ""}}};
}

TEST_F(GuiCycles, DrawsTheOptionBetweenTwoArrowsOnTheNextRefresh)
{
    uint8_t v = 1;
    cycle5& c = keep(five(&v));
    place(&c, GUI_KIND_CYCLE);
    EXPECT_EQ(row(6), "......") << "the draw message only asks for a refresh";
    // No option has index -1, so the next refresh sees a difference and draws.
    EXPECT_EQ(c.head.shown, -1);
    pass();
    EXPECT_EQ(row(7), "<17><181>bb<181><16>.");
    // Two arrow cells, the two label cells of "bb" in another colour, then two arrow cells.
    const uint8_t colours[6] = {0x0a, 0x0a, 0x00, 0x00, 0x0a, 0x0a};
    for (int32_t i = 0; i < 6; i++)
        EXPECT_EQ(colour(3 + i, 3), colours[i]) << i;
    EXPECT_EQ(c.head.shown, 1);
    // Unchanged: nothing written; changed elsewhere: written.
    gui_text_put(3, 3, "zz");
    pass();
    EXPECT_EQ(row(2), "zz");
    v = 3;
    pass();
    EXPECT_EQ(row(8), "<17><181>dddd<181><16>");
}

TEST_F(GuiCycles, WheelStepsOverTheLabelAreaWithTrueModulo)
{
    uint8_t v = 0;
    cycle5& c = keep(five(&v));
    place(&c, GUI_KIND_CYCLE);
    // The result is the option plus the notches, brought into 0 to 4 even for negative sums: 4 + 7
    // = 11 gives 1, and a remainder of -3 gives 2. The wheel area runs from 16 to 16 + 8 * length
    // inclusive, so for "bb" 32 still counts and 33 does not.
    struct {
        uint8_t from;
        int32_t x, wheel;
        uint8_t want;
    } cases[] = {
        {0, 16, -1, 4},              // one notch towards the user from 0
        {4, 20, 7, 1},               // seven away from 4
        {0, 24, 1000003, 3},         // label "a": 16..24
        {0, 24, INT32_MIN, 2},       // -2147483648 mod 5 = -3
        {1, 15, 1, 1},               // over the left arrow
        {1, 0, -1, 1},
        {1, 32, 1, 2},               // "bb": the right arrow's first column
        {1, 33, 1, 1},               // the rest of the right arrow
        {2, 40, -2, 0},              // "ccc": 16..40
        {2, 41, -2, 2},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.from * 1000 + k.x);
        v = k.from;
        over(k.x, 3, 0, 0, k.wheel);
        EXPECT_EQ(v, k.want);
    }
    v = 1;
    over(20, 8, 0, 0, 1);
    EXPECT_EQ(v, 1) << "below the row";
}

TEST_F(GuiCycles, ArrowAreasEndTwoPixelsShortOfTheArrows)
{
    uint8_t v = 0;
    cycle5& c = keep(five(&v));
    place(&c, GUI_KIND_CYCLE);
    // Each arrow is 16 pixels wide but takes clicks only on its first 14. For "bb" the right one
    // starts at 16 + 2 * 8 = 32, so 45 steps and 46 does nothing.
    struct {
        uint8_t from;
        int32_t x, y;
        uint8_t want;
    } cases[] = {
        {1, 0, 0, 0},  {1, 13, 7, 0}, {1, 14, 0, 1}, {1, 15, 0, 1},  // left arrow 0..15
        {1, 32, 0, 2}, {1, 45, 7, 2}, {1, 46, 0, 1}, {1, 47, 0, 1},  // "bb": right arrow 32..47
        {1, 16, 0, 1}, {1, 31, 0, 1}, {1, 0, 8, 1},  {1, 32, -1, 1},
        {0, 0, 0, 4},                                                // wraps down
        {4, 24, 0, 0},                                               // "e": wraps up
        {3, 48, 0, 4},                                               // "dddd": right arrow 48..63
        {3, 32, 0, 3},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.from * 1000 + k.x * 10 + k.y);
        v = k.from;
        press(k.x, k.y);
        EXPECT_EQ(v, k.want);
    }
    v = 1;
    over(0, 0, 1);
    EXPECT_EQ(v, 1) << "a held button is no click";
}

using cycle_fn3 = gui_cycle_fn_of<3>;

TEST_F(GuiCycles, CallbackCyclerWheelsOverItsFirstLabelsWidth)
{
    cycle_fn3& c = keep(cycle_fn3{{3, gui_fn_get, gui_fn_set, -1}, {{"a", ""}, {"bbbbbb", ""}, {"c", ""}}});
    gui_fn_value = 1;
    gui_fn_trace.clear();
    place(&c, GUI_KIND_CYCLE_FN);
    EXPECT_EQ(gui_fn_trace, "");
    pass();
    EXPECT_EQ(row(10), "<17><181>bbbbbb<181><16>");
    EXPECT_EQ(gui_fn_trace, "g");
    gui_fn_trace.clear();
    over(24, 0, 0, 0, 1);
    EXPECT_EQ(gui_fn_trace, "gs2") << "first label 'a': 16..24";
    gui_fn_value = 1;
    gui_fn_trace.clear();
    // The getter is still called for a wheel event outside the area; only the setter is left out.
    over(25, 0, 0, 0, 1);
    over(60, 0, 0, 0, 1);
    EXPECT_EQ(gui_fn_trace, "gg") << "the current label does not count";
    // The arrows go by the current label; the option is read once.
    gui_fn_trace.clear();
    // The shown label has six glyphs, which puts the right arrow at 16 + 48 = 64.
    press(64, 0);
    EXPECT_EQ(gui_fn_trace, "gs2");
    gui_fn_trace.clear();
    press(0, 0);
    EXPECT_EQ(gui_fn_trace, "gs1");
    gui_fn_value = 0;
    gui_fn_trace.clear();
    press(0, 0);
    EXPECT_EQ(gui_fn_trace, "gs2");
    // An option out of range from get draws nothing and comes into range.
    gui_fn_value = -4;   // wraps to 2: "c"
    gui_text_put(3, 3, "zzzzz");
    pass();
    EXPECT_EQ(row(5), "zzzzz");
    gui_fn_trace.clear();
    press(24, 0);
    EXPECT_EQ(gui_fn_trace, "gs0");
}

int32_t labelfn_calls;
// Indexes the table without a check, so the element may pass only options 0 to 2. The last entry
// is null to test a missing label.
const char* labelfn_label(int32_t option)
{
    labelfn_calls++;
    static const char* labels[] = {"x0", "y11", nullptr};
    return labels[option];
}

TEST_F(GuiCycles, LabelCallbackCyclerUsesItsByteOrItsCallbacks)
{
    auto& c = keep(gui_cycle_labelfn{3, nullptr, -1, labelfn_label, gui_fn_get, gui_fn_set});
    gui_fn_value = 0;
    gui_fn_trace.clear();
    place(&c, GUI_KIND_CYCLE_LABELFN);
    pass();
    EXPECT_EQ(row(6), "<17><181>x0<181><16>");
    press(32, 0);
    // The first g comes from the refresh, the second from the click, which reads the option before
    // setting the next.
    EXPECT_EQ(gui_fn_trace, "ggs1");
    pass();
    EXPECT_EQ(row(7), "<17><181>y11<181><16>");
    over(40, 0, 0, 0, 1);   // "y11": the wheel area reaches 40
    EXPECT_EQ(gui_fn_value, 2);
    pass();
    EXPECT_EQ(row(4), "<17><181><181><16>") << "a null label is empty";

    // With a byte: get and set are never called.
    uint8_t v = 1;
    // The byte takes over from the callbacks on a live element, and showing the window again
    // forces a redraw. From 1 the right arrow at 40 gives 2, one notch back gives 1 and the left
    // arrow gives 0. Option 2 has an empty label, so its wheel area is the single column 16.
    c.value = &v;
    gui_window_show(win);
    gui_fn_trace.clear();
    pass();
    press(40, 0);
    over(16, 0, 0, 0, -1);
    press(0, 0);
    pass();
    EXPECT_EQ(v, 0);
    EXPECT_EQ(gui_fn_trace, "");
    EXPECT_EQ(row(6), "<17><181>x0<181><16>");
    EXPECT_GT(labelfn_calls, 0);
}

TEST_F(GuiCycles, ValueOutOfRangeDrawsNothingUntilAnArrowBringsItBack)
{
    // Drawing needs the stored value itself to be in range, while input first reduces it by the
    // option count.
    uint8_t v = 9;
    cycle5& c = keep(five(&v));
    place(&c, GUI_KIND_CYCLE);
    pass();
    pass();
    EXPECT_EQ(row(6), "......");
    press(16, 0);
    EXPECT_EQ(v, 9) << "a click off the arrows writes nothing";
    press(24, 0);   // 9 counts as 4 ("e"): right arrow from 24
    EXPECT_EQ(v, 0);
    pass();
    EXPECT_EQ(row(5), "<17><181>a<181><16>");
    v = 7;   // counts as 2
    over(16, 0, 0, 0, 1);
    EXPECT_EQ(v, 3);
    v = 200;
    press(0, 0);   // 200 counts as 0
    EXPECT_EQ(v, 4);

    // No options, or no byte: nothing at all.
    v = 3;
    // Stepping takes a remainder by the count, so zero or negative counts have to be turned away
    // before that.
    c.head.count = 0;
    press(0, 0);
    over(16, 0, 0, 0, 1);
    EXPECT_EQ(v, 3);
    c.head.count = -5;
    pass();
    press(0, 0);
    EXPECT_EQ(v, 3);
    c.head.count = 5;
    c.head.value = nullptr;
    gui_window_show(win);
    pass();
    // Nothing is compared here: the test passes if the refresh and the click return without
    // reading through the null pointer.
    press(0, 0);
}

TEST_F(GuiCycles, ListCyclerReadsItsLabelSlotsWhenDrawingAndCountsAtMost32)
{
    // The list holds pointers to label pointers, so a label can be replaced later without touching
    // the element. Static storage keeps these slots in place.
    static const char* names[GUI_CYCLE_LIST_MAX];
    static const char* first;
    gui_cycle_list list{40, nullptr, -1, {}};
    for (int32_t i = 0; i < GUI_CYCLE_LIST_MAX; i++) {
        names[i] = "n";
        list.labels[i] = &names[i];
    }
    first = "x";
    list.labels[0] = &first;
    list.labels[5] = nullptr;
    uint8_t v = 31;
    list.value = &v;
    gui_cycle_list& c = keep(list);
    place(&c, GUI_KIND_CYCLE_LIST);
    press(24, 0);
    EXPECT_EQ(v, 0) << "40 options count as 32";
    press(0, 0);
    EXPECT_EQ(v, 31);
    // 31 + 33 = 64, which is 0 modulo the 32 options that count.
    over(16, 0, 0, 0, 33);
    EXPECT_EQ(v, 0);
    pass();
    EXPECT_EQ(row(5), "<17><181>x<181><16>");
    // The label is read afresh when the option is drawn.
    first = "yy";
    pass();
    EXPECT_EQ(row(5), "<17><181>x<181><16>");
    v = 1;
    pass();
    v = 0;
    pass();
    EXPECT_EQ(row(6), "<17><181>yy<181><16>");
    v = 5;
    pass();
    EXPECT_EQ(row(4), "<17><181><181><16>") << "a slot without a label";
}

}  // namespace
