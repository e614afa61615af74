/*
 * Checks the window elements for buttons, choices, labels, callback texts and toggles by placing
 * one at cell (3, 3), sending it pointer events and refreshes, and reading the cells back. Pointer
 * positions are pixels from the element's own corner, 8 to a cell. Overwriting the row with z's
 * before a refresh or click shows whether the element wrote: surviving z's mean it did not. The
 * callbacks work on variables shared by the tests, so each test sets the ones it uses before
 * placing its element.
 */
#include <cstring>
#include <string>

#include "gui/kit/elements/gui_choice.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

struct GuiChoices : GuiElementFixture {
    // The element's row of cells from its column on.
    static std::string row(int32_t count) { return cell_text(3, 3, count); }
    // Writes over the element's row, as another element would.
    static void scribble() { gui_text_put(3, 3, "zzzzzzzz"); }
};

// Collects the calls of the setters below in order, so one comparison checks how often they were
// called and with which index.
std::string trace;
int32_t presses;
void button_action()
{
    presses++;
}

TEST_F(GuiChoices, ButtonActsOnALeftClickOnItsLabel)
{
    // The label fills three cells, as the colour code takes none and the number between tildes
    // makes one glyph. It is therefore 24 by 8 pixels: (23, 7) is its last pixel, while (24, 0)
    // and (0, 8) are just outside.
    gui_button& b = keep(gui_button{"#12#go~166~", button_action, "help"});
    place(&b, GUI_KIND_BUTTON);
    EXPECT_EQ(row(4), "go?.");
    EXPECT_EQ(colour(3, 3), 0x12);
    presses = 0;
    press(0, 0);
    press(23, 7);
    EXPECT_EQ(presses, 2);
    press(24, 0);
    press(0, 8);
    over(5, 5, 1);   // held, not clicked
    over(5, 5);
    EXPECT_EQ(presses, 2);
    // Refreshes write nothing; no action does nothing.
    scribble();
    pass();
    EXPECT_EQ(row(3), "zzz");
    b.action = nullptr;
    press(0, 0);
    EXPECT_EQ(presses, 2);
}

int32_t chosen;
int32_t get_chosen()
{
    return chosen;
}
// Only logs the request and leaves the chosen index alone. The getter keeps naming the old entry
// until the test changes it, which separates what a click asks for from what a refresh shows.
void set_chosen(int32_t i)
{
    trace += "set " + std::to_string(i) + ";";
}

using choice3 = gui_choice_of<3>;

TEST_F(GuiChoices, ChoiceShowsWhatGetNamesAndAsksSetForTheNext)
{
    choice3& c = keep(choice3{{3, -1, get_chosen, set_chosen}, {{"one", nullptr}, {"two~1~", nullptr}, {"x", nullptr}}});
    chosen = 7;
    place(&c, GUI_KIND_CHOICE);
    EXPECT_EQ(row(3), "...") << "an index out of range draws nothing";
    trace.clear();
    press(0, 0);
    EXPECT_EQ(trace, "") << "and ignores clicks";
    chosen = -1;
    pass();
    EXPECT_EQ(row(3), "...");
    chosen = 1;
    pass();
    EXPECT_EQ(row(4), "two?");
    EXPECT_EQ(c.head.current, 1);

    // A click asks for the next entry and writes nothing itself.
    scribble();
    // Entry 1 shows four glyphs, so it takes clicks on x 0 to 31, and 32 is the first column past
    // it. The clickable width follows the shown entry: for "x" below it is 8 pixels.
    press(31, 0);
    EXPECT_EQ(trace, "set 2;");
    EXPECT_EQ(row(4), "zzzz");
    press(32, 0);
    EXPECT_EQ(trace, "set 2;") << "right of the text";
    pass();
    EXPECT_EQ(row(4), "zzzz") << "get names the same entry";
    chosen = 2;
    pass();
    EXPECT_EQ(row(1), "x");
    trace.clear();
    // The request wraps at the entry count: from index 2 of 3 the next is 0.
    press(0, 0);
    EXPECT_EQ(trace, "set 0;") << "from the last entry to the first";
    press(8, 0);
    EXPECT_EQ(trace, "set 0;");

    // Without set it only shows.
    c.head.set = nullptr;
    press(0, 0);
    EXPECT_EQ(trace, "set 0;");
    // The sized type adds exactly its entries to the head, with no padding.
    EXPECT_EQ(sizeof(gui_choice_of<3>) - sizeof(gui_choice), 3 * sizeof(gui_choice_entry));
}

