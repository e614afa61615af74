// Knobs, xy pads, the jog and the palette on pixels, with the values they
// write.
#include <cmath>
#include <cstring>
#include <string>

#include "gui/kit/elements/gui_knob.h"
#include "mixer/colour_tables.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

constexpr uint32_t kGrey64 = 0x00404040u, kWhite = 0x00FFFFFFu;

// The first pixel of the knob picture with the lowest code at or above
// the one asked for, as (x, y).
std::pair<int32_t, int32_t> knob_pixel(int32_t code)
{
    for (int32_t c = code; c <= GUI_KNOB_CODE_MAX; c++)
        for (int32_t i = 0; i < GUI_KNOB_SIDE * GUI_KNOB_SIDE; i++)
            if (gui_knob_angles[i] == c)
                return {i % GUI_KNOB_SIDE, i / GUI_KNOB_SIDE};
    return {-1, -1};
}

bool on_ring(int32_t x, int32_t y)
{
    return gui_knob_angles[y * GUI_KNOB_SIDE + x] <= GUI_KNOB_CODE_MAX &&
           std::sqrt((x - 11.0) * (x - 11.0) + (y - 11.0) * (y - 11.0)) < 12.0;
}

// Ring pixels, and of them those of code 223.
int32_t ring_count(bool only_last)
{
    int32_t n = 0;
    for (int32_t y = 0; y < GUI_KNOB_SIDE; y++)
        for (int32_t x = 0; x < GUI_KNOB_SIDE; x++)
            n += on_ring(x, y) && (!only_last || gui_knob_angles[y * GUI_KNOB_SIDE + x] == GUI_KNOB_CODE_MAX);
    return n;
}

struct GuiKnob : GuiElementFixture {
    int32_t value = 0;
    gui_knob* knob = nullptr;
    gui_knob_fn* knob_fn = nullptr;

    // A knob over min..max of the kind (15 over value, 29 over the traced
    // callback value), shown and painted once.
    void make(int32_t kind, int32_t min, int32_t max, int32_t v)
    {
        value = gui_fn_value = v;
        gui_fn_trace.clear();
        if (kind == GUI_KIND_KNOB) {
            knob = &keep(gui_knob{"", min, max, &value, -1, "", 0, {}});
            place(knob, kind);
        } else {
            knob_fn = &keep(gui_knob_fn{"", min, max, gui_fn_get, gui_fn_set, -1, "", 0, {}});
            place(knob_fn, kind);
        }
        pass();
        gui_fn_trace.clear();
    }
    int32_t current(int32_t kind) const { return kind == GUI_KIND_KNOB ? value : gui_fn_value; }
};

TEST_F(GuiKnob, AngleTableHasARingFromCodeZeroToCode223WithAGapBelow)
{
    int32_t seen_first = 0, seen_last = 0;
    for (int32_t y = 0; y < GUI_KNOB_SIDE; y++)
        for (int32_t x = 0; x < GUI_KNOB_SIDE; x++) {
            const int32_t c = gui_knob_angles[y * GUI_KNOB_SIDE + x];
            if (c <= GUI_KNOB_CODE_MAX)
                EXPECT_LT(std::hypot(x - 11.0, y - 11.0), 12.0) << x << "," << y;
            seen_first += c == 0;
            seen_last += c == GUI_KNOB_CODE_MAX;
        }
    EXPECT_GT(seen_first, 0);
    EXPECT_GT(seen_last, 0);
    // The ends lie left and right of the gap under the middle; the codes
    // rise over the top: left, top, right.
    const auto first = knob_pixel(0), last = knob_pixel(GUI_KNOB_CODE_MAX);
    EXPECT_LT(first.first, 11);
    EXPECT_GT(last.first, 11);
    EXPECT_GT(first.second, 11);
    EXPECT_GT(last.second, 11);
    for (int32_t y = 15; y < GUI_KNOB_SIDE; y++)
        EXPECT_GT(gui_knob_angles[y * GUI_KNOB_SIDE + 11], GUI_KNOB_CODE_MAX) << "gap row " << y;
    EXPECT_LT(gui_knob_angles[11 * GUI_KNOB_SIDE + 1], gui_knob_angles[1 * GUI_KNOB_SIDE + 11]);
    EXPECT_LT(gui_knob_angles[1 * GUI_KNOB_SIDE + 11], gui_knob_angles[11 * GUI_KNOB_SIDE + 21]);
    EXPECT_GT(gui_knob_angles[11 * GUI_KNOB_SIDE + 11], GUI_KNOB_CODE_MAX);
}

