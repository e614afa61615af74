// The genetron renderer: rectangles and trails checked pixel by pixel on
// 64 x 48 frames, the three element types, the background switches, goldens
// per type, and the second picture left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "gfx/sprite.h"
#include "platform/plat_rand.h"
#include "sources/pictures2/src_genetron.h"
#include "tests/sources/source_harness.h"

namespace {

// B, G, R as a pixel of alpha a.
uint32_t px(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255)
{
    return (uint32_t)a << 24 | (uint32_t)r << 16 | (uint32_t)g << 8 | b;
}

// The drawn area: the pixels that are not 0.
struct extent {
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    int32_t count = 0;
};

struct GenetronRenderTest : SourceTest {
    picture* p1 = nullptr;
    picture* p2 = nullptr;

    void SetUp() override
    {
        SourceTest::SetUp();
        track(&genetron_pics);
    }
    // P1 and P2 (list entries 0 and 1), start-up and slot 0 choosing them;
    // the frame starts from the background colour 0 each time.
    void begin(const pixel_fn& first, const pixel_fn& second)
    {
        p1 = cache_pic32("pics\\p1.tga", width(), height(), first);
        p2 = cache_pic32("pics\\p2.tga", width(), height(), second);
        start(src_genetron_proc, "genetron");
        place(src_genetron_proc, 0);
        st()->pic1 = 0;
        st()->pic2 = 1;
    }
    genetron_state* st() { return state<genetron_state>(0); }
    void set(const std::string& line) { load(src_genetron_proc, 0, line); }
    void draw()
    {
        fill(frame(0), 0x5A5A5A5A);
        render(src_genetron_proc, 0);
    }
    extent drawn()
    {
        extent e;
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                if (pixel(0, x, y)) {
                    e.x0 = std::min(e.x0, x);
                    e.y0 = std::min(e.y0, y);
                    e.x1 = std::max(e.x1, x);
                    e.y1 = std::max(e.y1, y);
                    e.count++;
                }
        return e;
    }
    // Exactly the pixels of the rectangle x0..x1 by y0..y1 (inclusive) hold
    // the colour.
    void expect_only_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
    {
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++) {
                bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                ASSERT_EQ(pixel(0, x, y), in ? colour : 0u) << x << "," << y;
            }
    }
};

// A picture black but for one pixel.
pixel_fn one_pixel(int32_t at_x, int32_t at_y, uint32_t value)
{
    return [=](int32_t x, int32_t y) { return x == at_x && y == at_y ? value : px(0, 0, 0); };
}

pixel_fn black()
{
    return [](int32_t, int32_t) { return px(0, 0, 0); };
}

pixel_fn uniform(uint32_t value)
{
    return [=](int32_t, int32_t) { return value; };
}

// Colourful pictures with alpha of every kind.
uint32_t pattern1(int32_t x, int32_t y)
{
    return px((uint8_t)(x * 37 + y * 11), (uint8_t)(x * y + 40), (uint8_t)(y * 29 ^ x * 5), (uint8_t)(x * 13 + y));
}
uint32_t pattern2(int32_t x, int32_t y)
{
    return px((uint8_t)(x * 7 ^ y * 3), (uint8_t)(200 - x * 2 - y), (uint8_t)(x * 17 + y * 23), (uint8_t)(x ^ y * 9));
}

TEST_F(GenetronRenderTest, BlackSampledPixelsDrawNoRectangleAndABlackSecondPictureNoTrail)
{
    begin(black(), black());
    draw();
    expect_only_rect(0, 0, -1, -1, 0);
    // The background colour fills the frame, alpha 0.
    set("col_r,1");
    set("col_g,2");
    set("col_b,3");
    draw();
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_EQ(frame(0)[i], 0x00010203u) << i;
}

