/*
 * Checks what mixer_reset leaves behind: fixed defaults for the mixer, its faders and generators,
 * and the scanline settings taken from the configuration. The scanline part needs the
 * configuration lines and frame_height in place before the reset, because the reset reads both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "mixer_fixture.h"

TEST_F(MixerTest, ResetGivesTheDefaults)
{
    // A non-zero pattern goes over the whole state first, so a field the reset forgets cannot pass
    // for a zero default.
    memset(&mixer_state, 0x5A, sizeof mixer_state);
    mixer_reset();
    const mixer_state_rec& m = mixer_state;
    EXPECT_STREQ(m.blur_type, "motion");
    for (auto& s : m.blur_seq)
        EXPECT_STREQ(s, "motion");
    EXPECT_STREQ(m.fader_type_name, "cross");
    EXPECT_STREQ(m.fader2_type_name, "cross");
    EXPECT_STREQ(m.fader3_type_name, "cross");
    EXPECT_STREQ(m.fader_param, "");
    EXPECT_STREQ(m.fader3_param, "");
    for (const fader_state* f : {&m.fader, &m.fader2, &m.fader3}) {
        for (auto& s : f->seq_type)
            EXPECT_STREQ(s, "cross");
        for (auto& s : f->seq_param)
            EXPECT_STREQ(s, "");
        EXPECT_EQ(f->rotate_add, 32);
        EXPECT_EQ(f->rotate_dir, 1);
        EXPECT_EQ(f->outline_fade_dir, 1);
        EXPECT_EQ(f->rotate_pos, 0);
        EXPECT_EQ(f->seq_pos, 0.0f);
    }
    EXPECT_EQ(m.brightness, 64);
    EXPECT_EQ(m.master_level, 255);
    EXPECT_EQ(m.gen_master_level, 127);
    EXPECT_EQ(m.gen_master_freq, 64);
    EXPECT_EQ(m.midi_note, 255);
    // Defaults of zero are checked as sums, to keep the list short.
    EXPECT_EQ(m.cross_fade + m.cross_fade2 + m.cross_fade3, 0);
    EXPECT_EQ(m.fader_map + m.fader2_map + m.fader3_map + m.time_distort_map + m.time_distort, 0);
    EXPECT_EQ(m.blur + m.contrast + m.colorize + m.key_up + m.gray + m.time_distort_type, 0);
    for (const gen_state* g : {&m.cross_fade_gen, &m.cross_fade2_gen, &m.cross_fade3_gen, &m.mouse_gen, &m.gen}) {
        EXPECT_EQ(g->freq, 8);
        EXPECT_EQ(g->len, 127);
        EXPECT_EQ(g->sin + g->rand + g->off + g->hold + g->wave + g->out_a + g->out_b + g->base, 0);
        EXPECT_EQ(g->inv + g->neg, 0);
    }
    // The three cross-fade generators start switched on, the other two off.
    EXPECT_EQ(m.cross_fade_gen.on + m.cross_fade2_gen.on + m.cross_fade3_gen.on, 3);
    EXPECT_EQ(m.mouse_gen.on + m.gen.on, 0);
    EXPECT_EQ(m.output_scanline_blank, 0);
    EXPECT_EQ(m.output_scanline_blank_top_hei, 60);
    EXPECT_EQ(m.output_scanline_blank_bottom_hei, 60);
}

TEST_F(MixerTest, ScanlineHeightsWithinOneToHalfTheHeight)
{
    struct {
        std::vector<const char*> lines;
        int32_t height;
        uint8_t blank;
        int32_t top, bottom;
    } cases[] = {
        {{"output_scanline_blank"}, 480, 1, 60, 60},
        {{"output_scanline_blank_top_hei=1000", "output_scanline_blank_bottom_hei=0"}, 480, 0, 240, 1},
        {{"output_scanline_blank_top_hei=-5", "output_scanline_blank_bottom_hei=17"}, 1080, 0, 1, 17},
        {{"output_scanline_blank_top_hei=abc"}, 480, 0, 1, 60},
        {{"output_scanline_blank_bottom_hei=100"}, 16, 0, 60, 8},
    };
    for (auto& c : cases) {
        // Lines from the previous case would otherwise still count, and an absent key could not
        // show its default.
        confman_clear();
        for (const char* l : c.lines)
            confman_add_line(l);
        frame_height = c.height;
        mixer_reset();
        std::string name = c.lines[0];
        EXPECT_EQ(mixer_state.output_scanline_blank, c.blank) << name;
        EXPECT_EQ(mixer_state.output_scanline_blank_top_hei, c.top) << name;
        EXPECT_EQ(mixer_state.output_scanline_blank_bottom_hei, c.bottom) << name;
    }
}
