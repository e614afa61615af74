// The ten-way mix of alfapic's and rotozoom's two pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/plat_rand.h"
#include "sources/pictures1/pic_blend.h"
#include "sources/pictures1/src_alfapic.h"
#include "tests/sources/source_harness.h"

namespace {

// Checks a mix of two frames by level and mode, and the keys that step the mode. The fixture fills
// frames o and s with random pixels before each test. The tests pass them to pic_blend_mix, which
// leaves its result in o and may write s as well, so tests that mix repeatedly compare against
// copies or refill both frames. Only levels 1 to 254 with modes 0 to 9 mix anything.
struct BlendTest : SourceTest {
    std::vector<uint32_t> o, s;
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&alfapic_pics);
        o = frame_of_random();
        s = frame_of_random();
    }
    std::vector<uint32_t> frame_of_random()
    {
        // One row more than the picture, so comparing whole vectors also catches a write just past
        // its last row.
        std::vector<uint32_t> f((size_t)width() * (height() + 1));
        // crt_rand gives 15 bits; the shifts by 17, 6 and 0 overlap so that all 32 bits of a pixel
        // vary, the top byte included.
        for (auto& p : f)
            p = (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 6 ^ (uint32_t)crt_rand();
        return f;
    }
    // The top byte is left out, so 0x7F000000 sums to 0 and counts as darkest.
    static int sum(uint32_t p) { return (int)(p & 255) + (int)(p >> 8 & 255) + (int)(p >> 16 & 255); }
};

TEST_F(BlendTest, LevelsAtTheEndsAndModesOutOfRangeMixNothing)
{
    struct {
        int32_t level, mode;
    } cases[] = {{0, 0}, {255, 0}, {0, 7}, {255, 9}, {128, 10}, {128, -1}, {-3, 3}, {300, 3}};
    for (auto c : cases) {
        auto o0 = o, s0 = s;
        pic_blend_mix(0, o.data(), s.data(), c.level, c.mode);
        EXPECT_EQ(o, o0) << "level " << c.level << " mode " << c.mode;
        EXPECT_EQ(s, s0) << "level " << c.level << " mode " << c.mode;
    }
}

TEST_F(BlendTest, LumacutInvAtLevel1CopiesOnlyTheDarkestPixels)
{
    // A few pixels of S dark enough, the rest random.
    s[5] = 0x7F000000;
    s[9] = 0x00000101;
    s[11] = 0x00000102;   // sum 3: not below 3
    auto o0 = o;
    pic_blend_mix(2, o.data(), s.data(), 1, 9);
    for (size_t i = 0; i < (size_t)width() * height(); i++)
        EXPECT_EQ(o[i], sum(s[i]) < 3 ? s[i] : o0[i]) << i;
    EXPECT_EQ(o[5], 0x7F000000u);
    EXPECT_EQ(o[9], 0x00000101u);
    EXPECT_EQ(o[11], o0[11]);
}

TEST_F(BlendTest, OffsetEndsInTheOutputFrame)
{
    // New frames for each level, because a round leaves o and s holding the same picture.
    for (int32_t level : {60, 127, 200}) {
        o = frame_of_random();
        s = frame_of_random();
        auto o0 = o;
        pic_blend_mix(1, o.data(), s.data(), level, 7);
        size_t n = (size_t)width() * height();
        EXPECT_EQ(memcmp(o.data(), s.data(), n * 4), 0) << level;
        EXPECT_NE(memcmp(o.data(), o0.data(), n * 4), 0) << level;
    }
}

TEST_F(BlendTest, EveryModeMatchesItsGoldenHash)
{
    // A fixed seed makes the inputs, and so the hashes, independent of the draws SetUp made.
    crt_srand(7);
    const auto o0 = frame_of_random(), s0 = frame_of_random();
    for (int32_t mode = 0; mode < PIC_BLEND_MODES; mode++)
        for (int32_t level : {1, 127, 254}) {
            o = o0;
            s = s0;
            pic_blend_mix(1, o.data(), s.data(), level, mode);
            expect_hash("pic_blend", "mode" + std::to_string(mode) + "_level" + std::to_string(level), o.data());
        }
}

// The modes that mix pixel by pixel give the whole mix's bytes in parts of
// any size; the others, and levels at the ends, take no parts and mix none.
TEST_F(BlendTest, PixelWiseModesMixInPartsAsWhole)
{
    const int n = width() * height();
    for (int32_t mode = -1; mode <= 10; mode++)
        for (int32_t level : {0, 1, 77, 128, 254, 255}) {
            const bool parts = (mode == 0 || mode == 4 || mode == 5) && level >= 1 && level <= 254;
            ASSERT_EQ(pic_blend_in_parts(level, mode), parts) << "mode " << mode << " level " << level;
            // The last part is cut to what remains; with n - 1 it is a single pixel.
            for (int part : {1, 7, 64, n - 1}) {
                auto whole = o, in_parts = o, s0 = s;
                // Without parts, whole stays a plain copy of o, so the part calls below must leave
                // their frame untouched.
                if (parts)
                    pic_blend_mix(0, whole.data(), s0.data(), level, mode);
                for (int i = 0; i < n; i += part)
                    pic_blend_mix_part(in_parts.data() + i, s.data() + i, level, mode, std::min(part, n - i));
                ASSERT_EQ(in_parts, whole) << "mode " << mode << " level " << level << " part " << part;
                ASSERT_EQ(s0, s);
            }
        }
}

TEST_F(BlendTest, ModeKeysStepBackIntoRange)
{
    // 10 loads as it stands; X then gives (10 + 1) % 10 = 1 and Z gives 9.
    struct {
        int32_t from;
        uint8_t key;
        int32_t to;
    } cases[] = {{10, 'X', 1}, {10, 'Z', 9}, {9, 'X', 0}, {0, 'Z', 9}, {4, 'Z', 3}, {4, 'X', 5}};
    start(src_alfapic_proc, "alfapic");
    place(src_alfapic_proc, 0);
    for (auto c : cases) {
        load(src_alfapic_proc, 0, "blend," + std::to_string(c.from));
        ASSERT_EQ(state<alfapic_state>(0)->blend, c.from);
        key(src_alfapic_proc, 0, c.key);
        EXPECT_EQ(state<alfapic_state>(0)->blend, c.to) << c.from << " " << c.key;
    }
    // At the far ends the step must not overflow: INT32_MIN - 1 + 10 is INT32_MIN + 9, still
    // negative, and 2147483648 % 10 is 8.
    EXPECT_EQ(pic_blend_prev(INT32_MIN), INT32_MIN + 9);
    EXPECT_EQ(pic_blend_next(INT32_MAX), (int32_t)((INT32_MAX + 1ll) % 10));
}

}  // namespace
