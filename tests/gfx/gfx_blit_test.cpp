/*
 * Checks the 32-bit and 8-bit picture blits against a 128 by 96 frame filled with a known colour.
 * Small pictures are built in memory, drawn into a fresh test_frame, and the result is compared
 * pixel by pixel or by counting the pixels that changed. The first test checks the clipping of
 * gfx_blit in detail, and the second puts one clipped region through eleven blits. The last two
 * check the colour arithmetic on pictures of one row. The fold blit takes no frame argument, so
 * cur_frame has to be set before it is called.
 */
#include <gtest/gtest.h>

#include "gfx/gfx_blit.h"
#include "gfx_test_frame.h"

namespace {

// A picture with its pixels held by the test.
struct test_pic {
    // p points into px32 or px8. Returning a test_pic by value elides or moves it, which keeps the
    // vector's heap block and so the pointer; a copy would still point at the source's pixels.
    picture p{};
    std::vector<uint32_t> px32;
    std::vector<uint8_t> px8;

    static test_pic rgb(int32_t w, int32_t h)
    {
        test_pic t;
        t.px32.resize((size_t)w * h);
        // Each pixel encodes its own position, so a shifted read shows up: column 3 of row 2 is
        // 0x80000203. The set top bit also keeps every pixel different from kFill.
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                t.px32[(size_t)y * w + x] = 0x80000000u | (uint32_t)y << 8 | (uint32_t)x;
        t.p = {PIC_32BIT, w, h, t.px32.data(), nullptr, nullptr, 0};
        return t;
    }
    static test_pic of32(std::vector<uint32_t> v)
    {
        test_pic t;
        t.px32 = std::move(v);
        // The width comes from t.px32 because v has already been moved from. The picture is a
        // single row.
        t.p = {PIC_32BIT, (int32_t)t.px32.size(), 1, t.px32.data(), nullptr, nullptr, 0};
        return t;
    }
    static test_pic of8(std::vector<uint8_t> v)
    {
        test_pic t;
        t.px8 = std::move(v);
        t.p = {PIC_8BIT, (int32_t)t.px8.size(), 1, t.px8.data(), nullptr, nullptr, 0};
        return t;
    }
};

struct GfxBlit : GfxFixture {
    void SetUp() override
    {
        GfxFixture::SetUp();
        size(128, 96);
    }
};

const uint32_t kFill = 0x07C86432;

TEST_F(GfxBlit, RegionIsClippedToFrameAndPicture)
{
    test_pic pic = test_pic::rgb(100, 50);
    // A w or h of -1 takes what the picture has left, while 0 or -2 draws nothing. At x = -10 the
    // 100 columns end before frame column 90. From picture row 45 only 5 of the 10 rows asked for
    // exist, so rows 4 to 8 are drawn. With x = 10, w = 20 and sx = -5, drawing starts at 15 but
    // still ends before 30.
    struct Case {
        int32_t x, y, w, h, sx, sy;
        int32_t fx0, fx1, fy0, fy1;  // frame rectangle drawn, ends excluded
    } cases[] = {
        {-10, 5, -1, -1, 0, 0, 0, 90, 5, 55},
        {98, 0, -1, -1, 0, 0, 98, 128, 0, 50},
        {128, 0, -1, -1, 0, 0, 0, 0, 0, 0},
        {-100, 0, 100, -1, 0, 0, 0, 0, 0, 0},
        {0, 0, -1, -1, 40, 0, 0, 60, 0, 50},
        {0, 0, -1, -1, 100, 0, 0, 0, 0, 0},
        {0, 80, -1, -1, 0, 0, 0, 100, 80, 96},
        {3, 4, 20, 10, 0, 45, 3, 23, 4, 9},
        {0, 0, 0, 10, 0, 0, 0, 0, 0, 0},
        {0, 0, 10, -2, 0, 0, 0, 0, 0, 0},
        // A negative picture position moves the region's start instead.
        {10, 20, 20, 5, -5, -2, 15, 30, 22, 25},
        {-3, 0, 10, 1, -4, 0, 1, 7, 0, 1},
        // Far-out values neither draw nor overflow.
        {INT32_MAX, 0, INT32_MAX, -1, 0, 0, 0, 0, 0, 0},
        {INT32_MIN, INT32_MIN, -1, -1, 0, 0, 0, 0, 0, 0},
        {0, 0, INT32_MAX, INT32_MAX, 0, 0, 0, 100, 0, 50},
        {0, 0, -1, -1, INT32_MIN, INT32_MIN, 0, 0, 0, 0},
        {INT32_MIN + 5, 0, INT32_MAX, 3, INT32_MAX, 0, 0, 0, 0, 0},
        {-1, -1, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        test_frame f(128, 96, kFill);
        gfx_blit(f.px(), c.x, c.y, c.w, c.h, &pic.p, c.sx, c.sy);
        int wrong = 0;
        for (int32_t Y = 0; Y < 96; Y++)
            for (int32_t X = 0; X < 128; X++) {
                bool in = X >= c.fx0 && X < c.fx1 && Y >= c.fy0 && Y < c.fy1;
                // Maps a frame pixel back to the picture: with x = -10, frame column 0 shows
                // picture column 10. The sums are 64-bit because the cases near INT32_MIN and
                // INT32_MAX would overflow 32 bits.
                int64_t px = (int64_t)X - c.x + c.sx, py = (int64_t)Y - c.y + c.sy;
                // The picture is indexed only when in is true, as px and py can lie far outside it
                // otherwise.
                uint32_t want = in ? pic.px32[(size_t)py * 100 + (size_t)px] : kFill;
                // Mismatches are counted so that a bad case reports once rather than once per
                // pixel.
                wrong += f.at(X, Y) != want;
            }
        EXPECT_EQ(wrong, 0) << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy;
        EXPECT_TRUE(f.guards_intact());
    }

    // A picture without pixels draws nothing.
    picture empty{};
    // With a real size, an empty region cannot be the reason that nothing is drawn.
    empty.width = 10;
    empty.height = 10;
    test_frame f(128, 96, kFill);
    gfx_blit(f.px(), 0, 0, -1, -1, &empty, 0, 0);
    gfx_blit8_grey(f.px(), 0, 0, -1, -1, &empty, 0, 0);
    EXPECT_EQ(f.count_not(kFill), 0);
}

TEST_F(GfxBlit, EveryMemberClipsTheSameWay)
{
    test_pic p32 = test_pic::rgb(100, 50);
    std::vector<uint8_t> bytes(100 * 50, 200);
    test_pic p8 = test_pic::of8(bytes);
    // of8 made a single row of 5000 bytes; the same bytes are now read as 100 by 50.
    p8.p.width = 100;
    p8.p.height = 50;
    const uint8_t colour[3] = {100, 150, 200};
    for (int member = 0; member < 11; member++) {
        test_frame f(128, 96, kFill);
        // Needed by case 5, whose blit has no frame parameter.
        cur_frame = f.px();
        uint32_t* fp = f.px();
        // The frame edge cuts the columns to 128 - 110 = 18. The picture's end cuts the rows: 20
        // are lost above the frame and sy skips 3, leaving 50 - 23 = 27.
        int32_t x = 110, y = -20, w = -1, h = -1, sx = 5, sy = 3;
        switch (member) {
        case 0: gfx_blit(fp, x, y, w, h, &p32.p, sx, sy); break;
        case 1: gfx_blit_add(fp, x, y, w, h, &p32.p, sx, sy); break;
        case 2: gfx_blit_add_level(fp, x, y, w, h, &p32.p, sx, sy, 99); break;
        case 3: gfx_blit_coltab(fp, x, y, w, h, &p32.p, sx, sy); break;
        // The count below needs every pixel in the region to change, so neither key may occur in
        // its picture: the 32-bit colours stay below 0x3200 without their top byte, and the 8-bit
        // picture holds only 200.
        case 4: gfx_blit_key(fp, x, y, w, h, &p32.p, sx, sy, 0x123456); break;
        case 5: gfx_blit_out_add_fold(x, y, w, h, &p32.p, sx, sy); break;
        case 6: gfx_blit8_grey(fp, x, y, w, h, &p8.p, sx, sy); break;
        case 7: gfx_blit8_key(fp, x, y, w, h, &p8.p, sx, sy, 9); break;
        case 8: gfx_blit8_tint(fp, x, y, w, h, &p8.p, sx, sy, colour); break;
        case 9: gfx_blit8_add(fp, x, y, w, h, &p8.p, sx, sy, 255, colour); break;
        case 10: gfx_blit8_grey_mix(fp, x, y, w, h, &p8.p, sx, sy, 77); break;
        }
        // Columns 110..127 and rows 0..26 (picture rows 23..49).
        EXPECT_EQ(f.count_not(kFill), 18 * 27) << member;
        EXPECT_NE(f.at(110, 0), kFill) << member;
        EXPECT_NE(f.at(127, 26), kFill) << member;
        EXPECT_TRUE(f.guards_intact());
    }
}

TEST_F(GfxBlit, PixelRules32)
{
    const uint32_t dst = px_of(7, 100, 128, 250);
    // Adding keeps the frame's top byte and stops at 255, while a copy replaces all four bytes. A
    // level scales the source first: 255 at level 128 adds 255 * 128 >> 8 = 127. The key matches
    // only pixels whose top byte is 0xFF. Fold reflects a sum above 255 to 511 minus the sum: 100
    // + 200 = 300 becomes 211, and 128 + 128 = 256 becomes 255.
    struct Case {
        const char* name;
        uint32_t src, want;
        // The lambdas capture nothing, so they all convert to this one pointer type.
        void (*run)(uint32_t* frame, const picture* pic);
    } cases[] = {
        {"copy", px_of(9, 1, 2, 3), px_of(9, 1, 2, 3),
         [](uint32_t* fr, const picture* p) { gfx_blit(fr, 0, 0, -1, -1, p, 0, 0); }},
        {"add", px_of(9, 200, 128, 1), px_of(7, 255, 255, 251),
         [](uint32_t* fr, const picture* p) { gfx_blit_add(fr, 0, 0, -1, -1, p, 0, 0); }},
        {"add level 128", px_of(9, 255, 1, 0), px_of(7, 100 + 127, 128, 250),
         [](uint32_t* fr, const picture* p) { gfx_blit_add_level(fr, 0, 0, -1, -1, p, 0, 0, 128); }},
        {"add level 0", px_of(9, 255, 255, 255), px_of(7, 100, 128, 250),
         [](uint32_t* fr, const picture* p) { gfx_blit_add_level(fr, 0, 0, -1, -1, p, 0, 0, 0); }},
        {"add level 255", px_of(9, 255, 100, 10), px_of(7, 255, 227, 255),
         [](uint32_t* fr, const picture* p) { gfx_blit_add_level(fr, 0, 0, -1, -1, p, 0, 0, 255); }},
        {"key skips opaque key colour", 0xFF000000, dst,
         [](uint32_t* fr, const picture* p) { gfx_blit_key(fr, 0, 0, -1, -1, p, 0, 0, 0); }},
        {"key copies transparent key colour", 0x00000000, 0x00000000,
         [](uint32_t* fr, const picture* p) { gfx_blit_key(fr, 0, 0, -1, -1, p, 0, 0, 0); }},
        {"key ignores the key's top byte", 0xFF102030, dst,
         [](uint32_t* fr, const picture* p) { gfx_blit_key(fr, 0, 0, -1, -1, p, 0, 0, 0xAB102030); }},
        {"key copies other colours", 0xFF102031, 0xFF102031,
         [](uint32_t* fr, const picture* p) { gfx_blit_key(fr, 0, 0, -1, -1, p, 0, 0, 0x102030); }},
        {"fold", px_of(9, 200, 128, 5), px_of(7, 211, 255, 255),
         [](uint32_t* fr, const picture* p) {
             cur_frame = fr;
             gfx_blit_out_add_fold(0, 0, -1, -1, p, 0, 0);
         }},
    };
    for (auto& c : cases) {
        test_pic pic = test_pic::of32({c.src});
        test_frame f(128, 96, dst);
        c.run(f.px(), &pic.p);
        EXPECT_EQ(f.at(0, 0), c.want) << c.name;
        // The comparison counts as 1 or 0: one changed pixel, or none where the rule leaves the
        // frame colour as it was.
        EXPECT_EQ(f.count_not(dst), c.want != dst) << c.name;
    }

    test_pic pic = test_pic::of32({px_of(9, 3, 200, 77)});
    test_frame f(128, 96, dst);
    gfx_blit_coltab(f.px(), 0, 0, -1, -1, &pic.p, 0, 0);
    EXPECT_EQ(f.at(0, 0), px_of(7, ct(3, 100), ct(200, 128), ct(77, 250)));
}

TEST_F(GfxBlit, PixelRules8)
{
    const uint32_t dst = px_of(7, 100, 128, 250);
    const uint8_t orange[3] = {255, 128, 0}, red[3] = {255, 0, 0};
    test_pic pic = test_pic::of8({0, 128, 255});
    // Each blit gets a fresh frame. The fourth pixel read lies just past the three-pixel picture
    // and must stay dst.
    auto run = [&](auto blit) {
        test_frame f(128, 96, dst);
        blit(f.px());
        std::vector<uint32_t> out = {f.at(0, 0), f.at(1, 0), f.at(2, 0), f.at(3, 0)};
        return out;
    };
    using V = std::vector<uint32_t>;
    // Plain grey writes a top byte of 0 instead of keeping the frame's 7.
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_grey(fr, 0, 0, -1, -1, &pic.p, 0, 0); }),
              (V{0, 0x808080, 0xFFFFFF, dst}));
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_key(fr, 0, 0, -1, -1, &pic.p, 0, 0, 0); }),
              (V{dst, 0x808080, 0xFFFFFF, dst}));
    // The byte scales the colour, with 255 giving it unchanged: 128 turns the 128 of orange into
    // 64.
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_tint(fr, 0, 0, -1, -1, &pic.p, 0, 0, orange); }),
              (V{0, px_of(0, 128, 64, 0), px_of(0, 255, 128, 0), dst}));
    // Level 255 scales 255 to 254; a null colour adds grey, saturating.
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_add(fr, 0, 0, -1, -1, &pic.p, 0, 0, 255, nullptr); }),
              (V{dst, px_of(7, 227, 255, 255), px_of(7, 255, 255, 255), dst}));
    // With red only the red bytes grow: ramp entry 127 of 255 is 127.
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_add(fr, 0, 0, -1, -1, &pic.p, 0, 0, 255, red); }),
              (V{dst, px_of(7, 227, 128, 250), px_of(7, 255, 128, 250), dst}));
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_grey_mix(fr, 0, 0, -1, -1, &pic.p, 0, 0, 255); }),
              (V{0, 0x808080, 0xFFFFFF, dst}));
    // Levels above 255 act like 255, which replaces the pixel outright, top byte included.
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_grey_mix(fr, 0, 0, -1, -1, &pic.p, 0, 0, 1000); }),
              (V{0, 0x808080, 0xFFFFFF, dst}));
    // The expected mix has weights k and 127 - k, where k is half the level rounded down, so 101
    // gives 50 and 77. The frame's top byte stays.
    auto mixed = [&](int k, uint32_t v) {
        return px_of(7, (uint8_t)(ct(k, v) + ct(127 - k, 100)), (uint8_t)(ct(k, v) + ct(127 - k, 128)),
                     (uint8_t)(ct(k, v) + ct(127 - k, 250)));
    };
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_grey_mix(fr, 0, 0, -1, -1, &pic.p, 0, 0, 101); }),
              (V{mixed(50, 0), mixed(50, 128), mixed(50, 255), dst}));
    // Levels 0 and 1 both halve to k = 0, and a negative level acts like 0. The frame colour still
    // passes through ct at weight 127, so dst itself is not the expected value.
    V zero = {mixed(0, 0), mixed(0, 128), mixed(0, 255), dst};
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_grey_mix(fr, 0, 0, -1, -1, &pic.p, 0, 0, 0); }), zero);
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_grey_mix(fr, 0, 0, -1, -1, &pic.p, 0, 0, 1); }), zero);
    EXPECT_EQ(run([&](uint32_t* fr) { gfx_blit8_grey_mix(fr, 0, 0, -1, -1, &pic.p, 0, 0, -9); }), zero);
}

}  // namespace
