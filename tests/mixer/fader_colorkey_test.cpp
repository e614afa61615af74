#include <gtest/gtest.h>

#include <cstring>

#include "app/mem.h"
#include "fader_fixture.h"
#include "mixer/faders/fader_blend.h"
#include "mixer/faders/fader_view.h"
#include "modules/osd.h"

namespace {

// The compositor's input operations for one fader: input A is the mix frame,
// or the output frame for the third fader after the master chain; input B is
// the fader's layer frame, and at 255 it is copied into the mix frame (and
// for the third fader into the output frame too) unless that is the same
// frame, and the mix frame is returned.
struct strategy {
    int fader;
    int p;
    bool after_chain;
};
strategy strat;
std::string strat_calls;

void copy_apart(uint32_t* dst, const uint32_t* src)
{
    if (dst != src)
        memcpy(dst, src, 4 * engine_frame_pixels());
}

uint32_t* strat_a()
{
    strat_calls += "a";
    return strat.after_chain ? out_frame : cur_frame;
}

uint32_t* strat_b()
{
    strat_calls += "b";
    uint32_t* layer = layer_frames[strat.fader];
    if (strat.p != 255)
        return layer;
    copy_apart(cur_frame, layer);
    if (strat.fader == 3)
        copy_apart(out_frame, layer);
    return cur_frame;
}

struct FaderColorkey : FaderTest {
    frame_buf mix, out;

