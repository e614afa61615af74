/*
 * Draws the MIDI map listing into a plain pixel buffer and compares it with the expected lines
 * drawn by font_printf_screen. The frame size and the table are globals: the fixture sets the
 * frame to 400 by 40, matching the buffers, and puts the old values back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/midi_map_print.h"
#include "control/midi_input.h"
#include "gfx/font.h"

namespace {

struct MidiMapPrint : ::testing::Test {
    int32_t saved_w = 0, saved_h = 0;
    const midi_map_entry* saved_map = nullptr;
    void SetUp() override
    {
        saved_w = frame_width;
        saved_h = frame_height;
        saved_map = midi_map;
        frame_width = 400;
        frame_height = 40;
    }
    void TearDown() override
    {
        frame_width = saved_w;
        frame_height = saved_h;
        midi_map = saved_map;
    }
};

TEST_F(MidiMapPrint, OneLinePerRowNamesPrintedLiterally)
{
    // At 95 characters the name alone overruns the line, so its two numbers are lost too.
    static const std::string long_name = "midi_" + std::string(90, 'w');
    static const midi_map_entry map[] = {
        {"midi_fader_%n%s", 7, 1},
        {"midi_b", 200, 0},
        {long_name.c_str(), 1, 1},
        {nullptr, 0, 0},
        {"midi_after_the_end", 1, 1},
    };
    midi_map = map;
    std::vector<uint32_t> got(400 * 40, 0), want(400 * 40, 0);
    midi_map_print(got.data());

    // The same lines drawn through the "%s" path; the long one cut to 79
    // characters by the 80-byte line.
    font_printf_screen(want.data(), 0, 0, FONT_6X6_PROP, "%s", "midi_fader_%n%s 7 1");
    font_printf_screen(want.data(), 0, 8, FONT_6X6_PROP, "%s", "midi_b 200 0");
    font_printf_screen(want.data(), 0, 16, FONT_6X6_PROP, "%s", long_name.substr(0, 79).c_str());
    EXPECT_EQ(got, want);
    int lit = 0;
    for (uint32_t v : got)
        lit += v != 0;
    // Two blank buffers would also compare equal, so some pixels must be lit.
    EXPECT_GT(lit, 100);
    for (int x = 0; x < 400; x++)
        EXPECT_EQ(got[(size_t)(24 + 2) * 400 + x], 0u) << "nothing after the end row";
}

TEST_F(MidiMapPrint, EmptyTableDrawsNothing)
{
    static const midi_map_entry map[] = {{nullptr, 0, 0}};
    midi_map = map;
    std::vector<uint32_t> got(400 * 40, 0);
    midi_map_print(got.data());
    // A null map pointer counts as an empty table.
    midi_map = nullptr;
    midi_map_print(got.data());
    for (uint32_t v : got)
        ASSERT_EQ(v, 0u);
}

}  // namespace
