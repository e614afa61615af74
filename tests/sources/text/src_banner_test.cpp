// The banner source: the typing count, the keys and their flags, the place
// at the bottom centre, the parameter lines, the panels, and two slots
// typing one text at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/gfx_blit.h"
#include "sources/frame/src_lines.h"
#include "tests/log_capture.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/text/text_fixture.h"

namespace {

// Checks the banner source by driving it as the engine does, with parameter lines, keys and render
// calls, then comparing the frame with one built here straight from the font renderer and the
// blitter. The tests that draw share one list of three texts and move the clock by setting
// engine_time_ms, since the number of bytes typed depends only on the time since a banner's start
// stamp. Each slot holds two banners with their own text, times, place and flag, while the text
// list is common to every slot. A text must be listed and the source placed in a slot before lines
// or keys are sent to it.
struct BannerTest : TextSourceTest {
    banner_state* st(int32_t slot = 0) { return state<banner_state>(slot); }
    // Indices used by the tests follow the list order: 0 is twelve, 1 is tide, 2 is wide, the only
    // 16-bit text.
    void texts()
    {
        size(320, 120);
        put("dat/banner/twelve.txt", "ABCDEFGHIJKL");
        put("dat/banner/tide.txt", "TIDE|SALT");
        put("dat/banner/wide.txt", utf16("WIDE"));
        start_banner({"a twelve.txt name=twelve font=arial.ttf size=20", "b tide.txt name=tide font=default.ttf size=16",
                      "s wide.txt name=wide font=arial.ttf size=18 unicode", "c gone.txt"});
        // The fourth list line names a file that was never written, so it gets no entry; a count
        // of 3 shows that a bad line does not shift or stop the others.
        ASSERT_EQ(banner_texts.count, 3);
        place(src_banner_proc, 0);
    }
    int32_t lit(int32_t slot = 0)
    {
        int32_t n = 0;
        // The mask leaves out the top byte, so a pixel counts as lit only by its colour.
        for (int32_t i = 0; i < width() * height(); i++)
            n += (frame(slot)[i] & 0xFFFFFF) != 0;
        return n;
    }
    // The text's first n bytes rendered and copied as the banner draws them.
    std::vector<uint32_t> expected(int32_t t, int32_t n, int32_t x, int32_t y)
    {
        const text_list_entry& e = banner_texts.entries[t];
        // The buffer has the size of the whole text's picture even when n is small, so a
        // half-typed text is placed by its final size and does not wander as it grows.
        std::vector<uint8_t> px((size_t)e.picture.width * e.picture.height, 0);
        picture p{PIC_8BIT, e.picture.width, e.picture.height, px.data(), nullptr, nullptr, 0};
        // A unicode text starts two bytes in, and n counts bytes after that skip, so the four
        // letters of wide need n = 8. The check is an EXPECT because a fatal assertion cannot be
        // used in a function that returns a value.
        EXPECT_EQ(font_ttf_render(e.data + (e.unicode ? 2 : 0), e.unicode, n, e.font, (uint8_t)e.size_px, e.spacing,
                                  e.shift, &p, 0, 0, 1, px.size()),
                  0);
        std::vector<uint32_t> f((size_t)width() * (height() + 1), 0);
        // An x of -1 stands for automatic placing and overrides y as well: centred across, with
        // one empty row below. Other negative values are real positions, partly off the frame.
        if (x == -1) {
            y = height() - p.height - 1;
            x = (width() - p.width) / 2;
        }
        gfx_blit8_grey_mix(f.data(), x, y, p.width, p.height, &p, 0, 0, 255);
        return f;
    }
    bool frame_is(const std::vector<uint32_t>& want)
    {
        return memcmp(want.data(), frame(0), (size_t)width() * height() * 4) == 0;
    }
};

TEST_F(BannerTest, TwelveBytesAreTypedOverTheShowTime)
{
    // The count is length x elapsed / show time, rounded down, but at least 1 for a text that is
    // not empty. At 2500 of 5000 ms, 12 x 2500 / 5000 = 6; at 4999 it is 11.99, so 11.
    EXPECT_EQ(banner_typed(12, 0, 5000), 1);
    EXPECT_EQ(banner_typed(12, 2500, 5000), 6);
    EXPECT_EQ(banner_typed(12, 4999, 5000), 11);
    EXPECT_EQ(banner_typed(12, 5000, 5000), 12);
    // A show time of 0, or a clock set back, shows the whole text.
    EXPECT_EQ(banner_typed(12, 100, 0), 12);
    EXPECT_EQ(banner_typed(12, -5, 5000), 12);
    EXPECT_EQ(banner_typed(12, -5, 0), 12);
    // The product here is far beyond 32 bits, so it has to be formed in a wider type before the
    // division.
    EXPECT_EQ(banner_typed(2147483647, 4999, 5000), 2147054150);
    // The minimum of one byte must not apply to an empty text, or a byte past its end would be
    // set.
    EXPECT_EQ(banner_typed(0, 100, 5000), 0);
}

TEST_F(BannerTest, TheFramesTypeHoldAndTypeAgainAfterTheCycle)
{
    texts();
    load(src_banner_proc, 0, "banner,twelve");
    engine_time_ms = 1000;
    // The show line stamps the start with the current clock, so the clock must be set first; the
    // times below are measured from 1000.
    load(src_banner_proc, 0, "show");
    // Elapsed times are 0, 2500, 4999, 5000 and 60000. The last equals the cycle exactly and still
    // holds the full text, so the restart needs more than the cycle.
    const int32_t at[] = {1000, 3500, 5999, 6000, 61000};
    const int32_t want[] = {1, 6, 11, 12, 12};
    for (int k = 0; k < 5; k++) {
        SCOPED_TRACE(at[k]);
        engine_time_ms = at[k];
        render(src_banner_proc, 0);
        EXPECT_TRUE(frame_is(expected(0, want[k], -1, -1)));
    }
    // Past the cycle the typing starts again from this frame's time.
    engine_time_ms = 61001;
    render(src_banner_proc, 0);
    EXPECT_EQ(st()->show_start, 61001);
    engine_time_ms = 61002;
    // One millisecond after the restart 12 x 1 / 5000 rounds to 0, and the minimum gives one byte.
    render(src_banner_proc, 0);
    EXPECT_TRUE(frame_is(expected(0, 1, -1, -1)));
}

TEST_F(BannerTest, AKeySelectionWaitsForSAndHHidesBoth)
{
    texts();
    // Selecting by key sets only the index; the flag stays 0 and the frame stays black until S.
    key(src_banner_proc, 0, 'A');
    EXPECT_EQ(st()->text_index, 0);
    EXPECT_EQ(st()->show, 0);
    render(src_banner_proc, 0);
    EXPECT_EQ(lit(), 0);
    // Left Alt and a key: only the second banner.
    env.alt_left = 1;
    key(src_banner_proc, 0, 'B');
    env.alt_left = 0;
    EXPECT_EQ(st()->text_index, 0);
    EXPECT_EQ(st()->text2_index, 1);
    EXPECT_EQ(st()->show2, 0);
    load(src_banner_proc, 0, "time_show,700");
    load(src_banner_proc, 0, "time2_show,800");
    env.alt_left = 1;
    // Selecting a text again by key puts that banner's show time back to 5000, dropping the loaded
    // 800, while the other banner keeps its 700.
    key(src_banner_proc, 0, 'B');
    env.alt_left = 0;
    EXPECT_EQ(st()->time_show, 700);
    EXPECT_EQ(st()->time2_show, 5000);
    engine_time_ms = 40000;
    key(src_banner_proc, 0, 'S');
    EXPECT_EQ(st()->show, 1);
    EXPECT_EQ(st()->show2, 1);
    EXPECT_EQ(st()->show_start, 40000);
    EXPECT_EQ(st()->show2_start, 40000);
    // Ten seconds after the start both texts are past their typing time and still within the
    // cycle.
    engine_time_ms = 50000;
    render(src_banner_proc, 0);
    EXPECT_GT(lit(), 50);
    key(src_banner_proc, 0, 'H', 1);
    // Flag 2 is hidden after H, distinct from the 0 of a banner not yet started; neither draws.
    EXPECT_EQ(st()->show, 2);
    EXPECT_EQ(st()->show2, 2);
    render(src_banner_proc, 0);
    EXPECT_EQ(lit(), 0);
    // A text whose key is S is selected and started by one press.
    key(src_banner_proc, 0, 'S');
    EXPECT_EQ(st()->text_index, 2);
    EXPECT_EQ(st()->show, 1);
}

TEST_F(BannerTest, PlacesAtTheBottomCentreOrAtItsPosition)
{
    texts();
    load(src_banner_proc, 0, "banner,tide");
    // With pos_x still at -1 this y has no effect, which the first comparison proves; it takes
    // hold once pos_x is -30.
    load(src_banner_proc, 0, "pos_y,7");
    load(src_banner_proc, 0, "time_show,0");
    load(src_banner_proc, 0, "show");
    render(src_banner_proc, 0);
    EXPECT_TRUE(frame_is(expected(1, 9, -1, -1)));
    load(src_banner_proc, 0, "pos_x,-30");
    render(src_banner_proc, 0);
    EXPECT_TRUE(frame_is(expected(1, 9, -30, 7)));
    // The second banner, a 16-bit text, over the first.
    load(src_banner_proc, 0, "banner2,wide");
    load(src_banner_proc, 0, "time2_show,0");
    load(src_banner_proc, 0, "show2");
    render(src_banner_proc, 0);
    std::vector<uint32_t> want = expected(1, 9, -30, 7);
    const std::vector<uint32_t> second = expected(2, 8, -1, -1);
    const text_list_entry& e = banner_texts.entries[2];
    const int32_t x0 = (width() - e.picture.width) / 2, y0 = height() - e.picture.height - 1;
    // The whole rectangle is taken over, black pixels too, because the second banner replaces what
    // lies under it instead of adding to it.
    for (int32_t y = y0; y < y0 + e.picture.height; y++)
        for (int32_t x = x0; x < x0 + e.picture.width; x++)
            want[(size_t)y * width() + x] = second[(size_t)y * width() + x];
    EXPECT_TRUE(frame_is(want));
}

// A frame sets at most BANNER_TYPED_MAX characters of a text: the typing
// stops there, whatever the text's length (centred, so every set glyph
// moves the picture).
TEST_F(BannerTest, AFrameSetsAtMostTheTypedAllowance)
{
    size(320, 120);
    std::string text;
    for (int32_t i = 0; i < BANNER_TYPED_MAX + 40; i++)
        text += (char)('a' + i % 26);
    struct Case {
        int32_t chars;
        bool unicode;
        int32_t set;  // bytes set in a frame
    };
    const Case cases[] = {
        {BANNER_TYPED_MAX - 1, false, BANNER_TYPED_MAX - 1},  {BANNER_TYPED_MAX, false, BANNER_TYPED_MAX},
        {BANNER_TYPED_MAX + 1, false, BANNER_TYPED_MAX},      {BANNER_TYPED_MAX + 40, false, BANNER_TYPED_MAX},
        {BANNER_TYPED_MAX + 1, true, 2 * BANNER_TYPED_MAX},
    };
    for (const Case& c : cases) {
        // The list and the banner's own data outlive a pass of the loop, so both are dropped
        // before the next file is listed; otherwise entry 0 could still be the previous text.
        text_list_forget(&banner_texts);
        banner_forget();
        const std::string t = text.substr(0, (size_t)c.chars);
        put("dat/banner/long.txt", c.unicode ? utf16(t, true) : t);
        start_banner({std::string("a long.txt name=long font=arial.ttf size=8") + (c.unicode ? " unicode" : "")});
        ASSERT_EQ(banner_texts.count, 1);
        place(src_banner_proc, 0);
        load(src_banner_proc, 0, "banner,long");
        load(src_banner_proc, 0, "time_show,0");
        load(src_banner_proc, 0, "show");
        render(src_banner_proc, 0);
        EXPECT_TRUE(frame_is(expected(0, c.set, -1, -1))) << c.chars;
        // Where the text was cut, one more character must give a different picture; without this
        // the match above could not tell the limit from a limit one higher.
        if (c.set < banner_texts.entries[0].size)
            EXPECT_FALSE(frame_is(expected(0, c.set + (c.unicode ? 2 : 1), -1, -1))) << c.chars;
    }
    struct Held {
        int32_t n;
        uint8_t unicode;
        int32_t want;
    };
    // The limit is in characters, so a 16-bit text may hold twice the bytes: 8193 comes down to
    // 8192, a whole number of characters.
    const Held held[] = {{0, 0, 0}, {4096, 0, 4096}, {4097, 0, 4096}, {INT32_MAX, 0, 4096}, {8193, 1, 8192}};
    for (const Held& h : held)
        EXPECT_EQ(banner_typed_held(h.n, h.unicode), h.want) << h.n;
}

TEST_F(BannerTest, TheLinesRoundTripAndNoTextMatchesNothing)
{
    texts();
    std::vector<std::string> lines = save(src_banner_proc, 0);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "banner,no text");
    EXPECT_EQ(lines[1], "banner2,no text");
    for (const char* l : {"banner,tide", "banner2,twelve", "time_show,-5", "time2_cycle,99999999", "pos_x,-3000",
                          "pos2_y,77", "pos_y,12"})
        load(src_banner_proc, 0, l);
    EXPECT_EQ(st()->time_show, 0);
    EXPECT_EQ(st()->time2_cycle, 9999999);
    EXPECT_EQ(st()->pos_x, -3000);
    lines = save(src_banner_proc, 0);
    // Out-of-range times come back clamped, -5 as 0 and 99999999 as 9999999. The show and show2
    // lines are saved although neither banner was started in slot 0, so loading these lines
    // elsewhere starts both.
    const std::vector<std::string> want = {"banner,tide", "banner2,twelve", "time_show,0", "time2_show,5000",
                                           "time_cycle,60000", "time2_cycle,9999999", "pos_x,-3000", "pos_y,12",
                                           "pos2_x,-1", "pos2_y,77", "show", "show2"};
    EXPECT_EQ(lines, want);
    engine_time_ms = 900;
    place(src_banner_proc, 1);
    for (const std::string& l : lines)
        load(src_banner_proc, 1, l);
    EXPECT_EQ(save(src_banner_proc, 1), want);
    EXPECT_EQ(st(1)->show, 1);
    EXPECT_EQ(st(1)->show2_start, 900);
    // An unknown name leaves the selection alone: slot 1 stays on tide instead of falling back to
    // -1.
    load(src_banner_proc, 1, "banner,no text");
    EXPECT_EQ(st(1)->text_index, 1);
    // Release writes the defaults, keeping the flags and start times.
    banner_block.show = 2;
    banner_block.show_start = 55;
    call(src_banner_proc, MOD_CMD_RELEASE, -1);
    EXPECT_EQ(banner_block.show, 2);
    EXPECT_EQ(banner_block.show_start, 55);
    EXPECT_EQ(banner_block.text_index, -1);
    EXPECT_EQ(banner_block.time_cycle, 60000);
}