TEST_F(GuiKnob, WheelStepsByKeysAndRangeAndStaysInRange)
{
    struct wheel_case {
        int32_t min, max, start, notches;
        uint8_t ctrl, alt;
        int32_t want;
    };
    const wheel_case cases[] = {
        {0, 255, 100, 1, 0, 0, 104},  {0, 255, 100, 1, 1, 0, 116}, {0, 255, 100, 1, 0, 1, 101},
        {0, 255, 100, 1, 1, 1, 101},  {0, 255, 100, -2, 0, 0, 92}, {0, 64, 10, 1, 0, 0, 11},
        {0, 64, 10, 1, 1, 0, 11},     {0, 64, 10, -1, 0, 1, 9},    {0, 255, 254, 1, 0, 0, 255},
        {0, 255, 3, -1, 1, 0, 0},     {-1000, 1000, 990, 3, 1, 0, 1000},
        {INT32_MIN, INT32_MAX, INT32_MAX - 1, 1000, 1, 0, INT32_MAX},
    };
    for (int32_t kind : {GUI_KIND_KNOB, GUI_KIND_KNOB_FN}) {
        for (const wheel_case& c : cases) {
            restart();
            make(kind, c.min, c.max, c.start);
            mod_input.ctrl_left = c.ctrl;
            mod_input.alt_left = c.alt;
            over(12, 12, 0, 0, c.notches);
            mod_input = mod_env{};
            EXPECT_EQ(current(kind), c.want) << "kind " << kind << " " << c.min << ".." << c.max << " from "
                                             << c.start << " by " << c.notches;
        }
    }
    // The wheel away from the knob does nothing.
    restart();
    make(GUI_KIND_KNOB, 0, 255, 100);
    over(24, 12, 0, 0, 1);
    EXPECT_EQ(value, 100);
}

TEST_F(GuiKnob, PressesOnTheRingSetTheAngleAndDragsDoNotJumpTheGap)
{
    const auto first = knob_pixel(0), last = knob_pixel(GUI_KNOB_CODE_MAX);
    for (int32_t kind : {GUI_KIND_KNOB, GUI_KIND_KNOB_FN}) {
        restart();
        make(kind, -100, 1000, 500);
        press(first.first, first.second);
        EXPECT_EQ(current(kind), -100);
        EXPECT_EQ(gui_capture.captured, 1);
        press(last.first, last.second);
        EXPECT_EQ(current(kind), 1000);
        // Back at min, a drag towards the max end leaves the value.
        press(first.first, first.second);
        over(last.first, last.second, 1);
        EXPECT_EQ(current(kind), -100) << kind;
        // A drag within a quarter of the range follows.
        const auto near = knob_pixel(40);
        const int32_t code = gui_knob_angles[near.second * GUI_KNOB_SIDE + near.first];
        ASSERT_LT(code, 50);
        over(near.first, near.second, 1);
        EXPECT_EQ(current(kind), -100 + 1100 * code / 223);
        // Released over the knob; a drag leaving it is let go on release.
        over(near.first, near.second, 0);
        EXPECT_EQ(gui_capture.captured, 0);
        press(near.first, near.second);
        over(40, 40, 1);
        EXPECT_EQ(gui_capture.captured, 1);
        over(40, 40, 0);
        EXPECT_EQ(gui_capture.captured, 0);
    }
}

TEST_F(GuiKnob, PressesOffTheRingSnapValuesNearTheEnds)
{
    // Over 0..255 on the middle pixel: within 16 of an end goes to the end.
    const int32_t starts[][2] = {{10, 0}, {15, 0}, {16, 16}, {100, 100}, {239, 239}, {240, 255}, {250, 255}};
    for (int32_t kind : {GUI_KIND_KNOB, GUI_KIND_KNOB_FN}) {
        for (const auto& s : starts) {
            restart();
            make(kind, 0, 255, s[0]);
            press(11, 11);
            EXPECT_EQ(current(kind), s[1]) << "kind " << kind << " from " << s[0];
        }
    }
    // A range of 20: both ends are within 16 of 10. The variable is read
    // again after the first snap; the callbacks' value is read once, so
    // both snaps are set.
    restart();
    make(GUI_KIND_KNOB, 0, 20, 10);
    press(11, 11);
    EXPECT_EQ(value, 0);
    restart();
    make(GUI_KIND_KNOB_FN, 0, 20, 10);
    press(11, 11);
    EXPECT_EQ(gui_fn_trace, "gs0s20");
    EXPECT_EQ(gui_fn_value, 20);
}

