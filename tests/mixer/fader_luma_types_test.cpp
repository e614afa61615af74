/*
 * Drives the luma fader types through their procs and compares the frames with pictures computed
 * in the test. Position, key level, mix switch and parameter text go in through blend() and
 * mixer_state; the results are frame A and the log of input calls, where one "ab" stands for one
 * pass. Expected values come partly from a separate formula for the key curve and partly from the
 * luma kernels that the kernel tests cover. The last test sends select and key events instead and
 * follows the parameter text and the key level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fader_fixture.h"
#include "gfx/coltab.h"
#include "gfx/pix_kernels.h"
#include "mixer/fader_luma.h"

namespace {

using FaderLumaTypes = FaderTest;

// The weight k of entry e at a key level, from the curve itself.
int curve_k(int level, int e)
{
    // The upper test must come first: above level 128 both conditions hold for some entries, and
    // full weight wins. At level 128 one of the two holds for each entry, so the division below is
    // not reached with a zero divisor. At level 16, entry 384 gives 127 x 112 / 224 = 63.
    if (e >= 512 - level)
        return 127;
    if (e <= 255 + level)
        return 0;
    return 127 * (e - 256 - level) / (256 - 2 * level);
}

uint8_t blend_byte(int d, int s, int v)
{
    // Rounds down, not towards zero, which matters when s is darker than d: d = 200, s = 100, v =
    // 127 gives -49.6, floored to -50, so 150 and not 151.
    return (uint8_t)(d + (int)std::floor((double)(s - d) * v / 256));
}

TEST_F(FaderLumaTypes, LumakeyAtLevel0)
{
    crt_srand(2);
    a = random_frame();
    frame_buf x = a;
    b = frame_of(0);
    b[1] = px(255, 255, 255, 255);
    param = "luma";
    // The entry is a third of B's sum plus twice the position, so position 128 puts black at 256
    // and white at 511. The weight 255 x 255 / 256 = 254 falls short of a full copy, and alpha is
    // blended like the colours.
    blend("lumakey", 128);
    EXPECT_EQ(a[0], x[0]) << "black B: entry 256, v 0";
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(byte(a[1], c), blend_byte(byte(x[1], c), 255, 254)) << "white B: entry 511, v 254";
}

TEST_F(FaderLumaTypes, LumakeyAtLevel127IsHard)
{
    mixer_state.fader_key_level = 127;
    crt_srand(3);
    a = random_frame();
    const frame_buf x = a;
    // Sums around the step: thirds 127, 128, 128, 129, and black and white.
    const uint32_t pattern[] = {px(128, 128, 127), px(128, 128, 128), px(129, 128, 128),
                                px(129, 129, 129), px(0, 0, 0),       px(255, 255, 255, 80)};
    for (int i = 0; i < pixels(); i++)
        b[i] = pattern[i % 6];
    param = "";
    // White reaches 255 + 2 x 64 = 383 here, the first ramp entry, where v is still 0.
    blend("lumakey", 64);
    EXPECT_EQ(a, x) << "at 64 no pixel reaches entry 385";
    blend("lumakey", 128);
    for (int i = 0; i < pixels(); i++) {
        const int third = pix_rgb_sum(b[i]) / 3;
        // At position 128 the thirds 127, 128 and 129 land on entries 383, 384 and 385, which are
        // v = 0, 127 and 255 at this level.
        const int v = third >= 129 ? 255 : third == 128 ? 127 : 0;
        for (int c = 0; c < 4; c++)
            ASSERT_EQ(byte(a[i], c), blend_byte(byte(x[i], c), byte(b[i], c), v)) << i;
    }
}

TEST_F(FaderLumaTypes, UnknownParameterBlendsNothing)
{
    crt_srand(4);
    a = random_frame();
    b = random_frame();
    const frame_buf x = a;
    param = "lumacut";   // a "luma" text only for the type "lumacut"
    for (const char* type : {"lumakey"}) {
        blend(type, 128);
        EXPECT_EQ(calls, "") << type;
        EXPECT_EQ(a, x) << type;
    }
    // With the mix switch off, lumacut runs its luma pass and no channel pass, hence a single
    // "ab".
    mixer_state.fader.mix = 0;
    blend("lumacut", 128);
    EXPECT_EQ(calls, "ab");
}

TEST_F(FaderLumaTypes, CutThresholdsFollowThePosition)
{
    const frame_buf x = frame_of(0x44332211);
    // Sums 2, 3, 4, 762, 763, then 0..762 in steps of 6.
    const uint32_t edges[] = {px(1, 1, 0), px(1, 1, 1), px(2, 1, 1), px(255, 255, 252), px(255, 255, 253, 9)};
    // From pixel 5 on the sum is 6 x i, so 30 up to 762 at the last pixel, 127. The alpha differs
    // per pixel, which shows that a copied pixel brings its alpha along.
    for (int i = 0; i < pixels(); i++)
        b[i] = i < 5 ? edges[i] : px(2 * i, 2 * i, 2 * i, i);
    // The limits are 3 x (255 - p) for lumacut and 3 x p for lumacutinv, both strict. At position
    // 1 a sum of 762 is therefore not copied by lumacut while 763 is, and lumacutinv copies 2 but
    // not 3.
    struct {
        const char* type;
        int p;
        bool (*copied)(int sum);
    } cases[] = {
        {"lumacut", 1, [](int s) { return s > 762; }},
        {"lumacut", 254, [](int s) { return s > 3; }},
        {"lumacutinv", 1, [](int s) { return s < 3; }},
        {"lumacutinv", 254, [](int s) { return s < 762; }},
    };
    param = "luma";
    for (auto& c : cases) {
        a = x;
        blend(c.type, c.p);
        for (int i = 0; i < pixels(); i++)
            ASSERT_EQ(a[i], c.copied(pix_rgb_sum(b[i])) ? b[i] : x[i]) << c.type << " " << c.p << " " << i;
    }
}

TEST_F(FaderLumaTypes, ChannelCutAtPosition1TakesOnly255)
{
    mixer_state.fader.mix = 1;
    param = "rgb";
    const frame_buf x = frame_of(0x44332211);
    a = x;
    b = frame_of(px(255, 254, 255, 255));
    // Only green exceeds 254 in this pixel, so blue and red keep A's 0x11 and 0x33.
    b[0] = px(254, 255, 0, 0);
    blend("lumacut", 1);
    EXPECT_EQ(calls, "ab") << "the channel pass alone";
    EXPECT_EQ(a[0], 0x4433FF11u);
    EXPECT_EQ(a[1], 0x44FF22FFu) << "alpha stays";
    a = x;
    b = frame_of(px(0, 1, 2, 0));
    blend("lumacutinv", 1);
    EXPECT_TRUE(all_pixels(a, 0x44332200u)) << "channels below 1 only";
}

TEST_F(FaderLumaTypes, LoneWhitePixelWithOutline)
{
    const int w = frame_width;
    mixer_state.fader.outline = 1;
    mixer_state.outline_rgb[0][0] = 10;   // R
    mixer_state.outline_rgb[0][1] = 20;
    mixer_state.outline_rgb[0][2] = 30;
    // The outline colour is stored red first, while px() takes blue first.
    const uint32_t colour = px(30, 20, 10);
    const frame_buf x = frame_of(0x44332211);
    b = frame_of(0);
    const int centre = 3 * w + 6;
    b[centre] = px(255, 255, 255, 7);
    param = "luma";
    a = x;
    blend("lumacut", 128);
    for (int i = 0; i < pixels(); i++) {
        const bool ring = i == centre - 1 || i == centre + 1 || i == centre - w || i == centre + w;
        ASSERT_EQ(a[i], i == centre ? b[centre] : ring ? colour : x[i]) << i;
    }
    // The channel pass marks each channel that passes in a neighbour.
    mixer_state.fader.mix = 1;
    param = "rgb";
    a = x;
    b[centre] = px(200, 0, 0, 7);
    blend("lumacut", 128);   // h = 127: only B passes
    EXPECT_EQ(a[centre], (x[centre] & 0xFFFFFF00u) | 200);
    // Just the blue byte takes the outline's blue, 30; green and red of the neighbour stay, since
    // the centre's green and red are 0 and do not pass.
    EXPECT_EQ(a[centre + 1], (x[centre + 1] & 0xFFFFFF00u) | 30);
    EXPECT_EQ(a[centre + 2], x[centre + 2]);
}

// Which passes run for the mix switch and the parameter, seen by the input
// calls and the picture.
TEST_F(FaderLumaTypes, MixAndParameterChooseThePasses)
{
    const int p = 100;
    crt_srand(7);
    const frame_buf x = random_frame();
    b = random_frame();
    auto luma_pass = [&](const char* type, frame_buf& f) {
        if (strcmp(type, "lumashade") == 0) {
            fader_lumakey_tables(5, 0);
            fader_lumashade(5, f.data(), b.data(), p);
        } else if (strcmp(type, "lumacut") == 0) {
            fader_lumacut(f.data(), b.data(), p);
        } else {
            // The inverse kernel takes the mirrored level: position 100 becomes 155, so sums below
            // 3 x 100 are copied.
            fader_lumacut_inv(f.data(), b.data(), 255 - p);
        }
    };
    auto channel_pass = [&](const char* type, frame_buf& f) {
        for (int i = 0; i < pixels(); i++)
            for (int c = 0; c < 3; c++) {
                const int y = byte(b[i], c), v = byte(f[i], c);
                int out = v;
                if (strcmp(type, "lumashade") == 0)
                    out = coltab[(127 - curve_k(0, y + 2 * p)) * 256 + v];
                else if (strcmp(type, "lumacut") == 0 ? y > 255 - p : y < p)
                    out = y;
                f[i] = (f[i] & ~(0xFFu << 8 * c)) | (uint32_t)out << 8 * c;
            }
    };
    for (const char* type : {"lumashade", "lumacut", "lumacutinv"})
        for (int mix : {0, 1})
            for (const char* text : {"luma", "", "rgb", "other", "lumacut"}) {
                const bool luma_text = !text[0] || strcmp(text, "luma") == 0 ||
                                       (strcmp(type, "lumacut") == 0 && strcmp(text, "lumacut") == 0);
                // With mix off the luma pass runs whatever the text, and "rgb" adds the channel
                // pass, giving "abab". With mix on the channel pass runs whatever the text, and
                // the luma pass needs a luma text; "other" then gives one "ab".
                const bool luma = !mix || luma_text;
                const bool chan = mix || strcmp(text, "rgb") == 0;
                frame_buf expect = x;
                // The order counts: the channel pass works on the frame the luma pass has already
                // changed.
                if (luma)
                    luma_pass(type, expect);
                if (chan)
                    channel_pass(type, expect);
                mixer_state.fader.mix = mix;
                param = text;
                a = x;
                blend(type, p);
                SCOPED_TRACE(std::string(type) + " mix " + std::to_string(mix) + " \"" + text + "\"");
                EXPECT_EQ(calls, std::string(luma ? "ab" : "") + (chan ? "ab" : ""));
                EXPECT_EQ(a, expect);
            }
}

TEST_F(FaderLumaTypes, LumakeyChannelPass)
{
    mixer_state.fader_key_level = 16;
    crt_srand(11);
    a = random_frame();
    b = random_frame();
    const frame_buf x = a;
    param = "rgb";
    blend("lumakey", 90, 2);
    for (int i = 0; i < pixels(); i++) {
        EXPECT_EQ(byte(a[i], 3), byte(x[i], 3));
        for (int c = 0; c < 3; c++) {
            // Position 90 adds 180 to the channel value. The ramp at level 16 starts at 272, so B
            // values up to 92 have k = 0, and 204 gives entry 384 with k = 63: row 64 for A plus
            // row 63 for B.
            const int k = curve_k(16, byte(b[i], c) + 180);
            ASSERT_EQ(byte(a[i], c), (uint8_t)(coltab[(127 - k) * 256 + byte(x[i], c)] + coltab[k * 256 + byte(b[i], c)]))
                << i;
        }
    }
}

TEST_F(FaderLumaTypes, LumashadeUpTo127KeepsAWhereBIsBlack)
{
    crt_srand(12);
    a = random_frame();
    const frame_buf x = a;
    b = frame_of(0);
    param = "luma";
    // Black B gives entry 2 x p, at most 254 here, which is below the ramp's start at 256, so k is
    // 0.
    for (int p : {1, 64, 127}) {
        blend("lumashade", p);
        ASSERT_EQ(a, x) << p;
    }
}

TEST_F(FaderLumaTypes, SelectAndKeys)
{
    mod_env in{};
    in.kind = MOD_EVENT_KEY_DOWN;
    in.ctrl_left = 1;
    for (const char* type : {"lumakey", "lumashade", "lumacut", "lumacutinv"}) {
        // The seven-letter prefix matches both cut types, which must leave the key level alone.
        const bool levels = strncmp(type, "lumacut", 7) != 0;
        fader_proc proc = fader_types[fader_type_find(type)].proc;
        fader_ctx ctx{};
        proc(FADER_CMD_SELECT, &ctx);
        EXPECT_STREQ(ctx.param, "luma");
        ctx.input = &in;
        struct {
            char key;
            uint8_t ctrl;
            int level;
            // The rows build on each other: level and parameter are the state after this key and
            // the ones before it. Z without Ctrl and the unassigned Q must change nothing.
            const char* param;
        } keys[] = {{'D', 1, levels ? 32 : 5, "luma"}, {'X', 1, levels ? 32 : 5, "rgb"}, {'L', 1, levels ? 127 : 5, "rgb"},
                    {'Z', 0, levels ? 127 : 5, "rgb"}, {'Z', 1, levels ? 127 : 5, "luma"}, {'A', 1, levels ? 0 : 5, "luma"},
                    {'Q', 1, levels ? 0 : 5, "luma"}};
        // 5 is none of the levels the keys set (0, 32, 127), so a wrong write by a cut type would
        // show.
        mixer_state.fader_key_level = 5;
        for (auto& k : keys) {
            in.key = (uint8_t)k.key;
            in.ctrl_left = k.ctrl;
            proc(FADER_CMD_INPUT, &ctx);
            EXPECT_EQ(mixer_state.fader_key_level, k.level) << type << " " << k.key;
            EXPECT_STREQ(ctx.param, k.param) << type << " " << k.key;
        }
        // The key field holds X, which would switch the parameter to "rgb" if the event kind were
        // not checked.
        in.kind = MOD_EVENT_POINTER;
        in.key = 'X';
        in.ctrl_left = 1;
        proc(FADER_CMD_INPUT, &ctx);
        EXPECT_STREQ(ctx.param, "luma") << "not a key press";
        // The event is shared by the four types, so its kind goes back to a key press for the next
        // one.
        in.kind = MOD_EVENT_KEY_DOWN;
    }
}

}  // namespace