TEST_F(GenetronRenderTest, BelowBlue128TheGreenByteIsLostToTheShift)
{
    // Grid point (0, 8), size factors 64. (100, 200, 1): the shift is
    // -28 | 51200 = -28, so x0 = -28 and the rectangle of width
    // 301 x 64 / 512 = 37 is cut to columns 0 .. 9 (a sum would have put it
    // at 36); py = (8 + 200 - 128 + 256) mod 48 = 0, h = 173 x 64 / 512 = 21.
    begin(one_pixel(0, 8, px(100, 200, 1)), black());
    set("size_x,64");
    set("size_y,64");
    draw();
    expect_only_rect(0, 0, 9, 21, 0x0001C864);
    // (100, 0, 201): the same sum, the same columns; py = (8 - 128 + 51456)
    // mod 48 = 24, h = (100 ^ 201) x 64 / 512 = 21.
    src_pics_forget(&genetron_pics);
    gfx_imgcache_clear();
    begin(one_pixel(0, 8, px(100, 0, 201)), black());
    set("size_x,64");
    set("size_y,64");
    draw();
    expect_only_rect(0, 24, 9, 45, 0x00C90064);
}

TEST_F(GenetronRenderTest, FromBlue128TheGreenByteMovesTheElement256PixelsAUnit)
{
    // On a frame 100 wide (grid step 8) green moves visibly. (130, 1, 1):
    // 2 | 256 = 258, px = 58, w = 132 x 64 / 512 = 16; py = (8 + 129) mod 48
    // = 41, h = 130 x 64 / 512 = 16 cut to 6.
    size(100, 48);
    begin(one_pixel(0, 8, px(130, 1, 1)), black());
    set("size_x,64");
    set("size_y,64");
    draw();
    expect_only_rect(58, 41, 74, 47, 0x00010182);
    // (131, 0, 1): px = 3.
    src_pics_forget(&genetron_pics);
    gfx_imgcache_clear();
    begin(one_pixel(0, 8, px(131, 0, 1)), black());
    set("size_x,64");
    set("size_y,64");
    draw();
    expect_only_rect(3, 40, 19, 47, 0x00010083);
}

TEST_F(GenetronRenderTest, ScaleZeroPutsEveryCornerOnTheCentre)
{
    begin(pattern1, black());
    set("scale,0");
    set("rot_ang1,200");
    set("rot_ang3,-90");
    engine_time_ms = 777;
    draw();
    extent e = drawn();
    ASSERT_GT(e.count, 0);
    EXPECT_EQ(e.x0, 32);
    EXPECT_EQ(e.y0, 24);
    EXPECT_NE(pixel(0, 32, 24), 0u);
    // Scale 512 doubles the distance from the centre. (168, 156, 0) at grid
    // point (0, 0): px = 40 | 39936 mod 64 = 40, py = 28; w = 324 x 32 / 512
    // = 20, h = 52 x 32 / 512 = 3.
    src_pics_forget(&genetron_pics);
    gfx_imgcache_clear();
    begin(one_pixel(0, 0, px(168, 156, 0)), black());
    draw();
    expect_only_rect(40, 28, 60, 31, 0x00009CA8);
    // 8 and 4 from the centre become 16 and 8; the width is cut at the edge.
    set("scale,512");
    draw();
    expect_only_rect(48, 32, 63, 35, 0x00009CA8);
}

TEST_F(GenetronRenderTest, RectanglesThatReachTheRightEdgeEndInTheLastColumn)
{
    // Type 0: (255, 255, 255) at grid point (10, 0): px = (10 + 65407) mod 64
    // = 9, w = 765 x 64 / 512 = 95 cut to 54; py = 65407 mod 48 = 31,
    // h = 255 x 32 / 512 = 15.
    begin(one_pixel(10, 0, px(255, 255, 255)), black());
    set("size_x,64");
    draw();
    expect_only_rect(9, 31, 63, 46, 0x00FFFFFF);
    // Type 1 on (128, 0, 1) everywhere, width factor 512: the thirteen
    // columns x = 0, 5 .. 60 lie at px = x, each cut at the edge; the row's
    // corner is 390 / 12 = 32 and its width 429 / 12 = 35, cut to 31.
    src_pics_forget(&genetron_pics);
    gfx_imgcache_clear();
    begin(uniform(px(128, 0, 1)), black());
    set("type,1");
    set("size_x,512");
    draw();
    extent e = drawn();
    EXPECT_EQ(e.x0, 32);
    EXPECT_EQ(e.x1, 63);
    EXPECT_EQ(pixel(0, 63, e.y0), 0x00010080u);
}