    void SetUp() override
    {
        FaderTest::SetUp();
        resize(16, 8);
        mix = frame_of(0);
        out = frame_of(0);
        cur_frame = mix_frame = mix.data();
        out_frame = out.data();
        strat_calls.clear();
    }
    // A key event with left Ctrl held, or a mouse event with the left button.
    void key(uint8_t k, bool ctrl_left = true)
    {
        mod_env in{};
        in.kind = MOD_EVENT_KEY_DOWN;
        in.key = k;
        in.ctrl_left = ctrl_left;
        send(&in);
    }
    void click(int x, int y, bool left = true)
    {
        mod_env in{};
        in.kind = MOD_EVENT_POINTER;
        in.x = x;
        in.y = y;
        in.left = left;
        send(&in);
    }
    void send(mod_env* in)
    {
        fader_ctx ctx{};
        ctx.input = in;
        fader_colorkey_proc(FADER_CMD_INPUT, &ctx);
    }
    // Blends through the compositor-like operations for a fader at p, with
    // A and B given; the result frame afterwards.
    frame_buf run(int fader, int p, const frame_buf& pic_a, const frame_buf& pic_b, bool after_chain = false)
    {
        strat = {fader, p, after_chain};
        uint32_t* result = after_chain ? out_frame : cur_frame;
        memcpy(result, pic_a.data(), 4 * pic_a.size());
        memcpy(layer_frames[fader], pic_b.data(), 4 * pic_b.size());
        fader_input_a = strat_a;
        fader_input_b = strat_b;
        fader_view saved;
        fader_view_enter(fader, &saved);
        fader_ctx ctx{};
        ctx.position = p;
        ctx.blend_slot = fader == 3 ? 2 : 1;
        strat_calls.clear();
        fader_colorkey_proc(FADER_CMD_BLEND, &ctx);
        fader_view_leave(&saved);
        return frame_buf(result, result + pixels());
    }
    static uint32_t index_of(uint32_t p) { return (p >> 18 & 0x3F) << 12 | (p >> 10 & 0x3F) << 6 | (p >> 2 & 0x3F); }
};

TEST_F(FaderColorkey, EmptySetShowsBEverywhere)
{
    crt_srand(31);
    a = random_frame();
    b = random_frame();
    mixer_state.fader.outline = 1;
    blend("colorkey", 128);
    EXPECT_EQ(calls, "ab");
    EXPECT_EQ(frame_buf(a.begin(), a.begin() + pixels()), frame_buf(b.begin(), b.begin() + pixels()));
}

TEST_F(FaderColorkey, PickedColourShowsAWhereBAgreesInTheTopSixBits)
{
    crt_srand(32);
    a = random_frame();
    const frame_buf a0 = a;
    const uint32_t c = 0x80A05070;
    // Pixel 0: the colour; then the colour with low bits and alpha changed,
    // and colours one step away in one channel.
    const uint32_t near[] = {c, c ^ 0x03030303u, (c & 0xFCFCFC) | 0x01020300u, c + 4, c + 0x400, c + 0x40000};
    for (int i = 0; i < pixels(); i++)
        b[i] = near[i % 6];
    key('X');
    click(0, 0);
    blend("colorkey", 128);
    EXPECT_EQ(colorkey_pick_x, -1) << "the pick is consumed";
    EXPECT_EQ(colorkey_set[index_of(c)], 1);
    for (int i = 0; i < pixels(); i++)
        ASSERT_EQ(a[i], i % 6 < 3 ? a0[i] : b[i]) << i;
    int keyed = 0;
    for (int i = 0; i < COLORKEY_SET_BYTES; i++)
        keyed += colorkey_set[i] != 0;
    EXPECT_EQ(keyed, 1);
}

// The same picture at 0, 128 and 255 for each fader, the third after the
// master chain too, with input A intact where input B is copied at 255.
TEST_F(FaderColorkey, PositionsGiveTheSamePictureForEveryFader)
{
    crt_srand(33);
    frame_buf pic_a = random_frame(), pic_b = random_frame();
    for (int i = 0; i < pixels(); i += 3)
        pic_b[i] = 0x00102030;
    colorkey_set[index_of(0x00102030)] = 1;
    mixer_state.fader.outline = 1;
    mixer_state.outline_rgb[0][0] = 9;
    for (int fader = 1; fader <= 3; fader++)
        for (bool after : {false, true}) {
            if (after && fader != 3)
                continue;
            const frame_buf want = run(fader, 128, pic_a, pic_b, after);
            EXPECT_EQ(strat_calls, "ab");
            for (int p : {0, 255}) {
                EXPECT_EQ(run(fader, p, pic_a, pic_b, after), want) << "fader " << fader << " p " << p;
                EXPECT_EQ(cur_frame, mix.data());
                EXPECT_EQ(out_frame, out.data());
            }
            int shown_a = 0;
            for (int i = 0; i < pixels(); i++)
                shown_a += want[i] == pic_a[i];
            EXPECT_GT(shown_a, 0);
            // 255 left B in the layer frame, not in the mix or output frame.
            EXPECT_EQ(frame_buf(layer_frames[fader], layer_frames[fader] + pixels()),
                      frame_buf(pic_b.begin(), pic_b.begin() + pixels()));
        }
}

TEST_F(FaderColorkey, KeysAndClicks)
{
    b = frame_of(0x00FF0000);
    b[5] = 0x0000FF00;
    // No pick mode: a click stores nothing.
    click(5, 0);
    EXPECT_EQ(colorkey_pick_x, -1);
    // Without left Ctrl, X does nothing.
    key('X', false);
    EXPECT_EQ(colorkey_pick_mode, 0);
    key('X');
    EXPECT_EQ(colorkey_pick_mode, 1);
    EXPECT_EQ(osd_pointer_on, 1);
    click(5, 0, false);
    EXPECT_EQ(colorkey_pick_x, -1) << "the button must be down";
    click(3, 1);
    click(5, 0);
    EXPECT_EQ(colorkey_pick_x, 5) << "the last click wins";
    // Ctrl+Z ends pick mode but keeps the pending pick.
    key('Z');
    EXPECT_EQ(colorkey_pick_mode, 0);
    EXPECT_EQ(osd_pointer_on, 0);
    click(1, 1);
    EXPECT_EQ(colorkey_pick_x, 5);
    blend("colorkey", 200);
    EXPECT_EQ(colorkey_set[index_of(0x0000FF00)], 1);
    EXPECT_EQ(colorkey_set[index_of(0x00FF0000)], 0);
    // Ctrl+C, then a click in pick mode: the set is emptied at once, the new
    // colour keyed at the next blend.
    key('X');
    key('C');
    EXPECT_EQ(colorkey_set[index_of(0x0000FF00)], 0);
    EXPECT_EQ(colorkey_pick_mode, 1) << "C leaves pick mode alone";
    click(0, 0);
    blend("colorkey", 0);
    EXPECT_EQ(colorkey_set[index_of(0x00FF0000)], 1);
    EXPECT_EQ(colorkey_set[index_of(0x0000FF00)], 0);
    // Deselecting ends pick mode; the set stays.
    fader_ctx ctx{};
    fader_colorkey_proc(FADER_CMD_DESELECT, &ctx);
    EXPECT_EQ(colorkey_pick_mode, 0);
    EXPECT_EQ(osd_pointer_on, 0);
    EXPECT_EQ(colorkey_set[index_of(0x00FF0000)], 1);
    strcpy(ctx.param, "x");
    fader_colorkey_proc(FADER_CMD_SELECT, &ctx);
    EXPECT_STREQ(ctx.param, "");
}

// The outline lies on keyed pixels that touch an unkeyed one, inside the
// interior range only.
TEST_F(FaderColorkey, OutlineOnTheKeyedSideInsideTheInteriorRange)
{
    const uint32_t keyed = 0x00202020;
    mixer_state.fader.outline = 1;
    mixer_state.outline_rgb[0][0] = 0xAB;
    mixer_state.outline_rgb[0][1] = 0xCD;
    mixer_state.outline_rgb[0][2] = 0xEF;
    colorkey_set[index_of(keyed)] = 1;
    crt_srand(34);
    for (int round = 0; round < 3; round++) {
        a = random_frame();
        const frame_buf a0 = a;
        for (int i = 0; i < pixels(); i++)
            b[i] = round == 2 ? (i % 5 == 0 ? 0x00FFFFFFu : keyed) : crt_rand() % 3 ? keyed : 0x00FFFFFFu;
        blend("colorkey", 128);
        const int w = frame_width;
        auto open = [&](int i) { return b[i] != keyed; };
        for (int i = 0; i < pixels(); i++) {
            const bool interior = i >= w + 1 && i <= (frame_height - 1) * w - 2;
            const bool edge = interior && (open(i - 1) || open(i + 1) || open(i - w) || open(i + w));
            const uint32_t want = open(i) ? b[i] : edge ? 0xABCDEFu : a0[i];
            ASSERT_EQ(a[i], want) << "round " << round << " pixel " << i;
        }
    }
    // Keyed pixels with unkeyed neighbours outside the interior range: the
    // first and last rows below and above unkeyed rows, and the range's two
    // end pixels next to unkeyed pixels across the row wrap.
    const int w = frame_width, h = frame_height;
    a = frame_of(1);
    b = frame_of(keyed);
    for (int x = 1; x < w; x++)
        b[w + x] = 0x00FFFFFF;
    for (int x = 0; x < w - 1; x++)
        b[(h - 2) * w + x] = 0x00FFFFFF;
    b[w - 1] = b[(h - 1) * w] = 0x00FFFFFF;
    blend("colorkey", 128);
    EXPECT_EQ(a[w], 1u) << "first pixel of the second row";
    EXPECT_EQ(a[(h - 1) * w - 1], 1u) << "last pixel of the second-to-last row";
    for (int x = 0; x < w - 1; x++) {
        EXPECT_EQ(a[x], 1u) << x;
        EXPECT_EQ(a[(h - 1) * w + x + 1], 1u) << x;
    }
    EXPECT_EQ(a[2 * w + 3], 0xABCDEFu) << "inside, below an unkeyed row";
}

}   // namespace