TEST_F(GuiChoices, LabelIsWrittenOnlyWhenShown)
{
    gui_label& l = keep(gui_label{"#03#label"});
    gui_element* e = place(&l, GUI_KIND_LABEL);
    EXPECT_EQ(row(6), "label.");
    scribble();
    pass();
    pass();
    press(3, 3);
    EXPECT_EQ(row(6), "zzzzzz") << "refreshes and input leave what others wrote";
    gui_window_show(win);
    // The label covers five cells; the sixth still holds a z because showing the window writes the
    // text without blanking what follows.
    EXPECT_EQ(row(6), "labelz");
    scribble();
    gui_element_hide(win, &l);
    gui_element_show(win, &l);
    EXPECT_EQ(row(6), "labelz");
    EXPECT_EQ(e->enabled, 1);
}

struct produced {
    std::string text;
    uint8_t force;
    int32_t calls;
    int32_t inputs;
};
produced made;
// The returned pointer refers to the string's own buffer and stays good only until the test
// changes that string.
const char* produce_text(void* arg, uint8_t* force)
{
    EXPECT_EQ(arg, &made);
    // The flag arrives as 0 even after a call that set it, so forcing lasts for one refresh unless
    // the callback asks again.
    EXPECT_EQ(*force, 0) << "cleared before each call";
    *force = made.force;
    made.calls++;
    return made.text.c_str();
}
void text_input(void* arg)
{
    ((produced*)arg)->inputs++;
}

TEST_F(GuiChoices, TextByCallbackRewritesWhenChangedOrForced)
{
    // Has to be filled before the element is placed, because placing it already calls the
    // producer.
    made = produced{"#02#abc~166~", 0, 0, 0};
    gui_text_fn& t = keep(gui_text_fn{{}, produce_text, &made, text_input, nullptr, 0});
    place(&t, GUI_KIND_TEXT_FN);
    EXPECT_EQ(row(5), "abc?.");
    // The length counts shown glyphs, here 4, while the kept text holds the raw string with its
    // codes.
    EXPECT_EQ(t.length, 4);
    EXPECT_STREQ(t.text, "#02#abc~166~");
    // Unchanged and unforced: never rewritten.
    scribble();
    pass();
    pass();
    EXPECT_EQ(row(4), "zzzz");
    // One call from placing and one from each of the two refreshes: the text is fetched every
    // time, and only the writing is skipped.
    EXPECT_EQ(made.calls, 3);
    // Forced: rewritten on every refresh.
    made.force = 1;
    for (int i = 0; i < 2; i++) {
        scribble();
        pass();
        EXPECT_EQ(row(5), "abc?z");
    }
    made.force = 0;
    made.text = "ab";
    pass();
    EXPECT_EQ(row(3), "abc") << "a shorter text leaves the cells after it";
    EXPECT_EQ(t.length, 2);

    // The input callback hears every event over the text and one column
    // more, buttons or not.
    made.inputs = 0;
    // The text is now two glyphs, 16 pixels wide. Column 16 still counts and 17 does not.
    over(0, 0);
    over(16, 7);
    press(8, 3);
    EXPECT_EQ(made.inputs, 3);
    over(17, 0);
    over(0, 8);
    over(-1, 0);
    EXPECT_EQ(made.inputs, 3);
    t.input = nullptr;
    over(0, 0);
    EXPECT_EQ(made.inputs, 3);
}

TEST_F(GuiChoices, TextByCallbackKeepsAtMost511Characters)
{
    made = produced{std::string(600, 'q'), 0, 0, 0};
    gui_text_fn& t = keep(gui_text_fn{{}, produce_text, &made, nullptr, nullptr, 0});
    place(&t, GUI_KIND_TEXT_FN);
    EXPECT_EQ(strlen(t.text), 511u);
    EXPECT_EQ(t.length, 511);
    EXPECT_EQ(std::string(t.text), std::string(511, 'q'));
    // The same long text again counts as unchanged.
    scribble();
    pass();
    EXPECT_EQ(row(2), "zz");
    // One that differs only past the kept part too.
    made.text[550] = 'r';
    pass();
    EXPECT_EQ(row(2), "zz");
    // Index 510 is the last character kept, so a change here is noticed, unlike the one at 550.
    made.text[510] = 'r';
    pass();
    EXPECT_EQ(row(2), "qq");
    EXPECT_EQ(t.text[510], 'r');
    EXPECT_EQ(t.text[511], 0);
    EXPECT_TRUE(guard_intact());
}

uint8_t switched;

