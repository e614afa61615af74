#include <algorithm>
#include <cstring>
#include <string>

#include "control/midi_touchpad.h"
#include "gui/kit/elements/gui_mod_select.h"
#include "posteffects/pfx_buffers.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

struct GuiModSelect : GuiElementFixture {
    midi_touchpad_state pad0 = midi_touchpad;
    uint8_t gens_all0 = pfx_gens_all;
    void TearDown() override
    {
        midi_touchpad = pad0;
        pfx_gens_all = gens_all0;
        GuiElementFixture::TearDown();
    }
    void flags(bool touchpad, bool gens_all)
    {
        midi_touchpad.configured = touchpad;
        pfx_gens_all = gens_all;
    }
    // The name and the switch as drawn: "gn1 on" or "gn1 off".
    static std::string shown(int32_t name_cells = 3)
    {
        std::string name = glyph_text(3, 3, name_cells);
        const uint8_t marker = glyph(3 + name_cells, 3), a = glyph(4 + name_cells, 3), b = glyph(5 + name_cells, 3);
        if (marker != 166)
            return name + " ?";
        if (a == 162 && b == 163 && colour(4 + name_cells, 3) == 0x01)
            return name + " on";
        if (a == 160 && b == 161 && colour(4 + name_cells, 3) == 0x05)
            return name + " off";
        return name + " ?";
    }
    // The names shown over clicks on the name, starting with the one shown.
    std::string cycle(int32_t clicks, int32_t name_x = 0)
    {
        std::string out = glyph_text(3, 3, 3);
        for (int32_t i = 0; i < clicks; i++) {
            press(name_x, 0);
            pass();
            out += " " + glyph_text(3, 3, 3);
        }
        return out;
    }
    gui_mod_select& selector(int32_t a, int32_t b, uint8_t* value)
    {
        gui_mod_select& m = keep(gui_mod_select{a, b, value, "", 0, 0, -1, -1});
        place(&m, GUI_KIND_MOD_SELECT);
        pass();
        return m;
    }
};

TEST_F(GuiModSelect, SourcesOfferedByTheParameterAndTheFlags)
{
    struct {
        int32_t a, b;
        bool touchpad, gens_all;
        const char* want;
    } cases[] = {
        {1, 2, false, false, "gn1 gn2 gn1 gn2"},
        {1, 2, true, false, "gn1 gn2 tpx tpy gn1"},
        {1, 2, false, true, "gn1 gn2 gn3 gn4 gn5 gn6 gn1"},
        {1, 2, true, true, "gn1 gn2 gn3 gn4 gn5 gn6 tpx tpy gn1"},
        {6, 5, false, false, "gn6 gn5 gn6"},
        {3, 3, false, false, "gn3 gn3"},   // a single row keeps the selection
        {12, 34, false, false, "g12 g34 g56 g12"},
        {12, 34, true, false, "g12 g34 g56 txy g12"},
        {12, 34, true, true, "g12 g34 g56 txy g12"},
        {56, 12, false, false, "g56 g12 g34 g56"},
        {56, 12, true, false, "g56 txy g12 g34 g56"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.a * 100 + c.b + (c.touchpad ? 10000 : 0) + (c.gens_all ? 20000 : 0));
        restart();
        flags(c.touchpad, c.gens_all);
        uint8_t v = 0;
        selector(c.a, c.b, &v);
        const int32_t clicks = (int32_t)std::count(c.want, c.want + strlen(c.want), ' ');
        EXPECT_EQ(cycle(clicks), c.want);
        EXPECT_EQ(v, 0) << "the switch stays off";
    }
}

TEST_F(GuiModSelect, SwitchWritesTheRowsCodeAndClearsIt)
{
    flags(true, false);
    uint8_t v = 0;
    gui_mod_select& m = selector(3, 4, &v);
    EXPECT_EQ(shown(), "gn3 off") << "byte 0 shows gen_a off";
    EXPECT_EQ(colour(3, 3), 0x03);
    press(32, 0);
    EXPECT_EQ(v, 3);
    pass();
    EXPECT_EQ(shown(), "gn3 on");
    press(47, 7);
    EXPECT_EQ(v, 0);
    pass();
    EXPECT_EQ(shown(), "gn3 off");
    EXPECT_EQ(m.index, 2) << "the row is kept";
    // The name while on writes the next row's code.
    press(40, 0);
    press(23, 7);
    EXPECT_EQ(v, 4);
    press(0, 0);
    EXPECT_EQ(v, 'L');
    press(0, 0);
    EXPECT_EQ(v, 'M');
    // Glyph 166 and the cells around do nothing.
    for (int32_t x : {24, 31, 48, -1})
        press(x, 0);
    press(0, 8);
    EXPECT_EQ(v, 'M');
    EXPECT_EQ(m.on, 1);
}

