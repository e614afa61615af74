// The test card: card picture, noise box and clock at 640 x 480, scaled to
// other render sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "compositor_fixture.h"
#include "gfx/scalers.h"
#include "modules/compositor.h"
#include "modules/testcard_art.h"
#include "platform/plat_rand.h"
#include "tests/golden_tga.h"
#include "tests/test_paths.h"

namespace {

using Frame = std::vector<uint32_t>;

// Shared by the fixture and the stub clock below. It holds only a pointer, so the text must
// outlive the frame drawn with it; the tests pass string literals.
const char* stamp_now = "";

// Stands in for test_card_timestamp while a test runs, so the clock shows a fixed time. The text
// is cut to size and ends with a zero byte.
void stamp(char* dst, unsigned size)
{
    snprintf(dst, size, "%s", stamp_now);
}

// Adds the three colour bytes and leaves alpha out: 0xFF010203 counts as 6.
uint64_t pixel_sum(const Frame& f)
{
    uint64_t s = 0;
    for (uint32_t p : f)
        s += (p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF);
    return s;
}

struct TestCard : SpecialOutputs {
    Frame big;
    void SetUp() override
    {
        SpecialOutputs::SetUp();
        saved_stamp = test_card_timestamp;
        test_card_timestamp = stamp;
        monoscope = 1;
    }
    void TearDown() override
    {
        test_card_timestamp = saved_stamp;
        out_frame = small_out;
        SpecialOutputs::TearDown();
    }
    // The output frame at the render size w x h.
    void size(int w, int h)
    {
        // Only the first call keeps the fixture's own buffer. ScaledTo1024x768 calls this twice,
        // and a second save would store a pointer into big instead.
        if (!small_out)
            small_out = out_frame;
        frame_width = w;
        frame_height = h;
        // One row more than the picture, which card_frame cuts off again. The pointer is taken
        // after the assign, since that may move the storage.
        big.assign((size_t)w * (h + 1), 0);
        out_frame = big.data();
    }
    // Draws one frame with a known clock text and random seed. expected() given the same two
    // arguments uses the same noise values, so the results can be compared pixel by pixel.
    Frame card_frame(const char* time, unsigned seed)
    {
        stamp_now = time;
        crt_srand(seed);
        frame();
        return Frame(big.begin(), big.end() - frame_width);
    }
    // The card as the rule gives it, drawn here on its own.
    static Frame expected(const char* time, unsigned seed)
    {
        Frame card((size_t)TEST_CARD_W * TEST_CARD_H);
        std::vector<uint8_t> strip((size_t)TEST_CARD_GLYPH_W * TESTCARD_ART_STRIP_H);
        testcard_art_card(card.data());
        testcard_art_digits(strip.data());
        // Seeded only after the art is drawn, so the first noise pixel takes the first value of
        // the sequence.
        crt_srand(seed);
        // One random value per pixel, row by row from the left. Another loop order would give the
        // same values to other pixels and fail the comparison.
        for (int y = 0; y < 120; y++)
            for (int x = 480; x < 640; x++) {
                uint32_t v = (uint32_t)crt_rand() % 256;
                uint32_t& p = card[(size_t)y * 640 + x];
                p = (p & 0xFF000000u) | v << 16 | v << 8 | v;
            }
        // Copies 24 x 40 pixels of the strip, from the given row on, to column x and screen rows
        // 40 to 79. The value 127 is transparent; others become a grey with alpha 0, so 255 gives
        // 0x00FFFFFF.
        auto glyph = [&](int x, int row) {
            for (int r = 0; r < 40; r++)
                for (int c = 0; c < 24; c++) {
                    uint8_t v = strip[(size_t)(row + r) * 24 + c];
                    if (v != 127)
                        card[(size_t)(40 + r) * 640 + x + c] = v * 0x010101u;
                }
        };
        // In "120326-094127" places 7 to 10 are the hours and minutes, 0941, and place 12 is the
        // last digit of the seconds. Digit d starts at strip row d * 50, so 9 starts at row 450;
        // the colon is at row 500 and shows when the seconds are odd. Glyphs are 24 wide but sit
        // 20 apart, so neighbours overlap by 4 columns and the drawing order counts.
        const std::string t = time;
        glyph(510, (t[7] - '0') * 50);
        glyph(530, (t[8] - '0') * 50);
        if ((t[12] - '0') % 2)
            glyph(550, 500);
        glyph(570, (t[9] - '0') * 50);
        glyph(590, (t[10] - '0') * 50);
        return card;
    }
    static std::string golden(const char* name)
    {
        return std::string(test_data_dir()) + "/modules/" + name + ".tga";
    }
    void (*saved_stamp)(char*, unsigned) = nullptr;
    uint32_t* small_out = nullptr;
};

TEST_F(TestCard, ClockAt640x480)
{
    size(640, 480);
    const Frame odd = card_frame("120326-094127", 1);
    EXPECT_EQ(odd, expected("120326-094127", 1));
    // expected() takes its art from the testcard_art functions and would follow a change in them;
    // the fixed sum and the golden picture would not.
    EXPECT_EQ(pixel_sum(odd), 77715402u);
    expect_golden_tga(golden("testcard_640_094127"), odd.data(), 640, 480);

    // The same seed as the odd second, so the noise is equal and the colon is the only difference
    // left to find.
    const Frame even = card_frame("120326-094128", 1);
    EXPECT_EQ(even, expected("120326-094128", 1)) << "no colon in even seconds";
    EXPECT_EQ(pixel_sum(even), 77720928u);
    expect_golden_tga(golden("testcard_640_094128"), even.data(), 640, 480);
    size_t differ = 0;
    for (size_t i = 0; i < odd.size(); i++)
        if (odd[i] != even[i]) {
            differ++;
            const int x = (int)(i % 640), y = (int)(i / 640);
            EXPECT_TRUE(x >= 550 && x < 574 && y >= 40 && y < 80) << "only the colon differs, not " << x << "," << y;
        }
    EXPECT_GT(differ, 0u);
    EXPECT_EQ(frame_width, 640) << "the render size stays";
}

TEST_F(TestCard, NoiseChangesEveryFrameInTheTopRightBox)
{
    size(640, 480);
    stamp_now = "120326-094127";
    // Seeded once for both frames, so the second goes on in the random sequence where the first
    // stopped.
    crt_srand(7);
    frame();
    const Frame first(big.begin(), big.end() - 640);
    frame();
    const Frame second(big.begin(), big.end() - 640);
    size_t changed = 0;
    for (size_t i = 0; i < first.size(); i++) {
        const int x = (int)(i % 640), y = (int)(i / 640);
        // The digits run from column 510 to 590 + 23 = 613. Their pixels carry alpha 0, so the
        // alpha check has to skip this area.
        const bool clock = x >= 510 && x < 614 && y >= 40 && y < 80;
        if (x >= 480 && y < 120) {
            changed += first[i] != second[i];
            if (!clock) {
                EXPECT_EQ(first[i] >> 24, 0xFFu) << "alpha stays the card's";
            }
        } else {
            ASSERT_EQ(first[i], second[i]) << x << "," << y;
        }
    }
    // The box has 160 * 120 = 19200 pixels and more than half must change. Two random bytes agree
    // about once in 256, so a real redraw is far above that.
    EXPECT_GT(changed, 160u * 120 / 2) << "a new box of noise";
}

TEST_F(TestCard, ScaledTo1024x768)
{
    size(640, 480);
    const Frame small = card_frame("120326-094127", 3);
    size(1024, 768);
    // The seed and time of the 640 x 480 frame again, so scaling that frame must give exactly this
    // one: the noise and clock are drawn before the scaling, not after it.
    const Frame scaled = card_frame("120326-094127", 3);
    Frame want((size_t)1024 * 768);
    gfx_scale_bilinear32(want.data(), 1024, 768, small.data(), 640, 480, 640, 1024);
    EXPECT_EQ(scaled, want);
    EXPECT_EQ(frame_width, 1024);
    EXPECT_EQ(frame_height, 768);
    EXPECT_EQ(pixel_sum(scaled), 194757848u);
    expect_golden_tga(golden("testcard_1024_094127"), scaled.data(), 1024, 768);
}

// A missing picture, or one of the wrong shape, leaves no card.
TEST_F(TestCard, WithoutBothPicturesNoCard)
{
    std::vector<uint8_t> small(8 * 8, 127);
    // The digits picture is readable but only 8 x 8. The card picture has to be dropped along with
    // it, which the checks after compositor_init confirm.
    ASSERT_EQ(tga_save("dat/zelvane/testcard/digits.tga", small.data(), 8, 8, 1, 0), 0);
    compositor_init();
    EXPECT_EQ(test_card_pic.pixels, nullptr) << "both or neither";
    EXPECT_EQ(test_card_digits.pixels, nullptr);
    types("cross");
    levels(0, 0, 0);
    frame();
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[0]))) << "the mix is shown";
}

