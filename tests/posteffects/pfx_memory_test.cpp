// The frame memory effects: screenshot, feedback and merge in their ten mix
// types and two directions, with the frame pointers they exchange.
#include <cmath>
#include <cstring>

#include "gfx/img_mix.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_luma.h"
#include "pfx_fx_fixture.h"
#include "pfx_mix_model.h"
#include "posteffects/effects/pfx_fx.h"

namespace {

struct MemoryFx : PfxFxTest {
    pframe a, b, s;   // the frame, the kept frame, the scratch frame
    int c = 2;
    uint32_t *feedback0 = nullptr, *merge0 = nullptr;

    void SetUp() override
    {
        channel = c;
        PfxFxTest::SetUp();
        crt_srand(8);
        feedback0 = pfx_feedback_frames[c];
        merge0 = pfx_merge_frames[c];
        a = random();
        b = random();
        s = random();
    }
    void TearDown() override
    {
        pfx_feedback_frames[c] = feedback0;
        pfx_merge_frames[c] = merge0;
        PfxFxTest::TearDown();
    }
    // The frame on a, the kept frame (feedback or merge) on b, the scratch
    // frame on s, each with the given content.
    void place(uint32_t** kept, const pframe& fa, const pframe& fb)
    {
        a = fa;
        b = fb;
        frame = a.data();
        *kept = b.data();
        fx_frames[c] = s.data();
    }
};

TEST_F(MemoryFx, FreezeStoresThenShowsUntilReleased)
{
    pframe first = random(), later = random();
    rec().screenshot_take = 1;
    a = first;
    frame = a.data();
    run(pfx_fx_screenshot);
    EXPECT_EQ(a, first) << "the request leaves its frame";
    EXPECT_TRUE(same(pfx_shot_frames[c], first));
    EXPECT_EQ(rec().screenshot_held, 1);
    EXPECT_EQ(rec().screenshot_take, 0);
    for (int f = 0; f < 3; f++) {
        a = later;
        frame = a.data();
        run(pfx_fx_screenshot);
        EXPECT_TRUE(same(frame, first)) << "run " << f;
        EXPECT_EQ(a[pixels()], later[pixels()]) << "the spare row";
    }
    rec().screenshot_held = 0;
    EXPECT_FALSE(active("screenshot")) << "released";
}

TEST_F(MemoryFx, CapturesAndMergeSwap)
{
    pframe pic = random();
    a = pic;
    frame = a.data();
    run(pfx_fx_feedback_in);
    EXPECT_TRUE(same(pfx_feedback_frames[c], pic));
    run(pfx_fx_merge_in);
    EXPECT_TRUE(same(pfx_merge_frames[c], pic));

    uint32_t* f0 = frame;
    uint32_t* m0 = pfx_merge_frames[c];
    run(pfx_fx_merge_swap);
    EXPECT_EQ(frame, m0);
    EXPECT_EQ(pfx_merge_frames[c], f0);
    run(pfx_fx_merge_swap);
    EXPECT_EQ(frame, f0);
    EXPECT_EQ(pfx_merge_frames[c], m0);
}

// Every type in both directions: "up" mixes the kept picture into the frame
// at the level; "down" mixes the frame into the kept picture at 255 - level
// (lumashade at the level), shows it, and keeps the frame as it was.
TEST_F(MemoryFx, TenTypesInBothDirections)
{
    fader_lumakey_tables(0, 100);
    std::vector<uint32_t> slot0(fader_lumakey_weights[0], fader_lumakey_weights[0] + FADER_LUMAKEY_WORDS);
    fader_lumakey_tables(c, 0);
    const pframe F = random(), K = random();
    rec().feedback = 1;
    for (int type = 0; type <= 10; type++)
        for (int dir = 0; dir < 2; dir++)
            for (int level : {1, 100, 127, 128, 200, 255}) {
                place(&pfx_feedback_frames[c], F, K);
                rec().feedback_level = level;
                rec().feedback_level_dir = (uint8_t)dir;
                rec().feedback_fader = (uint8_t)type;
                run(pfx_fx_feedback_out);
                const int L = dir && type != PFX_MIX_LUMASHADE ? 255 - level : level;
                pframe want = dir ? mixed(type, K, F, L, c) : mixed(type, F, K, L, c);
                SCOPED_TRACE(testing::Message() << "type " << type << " dir " << dir << " level " << level);
                ASSERT_TRUE(same(frame, want));
                uint32_t* result = type == PFX_MIX_OFFSET ? s.data() : dir ? b.data() : a.data();
                EXPECT_EQ(frame, result);
                if (dir) {
                    EXPECT_EQ(pfx_feedback_frames[c], a.data()) << "the frame as it was is kept";
                    EXPECT_TRUE(same(pfx_feedback_frames[c], F));
                    EXPECT_EQ(fx_frames[c], type == PFX_MIX_OFFSET ? b.data() : s.data());
                } else {
                    EXPECT_EQ(pfx_feedback_frames[c], b.data());
                    EXPECT_TRUE(same(pfx_feedback_frames[c], K)) << "the captured picture stays";
                    EXPECT_EQ(fx_frames[c], type == PFX_MIX_OFFSET ? a.data() : s.data());
                }
            }
    EXPECT_EQ(0, memcmp(slot0.data(), fader_lumakey_weights[0], sizeof(uint32_t) * FADER_LUMAKEY_WORDS))
        << "the channel's own luma-key slot";
}

TEST_F(MemoryFx, ListedCases)
{
    const pframe F = random(), K = random();
    rec().feedback = 1;
    rec().feedback_fader = PFX_MIX_CROSS;
    // "cross" up at 255: the captured picture up to the blend's truncation.
    place(&pfx_feedback_frames[c], F, K);
    rec().feedback_level = 255;
    run(pfx_fx_feedback_out);
    for (size_t i = 0; i < pixels(); i++)
        for (int k = 0; k < 32; k += 8) {
            int f = (F[i] >> k) & 0xFF, v = (K[i] >> k) & 0xFF;
            ASSERT_EQ((int)((frame[i] >> k) & 0xFF), f + (int)floor((v - f) * 255 / 256.0)) << i;
        }
    // "down" at 255 leaves the captured picture and shows it.
    place(&pfx_feedback_frames[c], F, K);
    rec().feedback_level_dir = 1;
    run(pfx_fx_feedback_out);
    EXPECT_TRUE(same(frame, K));
    EXPECT_TRUE(same(pfx_feedback_frames[c], F));
    // "offset" at 127 and 128: the same displacement by 127, no blend.
    rec().feedback_level_dir = 0;
    rec().feedback_fader = PFX_MIX_OFFSET;
    pframe want(F.size(), 0);
    pix_displace(want.data(), F.data(), K.data(), 127);
    for (int level : {127, 128}) {
        place(&pfx_feedback_frames[c], F, K);
        rec().feedback_level = level;
        run(pfx_fx_feedback_out);
        EXPECT_TRUE(same(frame, want)) << level;
    }
    // Level 0 (with a link that gives 0) ends the call, also "down".
    place(&pfx_feedback_frames[c], F, K);
    rec().feedback_level = 0;
    rec().feedback_level_gen = 2;
    rec().feedback_level_dir = 1;
    run(pfx_fx_feedback_out);
    EXPECT_EQ(frame, a.data());
    EXPECT_EQ(pfx_feedback_frames[c], b.data());
    EXPECT_EQ(a, F);
    EXPECT_EQ(b, K);
}

TEST_F(MemoryFx, MergeOutUsesTheMergeFrameAndFields)
{
    const pframe F = random(), K = random();
    rec().merge = 1;
    rec().merge_level = 100;
    rec().merge_fader = PFX_MIX_ADDSATUR;
    rec().feedback_level = 0;
    place(&pfx_merge_frames[c], F, K);
    run(pfx_fx_merge_out);
    EXPECT_TRUE(same(frame, mixed(PFX_MIX_ADDSATUR, F, K, 100, c)));
    rec().merge_level_dir = 1;
    place(&pfx_merge_frames[c], F, K);
    run(pfx_fx_merge_out);
    EXPECT_TRUE(same(frame, mixed(PFX_MIX_ADDSATUR, K, F, 155, c)));
    EXPECT_EQ(pfx_merge_frames[c], a.data());
}

}  // namespace