TEST_F(GenetronRenderTest, AtTheRightEdgeATrailGoesOnAtTheLeftOneStepLower)
{
    // No rectangles (size factors 1); one trail from (40, 10), the place of
    // (168, 138, 0) at grid point (0, 0). P2's bytes there: n = 765 x 8 / 768
    // = 7 squares of side 96 x 64 / 768 = 8, stepping 8 right and 1 down;
    // every other grid point of P2 sums to 32, no square. Blue bytes of 32
    // and cross2 32 keep the squares' source at (40, 10).
    begin(one_pixel(0, 0, px(168, 138, 0)), [](int32_t x, int32_t y) {
        if (y == 0 && x == 0)
            return px(255, 255, 255);
        if (y == 0 && x == 1)
            return px(32, 32, 32);
        return px(32, 0, 0);
    });
    for (const char* l : {"size_x,1", "size_y,1", "row_len,8", "row_wid,64", "cross3_y,64", "cross2_x,32",
                          "cross2_y,32"})
        set(l);
    draw();
    const int32_t squares[7][2] = {{48, 11}, {56, 12}, {0, 14}, {8, 15}, {16, 16}, {24, 17}, {32, 18}};
    // Blue 32 mixed over black at alfa 128.
    uint32_t square = 0;
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            bool in = false;
            for (auto& s : squares)
                in |= x >= s[0] && x < s[0] + 8 && y >= s[1] && y < s[1] + 8;
            uint32_t v = pixel(0, x, y);
            if (!in) {
                ASSERT_EQ(v, 0u) << x << "," << y;
                continue;
            }
            ASSERT_NE(v, 0u) << x << "," << y;
            if (!square)
                square = v;
            ASSERT_EQ(v, square) << x << "," << y;
        }
    EXPECT_EQ(square & 0xFFFFFF00u, 0u);
}

TEST_F(GenetronRenderTest, RowRectanglesGrowWithTheNumberOfColumns)
{
    // Type 1 on (128, 0, 1) everywhere at 96 x 48, scale 0: every row's
    // rectangle has its corner at the centre (48, 24). Columns at px = x,
    // 16 wide (cut near the right edge), 8 high (cut near the bottom); the
    // sums are divided by 12.
    size(96, 48);
    begin(uniform(px(128, 0, 1)), black());
    set("type,1");
    set("scale,0");
    set("size_x,64");
    set("size_y,32");
    // len_x 12: 12 columns of step 8, widths 10 x 16 + 15 + 7 -> 15;
    // heights 12 x 8 -> 8.
    draw();
    extent e12 = drawn();
    EXPECT_EQ(e12.x0, 48);
    EXPECT_EQ(e12.y0, 24);
    EXPECT_EQ(e12.x1, 48 + 15);
    EXPECT_EQ(e12.y1, 24 + 8);
    // len_x 24: 24 columns of step 4, widths 20 x 16 + 15 + 11 + 7 + 3
    // -> 29; heights 24 x 8 -> 16.
    set("len_x,24");
    draw();
    extent e24 = drawn();
    EXPECT_EQ(e24.x0, 48);
    EXPECT_EQ(e24.x1, 48 + 29);
    EXPECT_EQ(e24.y1, 24 + 16);
}

