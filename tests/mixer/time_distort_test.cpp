// Time distortion on 8 x 4 frames: which pushed frame each map byte shows,
// the blend's floor, the amount's scaling and wrap, the map cache, two
// callers sharing the ring.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/engine_state.h"
#include "app/mem.h"
#include "mixer/fader_maps.h"
#include "mixer/time_distort.h"
#include "mixer_frames_fixture.h"

namespace {

using Frame = std::vector<uint32_t>;

struct TimeDistort : MixerFramesTest {
    std::vector<uint8_t> src[2];
    picture saved_maps[2];
    int32_t ring_filled = 0;

    void SetUp() override
    {
        MixerFramesTest::SetUp();
        maps(2);
        for (int i = 0; i < 2; i++) {
            saved_maps[i] = fader_maps[i].map;
            map_source(i, 0);
        }
        mixer_state.time_distort_type = 1;
        mixer_state.time_distort = 64;
        mixer_state.time_distort_map = 0;
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; i++)
            fader_maps[i].map = saved_maps[i];
        MixerFramesTest::TearDown();
    }
    // Fader map i: 8-bit at the render size, every byte v.
    void map_source(int i, uint8_t v)
    {
        src[i].assign(N, v);
        fader_maps[i].map = picture{PIC_8BIT, W, H, src[i].data(), nullptr, nullptr, 0};
    }
    // A new caller on a fresh ring, no map cached.
    void fresh()
    {
        mixer_time_distort_reset();
        ring_filled = 0;
    }
    // Push number j: bytes j, 2j, 3j, 4j.
    static Frame pushed(int j)
    {
        return filled((uint32_t)j * 0x04030201u);
    }
    // Pushes frames 1..count through one caller; the last one's result.
    Frame push_run(int count, int32_t* flag = nullptr)
    {
        Frame f;
        for (int j = 1; j <= count; j++) {
            f = pushed(j);
            mixer_time_distort(f.data(), flag ? flag : &ring_filled);
        }
        return f;
    }
    // a blended toward b by l/16 with the floor, byte by byte.
    static Frame blend(const Frame& a, const Frame& b, int l)
    {
        Frame out(a.size());
        for (size_t i = 0; i < a.size(); i++) {
            uint32_t r = 0;
            for (int s = 0; s < 32; s += 8) {
                const int x = (int)(a[i] >> s & 0xFF), y = (int)(b[i] >> s & 0xFF);
                const int d = (y - x) * l;
                r |= (uint32_t)(x + (d >= 0 ? d / 16 : -((-d + 15) / 16))) << s;
            }
            out[i] = r;
        }
        return out;
    }
};

TEST_F(TimeDistort, MapBytesPickTheFramesPushedBefore)
{
    // 0x60 at amount 64 is 0x30: whole frames, four pushes back.
    mixer_state.time_distort_type = 2;
    map_source(0, 0x60);
    EXPECT_EQ(push_run(20), pushed(16));
    EXPECT_EQ(map[0], 0x30);
    // 0x38 (0x70 at 64): halfway between four and five pushes back.
    mixer_state.time_distort_type = 1;
    map_source(0, 0x70);
    fresh();
    EXPECT_EQ(push_run(20), blend(pushed(16), pushed(15), 8));
    // 0xF8 at 128 (the map as it is): halfway between sixteen back and now.
    map_source(0, 0xF8);
    mixer_state.time_distort = 128;
    fresh();
    EXPECT_EQ(push_run(20), blend(pushed(4), pushed(20), 8));
    // 0 shows the frame one push back; 255 blended 15/16 toward now.
    map_source(0, 0);
    fresh();
    EXPECT_EQ(push_run(20), pushed(19));
    map_source(0, 255);
    fresh();
    EXPECT_EQ(push_run(20), blend(pushed(4), pushed(20), 15));
    mixer_state.time_distort_type = 2;
    fresh();
    EXPECT_EQ(push_run(20), pushed(4)) << "type 2 never shows the current frame";
    mixer_state.time_distort_type = 0;
    fresh();
    EXPECT_EQ(push_run(20), blend(pushed(4), pushed(20), 15)) << "type 0 here blends as type 1";
}

TEST_F(TimeDistort, FirstPushFillsTheRingAndAmountZeroStillPushes)
{
    map_source(0, 0xF8);
    mixer_state.time_distort = 128;
    Frame first = pushed(7);
    mixer_time_distort(first.data(), &ring_filled);
    EXPECT_EQ(ring_filled, 1);
    EXPECT_EQ(first, pushed(7)) << "all 17 slots hold the frame";
    EXPECT_EQ(mixer_time_distort_pos(), 1);

    mixer_state.time_distort = 0;
    Frame f = pushed(8);
    mixer_time_distort(f.data(), &ring_filled);
    EXPECT_EQ(f, pushed(8));
    EXPECT_EQ(mixer_time_distort_pos(), 2);
    EXPECT_EQ(frame(mixer_tdist_ring + 1 * N), pushed(8));
    mixer_state.time_distort = 128;
    f = pushed(9);
    mixer_time_distort(f.data(), &ring_filled);
    EXPECT_EQ(f, blend(pushed(7), pushed(9), 8)) << "the rested frame is in the history";
}