TEST_F(GuiKnob, MinDrawsTheRingDarkAndMaxLightsAllButTheLastCode)
{
    const int32_t ring = ring_count(false), last = ring_count(true);
    ASSERT_GT(ring, 100);
    make(GUI_KIND_KNOB, 0, 255, 0);
    EXPECT_EQ(pixels_of(kGrey64, kX, kY, 24, 24), ring);
    EXPECT_EQ(pixels_of(kWhite, kX, kY, 24, 24), 0);
    EXPECT_EQ(pixels_of(0, kX, kY, 24, 24), 24 * 24 - ring);
    value = 255;
    pass();
    EXPECT_EQ(pixels_of(kWhite, kX, kY, 24, 24), ring - last);
    EXPECT_EQ(pixels_of(kGrey64, kX, kY, 24, 24), last);
    // Halfway: the ring is lit up to code 111, the rest dark.
    int32_t below = 0;
    for (int32_t y = 0; y < GUI_KNOB_SIDE; y++)
        for (int32_t x = 0; x < GUI_KNOB_SIDE; x++)
            below += on_ring(x, y) && gui_knob_angles[y * GUI_KNOB_SIDE + x] < 111;
    value = 128;
    pass();
    EXPECT_EQ(pixels_of(kWhite, kX, kY, 24, 24), below);
    // Drawn on the two refreshes after a change, then not again.
    pass();
    at(kX + 11, kY + 11) = kBlank;
    pass();
    EXPECT_EQ(at(kX + 11, kY + 11), kBlank);
    // Far beyond the range the angle's low byte counts, without overflow.
    knob->min = INT32_MIN;
    knob->max = INT32_MAX;
    value = INT32_MAX;
    pass();
    EXPECT_EQ(pixels_of(kWhite, kX, kY, 24, 24), ring - last);
}

struct GuiPad : GuiElementFixture {
    int32_t x = 0, y = 0;
    gui_xy_pad* pad = nullptr;

    gui_xy_pad& make(int32_t w, int32_t h, int32_t lo, int32_t hi, int32_t vx, int32_t vy)
    {
        x = vx;
        y = vy;
        pad = &keep(gui_xy_pad{w, h, lo, hi, lo, hi, 5, -7, &x, &y, -1, -1, "", nullptr, 0, {}});
        place(pad, GUI_KIND_XY_PAD);
        pass();
        return *pad;
    }
    // The lit pixels of the pad, as "x,y" in row order.
    std::string lit(int32_t w, int32_t h)
    {
        std::string out;
        for (int32_t r = 0; r < h; r++)
            for (int32_t c = 0; c < w; c++)
                if (at(kX + c, kY + r) == kWhite)
                    out += std::to_string(c) + "," + std::to_string(r) + " ";
        return out;
    }
    void right_over(int32_t px, int32_t py, int32_t left = 0)
    {
        gui_input_state.right = 1;
        over(px, py, left, left);
        gui_input_state.right = 0;
    }
};

TEST_F(GuiPad, MarkerIsADottedCrossAtTheRoundedPosition)
{
    make(33, 33, -64, 64, 0, 0);
    EXPECT_EQ(lit(33, 33), "16,14 14,16 16,16 18,16 16,18 ");
    EXPECT_EQ(pixels_of(kGrey64, kX, kY, 33, 33), 33 * 33 - 5);
    // At the corners the outer points that leave the pad are left out.
    x = -64;
    y = 64;
    pass();
    EXPECT_EQ(lit(33, 33), "0,30 0,32 2,32 ");
    // Outside the range and off the pad: no marker.
    x = 70;
    pass();
    EXPECT_EQ(lit(33, 33), "");
    restart();
    // 1 over 0..8 on 5 pixels is 0.5 pixels: drawn at 1.
    make(5, 5, 0, 8, 1, 4);
    EXPECT_EQ(lit(5, 5), "1,0 1,2 3,2 1,4 ");
}

TEST_F(GuiPad, DragsPlaceThePointAndTheRightButtonRestoresTheDefaults)
{
    make(33, 33, -64, 64, 0, 0);
    press(32, 0);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, -64);
    EXPECT_EQ(gui_capture.captured, 1);
    over(16, 8, 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -32);
    // Outside the pad the values stay; the release there lets go.
    over(50, 50, 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(gui_capture.captured, 1);
    over(50, 50, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    // The right button restores the defaults on every pass, also after a
    // drag in the same pass.
    for (int32_t i = 0; i < 3; i++) {
        x = y = 33;
        right_over(4, 4, i == 2);
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, -7);
    }
}

