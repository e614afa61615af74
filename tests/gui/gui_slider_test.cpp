/*
 * Drives sliders through simulated mouse events and refresh passes, then checks the bound value,
 * the mouse capture and the exact pixels and label cells. A test makes a slider, places it in the
 * fixture's window, and from then on acts through press, over and pass, where the third argument
 * of over is the held button. A bar cell is 8 pixels, so positions and fills below are worked out
 * in 32nds for a bar of four cells. Modifier keys, engine time and the capture are shared state
 * that one step leaves behind for the next.
 */
#include <string>

#include "app/engine_state.h"
#include "gui/kit/elements/gui_slider.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

// The greys of the bar's 8-bit values 255 and 64 (0x40) as they appear on the surface.
constexpr uint32_t kFull = 0xFFFFFF, kEmpty = 0x404040;

struct GuiSliders : GuiElementFixture {
    int32_t value = 0;

    gui_slider& make(uint8_t flags, uint8_t w, uint8_t h, int32_t min, int32_t max, const char* label = "LBL")
    {
        // The slider is bound to the fixture's single value, so a test with two sliders has to
        // point each at its own variable. The -1 in shown is replaced by the current value when
        // the slider is placed.
        gui_slider& s = keep(gui_slider{});
        s.flags = flags;
        s.label = label;
        s.width = w;
        s.height = h;
        s.min = min;
        s.max = max;
        s.value = &value;
        s.shown = -1;
        return s;
    }
};

TEST_F(GuiSliders, VerticalPressSetsTheValueOfTheRow)
{
    gui_slider& s = make(GUI_SLIDER_VERTICAL, 1, 4, 0, 127);
    place(&s, GUI_KIND_SLIDER);
    // A row maps to max * (31 - y) / 31, rounded down: row 15 gives 127 * 16 / 31 = 65 and row 16
    // gives 127 * 15 / 31 = 61. Both end rows hit the limits exactly.
    const struct {
        int32_t y, value;
    } cases[] = {{0, 127}, {31, 0}, {15, 65}, {16, 61}};
    for (const auto& c : cases) {
        // A value outside the range, so a press that writes nothing cannot pass by luck.
        value = -5;
        press(3, c.y);
        EXPECT_EQ(value, c.value) << "y " << c.y;
        EXPECT_EQ(gui_capture.captured, 1);
        over(3, c.y);   // button up: the drag ends
        EXPECT_EQ(gui_capture.captured, 0);
        EXPECT_EQ(value, c.value);
    }
    // Outside the bar no press takes the mouse.
    value = 7;
    // One pixel below the last row, then one pixel right of the last column.
    press(3, 32);
    press(8, 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(gui_capture.captured, 0);
}

TEST_F(GuiSliders, WheelStepsByTheRangeOverTheBarWithCtrlAndAlt)
{
    // One notch moves by the number of values over the bar's pixels: 128 / 32 = 4, so 64 becomes
    // 68. Ctrl makes it four times as much (80) and Alt makes it 1 (65). A range shorter than the
    // bar steps by 1, with or without Ctrl. The sum is clamped, so 125 + 4 ends at 127; the wheel
    // count of 1000000000 times 16 does not fit 32 bits and still has to end at max.
    const struct {
        uint8_t flags, w, h;
        int32_t min, max, start, wheel;
        uint8_t ctrl, alt;
        int32_t expect;
    } cases[] = {
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 127, 64, 1, 0, 0, 68},
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 127, 64, 1, 1, 0, 80},
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 127, 64, 1, 0, 1, 65},
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 127, 64, 1, 1, 1, 65},   // Alt wins
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 127, 64, -2, 0, 0, 56},
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 9, 5, 1, 0, 0, 6},      // 10 < 32: by 1
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 9, 5, 1, 1, 0, 6},      // Ctrl no more
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 127, 125, 1, 0, 0, 127},
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 127, 2, -1, 1, 0, 0},
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 127, 200, 1, 0, 1, 127}, // clamped back
        {GUI_SLIDER_VERTICAL, 1, 4, 0, 127, 64, 1000000000, 1, 0, 127},
        {GUI_SLIDER_HORIZONTAL, 4, 1, 0, 127, 64, 1, 0, 0, 68},
        {GUI_SLIDER_HORIZONTAL, 4, 1, 0, 127, 64, 1, 1, 0, 80},
        {GUI_SLIDER_HORIZONTAL, 4, 1, 0, 127, 64, -1, 0, 1, 63},
        {GUI_SLIDER_HORIZONTAL, 4, 1, 0, 9, 5, 1, 0, 0, 6},    // below the width: by 1 too
        {GUI_SLIDER_HORIZONTAL, 4, 1, 0, 9, 5, -1, 1, 0, 4},
        {GUI_SLIDER_DRAWN, 1, 4, 0, 127, 64, 1, 0, 0, 68},
        {GUI_SLIDER_HIDDEN, 1, 4, 0, 127, 64, 1, 0, 0, 64},
        {GUI_SLIDER_VERTICAL | GUI_SLIDER_READ_ONLY, 1, 4, 0, 127, 64, 1, 0, 0, 64},
    };
    for (const auto& c : cases) {
        restart();
        gui_slider& s = make(c.flags, c.w, c.h, c.min, c.max);
        place(&s, GUI_KIND_SLIDER);
        value = c.start;
        mod_input.ctrl_left = c.ctrl;
        mod_input.alt_left = c.alt;
        over(2, 2, 0, 0, c.wheel);
        EXPECT_EQ(value, c.expect) << "flags " << (int)c.flags << " range " << c.min << ".." << c.max << " wheel "
                                   << c.wheel << " ctrl " << (int)c.ctrl << " alt " << (int)c.alt;
        EXPECT_EQ(gui_capture.captured, 0);
        // Cleared so that the modifiers of one case do not reach the next.
        mod_input = mod_env{};
    }
    // The right-hand keys do not count.
    restart();
    gui_slider& s = make(GUI_SLIDER_VERTICAL, 1, 4, 0, 127);
    place(&s, GUI_KIND_SLIDER);
    value = 64;
    // The plain ctrl and alt fields are set as well; the result is still the unmodified step, 64 +
    // 4.
    mod_input.ctrl_right = mod_input.alt_right = mod_input.ctrl = mod_input.alt = 1;
    over(2, 2, 0, 0, 1);
    EXPECT_EQ(value, 68);
}

