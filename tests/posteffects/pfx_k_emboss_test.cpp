// The emboss lookup build and the emboss kernel.
#include <algorithm>
#include <cmath>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_blur.h"
#include "posteffects/kernels/pfx_k_emboss.h"
#include "posteffects/kernels/pfx_k_tables.h"

namespace {

// Checks a 512 x 512 lookup of light values and the kernel that turns pixel differences into a
// relief with it. The fixture swaps the global light picture for a known one, so the expected
// table entries can be worked out here. A test builds the table first, then hands it to the
// kernel, which writes the relief to a numbered scratch frame and combines it with the frame in
// place. Row and column 255 of the table stand for no difference, and the settings move the window
// of light around that point.
struct EmbossTest : KernelTest {
    // Copied while the fixture is constructed, before SetUp replaces the global, so that TearDown
    // can put the earlier picture back.
    picture light0 = pfx_emboss_light;
    std::vector<uint8_t> light = std::vector<uint8_t>(256 * 256);
    // The filler shows up wherever a build leaves an entry outside the window unwritten, since 0
    // is expected there.
    std::vector<uint8_t> lut = std::vector<uint8_t>(512 * 512, 0x77);

    void SetUp() override
    {
        KernelTest::SetUp();
        // Never 0, and below 53 in places (where the low curve gives 0).
        for (int r = 0; r < 256; r++)
            for (int c = 0; c < 256; c++)
                light[r * 256 + c] = (uint8_t)((c * 7 + r * 13) % 251 + 1);
        pfx_emboss_light = picture{};
        pfx_emboss_light.kind = PIC_8BIT;
        pfx_emboss_light.width = 256;
        pfx_emboss_light.height = 256;
        pfx_emboss_light.pixels = light.data();
    }
    void TearDown() override
    {
        // The global points into this fixture's vector, so it has to be restored before the
        // fixture is destroyed.
        pfx_emboss_light = light0;
        KernelTest::TearDown();
    }
    int entry(int row, int column) const { return lut[row * 512 + column]; }
    // Every entry: the curve of the light inside the window at (x, y), 0
    // outside it.
    void expect_table(int x, int y, const uint8_t* curve, const char* what)
    {
        for (int row = 0; row < 512; row++)
            for (int col = 0; col < 512; col++) {
                // With x = 5 and y = -7 the window starts at column 133 and row 121, so that entry
                // holds light (0, 0).
                int r = row - 128 - y, c = col - 128 - x;
                int want = r >= 0 && r < 256 && c >= 0 && c < 256 ? curve[light[r * 256 + c]] : 0;
                ASSERT_EQ(entry(row, col), want) << what << " at " << row << ", " << col;
            }
    }
};

TEST_F(EmbossTest, TableLevels)
{
    uint8_t identity[256], lo31[256], hi100[256];
    for (int i = 0; i < 256; i++) {
        identity[i] = (uint8_t)i;
        // Level 31 is 63 - 31 = 32 steps below neutral, so 32/63 of the low curve's difference is
        // added; level 100 is 100 - 64 = 36 steps above, so 36/63 of the high curve's. Both
        // divisions cut toward zero.
        lo31[i] = (uint8_t)(i + (pfx_emboss_curve_lo[i] - i) * 32 / 63);
        hi100[i] = (uint8_t)(i + (pfx_emboss_curve_hi[i] - i) * 36 / 63);
    }
    pfx_k_emboss_table(lut.data(), 5, -7, 63);
    expect_table(5, -7, identity, "level 63");
    pfx_k_emboss_table(lut.data(), 5, -7, 64);
    expect_table(5, -7, identity, "level 64");
    pfx_k_emboss_table(lut.data(), -32, 32, 0);
    expect_table(-32, 32, pfx_emboss_curve_lo, "level 0");
    pfx_k_emboss_table(lut.data(), 32, -32, 127);
    expect_table(32, -32, pfx_emboss_curve_hi, "level 127");
    pfx_k_emboss_table(lut.data(), 0, 0, 31);
    expect_table(0, 0, lo31, "level 31");
    pfx_k_emboss_table(lut.data(), 0, 0, 100);
    expect_table(0, 0, hi100, "level 100");
    // The low curve drops toward zero: a difference of -1 at strength 32
    // adds nothing.
    for (int i = 0; i < 256; i++)
        if (pfx_emboss_curve_lo[i] - i == -1)
            EXPECT_EQ(lo31[i], i);
    for (int i = 0; i < 53; i++)
        EXPECT_EQ(pfx_emboss_curve_lo[i], 0);
    EXPECT_EQ(pfx_emboss_curve_lo[53], 1);
    EXPECT_EQ(pfx_emboss_curve_hi[255], 255);
    EXPECT_EQ(pfx_emboss_curve_hi[6], 7);   // the dips stay as they are
}

TEST_F(EmbossTest, TableDependsOnlyOnTheLastSettings)
{
    std::vector<uint8_t> once(512 * 512);
    pfx_k_emboss_table(once.data(), 32, 3, 90);
    pfx_k_emboss_table(lut.data(), -32, 3, 90);
    // At -32 the window covered columns 96 to 351, at 32 it covers 160 to 415. Columns 96 to 159
    // must go back to 0, or old light would remain.
    pfx_k_emboss_table(lut.data(), 32, 3, 90);
    EXPECT_EQ(lut, once);
    // Out-of-range settings are brought into range.
    pfx_k_emboss_table(lut.data(), 500, -9, 90);
    pfx_k_emboss_table(once.data(), 32, -9, 90);
    EXPECT_EQ(lut, once);
    pfx_k_emboss_table(lut.data(), 0, -600, 300);
    pfx_k_emboss_table(once.data(), 0, -32, 127);
    EXPECT_EQ(lut, once);
    pfx_k_emboss_table(nullptr, 0, 0, 0);
}

TEST_F(EmbossTest, NoUsableLightGivesTheFlatLight)
{
    uint8_t flat[256];
    // Level 74 is 10 steps above 64, hence 10/63 of the high curve.
    for (int i = 0; i < 256; i++)
        flat[i] = (uint8_t)(i + (pfx_emboss_curve_hi[i] - i) * 10 / 63);
    std::vector<uint8_t> grey(256 * 256, PFX_EMBOSS_LIGHT_FLAT);
    pfx_emboss_light.width = 255;  // another shape
    pfx_k_emboss_table(lut.data(), 1, 2, 74);
    // expect_table takes its light from this vector, so the flat value goes in only after the
    // build; the table can't have picked it up from the picture.
    light = grey;
    expect_table(1, 2, flat, "other shape");
    pfx_emboss_light.pixels = nullptr;
    pfx_k_emboss_table(lut.data(), 1, 2, 74);
    expect_table(1, 2, flat, "no picture");
}

TEST_F(EmbossTest, FlatAreaTakesTheCentreEntry)
{
    pfx_k_emboss_table(lut.data(), 3, -2, 64);
    uint8_t centre = (uint8_t)entry(255, 255);
    // This is light row 129, column 124: (868 + 1677) % 251 + 1 = 36.
    EXPECT_EQ(centre, light[(127 + 2) * 256 + 127 - 3]);
    kframe f = uniform(0x40302010u);
    uint32_t* p = f.data();
    pfx_k_emboss(&p, 1, lut.data(), PFX_EMBOSS_LIGHT, 64);
    ASSERT_EQ(p, f.data());
    const uint32_t* s = fx_frames[1];
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            // The outer ring lacks neighbours and gets no relief. Inside, the differences are 0 in
            // each byte, so the three colour bytes equal the centre entry and the top byte is 0.
            bool ring = x == 0 || y == 0 || x == frame_width - 1 || y == frame_height - 1;
            ASSERT_EQ(at(s, x, y), ring ? 0u : 0x010101u * centre) << x << ", " << y;
        }
}