TEST_F(GenetronRenderTest, DriftingElementsStayWithoutSpeedAndDriftLeftFrom255)
{
    // 16 x 6 grid points on 64 x 48: entries 0 .. 95 move once a frame.
    begin(uniform(px(127, 64, 0)), uniform(px(50, 60, 70)));
    set("type,2");
    set("len_x,16");
    set("pos_xspeed,0");
    set("pos_yspeed,0");
    std::vector<genetron_point> before(st()->drift_pos, st()->drift_pos + GENETRON_DRIFT_MAX);
    draw();
    std::vector<uint32_t> first(frame(0), frame(0) + width() * height());
    draw();
    EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + width() * height()), first);
    for (int i = 0; i < GENETRON_DRIFT_MAX; i++) {
        ASSERT_EQ(st()->drift_pos[i].x, before[i].x) << i;
        ASSERT_EQ(st()->drift_pos[i].y, before[i].y) << i;
    }
    // Gains 8 and cross_x 255: x moves by 8 x (127 - 255) / 256 = -4, y by
    // 8 x 64 / 256 = 2, each wrapped once.
    set("pos_xspeed,8");
    set("pos_yspeed,8");
    set("cross_x,255");
    draw();
    for (int i = 0; i < GENETRON_DRIFT_MAX; i++) {
        float x = before[i].x, y = before[i].y;
        if (i < 96) {
            x = x - 4 < 0 ? x - 4 + 64 : x - 4;
            y = y + 2 >= 48 ? y + 2 - 48 : y + 2;
        }
        ASSERT_EQ(st()->drift_pos[i].x, x) << i;
        ASSERT_EQ(st()->drift_pos[i].y, y) << i;
    }
}

TEST_F(GenetronRenderTest, KeepingWithoutClearingAccumulatesTheFrames)
{
    begin(pattern1, black());
    set("clear_bg,1");
    draw();
    std::vector<uint32_t> first(frame(0), frame(0) + width() * height());
    set("pos_x,20");
    set("pos_y,7");
    draw();
    std::vector<uint32_t> second(frame(0), frame(0) + width() * height());
    ASSERT_NE(first, second);
    // Without clearing, the second frame's rectangles go over the first.
    place(src_genetron_proc, 0);
    st()->pic1 = 0;
    st()->pic2 = 1;
    set("clear_bg,0");
    fill(keep_frames[0], 0);
    draw();
    EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + width() * height()), first);
    set("pos_x,20");
    set("pos_y,7");
    draw();
    for (int32_t i = 0; i < width() * height(); i++) {
        uint32_t want = second[i] ? second[i] : first[i];
        ASSERT_EQ(frame(0)[i], want) << i;
        ASSERT_EQ(keep_frames[0][i], want) << i;
    }
    // Without keeping, the layer frame itself is drawn over.
    set("keep_bg,0");
    fill(keep_frames[0], 0x01010101);
    fill(frame(0), 0x00777777);
    render(src_genetron_proc, 0);
    for (int32_t i = 0; i < width() * height(); i++) {
        ASSERT_EQ(frame(0)[i], second[i] ? second[i] : 0x00777777u) << i;
        ASSERT_EQ(keep_frames[0][i], 0x01010101u) << i;
    }
}

TEST_F(GenetronRenderTest, ChoicesThatDoNotResolveDrawNothingButTheBackground)
{
    begin(pattern1, pattern2);
    fill(keep_frames[0], 0x00123456);
    // Slot 0's own layer, a layer without output, an entry past the list.
    for (int32_t c : {-1, -3, 2}) {
        st()->pic2 = c;
        set("clear_bg,0");
        draw();
        for (int32_t i = 0; i < width() * height(); i++)
            ASSERT_EQ(frame(0)[i], 0x00123456u) << c;
    }
    // Another layer's frame works as a picture.
    layer_output(2, pattern2);
    st()->pic2 = -3;
    draw();
    int32_t drawn_over = 0;
    for (int32_t i = 0; i < width() * height(); i++)
        drawn_over += frame(0)[i] != 0x00123456u;
    EXPECT_GT(drawn_over, width() * height() / 10);
}

// Per type: a colourful first picture, a second with alpha of every value,
// turned elements, three times.
TEST_F(GenetronRenderTest, EachTypeMatchesItsGoldens)
{
    begin(pattern1, pattern2);
    for (const char* l : {"rot_ang1,100", "rot_ang2,60", "rot_ang3,-40", "rot_time2,3000", "scale,300",
                          "cross3_y,40", "cross2_x,100", "row_wid,40", "alfa,200"})
        set(l);
    for (int32_t type = 0; type < 3; type++) {
        place(src_genetron_proc, 1);
        memcpy(state<genetron_state>(1), st(), sizeof(genetron_state));
        state<genetron_state>(1)->type = type;
        fill(frame(1), 0);
        for (int32_t t : {0, 1234, 5678}) {
            engine_time_ms = t;
            render(src_genetron_proc, 1);
            expect_hash("genetron", "type" + std::to_string(type) + "_" + std::to_string(t), frame(1));
        }
    }
    engine_time_ms = 1234;
    st()->type = 0;
    draw();
    expect_golden("genetron_grid", frame(0));
}