struct pad_trace {
    int32_t x = 3, y = 4;
    std::string calls;
};
pad_trace pad_owner;
void pad_get(gui_xy_pad_fn* p)
{
    pad_owner.calls += "g";
    p->x = pad_owner.x;
    p->y = pad_owner.y;
}
void pad_set(gui_xy_pad_fn* p)
{
    pad_owner.calls += "s" + std::to_string(p->x) + "," + std::to_string(p->y) + " ";
    pad_owner.x = p->x;
    pad_owner.y = p->y;
}
void pad_centre_cross(gui_xy_pad_fn* p)
{
    gui_pic_cross(&p->pic, 9);
}

TEST_F(GuiPad, PadThroughCallbacksKeepsItsValuesAndLetsTheDefaultsWin)
{
    pad_owner = pad_trace{};
    gui_xy_pad_fn& p =
        keep(gui_xy_pad_fn{9, 9, 0, 8, 0, 8, 1, 2, pad_get, pad_set, "", pad_centre_cross, 0, {}, 0, 0, -1, -1});
    place(&p, GUI_KIND_XY_PAD_FN);
    pass();
    EXPECT_EQ(pad_owner.calls, "gg");   // the draw and the refresh
    EXPECT_EQ(p.x, 3);
    // The background's cross (128) under the marker.
    EXPECT_EQ(at(kX + 4, kY + 0), 0x00808080u);
    EXPECT_EQ(at(kX + 3, kY + 4), kWhite);
    EXPECT_EQ(at(kX + 1, kY + 4), kWhite);
    pad_owner.calls.clear();
    press(8, 0);
    EXPECT_EQ(pad_owner.calls, "s8,0 ");
    pad_owner.calls.clear();
    gui_input_state.right = 1;
    over(2, 2, 1);
    gui_input_state.right = 0;
    EXPECT_EQ(pad_owner.calls, "s2,2 s1,2 ");
    EXPECT_EQ(pad_owner.x, 1);
    EXPECT_EQ(pad_owner.y, 2);
}

struct GuiJog : GuiElementFixture {
    int32_t trace = 0, out = 7;
    gui_jog* jog = nullptr;

    void SetUp() override
    {
        GuiElementFixture::SetUp();
        jog = &keep(gui_jog{2, 5, &trace, &out, 10, "", {}});
        place(jog, GUI_KIND_JOG);
    }
    // Rows lit in the picture's column x, as "first..last" ranges.
    std::string lit_rows(int32_t col)
    {
        std::string out_rows;
        int32_t start = -1;
        for (int32_t r = 0; r <= 40; r++) {
            const bool on = r < 40 && at(kX + col, kY + r) == kWhite;
            if (on && start < 0)
                start = r;
            if (!on && start >= 0) {
                out_rows += std::to_string(start) + ".." + std::to_string(r - 1) + " ";
                start = -1;
            }
        }
        return out_rows;
    }
};

