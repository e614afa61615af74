#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/gfx_clip.h"
#include "gfx/sprite.h"

namespace {

const uint32_t FRAME = 0x5A646464;   // alpha 0x5A, B = G = R = 100

struct Sprite : ::testing::Test {
    int32_t saved_w = 0, saved_h = 0;
    std::vector<uint32_t> frame, px;
    picture pic{};

    void SetUp() override
    {
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
        saved_w = frame_width, saved_h = frame_height;
        frame_width = 40, frame_height = 30;
        frame.assign(40 * 30, FRAME);
        make_pic(8, 6, 0x80C8C8C8);
    }
    void TearDown() override
    {
        frame_width = saved_w, frame_height = saved_h;
        gfx_clip_x0 = gfx_clip_y0 = 0;
    }
    void make_pic(int w, int h, uint32_t value)
    {
        px.assign((size_t)w * h, value);
        pic = picture{PIC_32BIT, w, h, px.data(), nullptr, nullptr, 0};
    }
    uint32_t at(int x, int y) const { return frame[y * 40 + x]; }
    // Frame pixels that differ from the untouched value.
    int changed() const
    {
        int n = 0;
        for (uint32_t p : frame)
            n += p != FRAME;
        return n;
    }
};

uint32_t grey(int v, uint32_t alpha)
{
    return alpha << 24 | (uint32_t)v * 0x010101u;
}

TEST_F(Sprite, OpacityChoosesOneWeightForTheWholeBlit)
{
    // Source 200 over frame 100: weight a gives 200a/127 + 100(127-a)/127,
    // each term cut. The frame's alpha byte never changes.
    struct {
        uint8_t opacity;
        int value;
    } cases[] = {
        {255, 200}, {254, 200 * 126 / 127 + 100 * 1 / 127}, {128, 99 + 50},
        {2, 100},   {1, 100},                               {0, 100},
    };
    for (auto& c : cases) {
        frame.assign(40 * 30, FRAME);
        gfx_blit_sprite(frame.data(), 3, 4, -1, -1, &pic, 0, 0, 0, 0, c.opacity);
        EXPECT_EQ(at(3, 4), grey(c.value, 0x5A)) << (int)c.opacity;
        EXPECT_EQ(at(10, 9), grey(c.value, 0x5A)) << (int)c.opacity;
        EXPECT_EQ(at(11, 9), FRAME);
        EXPECT_EQ(at(10, 10), FRAME);
    }
}

TEST_F(Sprite, TintScalesTheSourceAtFullWeight)
{
    make_pic(2, 2, 0x00C8C8C8);
    // t_R = 255, t_G = 128, t_B = 64, whatever the opacity.
    for (uint8_t opacity : {0, 77, 255}) {
        gfx_blit_sprite(frame.data(), 0, 0, -1, -1, &pic, 0, 0, 0, 0x00FF8040, opacity);
        EXPECT_EQ(at(1, 1), 0x5A000000u | ((200u * 255) >> 8) << 16 | ((200u * 128) >> 8) << 8 |
                                ((200u * 64) >> 8));
    }
    // Only the top byte set still counts as a tint: black.
    gfx_blit_sprite(frame.data(), 0, 0, -1, -1, &pic, 0, 0, 0, 0xFF000000, 255);
    EXPECT_EQ(at(0, 0), 0x5A000000u);
}

TEST_F(Sprite, AlphaWeights)
{
    struct {
        uint32_t alpha;
        uint8_t opacity;
        uint32_t tint;
        int value;
    } cases[] = {
        {0, 255, 0, 100},
        {255, 255, 0, 200},
        {128, 255, 0, 200 * 64 / 127 + 100 * 63 / 127},   // weight 64
        {128, 254, 0, 200 * 63 / 127 + 100 * 64 / 127},   // weight 63
        {255, 100, 0, 200 * 49 / 127 + 100 * 78 / 127},   // (255 x 100) >> 9 = 49
        {128, 0, 0x00808080, 100 * 64 / 127 + 100 * 63 / 127},   // tint ignores opacity
    };
    for (auto& c : cases) {
        make_pic(1, 1, c.alpha << 24 | 0xC8C8C8);
        frame[0] = FRAME;
        gfx_blit_sprite(frame.data(), 0, 0, 1, 1, &pic, 0, 0, 1, c.tint, c.opacity);
        EXPECT_EQ(frame[0], grey(c.value, 0x5A)) << c.alpha << "," << (int)c.opacity;
    }
}

// Every weight, from the opacity alone and from each alpha at several
// opacities, over rows of 1 to 9 pixels (whole groups of four and the rest)
// gives exactly the table's mix: with the computed table and with one whose
// rows differ, which can only be looked up.
TEST_F(Sprite, EveryWeightMixesAsTheTableSays)
{
    std::vector<uint8_t> odd(COLTAB_BYTES);
    for (size_t i = 0; i < odd.size(); i++)
        odd[i] = (uint8_t)(i * 7 / 5 + (i >> 8));
    uint8_t* built = coltab;
    for (const uint8_t* table : {(const uint8_t*)built, (const uint8_t*)odd.data()}) {
        coltab = (uint8_t*)table;
        for (int w = 1; w <= 9; w++) {
            make_pic(w, 3, 0);
            for (int i = 0; i < w * 3; i++)
                px[i] = (uint32_t)(i * 73 + 11) << 24 | (uint32_t)(i * 151 + 3) * 0x01030507u % 0x1000000u;
            // gfx_blit_sprite without and with alpha, gfx_blit_sprite_alpha
            // with it (its alpha also accumulates).
            for (int kind : {0, 1, 2})
                for (int opacity : {0, 1, 2, 77, 128, 200, 254, 255}) {
                    const uint8_t use_alpha = kind != 0;
                    for (size_t i = 0; i < frame.size(); i++)
                        frame[i] = (uint32_t)(i * 2654435761u);
                    std::vector<uint32_t> before = frame;
                    if (kind == 2)
                        gfx_blit_sprite_alpha(frame.data(), 5, 7, -1, -1, &pic, 0, 0, 1, 0, (uint8_t)opacity);
                    else
                        gfx_blit_sprite(frame.data(), 5, 7, -1, -1, &pic, 0, 0, use_alpha, 0, (uint8_t)opacity);
                    for (int y = 0; y < 3; y++)
                        for (int x = 0; x < w; x++) {
                            const uint32_t s = px[y * w + x], d = before[(7 + y) * 40 + 5 + x];
                            const int a = use_alpha ? (opacity == 255 ? (int)(s >> 25) : (int)((s >> 24) * opacity) >> 9)
                                                    : (opacity * 255) >> 9;
                            uint32_t want = d & 0xFF000000u;
                            if (kind == 2)
                                want = (uint32_t)std::min(255u, (d >> 24) + (((s >> 24) * opacity) >> 8)) << 24;
                            for (int c = 0; c < 3; c++) {
                                const int sc = s >> (8 * c) & 255, dc = d >> (8 * c) & 255;
                                want |= (uint32_t)(uint8_t)(table[a * 256 + sc] + table[(127 - a) * 256 + dc]) << (8 * c);
                            }
                            ASSERT_EQ(at(5 + x, 7 + y), want)
                                << w << " " << kind << " " << opacity << " " << x << "," << y;
                        }
                }
        }
    }
    coltab = built;
}

TEST_F(Sprite, ClippingToWindowAndPicture)
{
    // Source pixel (i, j) holds i + 10 j, drawn at full weight.
    make_pic(30, 5, 0);
    for (int j = 0; j < 5; j++)
        for (int i = 0; i < 30; i++)
            px[j * 30 + i] = (uint32_t)(i + 10 * j);
    // x = -10, w = 30: 20 columns from frame column 0, from source column 12.
    gfx_blit_sprite(frame.data(), -10, 2, 30, 1, &pic, 2, 1, 0, 0, 255);
    for (int x = 0; x < 40; x++)
        EXPECT_EQ(at(x, 2) & 0xFFFFFF, x < 18 ? (uint32_t)(12 + x + 10) : 0x646464u) << x;
    // Column 18 onwards would need source columns past 29: cut to the picture.
    EXPECT_EQ(changed(), 18);

    // Right and bottom edges of the frame.
    frame.assign(40 * 30, FRAME);
    gfx_blit_sprite(frame.data(), 35, 28, -1, -1, &pic, 0, 0, 0, 0, 255);
    EXPECT_EQ(changed(), 5 * 2);
    EXPECT_EQ(at(39, 29) & 0xFFFFFF, 4u + 10);

    // A rectangle ending exactly at the window's left or top edge draws nothing.
    frame.assign(40 * 30, FRAME);
    gfx_clip_x0 = 5, gfx_clip_y0 = 3;
    gfx_blit_sprite(frame.data(), -25, 4, 30, 2, &pic, 0, 0, 0, 0, 255);
    gfx_blit_sprite(frame.data(), 4, 1, 3, 2, &pic, 0, 0, 0, 0, 255);
    EXPECT_EQ(changed(), 0);
    // Pixels left of and above the window stay as they were.
    gfx_blit_sprite(frame.data(), 0, 0, 8, 5, &pic, 0, 0, 0, 0, 255);
    EXPECT_EQ(changed(), 3 * 2);
    EXPECT_EQ(at(5, 3) & 0xFFFFFF, 5u + 30);
}

TEST_F(Sprite, ABlitOnAFrameOfItsOwnSizeIgnoresTheRenderSizeAndTheWindow)
{
    make_pic(30, 5, 0);
    for (int j = 0; j < 5; j++)
        for (int i = 0; i < 30; i++)
            px[j * 30 + i] = 0x80000000u | (uint32_t)(i + 10 * j);
    // On a frame of the render size with no window it is the plain blit.
    gfx_blit_sprite(frame.data(), -10, 27, -1, -1, &pic, 0, 0, 1, 0, 200);
    const std::vector<uint32_t> plain = frame;
    frame.assign(40 * 30, FRAME);
    gfx_blit_sprite_on(frame.data(), 40, 30, -10, 27, -1, -1, &pic, 0, 0, 1, 0, 200);
    EXPECT_EQ(frame, plain);
    // A frame twice as large, with a window set: cut to that frame alone.
    std::vector<uint32_t> big(80 * 60, FRAME);
    gfx_clip_x0 = 5, gfx_clip_y0 = 3;
    gfx_blit_sprite_on(big.data(), 80, 60, 60, 57, -1, -1, &pic, 0, 0, 0, 0, 255);
    int n = 0;
    for (uint32_t p : big)
        n += p != FRAME;
    EXPECT_EQ(n, 20 * 3);
    EXPECT_EQ(big[59 * 80 + 79] & 0xFFFFFF, 19u + 20);
    gfx_blit_sprite_on(big.data(), 80, 60, 0, 0, -1, -1, &pic, 0, 0, 0, 0, 255);
    EXPECT_EQ(big[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(frame_width, 40);
}

TEST_F(Sprite, BadArgumentsDrawNothingAndStayInside)
{
    std::vector<uint8_t> bytes(8 * 6, 0xFF);
    picture grey8{PIC_8BIT, 8, 6, bytes.data(), nullptr, nullptr, 0};
    picture empty{PIC_32BIT, 8, 6, nullptr, nullptr, nullptr, 0};
    gfx_blit_sprite(frame.data(), 0, 0, -1, -1, &grey8, 0, 0, 0, 0, 255);
    gfx_blit_sprite(frame.data(), 0, 0, -1, -1, &empty, 0, 0, 0, 0, 255);
    gfx_blit_sprite(frame.data(), 0, 0, -1, -1, nullptr, 0, 0, 0, 0, 255);
    gfx_blit_sprite(nullptr, 0, 0, -1, -1, &pic, 0, 0, 0, 0, 255);
    gfx_blit_sprite(frame.data(), INT_MAX, INT_MAX, INT_MAX, INT_MAX, &pic, 0, 0, 0, 0, 255);
    gfx_blit_sprite(frame.data(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, &pic, 0, 0, 0, 0, 255);
    gfx_blit_sprite(frame.data(), 0, 0, -1, -1, &pic, 8, 0, 0, 0, 255);
    gfx_blit_sprite_alpha(frame.data(), 0, 0, -1, -1, &grey8, 0, 0, 0, 0, 255);
    EXPECT_EQ(changed(), 0);
    // A source corner before the picture: only the part over the picture is
    // drawn, at its place in the rectangle.
    gfx_blit_sprite(frame.data(), 10, 10, 4, 4, &pic, -2, -1, 0, 0, 255);
    EXPECT_EQ(changed(), 2 * 3);
    EXPECT_EQ(at(12, 11) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(at(11, 11), FRAME);
}

TEST_F(Sprite, AlphaBlitCopiesOrAccumulates)
{
    make_pic(1, 1, 0xC0C8C8C8);
    // Without alpha the whole source pixel lands, alpha included.
    gfx_blit_sprite_alpha(frame.data(), 0, 0, -1, -1, &pic, 0, 0, 0, 0x123456, 10);
    EXPECT_EQ(frame[0], 0xC0C8C8C8u);
    // With alpha the source alpha adds up to 255 and never beyond.
    frame[0] = grey(100, 0x10);
    gfx_blit_sprite_alpha(frame.data(), 0, 0, -1, -1, &pic, 0, 0, 1, 0, 255);
    EXPECT_EQ(frame[0], grey(200 * 96 / 127 + 100 * 31 / 127, 0x10 + ((0xC0 * 255) >> 8)));
    gfx_blit_sprite_alpha(frame.data(), 0, 0, -1, -1, &pic, 0, 0, 1, 0, 255);
    EXPECT_EQ(frame[0] >> 24, 255u);
    frame[0] = grey(100, 0x10);
    gfx_blit_sprite_alpha(frame.data(), 0, 0, -1, -1, &pic, 0, 0, 1, 0, 100);
    EXPECT_EQ(frame[0] >> 24, 0x10u + ((0xC0 * 100) >> 8));
    // Tinted: the frame's alpha stays.
    frame[0] = grey(100, 0x10);
    gfx_blit_sprite_alpha(frame.data(), 0, 0, -1, -1, &pic, 0, 0, 1, 0x00010101, 255);
    EXPECT_EQ(frame[0], grey(0 + 100 * 31 / 127, 0x10));
}

TEST(AlphaOps, SetFromPlaneAndThroughTable)
{
    std::vector<uint32_t> a(6, 0x00112233), b(6, 0x00112233);
    std::vector<uint8_t> plane = {0, 1, 2, 127, 200, 255, 99};
    picture p32{PIC_32BIT, 3, 2, a.data(), nullptr, nullptr, 0};
    picture q32{PIC_32BIT, 3, 2, b.data(), nullptr, nullptr, 0};
    picture p8{PIC_8BIT, 7, 1, plane.data(), nullptr, nullptr, 0};

    gfx_alpha_set(&p32, 0x9C);
    for (uint32_t v : a)
        EXPECT_EQ(v, 0x9C112233u);

    uint8_t same[256];
    for (int i = 0; i < 256; i++)
        same[i] = (uint8_t)i;
    gfx_alpha_from8(&p32, &p8, 1);
    gfx_alpha_from8_lut(&q32, &p8, same);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(a[i], (uint32_t)plane[i] << 24 | 0x112233) << i;
    EXPECT_EQ(a, b);

    uint8_t inv[256];
    for (int i = 0; i < 256; i++)
        inv[i] = (uint8_t)(255 - i);
    gfx_alpha_from8_lut(&q32, &p8, inv);
    EXPECT_EQ(b[3], 128u << 24 | 0x112233);

    // A plane smaller than the picture fills only what it holds.
    picture small{PIC_8BIT, 2, 1, plane.data() + 4, nullptr, nullptr, 0};
    gfx_alpha_from8(&p32, &small, 1);
    EXPECT_EQ(a[0] >> 24, 200u);
    EXPECT_EQ(a[1] >> 24, 255u);
    EXPECT_EQ(a[2] >> 24, 2u);

    // keep = 0 releases the plane.
    uint8_t* owned = (uint8_t*)malloc(6);
    memset(owned, 7, 6);
    picture own8{PIC_8BIT, 3, 2, owned, nullptr, nullptr, 0};
    gfx_alpha_from8(&p32, &own8, 0);
    EXPECT_EQ(a[5] >> 24, 7u);
    EXPECT_EQ(own8.pixels, nullptr);
}

}  // namespace