// The drawing as if the second picture's alpha were 255: the same frames
// from a copy with alpha 255, and the picture left as it was.
TEST_F(GenetronRenderTest, TheOutputEqualsThatOfAnOpaqueCopyAndThePictureStays)
{
    // Without use_alpha the weight at every opacity is that of alpha 255.
    picture* opaque = make_pic32(8, 8, [](int32_t x, int32_t y) { return px((uint8_t)(x * 30), (uint8_t)y, 9); });
    std::vector<uint32_t> a((size_t)width() * height()), b((size_t)width() * height());
    for (int32_t op = 0; op < 256; op++) {
        std::fill(a.begin(), a.end(), 0x00406080);
        std::fill(b.begin(), b.end(), 0x00406080);
        gfx_blit_sprite(a.data(), 3, 2, -1, -1, opaque, 0, 0, 1, 0, (uint8_t)op);
        gfx_blit_sprite(b.data(), 3, 2, -1, -1, opaque, 0, 0, 0, 0, (uint8_t)op);
        ASSERT_EQ(a, b) << op;
    }

    cache_pic32("pics\\p1.tga", width(), height(), pattern1);
    picture* p2a = cache_pic32("pics\\p2.tga", width(), height(), pattern2);
    picture* p2o = cache_pic32("pics\\p2o.tga", width(), height(),
                               [](int32_t x, int32_t y) { return pattern2(x, y) | 0xFF000000u; });
    start(src_genetron_proc, "genetron");
    std::vector<uint32_t> kept(pic_px32(p2a), pic_px32(p2a) + width() * height());
    // pic1 and pic2 for each run: P1 with P2, P1 with the copy, and P2 as
    // both against the copy as both (type 2 reads the first picture's alpha).
    struct {
        int32_t pic1, pic2, ref1, ref2;
    } pairs[] = {{0, 1, 0, 2}, {1, 1, 2, 2}};
    for (auto pr : pairs)
        for (int32_t type = 0; type < 3; type++) {
            std::vector<uint32_t> out[2];
            for (int run = 0; run < 2; run++) {
                crt_srand(1);
                place(src_genetron_proc, 0);
                st()->type = type;
                st()->pic1 = run ? pr.ref1 : pr.pic1;
                st()->pic2 = run ? pr.ref2 : pr.pic2;
                set("keep_bg,0");
                set("row_len,128");
                fill(frame(0), 0);
                for (int32_t t : {100, 900}) {
                    engine_time_ms = t;
                    render(src_genetron_proc, 0);
                }
                out[run].assign(frame(0), frame(0) + width() * height());
            }
            EXPECT_EQ(out[0], out[1]) << "type " << type << " pic1 " << pr.pic1;
            ASSERT_EQ(std::vector<uint32_t>(pic_px32(p2a), pic_px32(p2a) + width() * height()), kept);
        }
    EXPECT_NE(pic_px32(p2o)[5] >> 24, pic_px32(p2a)[5] >> 24);
}

TEST_F(GenetronRenderTest, SmallFramesSampleEveryPixel)
{
    // 20 x 10 with 64 x 32 grid points: steps 0 become 1. (200, 0, 129) at
    // (3, 0): px = (3 + 72) mod 20 = 15, py = (0 - 128 + 33024) mod 10 = 6,
    // w = 329 x 32 / 512 = 20 cut to 4, h = 73 x 32 / 512 = 4 cut to 3.
    size(20, 10);
    begin(one_pixel(3, 0, px(200, 0, 129)), black());
    set("len_x,64");
    set("len_y,32");
    draw();
    expect_only_rect(15, 6, 19, 9, 0x008100C8);
    for (int32_t type : {1, 2}) {
        st()->type = type;
        draw();
    }
    // Fewer than four pixels: nothing is sampled.
    size(3, 1);
    src_pics_forget(&genetron_pics);
    gfx_imgcache_clear();
    begin(uniform(px(200, 100, 50)), uniform(px(200, 100, 50)));
    for (int32_t type = 0; type < 3; type++) {
        st()->type = type;
        draw();
        expect_only_rect(0, 0, -1, -1, 0);
    }
}

}  // namespace

