#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "tests/log_capture.h"

namespace {

struct MemTest : ::testing::Test {
    void SetUp() override
    {
        error_flag = 0;
        loaded_bytes = 0;
        mem_fail_countdown = 0;
    }
};

TEST_F(MemTest, CountFlagDecidesWhatIsCounted)
{
    uint8_t* a = nullptr;
    ASSERT_EQ(mem_alloc(&a, 100, 0), 1);
    EXPECT_EQ(loaded_bytes.load(), 0);
    uint8_t* b = nullptr;
    ASSERT_EQ(mem_alloc(&b, 100, 1), 1);
    EXPECT_EQ(loaded_bytes.load(), 100);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(b[i], 0);
    free(a);
    free(b);
}

// Every size comes zero-filled and counted, touched, untouched or mapped,
// also where freed memory full of other bytes is handed out again
// (huge-page sizes among them); a mapped block is writable to its last byte.
TEST_F(MemTest, BlocksComeZeroFilledWhateverTheHeapHeldBefore)
{
    const size_t huge = (size_t)2 << 20;
    const size_t sizes[] = {1, 4095, 65535, 65536, 65537, huge - 1, huge, huge + 1, (size_t)1920 * 4 * 1081, 3 * huge};
    for (int untouched = 0; untouched < 3; untouched++) {
        for (size_t size : sizes) {
            // Freed memory of the same size full of other bytes first.
            void* old = malloc(size);
            ASSERT_NE(old, nullptr);
            memset(old, 0xAB, size);
            free(old);
            loaded_bytes = 0;
            void* p = nullptr;
            const int got = untouched == 2 ? mem_map_untouched(&p, size, 1)
                            : untouched      ? mem_alloc_untouched(&p, size, 1)
                                             : mem_alloc_bytes(&p, size, 1);
            ASSERT_EQ(got, 1) << size;
            EXPECT_EQ(loaded_bytes.load(), (int64_t)size);
            static const uint8_t zero[65536] = {};
            const uint8_t* b = (const uint8_t*)p;
            bool zeroed = true;
            for (size_t at = 0; at < size; at += sizeof zero)
                zeroed = zeroed && memcmp(b + at, zero, std::min(sizeof zero, size - at)) == 0;
            EXPECT_TRUE(zeroed) << size << " mode " << untouched;
            if (untouched == 2) {
                ((uint8_t*)p)[0] = 1;
                ((uint8_t*)p)[size - 1] = 2;
                EXPECT_EQ(b[0], size > 1 ? 1 : 2);
                EXPECT_EQ(b[size - 1], 2);
                mem_unmap(p, size);
            } else {
                free(p);
            }
        }
    }
}

TEST_F(MemTest, FailureGivesNullFlagAndOneLogLine)
{
    uint8_t* p = (uint8_t*)1;
    LogCapture log;
    mem_fail_countdown = 1;
    EXPECT_EQ(mem_alloc(&p, 64, 1), 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(error_flag.load(), 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ALLOC_MEM ERROR [size:64]"});
    EXPECT_EQ(loaded_bytes.load(), 0);

    // An impossible size fails the same way; a later success keeps the flag.
    EXPECT_EQ(mem_alloc(&p, (size_t)-5, 1), 0);
    EXPECT_EQ(mem_alloc(&p, 8, 1), 1);
    EXPECT_EQ(error_flag.load(), 1);
    free(p);

    // A mapped block fails alike.
    error_flag = 0;
    void* m = (void*)1;
    LogCapture mapped;
    mem_fail_countdown = 1;
    EXPECT_EQ(mem_map_untouched(&m, 4096, 1), 0);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(mem_map_untouched(&m, (size_t)INT32_MAX + 1, 1), 0);
    EXPECT_EQ(error_flag.load(), 1);
    EXPECT_EQ(mapped.lines(), (std::vector<std::string>{"ALLOC_MEM ERROR [size:4096]", "ALLOC_MEM ERROR [size:-2147483648]"}));
    EXPECT_EQ(loaded_bytes.load(), 8);
}

TEST_F(MemTest, SwapExchangesAndSelfSwapKeeps)
{
    int x = 1, y = 2;
    int* a = &x;
    int* b = &y;
    mem_swap_ptr(&a, &b);
    EXPECT_EQ(a, &y);
    EXPECT_EQ(b, &x);
    mem_swap_ptr(&a, &a);
    EXPECT_EQ(a, &y);
}

uint32_t** frame_members(int i)
{
    static uint32_t** table[ENGINE_FRAME_COUNT];
    int n = 0;
    table[n++] = &mix_frame;
    table[n++] = &out_frame;
    table[n++] = &trans_out_frame;
    for (auto& f : fx_frames)
        table[n++] = &f;
    for (int k = 0; k < 4; k++) {
        table[n++] = &tmp_frames[k];
        table[n++] = &keep_frames[k];
    }
    table[n++] = &trans_from_frame;
    table[n++] = &hold_frame;
    for (auto& f : delay_frames)
        table[n++] = &f;
    return table[i];
}

TEST_F(MemTest, FrameSetAt640x480)
{
    frame_width = 640;
    frame_height = 480;
    engine_alloc_frames();
    const size_t bytes = 640 * 4 * 481;
    EXPECT_EQ(engine_frame_bytes(), bytes);
    EXPECT_EQ(loaded_bytes.load(), (int64_t)(27 * bytes));
    for (int i = 0; i < ENGINE_FRAME_COUNT; i++) {
        ASSERT_NE(*frame_members(i), nullptr) << i;
    }
    // The spare row is there and zero.
    const uint8_t* last = (const uint8_t*)delay_frames[7];
    for (size_t i = bytes - 640 * 4; i < bytes; i++)
        ASSERT_EQ(last[i], 0);
    engine_frames_release();
}

TEST_F(MemTest, OneFailedMemberLeavesTheRest)
{
    frame_width = 32;
    frame_height = 16;
    mem_fail_countdown = 12;   // the 12th member: keep_frames[0]... by order
    engine_alloc_frames();
    int nulls = 0;
    for (int i = 0; i < ENGINE_FRAME_COUNT; i++)
        nulls += *frame_members(i) == nullptr;
    EXPECT_EQ(nulls, 1);
    EXPECT_EQ(*frame_members(11), nullptr);
    EXPECT_NE(delay_frames[7], nullptr);
    EXPECT_EQ(error_flag.load(), 1);
    engine_frames_release();
    frame_width = 640;
    frame_height = 480;
}

// Frames change holders while a frame is made; the set is still given back
// frame by frame, once each, on a second start and on release.
TEST_F(MemTest, ExchangedFramesAreFreedOnce)
{
    frame_width = 32;
    frame_height = 16;
    const size_t bytes = engine_frame_bytes();
    // The engine start allocates the set, then the layer frames.
    engine_alloc_frames();
    for (uint32_t*& f : layer_frames)
        ASSERT_EQ(mem_alloc(&f, bytes, 1), 1);
    cur_frame = mix_frame;
    EXPECT_EQ(loaded_bytes.load(), (int64_t)((ENGINE_FRAME_COUNT + LAYER_FRAMES) * bytes));

    // A kernel exchanges the mix with its scratch frame; the compositor
    // exchanges the mix with a layer frame and a render keeps the result.
    mem_swap_ptr(&cur_frame, &fx_frames[2]);
    mem_swap_ptr(&cur_frame, &layer_frames[1]);
    mem_swap_ptr(&cur_frame, &tmp_frames[3]);
    ASSERT_EQ(mix_frame, fx_frames[2]);

    // Under the address sanitizer a frame freed twice or lost fails here.
    engine_alloc_frames();
    for (int i = 0; i < ENGINE_FRAME_COUNT; i++)
        ASSERT_NE(*frame_members(i), nullptr) << i;
    EXPECT_EQ(cur_frame, nullptr);
    for (uint32_t* f : layer_frames)
        EXPECT_EQ(f, nullptr);
    EXPECT_EQ(loaded_bytes.load(), (int64_t)(ENGINE_FRAME_COUNT * bytes));

    cur_frame = mix_frame;
    mem_swap_ptr(&cur_frame, &keep_frames[0]);
    engine_frames_release();
    for (int i = 0; i < ENGINE_FRAME_COUNT; i++)
        ASSERT_EQ(*frame_members(i), nullptr) << i;
    EXPECT_EQ(cur_frame, nullptr);
    EXPECT_EQ(loaded_bytes.load(), 0);
    frame_width = 640;
    frame_height = 480;
}

// The master blur exchanges the mix with the mixer's blur frame, a box blur
// then the mix with channel 0's scratch frame: the release still frees every
// frame once, the blur frame among them.
TEST_F(MemTest, BlurFrameIsAmongTheHolders)
{
    frame_width = 32;
    frame_height = 16;
    const size_t bytes = engine_frame_bytes();
    engine_alloc_frames();
    ASSERT_EQ(mem_alloc(&mixer_blur_frame, bytes, 1), 1);
    uint32_t* blur_block = mixer_blur_frame;
    cur_frame = mix_frame;
    mem_swap_ptr(&cur_frame, &mixer_blur_frame);
    mem_swap_ptr(&cur_frame, &fx_frames[0]);
    ASSERT_EQ(fx_frames[0], blur_block);
    ASSERT_EQ(mixer_blur_frame, mix_frame) << "the mix frame is held twice";
    engine_frames_release();
    EXPECT_EQ(mixer_blur_frame, nullptr);
    EXPECT_EQ(cur_frame, nullptr);
    EXPECT_EQ(loaded_bytes.load(), 0);
    frame_width = 640;
    frame_height = 480;
}

} // namespace