TEST_F(TimeDistort, AmountScalesAndWraps)
{
    // 200 x 400 = 80000 keeps its low 16 bits, 14464: 56.
    map_source(0, 200);
    mixer_state.time_distort = 200;
    push_run(2);
    EXPECT_EQ(map, std::vector<uint8_t>(N, 56));
    map_source(0, 200);
    mixer_state.time_distort = 255;
    push_run(2);
    EXPECT_EQ(map[0], 142);
    // At amount 1 every source below 128 gives 0.
    map_source(0, 127);
    mixer_state.time_distort = 1;
    push_run(2);
    EXPECT_EQ(map[0], 0);
    // With the generator the amount stays within 0..127.
    mixer_state.time_distort = 200;
    mixer_state.time_distort_gen = 1;
    for (auto [out, want] : {std::pair<int32_t, int32_t>{0, 127}, {-100, 100}, {-300, 0}, {50, 127}}) {
        mixer_state.gen.out_a = out;
        EXPECT_EQ(mixer_time_distort_amount(), want) << out;
    }
    mixer_state.time_distort_gen = 0;
    EXPECT_EQ(mixer_time_distort_amount(), 200);
}

TEST_F(TimeDistort, MapIsKeptWhileAmountAndMapNumberStay)
{
    map_source(0, 0x60);
    mixer_state.time_distort = 100;
    push_run(1);
    EXPECT_EQ(map[0], 0x60 * 100 / 128);
    // Inverting the map in place: the distortion keeps the old map.
    std::fill(src[0].begin(), src[0].end(), 0x9F);
    push_run(1);
    EXPECT_EQ(map[0], 0x60 * 100 / 128);
    mixer_state.time_distort = 101;
    push_run(1);
    EXPECT_EQ(map[0], 0x9F * 101 / 128) << "a new amount rebuilds";
    // Another map number rebuilds; one past the last map is held to the last.
    map_source(1, 0x10);
    mixer_state.time_distort_map = 99;
    push_run(1);
    EXPECT_EQ(map[0], 0x10 * 101 / 128);
    // A brightness map in between: the fader map is built again after.
    mixer_state.time_distort_map = 0;
    push_run(1);
    std::fill(src[0].begin(), src[0].end(), 0x20);
    mixer_state.time_distort_type = 3;
    push_run(1);
    mixer_state.time_distort_type = 1;
    push_run(1);
    EXPECT_EQ(map[0], 0x20 * 101 / 128);
}

TEST_F(TimeDistort, BrightnessMapBuildsInItsOwnWorkArea)
{
    mixer_state.time_distort_type = 3;
    mixer_state.time_distort = 64;
    std::fill(scratch.begin(), scratch.end(), 0x5A5A5A5A);
    // White: brightness 253, at 64 the map is 126 (h 7, l 14).
    Frame f;
    for (int j = 1; j <= 20; j++) {
        f = j == 20 ? filled(0xFFFFFFFF) : pushed(j);
        mixer_time_distort(f.data(), &ring_filled);
    }
    EXPECT_EQ(luma[0], 253);
    EXPECT_EQ(map[0], 126);
    EXPECT_EQ(f, blend(pushed(12), pushed(11), 14));
    EXPECT_EQ(scratch, std::vector<uint32_t>(scratch.size(), 0x5A5A5A5A)) << "channel 0's scratch frame untouched";
}

TEST_F(TimeDistort, UnusableFaderMapLeavesTheFrame)
{
    map_source(0, 0x60);
    fader_maps[0].map.width = W + 1;
    EXPECT_EQ(push_run(20), pushed(20));
    map_source(0, 0x60);
    fader_maps[0].map.kind = PIC_32BIT;
    EXPECT_EQ(push_run(20), pushed(20));
    EXPECT_EQ(mixer_time_distort_pos(), 40 % 17) << "still pushed";
    // Buffers made for another size: nothing at all.
    mixer_buffer_pixels = N + 1;
    push_run(1);
    EXPECT_EQ(mixer_time_distort_pos(), 40 % 17);
}

TEST_F(TimeDistort, TwoCallersInterleaveInOneRing)
{
    map_source(0, 0);   // one push back
    int32_t master = 0, source = 0;
    Frame a = pushed(1), b = pushed(2);
    mixer_time_distort(a.data(), &master);
    mixer_time_distort(b.data(), &source);
    EXPECT_EQ(b, pushed(2)) << "the second caller's first push fills the ring again";
    a = pushed(3);
    mixer_time_distort(a.data(), &master);
    EXPECT_EQ(a, pushed(2)) << "one push back is the other caller's frame";
    EXPECT_EQ(mixer_time_distort_pos(), 3);
}

TEST_F(TimeDistort, PairLoopEqualsPlainLoop)
{
    std::mt19937 rng(5);
    std::vector<uint32_t> frames_px((size_t)TDIST_RING_FRAMES * 33);
    for (uint32_t& p : frames_px)
        p = rng();
    const uint32_t* frames[TDIST_RING_FRAMES];
    for (int k = 0; k < TDIST_RING_FRAMES; k++)
        frames[k] = frames_px.data() + (size_t)k * 33;
    std::vector<uint8_t> m(33);
    for (uint8_t& v : m)
        v = (uint8_t)rng();
    for (int blend = 0; blend < 2; blend++)
        for (size_t n : {0, 1, 2, 33}) {
            std::vector<uint32_t> a(33, 7), b(33, 7);
            mixer_tdist_rows(a.data(), frames, m.data(), n, blend);
            mixer_tdist_rows_ref(b.data(), frames, m.data(), n, blend);
            EXPECT_EQ(a, b) << blend << " " << n;
        }
}

}  // namespace