// The most a parameter line can ask for (3072 elements at 64 x 48, each a
// trail of 255 squares of 63 x 63 from a white second picture) draws no
// more than the frame's allowance, and nearly all of it.
TEST_F(GenetronRenderTest, WorstSettingsDrawWithinTheAllowance)
{
    begin(pattern1, uniform(px(255, 255, 255)));
    for (const char* l : {"len_x,64", "len_y,32", "row_len,256", "row_wid,64", "size_x,512", "size_y,512",
                          "keep_bg,0"})
        set(l);
    for (int32_t type = 0; type < 3; type++) {
        st()->type = type;
        fill(frame(0), 0);
        const int64_t drawn = genetron_render(st(), 0, frame(0));
        EXPECT_LE(drawn, GENETRON_WORK_MAX) << type;
        EXPECT_GT(drawn, GENETRON_WORK_MAX - 63 * 63) << type;
    }
}

// Within the allowance nothing changes: the default settings draw the same
// frame with the allowance as without a limit. With none left only the
// background is drawn, and drifting elements still wander as they would.
TEST_F(GenetronRenderTest, TheAllowanceLeavesOutOnlyWhatItCannotPay)
{
    begin(pattern1, pattern2);
    set("keep_bg,0");
    for (int32_t type = 0; type < 3; type++) {
        st()->type = type;
        engine_time_ms = 1234;
        genetron_state start = *st();
        std::vector<uint32_t> out[2];
        int64_t drawn[2];
        for (int run = 0; run < 2; run++) {
            *st() = start;
            fill(frame(0), 0);
            drawn[run] = genetron_render(st(), 0, frame(0), run ? INT64_MAX : GENETRON_WORK_MAX);
            out[run].assign(frame(0), frame(0) + width() * height());
        }
        EXPECT_EQ(out[0], out[1]) << type;
        EXPECT_EQ(drawn[0], drawn[1]) << type;
        EXPECT_GT(drawn[0], 0) << type;
        genetron_state moved = *st();

        *st() = start;
        fill(frame(0), 0x5A5A5A5A);
        EXPECT_EQ(genetron_render(st(), 0, frame(0), 0), 0) << type;
        expect_only_rect(0, 0, -1, -1, 0);
        EXPECT_EQ(memcmp(st()->drift_pos, moved.drift_pos, sizeof moved.drift_pos), 0) << type;
    }
}

// The source's frames take the allowance genetron_work_max names: lowered,
// a frame through the module stops where the renderer stops under that
// allowance, pixel for pixel.
TEST_F(GenetronRenderTest, TheSourceDrawsWithinTheAllowanceItIsGiven)
{
    begin(pattern1, uniform(px(255, 255, 255)));
    for (const char* l : {"len_x,64", "len_y,32", "row_len,256", "row_wid,64", "keep_bg,0"})
        set(l);
    struct {
        int64_t allowance;
    } cases[] = {{0}, {1}, {63 * 63}, {1 << 16}, {GENETRON_WORK_MAX}};
    for (auto c : cases)
        for (int32_t type = 0; type < 3; type++) {
            st()->type = type;
            engine_time_ms = 500;
            const genetron_state start = *st();
            fill(frame(0), 0);
            const int64_t drawn = genetron_render(st(), 0, frame(0), c.allowance);
            const std::vector<uint32_t> direct(frame(0), frame(0) + width() * height());
            *st() = start;
            fill(frame(0), 0);
            genetron_work_max = c.allowance;
            render(src_genetron_proc, 0);
            genetron_work_max = GENETRON_WORK_MAX;
            EXPECT_LE(drawn, c.allowance) << type;
            EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + width() * height()), direct)
                << c.allowance << " " << type;
        }
}
