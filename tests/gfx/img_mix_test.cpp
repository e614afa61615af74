/*
 * Checks the wrap-around shift, the rotozoom and the two-frame mix against pixels worked out by
 * plainer code. Frame tests set the size through a RenderSize, fill the target with a known value,
 * draw, and compare; several also look at the first pixel behind the frame to catch an overrun.
 * The rotozoom tests read from a TestPicture and compare whole or banded draws with a formula or
 * with the scalar walk in rotozoom_rows. The mix tests run on copies of two random frames and
 * rebuild the expected result from single pixel operations, through by_type or directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frames.h"
#include "gfx/img_mix.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_luma.h"

namespace {

// Seeding before each test keeps the numbers drawn in one test independent of what earlier tests
// drew.
struct Wrap : ::testing::Test {
    void SetUp() override { crt_srand(5); }
};

TEST_F(Wrap, ShiftMovesRightAndUpAroundTheEdges)
{
    const int w = 30, h = 20;
    // The size has to be set before the frames are made: random_frame and frame_of take no
    // dimensions.
    RenderSize size(w, h);
    frame_buf src = random_frame();
    // The pairs go up to the edges: {29, 19} is one short of the frame on both axes, and {30, 0}
    // is a full width, which must give the source back unchanged.
    const int shifts[][2] = {{1, 0}, {0, 1}, {7, 13}, {29, 19}, {30, 0}};
    for (auto& s : shifts) {
        frame_buf dst = frame_of(0);
        img_shift_wrap(dst.data(), src.data(), s[0], s[1]);
        // A target pixel is looked up backwards: shift {7, 13} fills (0, 0) from column (0 - 7 +
        // 30) % 30 = 23 and row 13. Adding w before the remainder keeps the operand from going
        // negative, which is enough because no listed shift exceeds w.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                ASSERT_EQ(dst[y * w + x], src[(y + s[1]) % h * w + (x - s[0] + w) % w])
                    << s[0] << "," << s[1] << " at " << x << "," << y;
        // The first pixel behind the frame must still hold the fill.
        EXPECT_EQ(dst[w * h], 0u);
    }
    // The listed cases, spelled out.
    frame_buf d = frame_of(0);
    // One step right: column 0 takes the last pixel of its own row, not one of the row before.
    img_shift_wrap(d.data(), src.data(), 1, 0);
    EXPECT_EQ(d[0], src[w - 1]);
    EXPECT_EQ(d[5], src[4]);
    // One step up: row 0 now holds source row 1, and the bottom row holds source row 0. The same
    // target is reused, so the shift has to overwrite whatever the first call left.
    img_shift_wrap(d.data(), src.data(), 0, 1);
    EXPECT_EQ(0, memcmp(&d[0], &src[w], 4 * w));
    EXPECT_EQ(0, memcmp(&d[(h - 1) * w], &src[0], 4 * w));
}

TEST_F(Wrap, ShiftOffsetsOutsideTheFrameWrap)
{
    RenderSize size(30, 20);
    frame_buf src = random_frame(), a = frame_of(0), b = frame_of(0);
    // Negative offsets wrap towards the positive side: -1 is 29 modulo 30, and -21 is 19 modulo
    // 20. A bare C++ remainder would give -1 for both.
    img_shift_wrap(a.data(), src.data(), -1, -21);
    img_shift_wrap(b.data(), src.data(), 29, 19);
    EXPECT_EQ(a, b);
    // Large offsets reduce the same way, here to 13 and 17.
    img_shift_wrap(a.data(), src.data(), 1000003, 77);
    img_shift_wrap(b.data(), src.data(), 1000003 % 30, 77 % 20);
    EXPECT_EQ(a, b);
}

// A picture of distinct pixels (alpha 0xAB, so none equals the fill 0).
struct TestPicture {
    // pic.pixels points into px, so the vector must not be resized while pic is in use, and a
    // copied TestPicture would still point at the pixels of the first one.
    std::vector<uint32_t> px;
    picture pic{};
    TestPicture(int w, int h) : px((size_t)w * h)
    {
        // The index fills the low 24 bits, so pixels stay distinct and the alpha stays 0xAB as
        // long as the picture has at most 2^24 of them.
        for (size_t i = 0; i < px.size(); i++)
            px[i] = 0xAB000000u | (uint32_t)i;
        pic.kind = PIC_32BIT;
        pic.width = w;
        pic.height = h;
        pic.pixels = px.data();
    }
    // Reads with wrap-around on both axes. The remainder keeps the sign of its left operand, so
    // the size is added and the remainder taken again: column -4 of 13 becomes 9, and column -14
    // becomes 12.
    uint32_t at(int64_t col, int64_t row) const
    {
        col = (col % pic.width + pic.width) % pic.width;
        row = (row % pic.height + pic.height) % pic.height;
        return px[(size_t)row * pic.width + col];
    }
};

TEST_F(Wrap, RotozoomAtAngleZeroMirrorsAcrossTheDiagonal)
{
    // At angle 0 a step along x moves down the picture's rows and a step along y moves across its
    // columns, hence the mirrored look. Frame and picture have unequal sides, so swapped axes
    // cannot go unnoticed.
    const int w = 40, h = 30;
    RenderSize size(w, h);
    TestPicture t(13, 7);
    for (float zoom : {1.0f, 2.0f}) {
        // Whole zooms make the steps whole texels, so integers give the exact expectation. At zoom
        // 2, pixel (0, 0) reads column 6 - 10 = -4, which wraps to 9, and row 3 - 18 = -15, which
        // wraps to 6.
        int z = (int)zoom;
        frame_buf d = frame_of(0);
        img_rotozoom_wrap(d.data(), &t.pic, 5, 9, 0.0f, zoom);
        // u = pw/2 - z cx + z y (column), v = ph/2 - z cy + z x (row).
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                ASSERT_EQ(d[y * w + x], t.at(13 / 2 - z * 5 + z * y, 7 / 2 - z * 9 + z * x))
                    << "zoom " << zoom << " at " << x << "," << y;
    }
    // With cx = cy the centre lands on (cx, cy).
    frame_buf d = frame_of(0);
    // In general the picture's middle lands at x = cy, y = cx, because of the mirrored axes:
    // centre (5, 9) above puts it at (9, 5). Equal values make the two agree.
    img_rotozoom_wrap(d.data(), &t.pic, 8, 8, 0.0f, 1.0f);
    EXPECT_EQ(d[8 * w + 8], t.at(6, 3));
}

TEST_F(Wrap, RotozoomStepsOfManyPictureSizesStayInside)
{
    RenderSize size(33, 17);
    // The tiny picture makes one step cross it hundreds of times, so taking the size off once
    // after a step would not bring the position back. Since 1000 % 3 is 1 and 1000 % 2 is 0, the
    // picture row stays 1 and the column is y % 3.
    TestPicture t(3, 2);
    frame_buf d = frame_of(0);
    img_rotozoom_wrap(d.data(), &t.pic, 1, 1, 0.0f, 1000.0f);
    // Steps of 1000 pixels: u = 1 - 1000 + 1000 y, v = 1 - 1000 + 1000 x.
    for (int y = 0; y < 17; y++)
        for (int x = 0; x < 33; x++)
            ASSERT_EQ(d[y * 33 + x], t.at(1 - 1000 + 1000 * y, 1 - 1000 + 1000 * x)) << x << "," << y;

    // Any angle and zoom, even absurd ones, fills every pixel from the picture.
    for (float angle : {0.3f, -2.0f, 1e9f, NAN, INFINITY})
        for (float zoom : {0.01f, 0.7f, 3.5f, -1.0f, 1e12f, NAN}) {
            // Only the alpha is checked: the fill has 0 there and the picture 0xAB, so it tells
            // whether a pixel came from the picture without fixing which one. NaN, infinity and a
            // centre far outside the frame must still lead to valid positions.
            frame_buf e = frame_of(0);
            img_rotozoom_wrap(e.data(), &t.pic, -700, 123456, angle, zoom);
            for (int i = 0; i < 33 * 17; i++)
                ASSERT_EQ(e[i] >> 24, 0xABu) << angle << " " << zoom << " " << i;
        }
}

// The frame walked row by row from the start position, one step a pixel
// and one a row, each brought back into the picture: what the rotozoom
// gives in whatever order it visits the pixels.
std::vector<uint32_t> rotozoom_rows(const TestPicture& t, int w, int h, int cx, int cy, float angle, float zoom)
{
    // Converting an out-of-range double to an integer is undefined, so such values become 0, which
    // means no movement. NaN fails both comparisons and ends up as 0 too.
    auto cut = [](double x) { return x > -2147483648.0 && x < 2147483648.0 ? (int32_t)x : 0; };
    auto wrap = [](int64_t v, int64_t n) { return (v % n + n) % n; };
    const int pw = t.pic.width, ph = t.pic.height;
    // Positions are 16.16 fixed point, so the wrap length is the size times 65536: a width of 37
    // gives 2424832. In 64 bits this also holds for widths of 32768 and more, which would overflow
    // an int32_t.
    const int64_t w16 = (int64_t)pw << 16, h16 = (int64_t)ph << 16;
    // Steps along a row use float arithmetic, and the steps from row to row below use double with
    // a quarter turn added. The result is truncated and compared bit for bit, so the precision and
    // the order of the multiplications are part of the expectation.
    const int32_t ux = cut((sinf(angle) * 65536.0f) * zoom), vx = cut((cosf(angle) * 65536.0f) * zoom);
    const int32_t uy = cut((sin((double)angle + 1.5707963265) * 65536.0) * zoom);
    const int32_t vy = cut((cos((double)angle + 1.5707963265) * 65536.0) * zoom);
    // Starts at the picture's middle and goes back by the centre's steps. The unsigned arithmetic
    // wraps modulo 2^32, where signed overflow would be undefined. For the 37 wide picture with cx
    // 47, angle 0 and zoom 1 this is 18 - 47 = -29 columns.
    const int32_t us = (int32_t)((uint32_t)(pw / 2) * 65536u - (uint32_t)cx * (uint32_t)ux - (uint32_t)cx * (uint32_t)uy);
    const int32_t vs = (int32_t)((uint32_t)(ph / 2) * 65536u - (uint32_t)cy * (uint32_t)vx - (uint32_t)cy * (uint32_t)vy);
    std::vector<uint32_t> out((size_t)w * h);
    // From here on both positions lie in the range from 0 up to the wrap length, so the shifted
    // values index px directly. The -29 columns above become 8. The reduction comes after the cut
    // to 32 bits; the other order gives different texels when the start overflows and the size is
    // no power of two.
    int64_t ru = wrap(us, w16), rv = wrap(vs, h16);
    for (int y = 0; y < h; y++) {
        int64_t u = ru, v = rv;
        for (int x = 0; x < w; x++) {
            out[(size_t)y * w + x] = t.px[(size_t)(v >> 16) * pw + (size_t)(u >> 16)];
            // A negative step stays negative after the remainder, and wrap then adds the size, so
            // mirrored and backward walks need no case of their own.
            u = wrap(u + ux % w16, w16);
            v = wrap(v + vx % h16, h16);
        }
        // Row starts advance on their own copy, so the steps taken along x never feed into the
        // next row.
        ru = wrap(ru + uy % w16, w16);
        rv = wrap(rv + vy % h16, h16);
    }
    return out;
}

TEST_F(Wrap, RotozoomTurnedMatchesTheRowByRowWalk)
{
    // Frames of several tiles with cut tiles at the right and bottom.
    const int w = 101, h = 75;
    RenderSize size(w, h);
    TestPicture t(37, 23);
    for (float angle : {0.0f, 0.4f, 1.5707964f, 2.5f, -0.8f})
        for (float zoom : {0.3f, 1.0f, 1.7f, 40.0f}) {
            frame_buf d = frame_of(0);
            img_rotozoom_wrap(d.data(), &t.pic, 47, 31, angle, zoom);
            // The reference walks strictly row by row, so a mismatch at a tile border points to a
            // tile's start position rather than to the step.
            const std::vector<uint32_t> want = rotozoom_rows(t, w, h, 47, 31, angle, zoom);
            for (int i = 0; i < w * h; i++)
                ASSERT_EQ(d[i], want[i]) << angle << " " << zoom << " at " << i % w << "," << i / w;
            EXPECT_EQ(d[w * h], 0u);
        }
}

// Pictures from one pixel to more than a megabyte (read through the gather,
// texel by texel, and fetched ahead of the walk) and frames of every width
// up to past two registers: turns near the axes (steps of one texel down the
// picture's rows or along them), shallow and steep ones, zooms that shrink,
// enlarge and mirror, picture sizes of powers of two and not.
TEST_F(Wrap, RotozoomOverSizesAnglesAndZoomsMatchesTheRowByRowWalk)
{
    // The 1x1 picture must give a solid frame, since each position wraps to its one texel. The
    // 1100x260 picture takes 1144000 bytes, just above a megabyte.
    struct {
        int w, h, pw, ph, cx, cy;
    } sizes[] = {{1, 1, 5, 3, 0, 0},        {7, 5, 64, 64, 3, -2},    {15, 9, 300, 200, 7, 4},
                 {16, 3, 1, 1, 0, 0},       {17, 11, 256, 128, -9, 1}, {33, 40, 129, 257, 100, -50},
                 {64, 48, 500, 37, 32, 24}, {97, 31, 2, 300, 5, 9},    {40, 30, 640, 480, 11, -3},
                 {23, 6, 1100, 260, -400, 77}, {29, 13, 400, 400, -5, 8}};
    const float angles[] = {0.0f, 1e-4f, 0.05f, 0.7f, 1.5707964f, 2.0f, 3.1415927f, -1.3f, 4.9f};
    const float zooms[] = {0.01f, 0.37f, 1.0f, 1.3f, 2.9f, -0.8f, 11.0f};
    for (auto& z : sizes) {
        RenderSize size(z.w, z.h);
        TestPicture t(z.pw, z.ph);
        for (float angle : angles)
            for (float zoom : zooms) {
                frame_buf d = frame_of(0);
                img_rotozoom_wrap(d.data(), &t.pic, z.cx, z.cy, angle, zoom);
                const std::vector<uint32_t> want = rotozoom_rows(t, z.w, z.h, z.cx, z.cy, angle, zoom);
                // Compares exactly w * h pixels, the length of the reference; what lies behind
                // them in the frame is checked separately.
                ASSERT_EQ(0, memcmp(d.data(), want.data(), 4 * want.size()))
                    << z.w << "x" << z.h << " picture " << z.pw << "x" << z.ph << " angle " << angle << " zoom "
                    << zoom;
                ASSERT_EQ(d[(size_t)z.w * z.h], 0u) << "the spare row stays";
            }
    }
}

// Frames of several tiles of the eight-lane walk (128 x 32) and cut ones at
// the right and bottom, over pictures read each way (through the gather,
// texel by texel, fetched ahead), drawn whole and in bands that start
// inside a tile: every way gives the bytes of the row by row walk.
TEST_F(Wrap, RotozoomInTilesMatchesTheRowByRowWalk)
{
    // Sizes are set against the 128 x 32 tile: 129x65 leaves one column and one row over, 136x33
    // leaves eight columns and one row, and 384x64 divides evenly into three by two tiles.
    struct {
        int w, h, pw, ph;
    } sizes[] = {{300, 70, 37, 23}, {257, 97, 400, 400}, {136, 33, 700, 500}, {129, 65, 1, 1}, {384, 64, 128, 2048}};
    const struct {
        float angle, zoom;
        int cx, cy;
    } walks[] = {{0.0f, 1.0f, 0, 0},    {0.7f, 1.3f, 40, -13}, {1.5707964f, 0.6f, 1000, 7},
                 {2.9f, 3.1f, -5, 500}, {-0.2f, 0.01f, 9, 9},  {4.0f, -1.7f, 77, 33}};
    for (auto& z : sizes) {
        RenderSize size(z.w, z.h);
        TestPicture t(z.pw, z.ph);
        for (auto& k : walks) {
            const std::vector<uint32_t> want = rotozoom_rows(t, z.w, z.h, k.cx, k.cy, k.angle, k.zoom);
            frame_buf d = frame_of(0);
            img_rotozoom_wrap(d.data(), &t.pic, k.cx, k.cy, k.angle, k.zoom);
            ASSERT_EQ(0, memcmp(d.data(), want.data(), 4 * want.size()))
                << z.w << "x" << z.h << " picture " << z.pw << "x" << z.ph << " angle " << k.angle;
            ASSERT_EQ(d[(size_t)z.w * z.h], 0u);
            img_rotozoom_walk walk;
            // The walk is set up once and then serves the four band heights, so drawing rows must
            // not leave it in a state that changes a later band.
            ASSERT_TRUE(img_rotozoom_begin(&walk, &t.pic, k.cx, k.cy, k.angle, k.zoom));
            // No height here divides into 32-row tiles: with 33 the second band starts one row
            // inside a tile, with 31 one row before a tile's end. The last band may reach past the
            // frame, as 66 to 99 does for 70 rows, and has to be cut there.
            for (int band : {5, 31, 33, 40}) {
                frame_buf e = frame_of(0);
                for (int y0 = 0; y0 < z.h; y0 += band)
                    img_rotozoom_rows(&walk, e.data(), y0, y0 + band);
                ASSERT_EQ(e, d) << z.w << "x" << z.h << " angle " << k.angle << " band " << band;
            }
        }
    }
}

TEST_F(Wrap, RotozoomRowsInBandsDrawTheWholeWrap)
{
    const int w = 45, h = 29;
    RenderSize size(w, h);
    TestPicture t(61, 19);
    struct {
        float angle, zoom;
        int cx, cy;
    } walks[] = {{0.0f, 1.0f, 0, 0}, {0.9f, 1.7f, -40, 13}, {2.6f, 0.21f, 1000, -999}, {-1.1f, 6.5f, 7, 7}};
    for (auto& k : walks) {
        frame_buf whole = frame_of(0);
        img_rotozoom_wrap(whole.data(), &t.pic, k.cx, k.cy, k.angle, k.zoom);
        img_rotozoom_walk walk;
        ASSERT_TRUE(img_rotozoom_begin(&walk, &t.pic, k.cx, k.cy, k.angle, k.zoom));
        // The walk carries the frame size that was set when it began.
        EXPECT_EQ(walk.w, w);
        EXPECT_EQ(walk.h, h);
        for (int band : {1, 2, 7, 8, 16, 29, 64}) {
            // Rounding h - 1 down to a multiple of the band finds the last start: with 8 rows it
            // is 28 / 8 * 8 = 24, then 16, 8 and 0. Going upwards shows that a band takes nothing
            // from the one above it. Band 64 covers the frame in one call.
            frame_buf d = frame_of(0);
            // Bands from the bottom up: each starts where its rows lie.
            for (int y0 = (h - 1) / band * band; y0 >= 0; y0 -= band)
                img_rotozoom_rows(&walk, d.data(), y0, y0 + band);
            ASSERT_EQ(d, whole) << "angle " << k.angle << " band " << band;
        }
        // Rows outside the frame, and empty ranges, draw nothing.
        frame_buf d = frame_of(7);
        img_rotozoom_rows(&walk, d.data(), -5, 0);
        img_rotozoom_rows(&walk, d.data(), h, h + 10);
        img_rotozoom_rows(&walk, d.data(), 10, 10);
        img_rotozoom_rows(&walk, d.data(), 12, 3);
        EXPECT_TRUE(all_pixels(d, 7));
        // Ranges that only partly overlap the frame are cut to it: the first draws rows 0 and 1,
        // the second the rest, and together they equal the whole draw. The pixel behind the frame
        // keeps its 7 although the range ends at h + 3.
        img_rotozoom_rows(&walk, d.data(), -3, 2);
        img_rotozoom_rows(&walk, d.data(), 2, h + 3);
        EXPECT_EQ(0, memcmp(d.data(), whole.data(), 4 * (size_t)w * h));
        EXPECT_EQ(d[(size_t)w * h], 7u);
    }
    img_rotozoom_walk walk;
    t.pic.kind = PIC_8BIT;
    EXPECT_FALSE(img_rotozoom_begin(&walk, &t.pic, 0, 0, 0.0f, 1.0f));
    EXPECT_FALSE(img_rotozoom_begin(&walk, nullptr, 0, 0, 0.0f, 1.0f));
    RenderSize empty(0, 0);
    // The kind is put back so that the empty frame is the only reason left for begin to refuse.
    t.pic.kind = PIC_32BIT;
    EXPECT_FALSE(img_rotozoom_begin(&walk, &t.pic, 0, 0, 0.0f, 1.0f));
}

TEST_F(Wrap, RotozoomNeedsAThirtyTwoBitPicture)
{
    RenderSize size(16, 16);
    TestPicture t(4, 4);
    // The refused calls share this frame, so a single check at the end covers them. Between calls
    // the kind is restored before the width is zeroed, so each call has one fault.
    frame_buf d = frame_of(1);
    t.pic.kind = PIC_8BIT;
    img_rotozoom_wrap(d.data(), &t.pic, 0, 0, 0.0f, 1.0f);
    t.pic.kind = PIC_32BIT;
    t.pic.width = 0;
    img_rotozoom_wrap(d.data(), &t.pic, 0, 0, 0.0f, 1.0f);
    img_rotozoom_wrap(d.data(), nullptr, 0, 0, 0.0f, 1.0f);
    EXPECT_TRUE(all_pixels(d, 1));
}

TEST(ImgTrig, SineAndCosine)
{
    // Exact equality, not a tolerance: the results must be those of the C library's float
    // functions to the last bit.
    EXPECT_EQ(img_sinf(0.0f), 0.0f);
    EXPECT_EQ(img_cosf(0.0f), 1.0f);
    EXPECT_EQ(img_sinf(1.25f), sinf(1.25f));
    EXPECT_EQ(img_cosf(-3.0f), cosf(-3.0f));
}

// The frame size is a member, so it is in place before SetUp makes the two source frames and lasts
// until the test is over.
struct Mix : ::testing::Test {
    RenderSize size{62, 21};
    frame_buf a0, b0;
    void SetUp() override
    {
        crt_srand(3);
        a0 = random_frame();
        b0 = random_frame();
    }
    // Runs img_mix_frames on copies of a0 and b0.
    void mix(frame_buf& a, frame_buf& b, int level, int type, int dir)
    {
        // Fresh copies on each call leave a0 and b0 as untouched inputs from which the tests
        // compute what they expect.
        a = a0;
        b = b0;
        uint32_t* pa = a.data();
        uint32_t* pb = b.data();
        // The level goes in as a plain int, so the tests can pass values outside 0 to 255. The
        // frames are passed by address of their pointers, and the checks below require the
        // pointers to come back unchanged, with the results in the same buffers.
        img_mix_frames(&pa, &pb, level, (uint8_t)type, (uint8_t)dir);
        EXPECT_EQ(pa, a.data());
        EXPECT_EQ(pb, b.data());
    }
};

// What each type does to dst with the other frame at level L.
void by_type(int type, uint32_t* dst, uint32_t* oth, int L)
{
    // The luma-key case fills the tables of slot 0 before it blends, since the blend reads that
    // slot. Case 9 passes the level inverted. A type without a case, such as 10, must leave dst
    // alone.
    switch (type) {
    case 0: pix_blend(dst, oth, L, -1); break;
    case 1: fader_lumakey_tables(0, 0); pix_blend_lumakey(0, dst, oth, L, -1); break;
    case 2: fader_lumashade(0, dst, oth, L); break;
    case 3: pix_mul_mix(dst, oth, L); break;
    case 4: pix_add_fold_mix(dst, oth, L, -1); break;
    case 5: pix_add_mix(dst, oth, L, -1); break;
    case 6: pix_sub_fold_mix(dst, oth, L); break;
    case 8: fader_lumacut(dst, oth, L); break;
    case 9: fader_lumacut_inv(dst, oth, 255 - L); break;
    default: break;
    }
}

TEST_F(Mix, EveryTypeInBothDirections)
{
    // Runs past the types that by_type handles, so unknown ones are shown to change nothing in
    // direction 0. The offset type needs a work frame and has tests of its own.
    for (int type = 0; type <= 12; type++) {
        if (type == PFX_MIX_OFFSET)
            continue;
        for (int level : {0, 1, 100, 127, 128, 200, 255}) {
            frame_buf a, b;
            // Direction 0 writes the result into a and only reads b.
            mix(a, b, level, type, 0);
            frame_buf ea = a0;
            by_type(type, ea.data(), b0.data(), level);
            ASSERT_EQ(a, ea) << "type " << type << " level " << level;
            ASSERT_EQ(b, b0) << "type " << type << " level " << level;

            mix(a, b, level, type, 1);
            frame_buf eb = b0;
            // Direction 1 mixes a into b with the level turned round, so 100 acts as 155;
            // lumashade alone takes the level as given.
            by_type(type, eb.data(), a0.data(), type == PFX_MIX_LUMASHADE ? level : 255 - level);
            ASSERT_EQ(b, eb) << "type " << type << " level " << level << " dir 1";
            // In direction 1 the result is also copied to a, so both frames end up the same, even
            // for a type that does nothing.
            ASSERT_EQ(0, memcmp(a.data(), eb.data(), 4 * 62 * 21)) << "type " << type << " dir 1";
        }
    }
}

TEST_F(Mix, CrossEnds)
{
    frame_buf a, b;
    mix(a, b, 0, PFX_MIX_CROSS, 0);
    EXPECT_EQ(a, a0);
    // At 255 the cross still keeps a trace of the target because it divides by 256: d = 0 and s =
    // 255 give 65025 / 256 = 254, not 255.
    mix(a, b, 255, PFX_MIX_CROSS, 0);
    for (int i = 0; i < 62 * 21; i++)
        for (int c = 0; c < 32; c += 8) {
            int d = (a0[i] >> c) & 0xFF, s = (b0[i] >> c) & 0xFF;
            ASSERT_EQ((a[i] >> c) & 0xFF, (uint32_t)((d + s * 255) / 256)) << i;
        }
    // Direction 1 turns 255 into 0, so b stays exact and a receives an exact copy of it.
    mix(a, b, 255, PFX_MIX_CROSS, 1);
    EXPECT_EQ(0, memcmp(a.data(), b0.data(), 4 * 62 * 21));
    EXPECT_EQ(0, memcmp(b.data(), b0.data(), 4 * 62 * 21));
}

TEST_F(Mix, LumacutinvReplacesDarkCounterparts)
{
    // Equal channels make the brightness a simple ramp, with each value repeating after 256
    // pixels.
    for (int i = 0; i < 62 * 21; i++)
        b0[i] = (uint32_t)(i % 256) * 0x010101u;  // sums 0, 3, 6, ...
    frame_buf a, b;
    mix(a, b, 0, PFX_MIX_LUMACUTINV, 0);
    EXPECT_EQ(a, a0);
    // Level 40 takes over counterparts of grey 0 to 39, whose sums reach 117; grey 40 with sum 120
    // stays out. At level 0 even black counterparts are not taken.
    mix(a, b, 40, PFX_MIX_LUMACUTINV, 0);
    for (int i = 0; i < 62 * 21; i++)
        ASSERT_EQ(a[i], i % 256 < 40 ? b0[i] : a0[i]) << i;
}

TEST_F(Mix, OffsetAroundTheMiddle)
{
    // Below 127 the amount equals the level and nothing is blended. From 127 on the amount is 255
    // - level, and above 128 the factor grows by two a step: level 200 gives 55 and 2 * (200 -
    // 128) = 144.
    struct {
        int level, amount, factor;
    } cases[] = {{0, 0, 0}, {126, 126, 0}, {127, 128, 0}, {128, 127, 0}, {200, 55, 144}, {255, 0, 254}};
    for (auto& c : cases)
        for (int dir : {0, 1}) {
            frame_buf a, b;
            // The offset type builds its picture in this frame, and the last check of the loop
            // reads it back from there.
            fx_frames[0] = size.scratch[0].data();
            // Direction 1 inverts the level inside the mix, so passing it inverted makes both
            // directions reach the same table row.
            mix(a, b, dir ? 255 - c.level : c.level, PFX_MIX_OFFSET, dir);
            const frame_buf& dst = dir ? b0 : a0;
            const frame_buf& oth = dir ? a0 : b0;
            frame_buf e = frame_of(0);
            pix_displace(e.data(), dst.data(), oth.data(), c.amount);
            pix_blend(e.data(), oth.data(), c.factor, -1);
            ASSERT_EQ(0, memcmp(a.data(), e.data(), 4 * 62 * 21)) << c.level << " dir " << dir;
            // Unlike the other types, offset delivers only to a: b stays as it was even in
            // direction 1, where it is the frame being displaced.
            ASSERT_EQ(b, b0) << c.level << " dir " << dir;
            ASSERT_EQ(0, memcmp(size.scratch[0].data(), e.data(), 4 * 62 * 21));
        }
}

TEST_F(Mix, OffsetIntoTheScratchFrameItself)
{
    // Frame a is channel 0's scratch frame: the result still ends in it.
    frame_buf b = b0, e = frame_of(0);
    memcpy(size.scratch[0].data(), a0.data(), 4 * a0.size());
    // The expectation is built from a0, not from the scratch frame that the call overwrites. Level
    // 100 lies below the upper half, so it is the displacement alone.
    pix_displace(e.data(), a0.data(), b0.data(), 100);
    uint32_t* pa = fx_frames[0];
    uint32_t* pb = b.data();
    img_mix_frames(&pa, &pb, 100, PFX_MIX_OFFSET, 0);
    EXPECT_EQ(0, memcmp(pa, e.data(), 4 * 62 * 21));
}

TEST_F(Mix, OutOfRangeLevelsAndMissingFrames)
{
    frame_buf a, b, c, d;
    // Levels are limited, not cut to a byte: 300 must act as 255 and -9 as 0, where a byte would
    // hold 44 and 247.
    mix(a, b, 300, PFX_MIX_ADDSATUR, 0);
    mix(c, d, 255, PFX_MIX_ADDSATUR, 0);
    EXPECT_EQ(a, c);
    mix(a, b, -9, PFX_MIX_DIF, 1);
    mix(c, d, 0, PFX_MIX_DIF, 1);
    EXPECT_EQ(a, c);
    uint32_t* pa = a0.data();
    uint32_t* none = nullptr;
    frame_buf keep = a0;
    // Both forms of a missing frame are covered, a null frame and a null pointer to it. a0 itself
    // is passed, so any write would show against keep.
    img_mix_frames(&pa, &none, 100, PFX_MIX_CROSS, 1);
    img_mix_frames(&pa, nullptr, 100, PFX_MIX_CROSS, 1);
    EXPECT_EQ(a0, keep);
}

// The shared mix step: the luma-key slot it is given, the offset type's
// upper half and its work frame, and what it returns.
TEST_F(Mix, StepSlotsOffsetHalvesAndResults)
{
    // Slot 0 gets tables for 50, unlike the 0 used elsewhere, and a copy is kept, so a step that
    // wrote to slot 0 instead of slot 3 would show.
    fader_lumakey_tables(0, 50);
    std::vector<uint32_t> slot0(fader_lumakey_weights[0], fader_lumakey_weights[0] + FADER_LUMAKEY_WORDS);
    frame_buf d = a0, e = a0, w = frame_of(0);
    // The step runs before the test fills slot 3 for its own expectation, so it cannot rely on the
    // test for those tables.
    EXPECT_EQ(img_mix_step(3, d.data(), b0.data(), w.data(), 90, PFX_MIX_LUMAKEY, 128), d.data());
    fader_lumakey_tables(3, 0);
    pix_blend_lumakey(3, e.data(), b0.data(), 90, -1);
    EXPECT_EQ(d, e);
    EXPECT_EQ(0, memcmp(slot0.data(), fader_lumakey_weights[0], sizeof(uint32_t) * FADER_LUMAKEY_WORDS));

    // Level 127: below an upper half from 128 the amount is 127, in one from
    // 127 it is 255 - 127 = 128; neither blends.
    for (int upper : {127, 128}) {
        d = a0;
        frame_buf want = frame_of(0);
        pix_displace(want.data(), a0.data(), b0.data(), upper == 128 ? 127 : 128);
        // In-place types return dst, while offset returns the work frame and leaves dst as its
        // unchanged source. A caller has to go on with the returned pointer.
        EXPECT_EQ(img_mix_step(1, d.data(), b0.data(), w.data(), 127, PFX_MIX_OFFSET, upper), w.data());
        EXPECT_EQ(0, memcmp(w.data(), want.data(), 4 * 62 * 21)) << upper;
        EXPECT_EQ(d, a0) << "the offset type builds in the work frame";
    }
    // Without a work frame offset has nowhere to build and returns null, whereas an unknown type
    // returns dst. The final comparison shows that neither call touched d.
    EXPECT_EQ(img_mix_step(1, d.data(), b0.data(), nullptr, 100, PFX_MIX_OFFSET, 128), nullptr);
    EXPECT_EQ(img_mix_step(1, d.data(), b0.data(), w.data(), 100, 10, 128), d.data());
    EXPECT_EQ(d, a0);
}

}  // namespace
