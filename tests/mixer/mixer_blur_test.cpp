// The master blur types on 8 x 4 frames: the history rules byte for byte,
// the exchanges, the box types, the mask-weighted blur.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "gfx/img_blur.h"
#include "gfx/pix_kernels.h"
#include "gfx/pix_ops.h"
#include "mixer/mixer_blur.h"
#include "mixer_frames_fixture.h"

namespace {

using Blur = MixerFramesTest;
using Frame = std::vector<uint32_t>;

// Byte c of a pixel, counted from the lowest: 0 to 2 are the colours, 3 is the alpha.
uint8_t byte_of(uint32_t p, int c)
{
    return (uint8_t)(p >> (8 * c));
}

TEST_F(Blur, TableRowsByNameAndHotkey)
{
    // The three lists run in parallel and fix the order of the table as well as its content. The
    // row after the last type has a null proc, which loops over the table can use as their end.
    const char* names[] = {"motion", "lumasatur", "luma", "horizontal", "vertical", "gausian"};
    const char keys[] = "ZXCVBN";
    void (*procs[])(int32_t) = {mixer_blur_motion,     mixer_blur_lumasatur, mixer_blur_luma,
                                mixer_blur_horizontal, mixer_blur_vertical,  mixer_blur_gausian};
    for (int i = 0; i < MIXER_BLUR_TYPES; i++) {
        EXPECT_STREQ(mixer_blur_types[i].name, names[i]);
        EXPECT_EQ(mixer_blur_types[i].hotkey, keys[i]);
        EXPECT_EQ(mixer_blur_types[i].proc, procs[i]);
    }
    EXPECT_EQ(mixer_blur_types[MIXER_BLUR_TYPES].proc, nullptr);
}

// "motion": the history moves toward the mix by 255 - 2n (0 at 127), all
// four bytes, and then is the mix frame.
TEST_F(Blur, MotionFactorFreezesAt127)
{
    // Both frames and both pointers are set again for each amount, because a call leaves the
    // pointers exchanged and the old history overwritten.
    for (int32_t n : {1, 64, 126, 127}) {
        const Frame m = noise(1), h = noise(2);
        memcpy(mix.data(), m.data(), 4 * N);
        memcpy(history.data(), h.data(), 4 * N);
        cur_frame = mix.data();
        mixer_blur_frame = history.data();
        mixer_blur_motion(n);
        // The factor is 253 at 1, 127 at 64 and 3 at 126. At 127 the formula would give 1, which
        // would still let the mix in slowly, so that amount is a case of its own with 0.
        const int f = n == 127 ? 0 : 255 - 2 * n;
        Frame want = h;
        pix_blend(want.data(), m.data(), f, -1);
        EXPECT_EQ(cur_frame, history.data()) << n;
        EXPECT_EQ(mixer_blur_frame, mix.data()) << n;
        EXPECT_EQ(frame(cur_frame), want) << n;
        if (n == 127) {
            EXPECT_EQ(frame(cur_frame), h) << "the history stands still";
        }
    }
    // White over black: 255 x 3 / 256 at 126, 255 x 253 / 256 at 1.
    for (auto [n, want] : {std::pair<int32_t, uint32_t>{126, 0x02020202}, {1, 0xFCFCFCFC}}) {
        // The products are cut, not rounded: 2.99 becomes 2 and 252.01 becomes 252 (0xFC). The
        // alpha bytes follow the same rule, so one value fills the whole pixel.
        cur_frame = mix.data();
        mixer_blur_frame = history.data();
        std::fill_n(mix.data(), N, 0xFFFFFFFF);
        std::fill_n(history.data(), N, 0);
        mixer_blur_motion(n);
        EXPECT_EQ(frame(cur_frame), filled(want)) << n;
    }
}

TEST_F(Blur, LumasaturAddsTheBrightHistory)
{
    const Frame m = noise(3);
    // Over a black history the new frame comes back (the history's alpha
    // kept).
    memcpy(mix.data(), m.data(), 4 * N);
    // Black gives k = 0 and so adds nothing, whatever the amount. The alpha of 0xAB differs from
    // what the noise holds in general, which shows which frame it is taken from.
    std::fill_n(history.data(), N, 0xAB000000);
    mixer_blur_lumasatur(127);
    for (int i = 0; i < N; i++)
        ASSERT_EQ(cur_frame[i], (m[i] & 0xFFFFFF) | 0xAB000000) << i;
    // Over a white history at 127: min(255, new + old) = 255 in each colour.
    cur_frame = mix.data();
    mixer_blur_frame = history.data();
    // White gives k = 127 x 255 / 255 = 127, the full weight. Every colour then saturates whatever
    // the mix frame holds, so it needs no refill here.
    std::fill_n(history.data(), N, 0x00FFFFFF);
    mixer_blur_lumasatur(127);
    EXPECT_EQ(frame(cur_frame), filled(0x00FFFFFF));
    // Any history: k = amount x (sum / 3) / 255 of the history pixel.
    const Frame h = noise(4);
    for (int32_t n : {1, 50, 127}) {
        cur_frame = mix.data();
        mixer_blur_frame = history.data();
        memcpy(mix.data(), m.data(), 4 * N);
        memcpy(history.data(), h.data(), 4 * N);
        mixer_blur_lumasatur(n);
        for (int i = 0; i < N; i++) {
            // k picks a row of 256 entries in coltab. For example, amount 50 and a history pixel
            // with sum 300 give 50 x 100 / 255 = 19. The bright parts of the history therefore
            // last longer than the dark ones.
            const int k = n * (pix_rgb_sum(h[i]) / 3) / 255;
            for (int c = 0; c < 3; c++) {
                // Kept as an int, since the sum can pass 255 and is limited below; a byte would
                // wrap.
                const int v = byte_of(m[i], c) + coltab[k * 256 + byte_of(h[i], c)];
                ASSERT_EQ(byte_of(cur_frame[i], c), v > 255 ? 255 : v) << n << " " << i;
            }
            // The alpha comes from the history, not from the mix.
            ASSERT_EQ(byte_of(cur_frame[i], 3), byte_of(h[i], 3));
        }
    }
}

TEST_F(Blur, LumaKeepsTheBrightHistory)
{
    const Frame m = noise(5), h = noise(6);
    for (int32_t n : {1, 90, 127}) {
        cur_frame = mix.data();
        mixer_blur_frame = history.data();
        memcpy(mix.data(), m.data(), 4 * N);
        memcpy(history.data(), h.data(), 4 * N);
        mixer_blur_luma(n);
        // The exchange hands the mix frame over as the next history.
        EXPECT_EQ(mixer_blur_frame, mix.data());
        for (int i = 0; i < N; i++) {
            // The weight is split: the history gets row k and the new frame row 127 - k. Amount 90
            // over a history average of 200 gives 90 x 200 / 255 = 70, which leaves 57 for the new
            // frame. This is a blend, where "lumasatur" adds the full new frame.
            const int k = n * (pix_rgb_sum(h[i]) / 3) / 255;
            for (int c = 0; c < 3; c++)
                ASSERT_EQ(byte_of(cur_frame[i], c),
                          (uint8_t)(coltab[k * 256 + byte_of(h[i], c)] + coltab[(127 - k) * 256 + byte_of(m[i], c)]))
                    << n << " " << i;
            ASSERT_EQ(byte_of(cur_frame[i], 3), byte_of(h[i], 3));
        }
    }
    // A black history takes the new frame whole.
    cur_frame = mix.data();
    mixer_blur_frame = history.data();
    memcpy(mix.data(), m.data(), 4 * N);
    // With k = 0 the new frame is read through row 127, which leaves values as they are; the alpha
    // is the history's 0.
    std::fill_n(history.data(), N, 0);
    mixer_blur_luma(127);
    for (int i = 0; i < N; i++)
        ASSERT_EQ(cur_frame[i], m[i] & 0xFFFFFF);
}

TEST_F(Blur, BoxTypesBlurThroughTheScratchFrame)
{
    const Frame m = noise(7);
    struct {
        void (*proc)(int32_t);
        void (*box)(uint32_t**, uint8_t, int);
    } rows[] = {{mixer_blur_horizontal, img_box_blur_h},
                {mixer_blur_vertical, img_box_blur_v},
                {mixer_blur_gausian, img_box_blur_hv}};
    for (auto& r : rows) {
        // The same scratch content on both sides.
        std::fill(scratch.begin(), scratch.end(), 0x0F0F0F0F);
        // The reference run works on its own copies of the picture and the scratch frame, so
        // nothing it writes reaches the run under test.
        std::vector<uint32_t> a(mix.size()), b = scratch;
        memcpy(a.data(), m.data(), 4 * N);
        // The box function takes the address of the frame pointer and may move it, so the result
        // is read through want and not from a.
        uint32_t* want = a.data();
        fx_frames[0] = b.data();
        r.box(&want, 3, 0);
        const Frame expected = frame(want);
        // The blur under test finds its scratch frame through this global, so it must point back
        // at the fixture's buffer, which still has the fill that b was copied from.
        fx_frames[0] = scratch.data();
        cur_frame = mix.data();
        memcpy(mix.data(), m.data(), 4 * N);
        // A flat pattern makes any write to the history show; these types must neither blend with
        // it nor exchange it.
        std::fill_n(history.data(), N, 0x12345678);
        r.proc(3);
        EXPECT_EQ(frame(cur_frame), expected);
        EXPECT_NE(frame(cur_frame), m);
        EXPECT_EQ(frame(mixer_blur_frame), filled(0x12345678)) << "the history is not touched";
    }
}

TEST_F(Blur, MaskWeighsTheHistory)
{
    const Frame m = noise(8), h = noise(9);
    // Starts each run from the same pictures and pointers, since a blur that runs exchanges the
    // two frames. An unchanged cur_frame afterwards therefore means that nothing ran.
    auto run = [&](int32_t n) {
        cur_frame = mix.data();
        mixer_blur_frame = history.data();
        memcpy(mix.data(), m.data(), 4 * N);
        memcpy(history.data(), h.data(), 4 * N);
        mixer_blur_mask(n);
    };
    // Without a mask (or with one of another size) nothing runs.
    run(127);
    EXPECT_EQ(cur_frame, mix.data());
    mask_all(255);
    // One column less is enough for the mask to be refused, although its pixels are all white.
    mixer_blur_mask_picture.width = W - 1;
    run(127);
    EXPECT_EQ(cur_frame, mix.data());

    mask_all(0);
    // A black mask gives the history no weight at any amount, so the colours are the mix's while
    // the alpha still comes from the history.
    for (int32_t n : {1, 64, 127}) {
        run(n);
        for (int i = 0; i < N; i++)
            ASSERT_EQ(cur_frame[i], (m[i] & 0xFFFFFF) | (h[i] & 0xFF000000)) << "a black mask: the new frame";
    }
    mask_all(255);
    // White at full amount gives the history row 126, not 127, and the mix row 1. The rows still
    // add up to 127, and unlike "motion" at 127 the picture does not freeze.
    run(127);
    for (int i = 0; i < N; i++)
        for (int c = 0; c < 3; c++)
            ASSERT_EQ(byte_of(cur_frame[i], c),
                      (uint8_t)(coltab[126 * 256 + byte_of(h[i], c)] + coltab[1 * 256 + byte_of(m[i], c)]));
    run(1);
    for (int i = 0; i < N; i++)
        ASSERT_EQ(cur_frame[i] & 0xFFFFFF, m[i] & 0xFFFFFF) << "amount 1: row 0 everywhere";
}

TEST_F(Blur, NoHistoryAtAnotherSizeBlursNothing)
{
    // One pixel off is enough to make the history unusable for this frame size.
    mixer_buffer_pixels = N - 1;
    const Frame m = noise(10);
    memcpy(mix.data(), m.data(), 4 * N);
    // Walks the rows before "horizontal", which are the types that read the history; this relies
    // on the table's order. The pointers need no reset between calls, because a type that does not
    // run exchanges nothing.
    for (const mixer_blur_type* t = mixer_blur_types; t->proc && t->proc != mixer_blur_horizontal; t++)
        t->proc(64);
    mixer_blur_mask(64);
    EXPECT_EQ(cur_frame, mix.data());
    EXPECT_EQ(frame(cur_frame), m);
}

}  // namespace
