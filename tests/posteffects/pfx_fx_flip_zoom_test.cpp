// Flip, mirror, mirror smooth, zoom2x, zoom and shift on small frames whose
// pixels name their places, and the switch fades of the flips and mirrors.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/pix_kernels.h"
#include "pfx_fx_fixture.h"

namespace {

// Each test restarts the engine at its own size with begin, sets switches in channel 0's record,
// loads a known input with set, runs one effect and compares frame with that input. An effect may
// write over image or leave frame pointing at another buffer, so set comes before each run to
// restore both the pixels and the pointers. The record is not restored by set: switches, positions
// and the zoom step carry over from run to run, so the order of the steps within a test matters.
struct FxFlipZoom : FxTest {};

TEST_F(FxFlipZoom, FlipBothWaysTurnsThePictureOverAndKeepsAnOddMiddleColumn)
{
    begin(33, 25);
    const pframe in = coords();
    rec().flip_hor = rec().flip_ver = 1;
    set(in);
    run(pfx_fx_flip);
    // Both sizes are odd, so pixel (16, 12) is its own image: 32 - 16 = 16 and 24 - 12 = 12.
    for (int32_t y = 0; y < 25; y++)
        for (int32_t x = 0; x < 33; x++)
            ASSERT_EQ(at(frame, x, y), at(in, 32 - x, 24 - y)) << x << "," << y;
    EXPECT_EQ(at(frame, 16, 12), at(in, 16, 12));
    EXPECT_EQ(frame, image.data()) << "in place";

    // flip_hor is still 1 from the first run, so this pass turns the columns over and keeps the
    // rows.
    rec().flip_ver = 0;
    set(in);
    run(pfx_fx_flip);
    EXPECT_EQ(at(frame, 0, 3), at(in, 32, 3));
    EXPECT_EQ(at(frame, 16, 3), at(in, 16, 3));
}

TEST_F(FxFlipZoom, MirrorRepeatsTheLeftAndTopHalves)
{
    begin(640, 6);
    const pframe in = coords();
    rec().mirror_hor = 1;
    set(in);
    run(pfx_fx_mirror);
    // Column 319 stays and column 320 repeats it, 639 - 320 = 319; column 639 shows column 0.
    for (int32_t y = 0; y < 6; y++)
        for (int32_t x = 0; x < 640; x++)
            ASSERT_EQ(at(frame, x, y), at(in, x < 320 ? x : 639 - x, y)) << x << "," << y;

    begin(8, 7);
    const pframe small = coords();
    // With the horizontal mirror left on, column 5 of 8 would show column 2 and the check below
    // would fail.
    rec().mirror_hor = 0;
    rec().mirror_ver = 1;
    set(small);
    run(pfx_fx_mirror);
    // Of seven rows, 0 to 3 stay, the middle one included; row 4 shows row 2 and row 6 shows row
    // 0.
    for (int32_t y = 0; y < 7; y++)
        EXPECT_EQ(at(frame, 5, y), at(small, 5, y < 4 ? y : 6 - y)) << y;
}

// The fades of the six switches: mode 1 at level 0 shows the effect, mode 2
// at level 0 the unprocessed picture up to the blend's truncation.
TEST_F(FxFlipZoom, SwitchFadesOfFlipsAndMirrors)
{
    // Large enough for mirror smooth, which leaves frames below 256 by 368 alone.
    begin(320, 400);
    const pframe in = random();
    struct fade_case {
        void (*fx)(module_ctx*);
        uint8_t pfx_record::*sw;
        int32_t place;
    } cases[] = {
        {pfx_fx_flip, &pfx_record::flip_hor, PFX_XF_FLIP_HOR},
        {pfx_fx_flip, &pfx_record::flip_ver, PFX_XF_FLIP_VER},
        {pfx_fx_mirror, &pfx_record::mirror_hor, PFX_XF_MIRROR_HOR},
        {pfx_fx_mirror, &pfx_record::mirror_ver, PFX_XF_MIRROR_VER},
        {pfx_fx_mirror_smooth, &pfx_record::mirror_hor_cross, PFX_XF_MIRROR_HOR_CROSS},
        {pfx_fx_mirror_smooth, &pfx_record::mirror_ver_cross, PFX_XF_MIRROR_VER_CROSS},
    };
    for (const fade_case& fc : cases) {
        // Fresh defaults turn off the switch and the fade of the case before, so one switch acts
        // at a time.
        records[0] = defaults(0);
        rec().*fc.sw = 1;
        set(in);
        run(fc.fx);
        const pframe done = shown();
        // If the effect changed nothing, done would equal the input and the fade checks below
        // would prove little.
        ASSERT_NE(done, pframe(in.begin(), in.begin() + pixels())) << fc.place;

        rec().xfade_level = 0;
        rec().xfade_mode[fc.place] = PFX_XFADE_OUT;
        set(in);
        run(fc.fx);
        EXPECT_EQ(shown(), done) << fc.place;

        rec().xfade_mode[fc.place] = PFX_XFADE_IN;
        set(in);
        run(fc.fx);
        size_t wrong = 0;
        // The blend at weight 255 need not give back the input byte exactly, so the expected value
        // comes from the same blend function. Mismatches are counted to give one result per case
        // instead of 512000 separate checks.
        for (size_t i = 0; i < pixels(); i++)
            for (int32_t k = 0; k < 4; k++)
                wrong += byte(frame[i], k) != pix_blend_byte(byte(done[i], k), byte(in[i], k), 255);
        EXPECT_EQ(wrong, 0u) << fc.place;
    }
}

TEST_F(FxFlipZoom, MirrorSmoothFadesIntoTheMirrorImage)
{
    begin(640, 480);
    const pframe in = random();
    rec().mirror_hor_cross = 1;
    set(in);
    run(pfx_fx_mirror_smooth);
    for (int32_t y = 0; y < 480; y += 7) {
        for (int32_t x = 0; x <= 192; x++)
            ASSERT_EQ(at(frame, x, y), at(in, x, y)) << "the left part and the band's first column stay";
        for (int32_t m = 0; m < 192; m++)
            ASSERT_EQ(at(frame, 639 - m, y), at(in, m, y)) << "the right part mirrors the left";
    }

    rec().mirror_hor_cross = 0;
    rec().mirror_ver_cross = 1;
    set(in);
    run(pfx_fx_mirror_smooth);
    for (int32_t y = 0; y <= 112; y++)
        ASSERT_EQ(0, memcmp(frame + y * 640, in.data() + y * 640, 640 * 4)) << "row " << y << " stays";
    // The blended rows are symmetric too: the pairs run from 0 and 479 to 239 and 240, so they
    // cover the whole frame.
    for (int32_t y = 0; y < 240; y++)
        ASSERT_EQ(0, memcmp(frame + y * 640, frame + (479 - y) * 640, 640 * 4)) << "rows " << y << ", " << 479 - y;
    // Row 200 lies between the untouched rows, up to 112, and the centre at 240, so it must show
    // the blend.
    EXPECT_NE(at(frame, 5, 200), at(in, 5, 200));
}

TEST_F(FxFlipZoom, MirrorSmoothSkipsFramesBelow256By368)
{
    // Each size falls short in one direction only, 254 in width and 366 in height, so either limit
    // alone must stop both mirrors.
    for (auto [w, h] : {std::pair{254, 400}, std::pair{320, 366}}) {
        begin(w, h);
        const pframe in = random();
        rec().mirror_hor_cross = rec().mirror_ver_cross = 1;
        set(in);
        run(pfx_fx_mirror_smooth);
        EXPECT_EQ(image, in) << w << " x " << h;
    }
    // The narrowest frames the band fits.
    begin(256, 368);
    const pframe in = random();
    rec().mirror_hor_cross = rec().mirror_ver_cross = 1;
    set(in);
    run(pfx_fx_mirror_smooth);
    EXPECT_EQ(at(frame, 0, 367), at(in, 0, 0)) << "runs at the smallest size";
    EXPECT_NE(shown(), pframe(in.begin(), in.begin() + pixels()));
}

TEST_F(FxFlipZoom, Zoom2xStepsInDoublesAndStepsBack)
{
    begin(32, 24);
    const pframe in = coords();
    pfx_record& r = rec();
    r.zoom2x_mouse = 1;
    env.x = 12;
    env.y = 10;
    r.zoom2x = r.zoom2x_dir = 1;
    // The window's corner moves towards (6, 5), half the mouse position, in eighths rounded down:
    // step 4 gives (3, 2), step 7 gives (5, 4).
    auto corner = [&](int32_t s) { return (uint32_t)(s * 6 / 8) | (uint32_t)(s * 5 / 8) << 16; };
    for (int32_t s = 1; s <= 7; s++) {
        set(in);
        run(pfx_fx_zoom2x);
        ASSERT_EQ(r.zoom2x_phase, s);
        EXPECT_EQ(at(frame, 0, 0), corner(s)) << "step " << s;
        // At step 1 the corner is still (0, 0), as in an untouched frame, so the changed pointer
        // is what shows that the effect ran.
        EXPECT_NE(frame, image.data()) << "exchanged";
    }
    EXPECT_EQ(r.zoom2x_pos_x, 12);
    EXPECT_EQ(r.zoom2x_pos_y, 10);
    // The second round checks that the phase stops at 8. The point under the mouse keeps its
    // place: pixel (12, 10) shows 6 + 12 / 2 = 12 and 5 + 10 / 2 = 10.
    for (int32_t n = 0; n < 2; n++) {
        set(in);
        run(pfx_fx_zoom2x);
        ASSERT_EQ(r.zoom2x_phase, 8);
        for (int32_t y = 0; y < 24; y++)
            for (int32_t x = 0; x < 32; x++)
                ASSERT_EQ(at(frame, x, y), at(in, 6 + x / 2, 5 + y / 2)) << x << "," << y;
    }
    r.zoom2x = r.zoom2x_dir = 0;
    for (int32_t s = 7; s >= 1; s--) {
        set(in);
        run(pfx_fx_zoom2x);
        ASSERT_EQ(r.zoom2x_phase, s);
        EXPECT_EQ(at(frame, 0, 0), corner(s)) << "back at step " << s;
        // The switch is already off, but the effect must count as active until the phase is back
        // at 0, or the way back would be cut short.
        EXPECT_TRUE(active("zoom2x"));
    }
    set(in);
    run(pfx_fx_zoom2x);
    EXPECT_EQ(r.zoom2x_phase, 0);
    EXPECT_EQ(image, in);
    EXPECT_FALSE(active("zoom2x"));
}

TEST_F(FxFlipZoom, Zoom2xWithAnOddHeightFillsTheLastRow)
{
    begin(32, 25);
    const pframe in = coords();
    rec().zoom2x_mouse = 0;
    rec().zoom2x_pos_x = 32;
    rec().zoom2x_pos_y = 25;
    rec().zoom2x = rec().zoom2x_dir = 1;
    // Starting at 7, a single run reaches the full zoom, phase 8.
    rec().zoom2x_phase = 7;
    set(in);
    run(pfx_fx_zoom2x);
    EXPECT_EQ(at(frame, 0, 0), at(in, 16, 12));
    // Twelve source rows from row 12 on, doubled, fill rows 0 to 23. Row 24 has no source row of
    // its own and repeats row 23, where 12 + 24 / 2 would give 24.
    EXPECT_EQ(at(frame, 31, 24), at(in, 31, 23));
}

TEST_F(FxFlipZoom, ZoomStretchesTheCentredWindow)
{
    begin(32, 24);
    const pframe in = coords();
    pfx_record& r = rec();
    r.zoom_size = 8;
    set(in);
    run(pfx_fx_zoom);
    EXPECT_EQ(r.zoom_built_size, 8);
    // Size 8 takes 8 columns off each side and, in proportion, 6 rows off top and bottom, leaving
    // columns 8 to 23 and rows 6 to 17.
    EXPECT_EQ(at(frame, 0, 0), at(in, 8, 6));
    EXPECT_EQ(at(frame, 31, 23), at(in, 23, 17));
    EXPECT_NE(frame, image.data());

    // Beyond half the width without a link: every pixel the centre.
    r.zoom_size = 640;
    set(in);
    run(pfx_fx_zoom);
    // The size is held to 32 / 2 = 16, which leaves a window of no width around (16, 12).
    EXPECT_EQ(r.zoom_built_size, 16);
    for (size_t i = 0; i < pixels(); i++)
        ASSERT_EQ(frame[i], at(in, 16, 12)) << i;

    // The smooth resize takes over and marks the table for a rebuild.
    r.zoom_aa = 1;
    r.zoom_size = 4;
    set(in);
    // Read before the run, because an exchange may put another buffer into fx_frames[0].
    uint32_t* scratch = fx_frames[0];
    run(pfx_fx_zoom);
    EXPECT_EQ(frame, scratch);
    EXPECT_EQ(r.zoom_built_size, -1);
}

TEST_F(FxFlipZoom, ShiftWrapsThePositionAndMovesRightAndUp)
{
    begin(32, 24);
    const pframe in = coords();
    pfx_record& r = rec();
    r.pos_gen = 0;
    r.pos_x = -1;
    r.pos_y = 0;
    set(in);
    run(pfx_fx_shift);
    // -1 wraps to 31, and 31 columns to the right on a width of 32 is one to the left, hence x + 1
    // below.
    EXPECT_EQ(r.pos_x, 31);
    for (int32_t y = 0; y < 24; y++)
        for (int32_t x = 0; x < 32; x++)
            ASSERT_EQ(at(frame, x, y), at(in, (x + 1) % 32, y));

    r.pos_x = 3;
    // Three whole heights and 5 rows: 77 wraps to 5.
    r.pos_y = 24 * 3 + 5;
    set(in);
    run(pfx_fx_shift);
    EXPECT_EQ(r.pos_y, 5);
    EXPECT_EQ(at(frame, 3, 0), at(in, 0, 5));

    // The generator pair moves the point; back at 0, 0 nothing changes.
    r.pos_gen = 12;
    // The outputs add to the stored point: 3 - 3 = 0 and 5 - 5 = 0.
    r.gens[0].out_a = -3;
    r.gens[1].out_a = -5;
    set(in);
    run(pfx_fx_shift);
    EXPECT_EQ(image, in);
    EXPECT_EQ(frame, image.data());
    r.gens[1].out_a = 1;
    set(in);
    run(pfx_fx_shift);
    // Row 6 is 5 + 1, so the stored point is still (3, 5): the generators' offsets do not build up
    // from run to run.
    EXPECT_EQ(at(frame, 0, 0), at(in, 0, 6));
}

}  // namespace