TEST_F(GuiJog, PressOutputsTheDistanceFromTheMiddleAndReleaseZero)
{
    press(3, 5);
    EXPECT_EQ(out, 150);
    EXPECT_EQ(gui_capture.captured, 1);
    over(3, 30, 1);
    EXPECT_EQ(out, -100);
    // Held outside: the output stays; let go there: 0.
    over(30, 30, 1);
    EXPECT_EQ(out, -100);
    over(30, 30, 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    press(3, 5);
    over(3, 5, 0);
    EXPECT_EQ(out, 0);
}

TEST_F(GuiJog, TraceScrollsAsBarsFromTheCentreLine)
{
    pass();
    EXPECT_EQ(lit_rows(15), "20..20 ");
    EXPECT_EQ(lit_rows(0), "20..20 ");
    trace = 100;
    pass();
    EXPECT_EQ(lit_rows(15), "10..20 ");
    trace = -300;
    pass();
    EXPECT_EQ(lit_rows(15), "20..39 ");
    EXPECT_EQ(lit_rows(14), "10..20 ");
    trace = 1000;
    pass();
    EXPECT_EQ(lit_rows(15), "0..20 ");
    trace = INT32_MIN;
    pass();
    EXPECT_EQ(lit_rows(15), "20..39 ");
    EXPECT_EQ(lit_rows(12), "10..20 ");
    EXPECT_EQ(pixels_of(kGrey64, kX + 15, kY, 1, 40), 20);
}

struct GuiPalette : GuiElementFixture {
    int32_t r = 255, g = 0, b = 0;
    gui_palette* pal = nullptr;

    void SetUp() override
    {
        GuiElementFixture::SetUp();
        pal = &keep(gui_palette{&r, &g, &b, -1, 0, {}, 0, 0});
        place(pal, GUI_KIND_PALETTE);
        pass();
    }
    void wheel(int32_t x, int32_t y, int32_t notches, uint8_t alt = 0, uint8_t ctrl = 0)
    {
        mod_input.alt_left = alt;
        mod_input.ctrl_left = ctrl;
        over(x, y, 0, 0, notches);
        mod_input = mod_env{};
    }
};

TEST_F(GuiPalette, NearestEntryAndTheShadingOfRed)
{
    EXPECT_EQ(pal->index, 0);
    // Each entry is found (or an equal one before it).
    for (int32_t i = 0; i < 256; i++) {
        const uint8_t* c = hue_palette[i];
        const int32_t n = gui_palette_nearest(c[0], c[1], c[2]);
        EXPECT_LE(n, i);
        EXPECT_EQ(memcmp(hue_palette[n], c, 3), 0) << i;
    }
    EXPECT_EQ(gui_palette_nearest(255, 0, 0), 0);
    EXPECT_EQ(gui_palette_nearest(-1000, INT32_MAX, INT32_MIN), gui_palette_nearest(0, 255, 0));
    // The shading of red: white at the top left, red at the top right, black
    // at the bottom, the swatch red, the hue bar from the wheel.
    EXPECT_EQ(at(kX, kY), kWhite);
    EXPECT_EQ(at(kX + 31, kY), 0x00FE0000u);
    EXPECT_EQ(at(kX + 31, kY + 31), 0u);
    EXPECT_EQ(pixels_of(0x00FF0000u, kX + 32, kY, 8, 32), 8 * 32);
    for (int32_t x = 0; x < 40; x++) {
        const uint8_t* c = hue_palette[x * 255 / 39];
        EXPECT_EQ(at(kX + x, kY + 36), (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2]) << x;
    }
}

TEST_F(GuiPalette, WheelStepsTheHueAroundTheWheel)
{
    wheel(5, 5, -1);
    EXPECT_EQ(pal->index, 251);
    pal->index = 0;
    wheel(5, 5, -1, 1);
    EXPECT_EQ(pal->index, 254);
    pal->index = 250;
    wheel(20, 35, 3);
    EXPECT_EQ(pal->index, 7);
    pal->index = 100;
    wheel(20, 35, 2, 0, 1);
    EXPECT_EQ(pal->index, 132);
    pal->index = 0;
    wheel(20, 35, INT32_MIN);   // -2^33, brought back by steps of 255
    EXPECT_EQ(pal->index, 253);
    // The channels are left alone; the swatch too.
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
}

TEST_F(GuiPalette, HueBarPressesChooseTheHueAndShadingPressesTheColour)
{
    press(39, 35);
    EXPECT_EQ(pal->index, 255);
    over(39, 35, 0);
    press(0, 33);
    EXPECT_EQ(pal->index, 0);
    EXPECT_EQ(r, 255);
    over(0, 33, 0);
    // Green's shading area, then a press in it takes the pixel's colour.
    press(13, 36);
    over(13, 36, 0);
    const int32_t green = pal->index;
    pass();
    pass();
    const uint32_t px = at(kX + 31, kY + 10);
    press(31, 10);
    EXPECT_EQ((uint32_t)(r << 16 | g << 8 | b), px);
    EXPECT_EQ(gui_capture.captured, 1);
    // Dragged down onto the hue bar: nothing changes there; back in the
    // area it picks again.
    over(31, 36, 1);
    EXPECT_EQ(pal->index, green);
    EXPECT_EQ((uint32_t)(r << 16 | g << 8 | b), px);
    over(0, 0, 1);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    over(0, 0, 0);
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(pal->drag, 0);
    // A drag from the bar ignores the shading area.
    press(10, 36);
    over(5, 5, 1);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(pal->index, 10 * 255 / 39);
    over(5, 5, 0);
    // The new colour's swatch is drawn.
    pass();
    EXPECT_EQ(pixels_of(kWhite, kX + 32, kY, 8, 32), 8 * 32);
}

}  // namespace