TEST_F(GuiSliders, DragFollowsTheMouseOutsideUntilTheButtonIsUp)
{
    gui_slider& s = make(GUI_SLIDER_HORIZONTAL, 4, 1, 0, 127);
    place(&s, GUI_KIND_SLIDER);
    value = 3;
    press(10, 4);
    // Across the bar the value is 127 * x / 31 rounded down, so column 10 gives 40 and column 20,
    // further on, gives 81.
    EXPECT_EQ(value, 127 * 10 / 31);
    over(-1, 4, 1);
    EXPECT_EQ(value, 0) << "left of the bar: min";
    over(-500, -900, 1);
    EXPECT_EQ(value, 0);
    over(32, 4, 1);
    EXPECT_EQ(value, 127) << "right of the bar: max";
    over(5000, 4, 1);
    EXPECT_EQ(value, 127);
    over(31, 40, 1);
    EXPECT_EQ(value, 127) << "under the bar: from x";
    over(0, -40, 1);
    EXPECT_EQ(value, 0);
    over(20, -800, 1);
    EXPECT_EQ(value, 127 * 20 / 31);
    // Released far outside the window: the next event ends the drag there.
    over(-2000, 900, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    // The release position is not applied: x = -2000 would have given 0, but the value stays at
    // 81.
    EXPECT_EQ(value, 127 * 20 / 31);
    over(5, 4, 0);
    EXPECT_EQ(value, 127 * 20 / 31) << "a move without the button does nothing";

    // Vertical: above the bar max, below it min, beside it from y.
    restart();
    gui_slider& v = make(GUI_SLIDER_VERTICAL, 1, 4, -10, 10);
    place(&v, GUI_KIND_SLIDER);
    press(0, 31);
    EXPECT_EQ(value, -10);
    over(3, -1, 1);
    EXPECT_EQ(value, 10);
    over(3, 32, 1);
    EXPECT_EQ(value, -10);
    over(-300, 0, 1);
    EXPECT_EQ(value, 10);
    over(300, 0, 0);
    EXPECT_EQ(gui_capture.captured, 0);
}

TEST_F(GuiSliders, ReadOnlyNeverTakesTheMouseButFollowsTheValue)
{
    gui_slider& s = make(GUI_SLIDER_VERTICAL | GUI_SLIDER_READ_ONLY, 1, 4, 0, 127, "");
    place(&s, GUI_KIND_SLIDER);
    value = 0;
    // On a writable slider row 0 would set 127 and the wheel would step up, so an unchanged 0
    // shows that both were ignored.
    press(3, 0);
    over(3, 5, 0, 0, 3);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    pass();
    pass();
    EXPECT_EQ(pixels_of(kEmpty, kX, kY, 8, 32), 256);
    value = 127;
    pass();
    EXPECT_EQ(pixels_of(kFull, kX, kY, 8, 32), 256);
    EXPECT_EQ(cell_text(7, 3, 3), "...") << "an empty label writes nothing";
}

TEST_F(GuiSliders, BarsOfBothFilledModesByExactPixels)
{
    // Mode 0: 16 x 32 at 64 of 0..127 fills 64 x 32 / 127 = 16 rows.
    gui_slider& v = make(GUI_SLIDER_VERTICAL, 2, 4, 0, 127);
    value = 64;
    place(&v, GUI_KIND_SLIDER);
    pass();
    EXPECT_EQ(pixels_of(kEmpty, kX, kY, 16, 16), 256);
    EXPECT_EQ(pixels_of(kFull, kX, kY + 16, 16, 16), 256);
    ASSERT_NE(v.bar.pixels, nullptr);
    EXPECT_EQ(v.bar.kind, PIC_8BIT);
    EXPECT_EQ(v.bar.width, 16);
    EXPECT_EQ(v.bar.height, 32);
    int32_t n64 = 0, n255 = 0;
    // The bar picture holds values rather than colours: half of its 512 pixels are 64 for empty
    // and half 255 for full.
    for (int32_t i = 0; i < 16 * 32; i++) {
        n64 += pic_px8(&v.bar)[i] == 64;
        n255 += pic_px8(&v.bar)[i] == 255;
    }
    EXPECT_EQ(n64, 256);
    EXPECT_EQ(n255, 256);
    EXPECT_EQ(cell_text(7, 3, 4), "LBL.") << "label under the bar";
    // Freeing the window also releases the bar's pixels, while the slider record stays readable.
    // The pointer is cleared because its window is gone.
    gui_window_free(win);
    EXPECT_EQ(v.bar.pixels, nullptr);
    win = nullptr;

    // Mode 1: 32 x 8 fills 64 x 32 / 127 = 16 columns; the label ends at the
    // bar's left edge.
    start(960, 296);
    gui_slider& h = make(GUI_SLIDER_HORIZONTAL, 4, 1, 0, 127);
    value = 64;
    place(&h, GUI_KIND_SLIDER);
    pass();
    EXPECT_EQ(pixels_of(kFull, kX, kY, 16, 8), 128);
    EXPECT_EQ(pixels_of(kEmpty, kX + 16, kY, 16, 8), 128);
    EXPECT_EQ(cell_text(3, 0, 3), "LBL");
    EXPECT_EQ(h.label_len, 3);

    // Values beyond the range fill all or nothing.
    for (int32_t v2 : {INT32_MIN, -1, 128, INT32_MAX}) {
        // The extremes would overflow a plain 32-bit product with the bar length, so they check
        // that the value is limited before it is scaled.
        value = v2;
        pass();
        EXPECT_EQ(pixels_of(v2 < 0 ? kEmpty : kFull, kX, kY, 32, 8), 256) << v2;
    }
    EXPECT_TRUE(guard_intact());
}

TEST_F(GuiSliders, DrawPaintsTheBarOnTheNextTwoRefreshesEvenUnchanged)
{
    gui_slider& s = make(GUI_SLIDER_VERTICAL, 1, 2, 0, 127);
    value = 127;
    place(&s, GUI_KIND_SLIDER);
    EXPECT_EQ(s.shown, 127);
    EXPECT_EQ(s.repaint, 2);
    // The area is wiped before each pass, so only a real repaint brings pixels back: 8 * 16 = 128
    // on the first two passes, none on the third.
    for (int32_t p = 0; p < 3; p++) {
        for (int32_t y = 0; y < 16; y++)
            for (int32_t x = 0; x < 8; x++)
                at(kX + x, kY + y) = kBlank;
        pass();
        EXPECT_EQ(pixels_of(kFull, kX, kY, 8, 16), p < 2 ? 128 : 0) << "refresh " << p;
    }
    // A change paints twice more.
    value = 0;
    pass();
    pass();
    EXPECT_EQ(pixels_of(kEmpty, kX, kY, 8, 16), 128);
    EXPECT_EQ(s.repaint, 0);
}

TEST_F(GuiSliders, GlideEndsOnItsTarget)
{
    gui_slider& s = make(GUI_SLIDER_VERTICAL, 1, 4, 0, 127);
    value = 0;
    place(&s, GUI_KIND_SLIDER);
    s.glide_from = 0;
    s.glide_target = 100;
    s.glide_start = 0;
    s.glide_time = 50;
    s.glide_active = 1;
    // With a glide time of 50 the value is only halfway at 50 ms. At 101 it stands on the target
    // with the glide still active, and the refresh at 102 switches it off.
    const struct {
        int32_t time, value, active;
    } steps[] = {{0, 0, 1}, {50, 50, 1}, {101, 100, 1}, {102, 100, 0}};
    for (const auto& st : steps) {
        engine_time_ms = st.time;
        pass();
        EXPECT_EQ(value, st.value) << "time " << st.time;
        EXPECT_EQ(s.glide_active, st.active) << "time " << st.time;
        EXPECT_EQ(s.shown, st.value);
    }
    // A time of 0 ends at once; a draw stops a glide.
    s.glide_time = 0;
    // The start equals the current engine time, so no time has passed and a division by the glide
    // time of 0 has to be avoided.
    s.glide_target = 7;
    s.glide_start = 102;
    s.glide_active = 1;
    pass();
    EXPECT_EQ(value, 7);
    EXPECT_EQ(s.glide_active, 0);
    s.glide_active = 1;
    gui_window_show(win);
    EXPECT_EQ(s.glide_active, 0);
    engine_time_ms = 0;
}

int32_t drawn_calls;
void fn_draw(gui_slider_fn* s)
{
    drawn_calls++;
    // Marks one pixel so that the test can find the callback's own bar on the surface.
    pic_px32(&s->bar)[0] = 0x123456;
}

TEST_F(GuiSliders, CallbackSliderWritesThroughSet)
{
    gui_slider_fn& s = keep(gui_slider_fn{GUI_SLIDER_VERTICAL, "FN", 1, 4, 0, 127, gui_fn_get, gui_fn_set, -1, nullptr, 0, nullptr, {}});
    gui_fn_value = 64;
    place(&s, GUI_KIND_SLIDER_FN);
    EXPECT_EQ(s.shown, 64);
    EXPECT_EQ(cell_text(7, 3, 2), "FN");
    gui_fn_trace.clear();
    // In the trace, g is a call of get and s a call of set followed by the value written.
    press(2, 0);
    EXPECT_EQ(gui_fn_trace, "s127") << "a drag sets without reading";
    over(2, 40, 1);
    over(2, -1, 1);
    over(2, 15, 1);
    EXPECT_EQ(gui_fn_trace, "s127s0s127s65");
    over(2, 15, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    gui_fn_trace.clear();
    mod_input.ctrl_left = 1;
    over(2, 15, 0, 0, -1);
    // The wheel has to read first: the drag left 65, and a Ctrl notch down takes 16, giving 49.
    EXPECT_EQ(gui_fn_trace, "gs49");
    gui_fn_value = 200;
    gui_fn_trace.clear();
    mod_input.ctrl_left = 0;
    over(2, 15, 0, 0, 1);
    EXPECT_EQ(gui_fn_trace, "gs127") << "raised to min, then lowered to max";
    // The bar follows get.
    gui_fn_value = 0;
    pass();
    EXPECT_EQ(pixels_of(kEmpty, kX, kY, 8, 32), 256);

    // The drawn mode paints its 32-bit bar through the callback.
    restart();
    gui_slider_fn& d = keep(gui_slider_fn{GUI_SLIDER_DRAWN, "", 1, 1, 0, 9, gui_fn_get, gui_fn_set, -1, nullptr, 0, fn_draw, {}});
    place(&d, GUI_KIND_SLIDER_FN);
    EXPECT_EQ(d.bar.kind, PIC_32BIT);
    drawn_calls = 0;
    pass();
    pass();
    pass();
    // Placing asks for two paints, so the third pass does not call back.
    EXPECT_EQ(drawn_calls, 2);
    EXPECT_EQ(at(kX, kY), 0x123456u);
}

TEST_F(GuiSliders, SwitchFlipsOnlyOnALabelClick)
{
    int32_t a = 10, b = 100, select = 0;
    gui_slider& first = make(GUI_SLIDER_VERTICAL, 1, 4, 0, 127, "AAA");
    gui_slider& second = make(GUI_SLIDER_VERTICAL, 1, 4, 0, 127, "BBB");
    first.value = &a;
    second.value = &b;
    gui_slider_switch& sw = keep(gui_slider_switch{&first, &second, &select, -1});
    place(&sw, GUI_KIND_SLIDER_SWITCH);
    EXPECT_NE(first.bar.pixels, nullptr);
    EXPECT_NE(second.bar.pixels, nullptr);
    EXPECT_EQ(cell_text(7, 3, 3), "AAA");
    // Bar presses, drags, wheel and moves over the label never flip.
    press(3, 0);
    // The press at row 0 set a to 127. Dragging below the bar brings it to 0, and the later wheel
    // notch adds 4, which is the value checked below.
    over(3, 40, 1);   // dragged down over the label
    over(3, 40, 0);
    over(3, 10, 0, 0, 1);
    over(3, 33, 0);
    EXPECT_EQ(select, 0);
    EXPECT_EQ(a, 4);
    // A click on the label flips and shows the other slider at once.
    press(20, 36);
    // The label's three cells cover x 0 to 23 on the row under the bar, y 32 to 39, so x = 20 is
    // inside and x = 24 is just past it.
    EXPECT_EQ(select, 1);
    EXPECT_EQ(cell_text(7, 3, 3), "BBB");
    EXPECT_EQ(second.shown, 100);
    EXPECT_EQ(gui_capture.captured, 0);
    press(24, 36);
    EXPECT_EQ(select, 1) << "right of the label";
    press(3, 0);
    EXPECT_EQ(b, 127);
    EXPECT_EQ(a, 4);
    over(3, 0, 0);
    // A selector changed elsewhere shows the other slider on the next refresh.
    select = 0;
    pass();
    EXPECT_EQ(cell_text(7, 3, 3), "AAA");
    EXPECT_EQ(sw.shown_select, 0);
    pass();
    // 4 * 32 / 127 rounds down to one row, which is 8 pixels wide.
    EXPECT_EQ(pixels_of(kFull, kX, kY, 8, 32), 8) << "a = 4 fills one row of 32";
    gui_window_free(win);
    EXPECT_EQ(first.bar.pixels, nullptr);
    EXPECT_EQ(second.bar.pixels, nullptr);
    win = nullptr;

    // A horizontal slider's label lies left of the bar.
    start(960, 296);
    gui_slider& h1 = make(GUI_SLIDER_HORIZONTAL, 4, 1, 0, 127, "ONE");
    gui_slider& h2 = make(GUI_SLIDER_HORIZONTAL, 4, 1, 0, 127, "TWO");
    h1.value = &a;
    h2.value = &b;
    gui_slider_switch& hs = keep(gui_slider_switch{&h1, &h2, &select, -1});
    place(&hs, GUI_KIND_SLIDER_SWITCH, 0);
    // Here the label covers x -24 to -1 beside the bar, so -25 misses it by one pixel and -24 is
    // its first column.
    press(-1, 7);
    EXPECT_EQ(select, 1);
    EXPECT_EQ(cell_text(3, 0, 3), "TWO");
    press(-25, 0);
    EXPECT_EQ(select, 1);
    press(-24, 0);
    EXPECT_EQ(select, 0);
}

TEST_F(GuiSliders, HiddenModeDrawsNothingAndTakesNoInput)
{
    gui_slider& s = make(GUI_SLIDER_HIDDEN, 2, 2, 0, 127);
    value = 64;
    place(&s, GUI_KIND_SLIDER);
    EXPECT_EQ(s.bar.pixels, nullptr);
    press(2, 2);
    over(2, 2, 1, 0, 1);
    EXPECT_EQ(value, 64);
    EXPECT_EQ(gui_capture.captured, 0);
    pass();
    pass();
    // The area checked is the 16 rows of the bar plus the 8 of a label row beneath it.
    EXPECT_EQ(pixels_of(kBlank, kX, kY, 16, 24), 16 * 24);
    EXPECT_EQ(cell_text(5, 0, 20), "....................");
}

}  // namespace
