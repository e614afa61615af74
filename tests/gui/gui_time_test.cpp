// The time element on the cell planes: its two forms, the refreshes that
// draw and report, the bounds, and the wheel with its carries.
#include "gui/kit/elements/gui_time.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

int32_t changed_calls;
void count_changed()
{
    changed_calls++;
}

struct GuiTime : GuiElementFixture {
    int32_t value = 0;
    gui_time* time = nullptr;

    gui_time& make(int32_t v, uint8_t short_form = 0, int32_t min = -1, int32_t max = -1)
    {
        value = v;
        changed_calls = 0;
        time = &keep(gui_time{&value, "#0c#lbl", min, max, short_form, count_changed, "", 0, 0, 0, 0, 0});
        place(time, GUI_KIND_TIME);
        pass();
        return *time;
    }
    static std::string row_text(int32_t count) { return cell_text(3, 3, count); }
    // A wheel pass over pixel x of the element.
    void wheel(int32_t x, int32_t notches, uint8_t ctrl = 0, uint8_t alt = 0)
    {
        mod_input.ctrl_left = ctrl;
        mod_input.alt_left = alt;
        over(x, 3, 0, 0, notches);
        mod_input = mod_env{};
        pass();
    }
};

TEST_F(GuiTime, LongAndShortFormsWithColoursAndLabel)
{
    make(3600000 + 2 * 60000 + 3004);
    EXPECT_EQ(row_text(16), "01:02:03.004lbl.");
    EXPECT_EQ(changed_calls, 1);
    const uint8_t want[15] = {0x0A, 0x0A, 0, 0x0A, 0x0A, 0, 0x0A, 0x0A, 0, 0x0A, 0x0A, 0x0A, 0x0C, 0x0C, 0x0C};
    for (int32_t c = 0; c < 15; c++)
        EXPECT_EQ(colour(3 + c, 3), want[c]) << c;
    restart();
    make(3004, 1);
    EXPECT_EQ(row_text(10), "03.004lbl.");
    EXPECT_EQ(colour(3 + 2, 3), 0);
    EXPECT_EQ(colour(3 + 5, 3), 0x0A);
    // The largest hours shown.
    restart();
    make(99 * 3600000 + 59 * 60000 + 59999);
    EXPECT_EQ(row_text(12), "99:59:59.999");
}

TEST_F(GuiTime, RefreshesDrawChangesAndReportThem)
{
    make(1000);
    EXPECT_EQ(changed_calls, 1);
    pass();
    EXPECT_EQ(changed_calls, 1);
    // A draw message makes the next refresh draw and report the same value.
    gui_window_show(win);
    pass();
    EXPECT_EQ(changed_calls, 2);
    value = 61000;
    pass();
    EXPECT_EQ(row_text(12), "00:01:01.000");
    EXPECT_EQ(changed_calls, 3);
    // -1 after a draw equals the shown mark: not drawn until it changes.
    value = -1;
    gui_window_show(win);
    pass();
    EXPECT_EQ(row_text(12), "00:01:01.000");
    EXPECT_EQ(changed_calls, 3);
    // Other negative values are drawn with their negative parts.
    value = -61001;
    pass();
    EXPECT_EQ(row_text(13), "00:-1:-1.-01l");
    EXPECT_EQ(changed_calls, 4);
}

TEST_F(GuiTime, BoundsAreWrittenBackBeforeDrawing)
{
    make(100, 0, 1000, 5000);
    EXPECT_EQ(value, 1000);
    EXPECT_EQ(row_text(12), "00:00:01.000");
    EXPECT_EQ(changed_calls, 1);
    value = 9000;
    pass();
    EXPECT_EQ(value, 5000);
    EXPECT_EQ(row_text(12), "00:00:05.000");
    EXPECT_EQ(changed_calls, 2);
    // The wheel keeps to them too.
    wheel(50, 1);
    EXPECT_EQ(value, 5000);
}

TEST_F(GuiTime, WheelStepsThePartUnderThePointerWithCarries)
{
    struct wheel_case {
        int32_t start;
        uint8_t short_form;
        int32_t x, notches;
        uint8_t ctrl, alt;
        int32_t want;
    };
    const wheel_case cases[] = {
        {59000, 0, 50, 1, 0, 0, 60000},                // seconds up carry into the minutes
        {0, 0, 80, -1, 0, 0, 0},                       // milliseconds down at 0 stay
        {60000, 0, 50, -1, 0, 0, 59000},               // seconds down borrow a minute
        {60000, 0, 80, -1, 0, 0, 59999},               // milliseconds down borrow a second
        {3599999, 0, 80, 1, 0, 0, 3600000},            // carries through every part
        {99 * 3600000, 0, 5, 1, 0, 0, 99 * 3600000},   // hours stop at 99
        {0, 0, 5, -1, 0, 0, 0},                        // and at 0
        {3600000, 0, 30, -1, 0, 0, 3540000},           // minutes down borrow an hour
        {1000, 0, 80, 5, 1, 0, 1100},                  // Ctrl: 100, one step whatever the notches
        {1000, 0, 80, 1, 0, 1, 1010},                  // Alt: 10
        {1000, 0, 80, 1, 1, 1, 1100},                  // both: Ctrl
        {1950, 0, 80, 1, 1, 0, 2000},                  // above 999 the milliseconds restart at 0
        {1000, 0, 20, 1, 0, 0, 1000},                  // a separator changes nothing
        {1000, 0, 95, 1, 0, 0, 1001},                  // the last millisecond pixel of the 12 cells
        {1000, 0, 96, 1, 0, 0, 1000},                  // the label: no input
        {3004, 1, 5, 1, 0, 0, 4004},                   // short form: seconds
        {3004, 1, 30, -1, 0, 0, 3003},                 // milliseconds
        {3004, 1, 60, 1, 0, 0, 3004},                  // over its label (within 12 cells): recomposed only
        {59999, 1, 30, 1, 0, 0, 60000},                // minutes take part though not shown
    };
    for (const wheel_case& c : cases) {
        restart();
        make(c.start, c.short_form);
        wheel(c.x, c.notches, c.ctrl, c.alt);
        EXPECT_EQ(value, c.want) << c.start << " at x " << c.x << " by " << c.notches;
    }
    // Short form with max 59999 cannot pass 59.999.
    restart();
    make(59999, 1, -1, 59999);
    wheel(30, 1);
    EXPECT_EQ(value, 59999);
    wheel(5, 1);
    EXPECT_EQ(value, 59999);
    // A step over a separator rewrites the value from the parts shown.
    restart();
    make(2000);
    value = 7777;
    wheel(20, 1);
    EXPECT_EQ(value, 2000);
}

}  // namespace