TEST(TestCardArt, ShippedPicturesAreWhatTheCodeDraws)
{
    Frame card((size_t)TEST_CARD_W * TEST_CARD_H);
    std::vector<uint8_t> strip((size_t)TEST_CARD_GLYPH_W * TESTCARD_ART_STRIP_H);
    testcard_art_card(card.data());
    testcard_art_digits(strip.data());
    const std::string dir = std::string(test_source_dir()) + "/assets/zelvane/testcard/";
    picture p{}, d{};
    ASSERT_EQ(tga_load((dir + "testcard.tga").c_str(), 0, &p), 0);
    ASSERT_EQ(tga_load((dir + "digits.tga").c_str(), 0, &d), 0);
    EXPECT_EQ(p.kind, PIC_32BIT);
    EXPECT_EQ(d.kind, PIC_8BIT);
    // These stop the test on a wrong size, because the copies below read as many pixels as the
    // drawn art has.
    ASSERT_EQ(p.width * p.height, TEST_CARD_W * TEST_CARD_H);
    ASSERT_EQ(d.width * d.height, TEST_CARD_GLYPH_W * TESTCARD_ART_STRIP_H);
    EXPECT_EQ(Frame(pic_px32(&p), pic_px32(&p) + card.size()), card);
    EXPECT_EQ(std::vector<uint8_t>(pic_px8(&d), pic_px8(&d) + strip.size()), strip);
    for (picture* pic : {&p, &d}) {
        free(pic->pixels);
        free(pic->palette_planes);
        free(pic->palette_rgb);
    }
}

}  // namespace