TEST_F(EmbossTest, StepsBeyondThePlacedLightReadZero)
{
    pfx_k_emboss_table(lut.data(), 0, 0, 64);
    // (left, right) of the blue byte; up and down equal. Column h + 255.
    struct {
        int left, right;
        bool inside;
        // The table column is left - right + 255, and the window at 0 starts at column 128. 128 -
        // 0 gives 383, light column 255, the last one; 129 - 0 gives 384, just past it.
        int column;
    } cases[] = {{128, 0, true, 255}, {129, 0, false, 0}, {255, 0, false, 0},
                 {0, 127, true, 0},   {0, 128, false, 0}, {0, 255, false, 0}};
    for (auto& c : cases)
        for (int vertical = 0; vertical < 2; vertical++) {
            reset_scratch();
            kframe f = uniform(0);
            if (vertical) {
                at(f, 10, 9) = (uint32_t)c.left;
                at(f, 10, 11) = (uint32_t)c.right;
            } else {
                at(f, 9, 10) = (uint32_t)c.left;
                at(f, 11, 10) = (uint32_t)c.right;
            }
            uint32_t* p = f.data();
            pfx_k_emboss(&p, 0, lut.data(), PFX_EMBOSS_LIGHT, 64);
            // The axis without a difference stays at table index 255, which is light index 127.
            int want = !c.inside ? 0 : vertical ? light[c.column * 256 + 127] : light[127 * 256 + c.column];
            EXPECT_EQ(byte(at(fx_frames[0], 10, 10), 0), want)
                << c.left << " - " << c.right << (vertical ? " vertical" : " horizontal");
        }
}

