/*
 * Points the mixer's global frame and buffer pointers at vectors the test owns, 8 by 4 pixels in
 * size. The old pointers wait in a heap record, and TearDown puts them back before the base
 * fixture restores the frame size.
 */
#include "mixer_frames_fixture.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"

struct MixerFramesTest::saved_globals {
    uint32_t *cur, *fx0, *blur, *ring;
    uint8_t *map, *luma;
    size_t pixels;
    picture mask;
};

void MixerFramesTest::SetUp()
{
    MixerTest::SetUp();
    // The values are matched by position, so they must follow the field order of saved_globals.
    saved = new saved_globals{cur_frame,        fx_frames[0],     mixer_blur_frame,    mixer_tdist_ring,
                              mixer_tdist_map,  mixer_tdist_luma, mixer_buffer_pixels, mixer_blur_mask_picture};
    frame_width = W;
    frame_height = H;
    // One row more than the frame: 8 * 5 = 40 pixels, against N = 32.
    mix.assign((size_t)W * (H + 1), 0);
    scratch.assign(mix.size(), 0);
    history.assign(mix.size(), 0);
    ring.assign((size_t)N * TDIST_RING_FRAMES, 0);
    map.assign(N, 0);
    luma.assign(N, 0);
    cur_frame = mix.data();
    fx_frames[0] = scratch.data();
    mixer_blur_frame = history.data();
    mixer_tdist_ring = ring.data();
    mixer_tdist_map = map.data();
    mixer_tdist_luma = luma.data();
    mixer_buffer_pixels = N;
    mixer_blur_mask_picture = picture{};
    mixer_time_distort_reset();
    // Clamps the sum of two bytes, at most 510, to 255.
    for (int32_t i = 0; i < 512; i++)
        mixer_satur_table[i] = (uint8_t)(i < 255 ? i : 255);
    if (!coltab) {
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
    }
}

void MixerFramesTest::TearDown()
{
    const saved_globals& s = *saved;
    cur_frame = s.cur;
    fx_frames[0] = s.fx0;
    mixer_blur_frame = s.blur;
    mixer_tdist_ring = s.ring;
    mixer_tdist_map = s.map;
    mixer_tdist_luma = s.luma;
    mixer_buffer_pixels = s.pixels;
    mixer_blur_mask_picture = s.mask;
    mixer_time_distort_reset();
    delete saved;
    MixerTest::TearDown();
}

std::vector<uint32_t> MixerFramesTest::noise(uint32_t seed)
{
    std::vector<uint32_t> f(N);
    // The + 1 lets seed 0 start at 1; from 0 the shifts below would give zeros without end.
    uint32_t x = seed * 2654435761u + 1;
    for (uint32_t& p : f) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        p = x;
    }
    return f;
}

std::vector<uint32_t> MixerFramesTest::filled(uint32_t v)
{
    return std::vector<uint32_t>(N, v);
}

std::vector<uint32_t> MixerFramesTest::frame(const uint32_t* f)
{
    return std::vector<uint32_t>(f, f + N);
}

void MixerFramesTest::mask_all(uint8_t v)
{
    mask.assign(N, v);
    mixer_blur_mask_picture = picture{PIC_8BIT, W, H, mask.data(), nullptr, nullptr, 0};
}
