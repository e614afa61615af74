/*
 * Drives the number elements with simulated mouse and wheel input and compares the text cells, the
 * bound value and the capture flag with what each kind is expected to give. A test builds an
 * element through keep, binds it to a variable or a pair of callbacks, and places it at cell (3,
 * 3). After that press and over feed input in pixels relative to the element, and pass runs a
 * refresh. Input changes the value at once, while a value set from outside reaches the cells at
 * the next pass.
 */
#include <cstring>
#include <limits>
#include <string>

#include "gui/kit/elements/gui_number.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

// Holds one shared target, value, which number() binds when a test passes no pointer of its own.
// GoogleTest builds a new fixture object for each test, so value starts at 0 again.
struct GuiNumbers : GuiElementFixture {
    int32_t value = 0;

    gui_number& number(int32_t min, int32_t max, const char* label = "lbl", int32_t* v = nullptr)
    {
        return keep(gui_number{label, min, max, v ? v : &value, -1, nullptr, -1});
    }
    // The element's row of cells from its column on.
    static std::string row(int32_t count) { return cell_text(3, 3, count); }
};

TEST_F(GuiNumbers, NumberDragsByPixelsAndWheelsByNotches)
{
    // The limit 127 has three digits, so 64 is written as "064" and the digits take pixels 0 to
    // 23.
    gui_number& n = number(0, 127);
    value = 64;
    place(&n, GUI_KIND_NUMBER);
    EXPECT_EQ(row(7), "064lbl.");
    EXPECT_EQ(n.shown, 64);

    press(10, 4);
    EXPECT_EQ(gui_capture.captured, 1);
    EXPECT_EQ(n.drag_y, 4);
    // A drag adds the pixels moved since the last input, up being positive: from y 4 to y -6 is
    // +10. The later move from -6 to 94 is -100, and 74 - 100 = -26 is raised to the minimum 0.
    over(10, -6, 1);
    EXPECT_EQ(value, 74) << "up 10 pixels";
    over(900, -6, 1);
    EXPECT_EQ(value, 74) << "sideways, anywhere";
    over(-50, 94, 1);
    EXPECT_EQ(value, 0) << "down 100 pixels, clamped";
    over(-50, 94, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(n.drag_y, -1);
    pass();
    EXPECT_EQ(row(7), "000lbl.") << "the refresh writes the digits only";

    value = 64;
    over(24, 7, 0, 0, -1);
    EXPECT_EQ(value, 63);
    // Ctrl makes a notch worth 4: 64 - 4 = 60, and 126 + 4 = 130 is cut to 127. It stays set for
    // the rest of this test.
    mod_input.ctrl_left = 1;
    value = 64;
    over(0, 0, 0, 0, -1);
    EXPECT_EQ(value, 60);
    value = 126;
    over(0, 0, 0, 0, 1);
    EXPECT_EQ(value, 127);
    // Outside the three digit cells and one more column nothing happens.
    value = 64;
    over(25, 0, 0, 0, 1);
    over(0, 8, 0, 0, 1);
    press(25, 3);
    EXPECT_EQ(value, 64);
    EXPECT_EQ(gui_capture.captured, 0);
    // A dragging number takes no wheel.
    press(3, 3);
    over(3, 3, 1, 0, 5);
    EXPECT_EQ(value, 64);
    over(3, 3, 0);
    // Moves across the whole coordinate range clamp without overflow.
    n.min = INT32_MIN;
    n.max = INT32_MAX;
    press(3, 3);
    // kY is taken off so that the position does not overflow once the element's own offset is
    // added. The upward move that follows is longer than an int32_t can hold, and the move back
    // lands exactly on INT32_MIN + kY, so the distance has to be worked out in a wider type.
    over(3, INT32_MAX - kY, 1);
    EXPECT_EQ(value, 64 + 3 - (INT32_MAX - kY));
    over(3, INT32_MIN, 1);
    EXPECT_EQ(value, INT32_MAX);
    over(3, INT32_MAX - kY, 1);
    EXPECT_EQ(value, INT32_MIN + kY);
    over(3, INT32_MAX - kY - 100, 1);
    // Set in mid-drag: the next move starts from this value, not from the one the drag had
    // reached.
    value = INT32_MIN + 10;
    over(3, INT32_MAX - kY, 1);
    EXPECT_EQ(value, INT32_MIN) << "down by 100, clamped";
    over(3, 0, 0);
}


TEST_F(GuiNumbers, CallbackNumberClampsOnlyOnAWheelInput)
{
    gui_number_fn& n = keep(gui_number_fn{"fn", 0, 127, gui_fn_get, gui_fn_set, -1, nullptr});
    gui_fn_value = 300;
    place(&n, GUI_KIND_NUMBER_FN);
    EXPECT_EQ(row(5), "300fn");
    pass();
    pass();
    EXPECT_EQ(gui_fn_value, 300) << "not before a wheel input";
    // Cleared because the passes above read the value through the getter too, and the input alone
    // is checked from here.
    gui_fn_trace.clear();
    press(3, 3);
    over(3, -40, 1);
    over(3, -40, 0);
    EXPECT_EQ(gui_fn_trace, "") << "no drag";
    EXPECT_EQ(gui_capture.captured, 0);
    // 300 - 1 = 299, and the setter is called once, with the value already clamped.
    over(3, 3, 0, 0, -1);
    EXPECT_EQ(gui_fn_trace, "gs127") << "299 lowered to max";
    pass();
    EXPECT_EQ(row(5), "127fn");
    gui_fn_value = -9;
    gui_fn_trace.clear();
    mod_input.ctrl_left = 1;
    // With Ctrl held, -9 + 4 = -5. One pixel further right, at 25, not even the getter is called,
    // so the trace stays as it is.
    over(24, 0, 0, 0, 1);
    EXPECT_EQ(gui_fn_trace, "gs0") << "-5 raised to min";
    over(25, 0, 0, 0, 1);
    EXPECT_EQ(gui_fn_trace, "gs0");
}

TEST_F(GuiNumbers, FormatNumberWritesItsOwnFormatWithMarkup)
{
    // The colour codes #20# and #22# take no cell, ~169~ and ~170~ take one each: 4 digits, 2
    // glyphs and "fps max" fill 13 cells.
    gui_number_fmt& n = keep(gui_number_fmt{"#20#%04d#22#~169~~170~fps max", 1, 99, 7, &value, -1, nullptr, -1});
    value = 50;
    place(&n, GUI_KIND_NUMBER_FMT);
    EXPECT_EQ(row(14), "0050??fps max.");
    EXPECT_EQ(glyph(7, 3), 169);
    EXPECT_EQ(glyph(8, 3), 170);
    EXPECT_EQ(colour(3, 3), 0x20);
    EXPECT_EQ(colour(6, 3), 0x20);
    EXPECT_EQ(colour(7, 3), 0x22);
    // The drag goes on over the hit area, which is 7 cells and one column.
    press(56, 4);
    EXPECT_EQ(gui_capture.captured, 1);
    over(56, 0, 1);
    EXPECT_EQ(value, 54);
    // Pixel 56 is the last column of the hit area (7 x 8 = 56), so the wheel counts there. At 57
    // the drag is still held but the wheel is ignored.
    over(56, 0, 1, 0, 3);
    EXPECT_EQ(value, 57) << "the wheel steps while dragging";
    over(57, 0, 1, 0, 3);
    EXPECT_EQ(value, 57);
    over(57, 0, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    pass();
    EXPECT_EQ(row(4), "0057");
    value = 500;
    pass();
    EXPECT_EQ(row(4), "0500") << "values set elsewhere are shown as they are";

    // Only a format of integer conversions is formatted; another is written
    // as it is, and a text holding the value twice gets it twice.
    const struct {
        // The value is 12 in each case. Two conversions are filled in, three are not; %s, %n, a *
        // width, the l modifier and the width 1000 also leave the format as it stands. Flags and a
        // small width work.
        const char* format;
        const char* shown;
    } formats[] = {
        {"%d/%x", "12/c"},          {"%3d%%", " 12%"},        {"%s", "%s"},
        {"%d %d %d", "%d %d %d"},   {"%n", "%n"},             {"%*d", "%*d"},
        {"%ld", "%ld"},             {"%1000d", "%1000d"},     {"%-+5d|", "+12  |"},
        {"%", "%"},                 {"plain", "plain"},
    };
    for (const auto& f : formats) {
        restart();
        value = 12;
        place(&keep(gui_number_fmt{f.format, 0, 99, 3, &value, -1, nullptr, -1}), GUI_KIND_NUMBER_FMT);
        // Compares as many cells as the result is long, not the format: "%3d%%" has 5 characters
        // but fills 4 cells.
        EXPECT_EQ(row((int32_t)strlen(f.shown)), f.shown) << f.format;
    }
}

TEST_F(GuiNumbers, SwitchFlipsOnALabelClickAndFollowsItsSelector)
{
    int32_t a = 5, b = 250, select = 0;
    gui_number& first = number(0, 255, "aa", &a);
    gui_number& second = number(0, 255, "bbbb", &b);
    // select picks the number that is drawn and takes input. The click area follows the shown
    // label: three digits and "aa" end at pixel 39, three digits and "bbbb" at 55.
    gui_number_switch& sw = keep(gui_number_switch{&first, &second, &select, -1});
    place(&sw, GUI_KIND_NUMBER_SWITCH);
    EXPECT_EQ(row(7), "005aa..");
    // A click on the digits starts a drag and never flips.
    press(23, 4);
    EXPECT_EQ(gui_capture.captured, 1);
    over(23, 2, 1);
    over(23, 2, 0);
    EXPECT_EQ(select, 0);
    EXPECT_EQ(a, 7);
    // A click on the label flips at once.
    press(30, 4);
    // The click itself rewrites the cells and second.shown; no pass runs between the press and
    // these checks.
    EXPECT_EQ(select, 1);
    EXPECT_EQ(row(7), "250bbbb");
    EXPECT_EQ(second.shown, 250);
    EXPECT_EQ(gui_capture.captured, 0);
    press(56, 0);
    EXPECT_EQ(select, 1) << "right of \"bbbb\"";
    press(55, 0);
    EXPECT_EQ(select, 0) << "the last column of \"bbbb\"";
    press(40, 0);
    EXPECT_EQ(select, 0) << "right of \"aa\"";
    over(30, 4, 0);
    EXPECT_EQ(select, 0) << "a move is no click";
    // A selector changed elsewhere shows the other number on the next refresh.
    select = 1;
    b = 17;
    pass();
    EXPECT_EQ(row(7), "017bbbb");
    EXPECT_EQ(sw.shown_select, 1);
    b = 18;
    pass();
    EXPECT_EQ(row(7), "018bbbb");
    // The wheel steps the shown number only.
    over(0, 0, 0, 0, 2);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(a, 7);
}

struct float_case {
    float min, max, step, value;
    // What place has to work out from the limits and the step. int_digits is the length of the
    // longer limit, a minus sign included: -1000 gives 5, 10 gives 2. frac_digits is one less than
    // the decimals of the step: 0.01 gives 1, 0.0001 gives 3.
    int32_t int_digits, frac_digits;
    const char* shown;
};

TEST_F(GuiNumbers, FloatWritesSignIntegerAndFractionDigits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Digits past frac_digits are cut, not rounded: -12.75 shows as -0012.7. The sign is kept for
    // -0.5 although its integer part is 0. NaN, infinity and -3e9 show the lowest int32_t with a
    // fraction of 0, which is wider than int_digits.
    const float_case cases[] = {
        {-1000, 1000, 0.01f, 12.345f, 5, 1, "+0012.3"},
        {-1000, 1000, 0.01f, -0.5f, 5, 1, "-0000.5"},
        {-1000, 1000, 0.01f, -12.75f, 5, 1, "-0012.7"},
        {-1000, 1000, 0.01f, 0.0f, 5, 1, "+0000.0"},
        {0.001f, 1.0f, 0.001f, 0.25f, 1, 2, "+0.25"},
        {0, 10, 0.0001f, 3.14159f, 2, 3, "+3.141"},
        {0, 10, 0.1f, 7.9f, 2, 0, "+7."},   // the sign counts in the width
        {0, 10, 1.0f, -7.9f, 2, 0, "-7."},
        {0, 10, 0.0f, 0.5f, 2, 8, "+0.50000000"},      // the fraction stops at 8 digits
        {0, 10, -1.0f, 0.5f, 2, 8, "+0.50000000"},
        {0, 10, nan, 0.5f, 2, 0, "+0."},
        {-1000, 1000, 0.01f, nan, 5, 1, "-2147483648.0"},
        {-1000, 1000, 0.01f, inf, 5, 1, "-2147483648.0"},
        {-1000, 1000, 0.01f, -3e9f, 5, 1, "-2147483648.0"},
        {nan, 1e10f, 0.01f, 1.0f, 11, 1, "+0000000001.0"},
    };
    for (const float_case& c : cases) {
        restart();
        float v = c.value;
        gui_float& f = keep(gui_float{"", c.min, c.max, c.step, &v, -1.0f, nullptr, 0, 0});
        place(&f, GUI_KIND_FLOAT);
        EXPECT_EQ(f.int_digits, c.int_digits) << c.shown;
        EXPECT_EQ(f.frac_digits, c.frac_digits) << c.shown;
        // One cell more than the expected text is read, so a digit too many would show in place of
        // the blank.
        const std::string shown = cell_text(3, 3, (int32_t)strlen(c.shown) + 1);
        EXPECT_EQ(shown, std::string(c.shown) + ".") << c.value;
        pass();
        pass();
        EXPECT_TRUE(guard_intact());
    }
}

TEST_F(GuiNumbers, FloatWheelStepsUnitsOverTheIntegerAndTheStepOverTheFraction)
{
    float v = 12.345f;
    gui_float& f = keep(gui_float{"#02#x", -1000, 1000, 0.01f, &v, -1.0f, nullptr, 0, 0});
    place(&f, GUI_KIND_FLOAT);
    EXPECT_EQ(row(9), "+0012.3x.");
    const struct {
        // The sign and four digits cover pixels 0 to 39, where a notch is worth 1. The point and
        // the fraction digit run to 55, plus column 56, and there it is worth the step, 0.01. Ctrl
        // multiplies either by 10.
        int32_t x, wheel;
        uint8_t ctrl;
        float expect;
    } cases[] = {
        {0, 1, 0, 12.345f + 1},   {39, -1, 0, 12.345f - 1},  {39, 1, 1, 12.345f + 10},
        {40, 1, 0, 12.345f + 0.01f}, {56, -2, 0, 12.345f - 2 * 0.01f}, {48, 1, 1, 12.345f + 0.01f * 10},
        {57, 1, 0, 12.345f},      {-1, 1, 0, 12.345f},
    };
    for (const auto& c : cases) {
        v = 12.345f;
        mod_input.ctrl_left = c.ctrl;
        over(c.x, 3, 0, 0, c.wheel);
        EXPECT_FLOAT_EQ(v, c.expect) << "x " << c.x << " wheel " << c.wheel;
    }
    mod_input.ctrl_left = 0;
    // Clamped; no capture, no clicks.
    v = 999.5f;
    over(0, 0, 0, 0, 3);
    EXPECT_EQ(v, 1000.0f);
    v = -999.5f;
    over(0, 0, 0, 0, -3);
    EXPECT_EQ(v, -1000.0f);
    press(3, 3);
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(v, -1000.0f);
    // The refresh rewrites on a change, and on every pass for NaN.
    pass();
    EXPECT_EQ(row(9), "-1000.0x.");
    v = std::numeric_limits<float>::quiet_NaN();
    pass();
    // The number now takes 13 cells instead of 7 and the label has moved with it, so this refresh
    // writes the label as well as the digits.
    EXPECT_EQ(row(14), "-2147483648.0x");
    gui_text_put(3, 3, "zzz");
    pass();
    EXPECT_EQ(row(3), "-21") << "NaN always differs";
    v = 5.0f;
    pass();
    gui_text_put(3, 3, "zzz");
    pass();
    EXPECT_EQ(row(3), "zzz") << "an unchanged value is not rewritten";
}

}  // namespace