TEST_F(GuiModSelect, TheByteDecidesRowAndSwitchWhenShown)
{
    flags(true, false);
    uint8_t v = 'M';
    gui_mod_select& m = selector(1, 2, &v);
    EXPECT_EQ(shown(), "tpy on");
    // Changed elsewhere: redrawn with the element's own row and switch.
    v = 2;
    pass();
    EXPECT_EQ(shown(), "tpy on");
    gui_window_show(win);
    pass();
    EXPECT_EQ(shown(), "gn2 on");
    // A code no row has keeps the row.
    v = 99;
    gui_window_show(win);
    pass();
    EXPECT_EQ(m.index, 1);
    EXPECT_EQ(shown(), "gn2 on");
    // A row outside the table draws nothing and the next click starts over.
    m.index = 40;
    gui_text_put(3, 3, "zzz");
    pass();
    EXPECT_EQ(glyph_text(3, 3, 3), "zzz");
    press(0, 0);
    EXPECT_EQ(m.index, 6);   // 40 counts as 4, not allowed: on to tpx
    EXPECT_EQ(v, 'L');
    pass();
    EXPECT_EQ(shown(), "tpx on");
}

TEST_F(GuiModSelect, TheSearchEndsAfterOneRoundWhateverTheRecordHolds)
{
    uint8_t v = 0;
    for (int32_t a : {0, 9, 77, -5, INT32_MIN}) {
        SCOPED_TRACE(a);
        restart();
        flags(true, true);
        gui_mod_select& m = selector(a, 99, &v);
        m.index = 3;
        press(0, 0);
        EXPECT_EQ(v, 0);
        EXPECT_EQ(m.index, 3) << "no row allowed";
    }
}

TEST_F(GuiModSelect, AxisSelectorCyclesItsTwoSourcesAndTheTouchpadAxes)
{
    flags(true, false);
    uint8_t v = 77;
    gui_axis_select& a = keep(gui_axis_select{"#03#ab", "#03#cdef", 20, 30, &v, "", 0, 0, -1, -1});
    place(&a, GUI_KIND_AXIS_SELECT);
    pass();
    EXPECT_EQ(shown(), "tpy on");
    // Odd rows measure name_b (4 cells): the name 0..31, the switch 40..55.
    press(32, 0);
    EXPECT_EQ(a.index, 3);
    press(31, 0);
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(v, 20);
    pass();
    EXPECT_EQ(shown(2), "ab on");
    press(16, 0);   // even rows measure name_a (2 cells): the name 0..15
    EXPECT_EQ(a.index, 0);
    press(15, 0);
    EXPECT_EQ(v, 30);
    press(40, 0);   // name_b: switch at 40..55
    EXPECT_EQ(v, 0);
    EXPECT_EQ(a.on, 0);
    press(0, 0);
    EXPECT_EQ(a.index, 2);
    EXPECT_EQ(v, 0) << "off: the row only";
    press(24, 0);   // name_a: switch at 24..39
    EXPECT_EQ(v, 76);
    pass();
    EXPECT_EQ(shown(), "tpx on");

    // Without a touchpad, from the y axis straight to row 0.
    flags(false, false);
    v = 77;
    gui_window_show(win);
    pass();
    EXPECT_EQ(shown(), "tpy on");
    press(0, 0);
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(v, 20);
    press(0, 0);
    press(0, 0);
    EXPECT_EQ(v, 20);
    // A byte of 0 shows row 0 off.
    v = 0;
    a.index = 3;
    gui_window_show(win);
    pass();
    EXPECT_EQ(shown(2), "ab off");
}

}  // namespace
