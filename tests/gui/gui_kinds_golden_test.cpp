// One element of each text, choice, number and slider kind in one window,
// drawn and painted twice, against a golden picture.
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_slider.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

// A constant getter for the choice records, so the selected entry is the same on every run.
int32_t one()
{
    return 1;
}
// Feeds both number_fn (1 to 999) and slider_fn (0 to 127), so a new value has to fit both ranges.
int32_t ninety()
{
    return 90;
}
// The records need a setter, but this test sends no input and has nothing to store.
void ignore(int32_t) {}
// Returns a fixed literal and leaves the buffer argument untouched, because a measured rate would
// change the picture from run to run.
const char* produce_fps(void*, uint8_t*)
{
    return "#0E#fps ^1#0F#50";
}

TEST_F(GuiElementFixture, TextChoiceNumberAndSliderKindsMatchTheirGoldenPicture)
{
    // The records below keep the addresses of these variables. Static storage keeps both valid
    // after the test body returns, while the fixture may still hold the window.
    static int32_t level = 96, level2 = 20, count = 42, fmt = 7, select = 0, nselect = 1, a = 12, b = 200;
    // -3.25 is exact in binary, so the starting value brings no rounding of its own into the drawn
    // digits.
    static float gain = -3.25f;
    static uint8_t on = 1;
    static gui_button button{"#0F#~175~start", nullptr, nullptr};
    static gui_label label{"#03#label ^Acaps"};
    static gui_choice_of<2> choice{{2, -1, one, ignore}, {{"#0C#mode~166~~160~~161~", nullptr}, {"#0A#mode~166~~162~~163~", nullptr}}};
    static gui_text_fn text{{}, produce_fps, nullptr, nullptr, nullptr, 0};
    static gui_toggle toggle{&on, -1, {"seq~166~#05#~160~~161~", nullptr}, {"seq~166~#01#~162~~163~", nullptr}};
    static gui_choice_of<2> ms3{{2, -1, one, ignore}, {{"ms3~166~~160~~161~", nullptr}, {"ms3~166~~162~~163~", nullptr}}};
    static gui_choice_of<2> gen{{2, -1, one, ignore}, {{"gen~166~~160~~161~", nullptr}, {"gen~166~~162~~163~", nullptr}}};
    // ms3 and gen are not placed themselves; they reach the window only through this record, which
    // points at their heads.
    static gui_choice_switch choices{&ms3.head, &gen.head, 1};
    static gui_number number{"#0D#cnt", 0, 999, &count, -1, nullptr, -1};
    static gui_number_fn number_fn{"#0B#bpm", 1, 999, ninety, ignore, -1, nullptr};
    static gui_number_fmt number_fmt{"#20#%04d#22#~169~~170~fps max", 1, 99, 8, &fmt, -1, nullptr, -1};
    // na and nb share a and b with the sliders sa and sb, so changing 12 or 200 alters the number
    // switch and the slider switch together.
    static gui_number na{"#0D#na", 0, 255, &a, -1, nullptr, -1}, nb{"#0E#nb", 0, 255, &b, -1, nullptr, -1};
    static gui_number_switch number_switch{&na, &nb, &nselect, -1};
    static gui_float gain_float{"#0A#db", -1000, 1000, 0.01f, &gain, -1.0f, nullptr, 0, 0};
    static gui_slider vertical{GUI_SLIDER_VERTICAL, "vol", 1, 4, 0, 127, &level, -1, nullptr, 0, nullptr, {}, 0, 0, 0, 0, 0, 0};
    static gui_slider horizontal{GUI_SLIDER_HORIZONTAL, "#0C#pan", 6, 1, -64, 63, &level2, -1, nullptr, 0, nullptr, {},
                                 0, 0, 0, 0, 0, 0};
    static gui_slider_fn slider_fn{GUI_SLIDER_HORIZONTAL, "#0B#fn", 4, 1, 0, 127, ninety, ignore, -1, nullptr, 0, nullptr, {}};
    static gui_slider sa{GUI_SLIDER_VERTICAL, "#0D#a", 1, 3, 0, 255, &a, -1, nullptr, 0, nullptr, {}, 0, 0, 0, 0, 0, 0};
    static gui_slider sb{GUI_SLIDER_VERTICAL, "#0E#b", 1, 3, 0, 255, &b, -1, nullptr, 0, nullptr, {}, 0, 0, 0, 0, 0, 0};
    // Uses select, which is 0, while number_switch uses nselect, which is 1, so the picture shows
    // the two switches with different selector values.
    static gui_slider_switch slider_switch{&sa, &sb, &select, -1};

    // Each row starts with the element's column and row in cells of 8 pixels. Moving an element,
    // or editing its caption or value, changes the picture and calls for a new golden file.
    place_all("KINDS", 44, 14, {
        {0, 0, &button, GUI_KIND_BUTTON},
        {8, 0, &label, GUI_KIND_LABEL},
        {20, 0, &choice, GUI_KIND_CHOICE},
        {28, 0, &text, GUI_KIND_TEXT_FN},
        {36, 0, &toggle, GUI_KIND_TOGGLE},
        {0, 2, &choices, GUI_KIND_CHOICE_SWITCH},
        {8, 2, &number, GUI_KIND_NUMBER},
        {16, 2, &number_fn, GUI_KIND_NUMBER_FN},
        {24, 2, &number_fmt, GUI_KIND_NUMBER_FMT},
        {0, 4, &number_switch, GUI_KIND_NUMBER_SWITCH},
        {8, 4, &gain_float, GUI_KIND_FLOAT},
        {1, 6, &vertical, GUI_KIND_SLIDER},
        {12, 7, &horizontal, GUI_KIND_SLIDER},
        {12, 9, &slider_fn, GUI_KIND_SLIDER_FN},
        {5, 7, &slider_switch, GUI_KIND_SLIDER_SWITCH},
    });
    // The compared region starts at pixel (8, 8) and spans the 44 x 14 cells given to place_all,
    // 352 x 112 pixels.
    expect_golden("text_number_slider_kinds", 8, 8, 44 * 8, 14 * 8);
    EXPECT_TRUE(guard_intact());
}

}  // namespace