TEST_F(BannerTest, AMissingListRefusesTheSource)
{
    // No list has been written in this test, so INIT must set the failure flag and log the error
    // once.
    LogCapture logs;
    module_ctx ctx{};
    ctx.name = "banner";
    call(src_banner_proc, MOD_CMD_INIT, -1, &ctx);
    EXPECT_EQ(ctx.init_failed, 1);
    EXPECT_EQ(lines_with(logs.lines(), "Banner: error load dat\\banner\\list.txt"), 1);
}

TEST_F(BannerTest, ThePanels)
{
    texts();
    module_ctx ctx{};
    call(src_banner_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    const banner_state& B = banner_block;
    // The controls point into the shared block, not a slot's state. Sliders span less than the
    // lines accept, for instance a cycle up to 60000 against 9999999, and the text numbers run
    // from -1 for none to 2, the last of three entries.
    expect_panel(ctx, "BANNER",
                 {panel_background(), panel_slider(13, 0, "x ", 2, -100, 1920, &B.pos_x),
                  panel_slider(16, 0, "y ", 2, -100, 1080, &B.pos_y),
                  panel_slider(13, 11, "x2", 2, -100, 1920, &B.pos2_x),
                  panel_slider(16, 11, "y2", 2, -100, 1080, &B.pos2_y),
                  panel_slider(20, 0, "t1", 2, 0, 30000, &B.time_show),
                  panel_slider(20, 11, "t2", 2, 0, 30000, &B.time2_show),
                  panel_slider(24, 0, "c1", 2, 1000, 60000, &B.time_cycle),
                  panel_slider(24, 11, "c2", 2, 1000, 60000, &B.time2_cycle),
                  panel_number_labelled(1, 0, "-banner", -1, 2, &B.text_index),
                  panel_number_labelled(1, 1, "-banner2", -1, 2, &B.text2_index)});
}

struct BannerThread : BannerTest {};

TEST_F(BannerThread, TwoSlotsTypingOneTextEqualSerialRenders)
{
    texts();
    // Both slots type entry 0 at different speeds and places, so a typing count or picture kept in
    // common would show up as a changed hash.
    const std::vector<std::string> lines[2] = {{"banner,twelve", "time_show,600", "show"},
                                               {"banner,twelve", "time_show,300", "pos_x,20", "pos_y,10", "show",
                                                "banner2,tide", "show2"}};
    two_slot_hashes h = render_two_slots(src_banner_proc, lines, 45);
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(h.together[s], h.alone[s]) << "slot " << s;
    // Equal hashes would also come from two blank frames; requiring the slots to differ rules that
    // out.
    EXPECT_NE(h.alone[0], h.alone[1]);
}

// Every saved line at far-off values, all at once and one at a time, with
// both texts shown: places held to the pixel bound, times to their range,
// typed and drawn at both ends of the clock.
TEST_F(BannerTest, LinesFarOffAreHeldWhereRead)
{
    texts();
    // The base lines select one byte text and one 16-bit text and start both, so extreme values
    // reach the drawing code for each kind.
    const src_extremes_seen seen =
        src_play_extremes(*this, src_banner_proc, 0, {"banner,twelve", "banner2,wide", "show", "show2"});
    src_expect_held(seen, {{0, "pos_x", SRC_POS_HI}, {0, "time2_cycle", 9999999}, {2, "pos2_y", SRC_POS_HI},
                           {3, "pos_y", SRC_POS_LO}});
}

}  // namespace