TEST_F(GuiChoices, ToggleShowsOnForAnyNonZeroByteAndFlipsBitZero)
{
    // Both texts are six cells, or 48 pixels, and differ from the fifth cell on. Column 7 is that
    // cell (3 + 4), so glyph 160 there means off and 162 means on.
    gui_toggle& t = keep(gui_toggle{&switched, -1, {"seq~166~#05#~160~~161~", nullptr}, {"seq~166~#01#~162~~163~", nullptr}});
    switched = 2;
    place(&t, GUI_KIND_TOGGLE);
    EXPECT_EQ(glyph(7, 3), 162) << "2 is on";
    EXPECT_EQ(t.shown, 2);
    // Flipping bit 0 turns 2 into 3 and the next click turns 3 back into 2. Both are non-zero, so
    // the on text stays; the off text needs the byte to be exactly 0.
    press(47, 7);
    EXPECT_EQ(switched, 3);
    pass();
    EXPECT_EQ(t.shown, 3);
    EXPECT_EQ(glyph(7, 3), 162);
    press(0, 0);
    EXPECT_EQ(switched, 2);
    press(48, 0);
    press(0, -1);
    EXPECT_EQ(switched, 2) << "outside the text";
    switched = 0;
    pass();
    EXPECT_EQ(glyph(7, 3), 160);
    EXPECT_EQ(colour(7, 3), 0x05);
    press(10, 0);
    EXPECT_EQ(switched, 1);
    pass();
    EXPECT_EQ(glyph(7, 3), 162);
    // Unchanged: not rewritten.
    scribble();
    pass();
    EXPECT_EQ(row(3), "zzz");
}

int32_t ms3_value, gen_value;
int32_t get_ms3()
{
    return ms3_value;
}
int32_t get_gen()
{
    return gen_value;
}
void set_ms3(int32_t i)
{
    trace += "ms3 " + std::to_string(i) + ";";
}
void set_gen(int32_t i)
{
    trace += "gen " + std::to_string(i) + ";";
}

using choice2 = gui_choice_of<2>;

TEST_F(GuiChoices, ChoiceSwitchLettersSwitchListsGlyphsAdvanceTheShownOne)
{
    choice2& ms3 = keep(choice2{{2, -1, get_ms3, set_ms3},
                                {{"ms3~166~~160~~161~", nullptr}, {"ms3~166~~162~~163~", nullptr}}});
    choice2& gen = keep(choice2{{2, -1, get_gen, set_gen},
                                {{"gen~166~~160~~161~", nullptr}, {"gen~166~~162~~163~", nullptr}}});
    gui_choice_switch& sw = keep(gui_choice_switch{&ms3.head, &gen.head, 0});
    // The two lists start on different entries, so the glyph in column 7 differs as well as the
    // letters when the lists are switched.
    ms3_value = 0;
    gen_value = 1;
    place(&sw, GUI_KIND_CHOICE_SWITCH);
    EXPECT_EQ(row(7), "ms3???.");
    EXPECT_EQ(glyph(7, 3), 160);
    trace.clear();
    // A glyph click advances the shown list.
    press(24, 0);
    // Asks for 1 a second time because the setter only logs and the value is still 0. The letters
    // take x 0 to 23 and the glyphs 24 to 47.
    press(47, 7);
    EXPECT_EQ(trace, "ms3 1;ms3 1;");
    EXPECT_EQ(sw.which, 0);
    // A letter click shows the other list at once.
    press(23, 4);
    EXPECT_EQ(sw.which, 1);
    EXPECT_EQ(row(6), "gen???");
    EXPECT_EQ(glyph(7, 3), 162);
    EXPECT_EQ(trace, "ms3 1;ms3 1;");
    // The click goes to the list now shown: entry 1 of 2 wraps to 0, and the other list's setter
    // is not called.
    press(40, 0);
    EXPECT_EQ(trace, "ms3 1;ms3 1;gen 0;");
    press(48, 0);
    over(0, 0, 1);
    EXPECT_EQ(sw.which, 1) << "outside, or held without a click";
    // The refresh follows the shown list's get.
    gen_value = 0;
    pass();
    EXPECT_EQ(glyph(7, 3), 160);
    press(0, 0);
    EXPECT_EQ(sw.which, 0);
    EXPECT_EQ(row(3), "ms3");
    // A shown list out of range draws nothing and takes no click.
    ms3_value = 5;
    scribble();
    pass();
    EXPECT_EQ(row(6), "zzzzzz");
    trace.clear();
    press(0, 0);
    press(30, 0);
    EXPECT_EQ(trace, "");
    EXPECT_EQ(sw.which, 0);
}

}  // namespace