TEST_F(EmbossTest, CombinesByType)
{
    pfx_k_emboss_table(lut.data(), -4, 6, 90);
    struct {
        int type, level;
    } cases[] = {{PFX_EMBOSS_NORMAL, 127}, {PFX_EMBOSS_NORMAL, 50}, {PFX_EMBOSS_NORMAL, 300},
                 {PFX_EMBOSS_LIGHT, 90},   {PFX_EMBOSS_SHADOW, 90}};
    for (auto& c : cases) {
        reset_scratch();
        kframe f = smooth(), before = f;
        uint32_t* p = f.data();
        pfx_k_emboss(&p, 2, lut.data(), (uint8_t)c.type, c.level);
        ASSERT_EQ(p, f.data());
        // The relief is read back from the scratch frame, so this test checks only how it is
        // combined, not how it is looked up.
        const uint32_t* s = fx_frames[2];
        // Level 50 gives 50 x 255 / 127 = 100; level 300 is held to 127 and gives 255.
        int factor = std::clamp(c.level, 0, 127) * 255 / 127;
        kframe want = before;
        for (size_t i = 0; i < pixels(); i++) {
            uint32_t q = 0;
            for (int k = 0; k < 4; k++) {
                int a = byte(before[i], k), b = byte(s[i], k);
                // Rounding down makes the blend uneven: at factor 255, going from 0 toward 255
                // stops at 254, while going from 255 toward 0 arrives at 0.
                int v = c.type == PFX_EMBOSS_NORMAL ? a + (int)std::floor((b - a) * factor / 256.0)
                        : c.type == PFX_EMBOSS_LIGHT ? std::min(a + b, 255)
                                                     : std::max(a - b, 0);
                q |= (uint32_t)v << (8 * k);
            }
            want[i] = q;
        }
        pfx_k_blur_border(want.data(), 1);
        ASSERT_EQ(f, want) << "type " << c.type << " level " << c.level;
        // The relief's top byte is 0, so adding or subtracting it keeps alpha, whereas the normal
        // blend pulls alpha toward 0. The outer ring is left out because the border step rewrites
        // it.
        if (c.type != PFX_EMBOSS_NORMAL)
            for (int y = 1; y < frame_height - 1; y++)
                for (int x = 1; x < frame_width - 1; x++)
                    ASSERT_EQ(at(f, x, y) >> 24, at(before, x, y) >> 24) << "alpha at " << x << ", " << y;
    }
}

TEST_F(EmbossTest, NormalAtLevelZeroChangesOnlyTheBand)
{
    pfx_k_emboss_table(lut.data(), 0, 0, 0);
    kframe f = random(), want = f;
    uint32_t* p = f.data();
    pfx_k_emboss(&p, 0, lut.data(), PFX_EMBOSS_NORMAL, 0);
    int w = frame_width, h = frame_height;
    for (int x = 1; x < w - 1; x++) {
        at(want, x, 0) = at(want, x, 1);
        at(want, x, h - 1) = at(want, x, h - 2);
    }
    // This runs after the top and bottom rows are filled and includes them, so a corner takes an
    // already copied pixel: (0, 0) ends up as (1, 1).
    for (int y = 0; y < h; y++) {
        at(want, 0, y) = at(want, 1, y);
        at(want, w - 1, y) = at(want, w - 2, y);
    }
    EXPECT_EQ(f, want);
}

TEST_F(EmbossTest, OtherTypesMissingLookupsAndTinyFramesChangeNothing)
{
    pfx_k_emboss_table(lut.data(), 0, 0, 100);
    kframe f = random(), keep = f;
    uint32_t* p = f.data();
    pfx_k_emboss(&p, 0, lut.data(), 3, 100);
    pfx_k_emboss(&p, 0, nullptr, PFX_EMBOSS_LIGHT, 100);
    pfx_k_emboss(&p, 9, lut.data(), PFX_EMBOSS_LIGHT, 100);
    EXPECT_EQ(f, keep);
    // With two columns no pixel has a neighbour on both sides.
    size(2, 40);
    f = random();
    keep = f;
    // Assigning a new frame may move the pixels, so the pointer is taken again.
    p = f.data();
    pfx_k_emboss(&p, 0, lut.data(), PFX_EMBOSS_LIGHT, 100);
    EXPECT_EQ(f, keep);
}

}  // namespace
