/*
 * Builds GIF objects in memory, decodes them to 32-bit frames and compares the pixels with values
 * worked out by hand or by a second decode. The frames build on one another: an image is drawn
 * over a copy of the frame before, so expected pixels are carried along from image to image. A
 * decode returns a list with a null after its last frame, and a list cut short by a limit or
 * failure keeps the frames finished so far. Many tests also compare loaded_bytes before and after,
 * which shows that freeing the frames gives back what they were charged. The last tests spread a
 * decode over several calls and expect the same frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "gif/gif_file.h"
#include "gif/gif_frames.h"
#include "gif/gif_model.h"
#include "platform/plat_rand.h"
#include "tests/gif/gif_files.h"
#include "tests/gif/gif_streams.h"
#include "tests/log_capture.h"
#include "tests/temp_dir.h"

// The sanitizers' allocation hooks, when the program has a sanitizer.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace {

// The largest allocation seen while watching.
std::atomic<bool> watching{false};
// Atomic, as is the flag, because the hook runs on whichever thread allocates.
std::atomic<size_t> largest{0};

// Runs inside the allocator for the whole program, so it must not allocate anything itself.
void on_malloc(const volatile void*, size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a size at
    // least as large. With size 500 and seen 300, a rival store of 700 makes the exchange fail,
    // and 500 > 700 then stops the loop.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

// Empty because frees are of no interest here; the install call takes the two hooks as a pair.
void on_free(const volatile void*) {}

// Starts a fresh measurement and tells whether sizes can be measured at all. The hook symbol is
// weak and null without a sanitizer, so its address is tested before the call. The static keeps
// later calls from installing the pair again.
bool watch_allocations()
{
    static bool installed =
        __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    largest = 0;
    watching = installed;
    return installed;
}

// Watching is switched off first, so the clean-up of the folder is not measured, and the budget
// returns to its default for the next test.
struct GifFrames : TempDirTest {
    void TearDown() override
    {
        watching = false;
        gif_fail_countdown = 0;
        gif_frames_max_bytes = GIF_FRAMES_MAX_BYTES;
        TempDirTest::TearDown();
    }
};

// The multiplication copies the value into red, green and blue under a full alpha: 10 gives
// 0xFF0A0A0A. The index must stay within 0 to 255, or it would spill into the neighbouring
// channel.
uint32_t grey(int i)
{
    return 0xFF000000u | (uint32_t)i * 0x010101u;
}

// Pixels as A, R, G, B words.
std::vector<uint32_t> pixels_of(const picture* p)
{
    // Reads the rows as one unbroken run of width x height words. The result is a copy, so it
    // stays valid after the frames are freed.
    const uint32_t* px = pic_px32(p);
    return std::vector<uint32_t>(px, px + (size_t)p->width * (size_t)p->height);
}

bytes_t filled(size_t n, uint8_t v)
{
    // Parentheses matter: braces would make a vector of the two elements n and v.
    return bytes_t(n, v);
}

TEST_F(GifFrames, OneFramePerImage)
{
    // Eight bits give a global table of 256 greys, so a pixel's index is also its grey level in
    // the expected values.
    gif_file* f = with_blocks(new_file(4, 3, 8), {control_block(0, 5, 0), image_block(0, 0, 4, 3, filled(12, 10)),
                                                  control_block(0, 5, 0), image_block(0, 0, 4, 3, filled(12, 20)),
                                                  control_block(0, 5, 0), image_block(0, 0, 4, 3, filled(12, 30))});
    int64_t before = loaded_bytes.load();
    // Starts at -1 so that a decode which leaves the count unset is noticed.
    int32_t n = -1;
    picture** frames = gif_decode_frames(&n, f);
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(frames[i]->kind, PIC_32BIT);
        EXPECT_EQ(frames[i]->width, 4);
        EXPECT_EQ(frames[i]->height, 3);
        EXPECT_EQ(frames[i]->palette_planes, nullptr);
        EXPECT_EQ(pixels_of(frames[i]), std::vector<uint32_t>(12, grey(10 * (i + 1)))) << i;
    }
    // Three frames of 4 x 3 pixels at 4 bytes each are charged: 144 bytes.
    EXPECT_EQ(loaded_bytes.load() - before, 3 * 4 * 3 * 4);
    gif_frames_free(frames, n);
    EXPECT_EQ(loaded_bytes.load(), before);
    gif_file_free(f);

    // Extensions alone give no frame.
    f = with_blocks(new_file(4, 3, 8), {control_block(0, 5, 0), extension_block(0xFE, {{'x'}})});
    frames = gif_decode_frames(&n, f);
    // No frames is an empty list and not a failure, so the array is there and still has to be
    // freed.
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(n, 0);
    gif_frames_free(frames, n);
    gif_file_free(f);

    n = -1;
    EXPECT_EQ(gif_decode_frames(&n, nullptr), nullptr);
    // A null object gives no list, yet the count is set, so a loop over the count does nothing.
    EXPECT_EQ(n, 0);
    gif_frames_free(nullptr, 0);
}

TEST_F(GifFrames, ImagesDrawOverTheFrameBefore)
{
    // The fixed seed makes the noise the same in every run.
    crt_srand(46);
    bytes_t noise(100 * 100);
    for (uint8_t& p : noise)
        p = (uint8_t)crt_rand();
    // The second image lies inside the screen, the third sticks out at the lower right corner, and
    // the last two start beyond the right and the lower edge.
    gif_file* f = with_blocks(new_file(100, 100, 8),
                              {image_block(0, 0, 100, 100, noise), image_block(5, 5, 10, 10, filled(100, 7)),
                               image_block(95, 95, 10, 10, filled(100, 9)), image_block(100, 0, 5, 5, filled(25, 1)),
                               image_block(0, 65535, 5, 5, filled(25, 1))});
    int32_t n = 0;
    picture** frames = gif_decode_frames(&n, f);
    ASSERT_EQ(n, 5);
    // One expected picture is kept and painted on in step with the images, because each frame
    // starts from the one before it.
    std::vector<uint32_t> want(100 * 100);
    for (size_t i = 0; i < want.size(); i++)
        want[i] = grey(noise[i]);
    EXPECT_EQ(pixels_of(frames[0]), want);
    for (int y = 5; y < 15; y++)
        for (int x = 5; x < 15; x++)
            want[y * 100 + x] = grey(7);
    EXPECT_EQ(pixels_of(frames[1]), want);
    // Clipped to the screen: only its 5 x 5 corner lands.
    for (int y = 95; y < 100; y++)
        for (int x = 95; x < 100; x++)
            want[y * 100 + x] = grey(9);
    EXPECT_EQ(pixels_of(frames[2]), want);
    // Wholly off the screen: the frame as it was.
    EXPECT_EQ(pixels_of(frames[3]), want);
    EXPECT_EQ(pixels_of(frames[4]), want);
    gif_frames_free(frames, n);
    gif_file_free(f);

    // The first frame starts from zero where its image does not reach.
    f = with_blocks(new_file(4, 2, 8), {image_block(1, 1, 2, 1, {3, 4})});
    frames = gif_decode_frames(&n, f);
    ASSERT_EQ(n, 1);
    // Row 1 starts at word 4, so the image at x = 1 fills words 5 and 6. The untouched words are 0
    // with alpha 0 too, unlike grey(0), which is opaque black.
    EXPECT_EQ(pixels_of(frames[0]), (std::vector<uint32_t>{0, 0, 0, 0, 0, grey(3), grey(4), 0}));
    gif_frames_free(frames, n);
    gif_file_free(f);
}

TEST_F(GifFrames, TransparentIndexFollowsTheLastExtension)
{
    // Index 0 stands at different places in the two images, so a kept pixel shows whether it came
    // from the zeroed start or from the first frame.
    const bytes_t first = {0, 1, 0, 2}, second = {0, 5, 6, 0};
    // No extension stands between the two images, so the setting in force for the first holds for
    // the second. With index 0 transparent, frame 2 keeps word 0 as the initial 0 and word 3 as
    // grey(2) from frame 1, while 5 and 6 are drawn.
    struct Case {
        std::vector<gif_block*> before_first;
        std::vector<uint32_t> frame1, frame2;
    } cases[] = {
        // Index 0 transparent in both images.
        {{control_block(1, 0, 0)}, {0, grey(1), 0, grey(2)}, {0, grey(5), grey(6), grey(2)}},
        // A comment after the control extension: no transparency.
        {{control_block(1, 0, 0), extension_block(0xFE, {{'c'}})},
         {grey(0), grey(1), grey(0), grey(2)},
         {grey(0), grey(5), grey(6), grey(0)}},
        // The flag bit clear, or a sub-block of another length.
        {{control_block(0, 0, 0)}, {grey(0), grey(1), grey(0), grey(2)}, {grey(0), grey(5), grey(6), grey(0)}},
        {{extension_block(0xF9, {{1, 0, 0, 0, 0}})},
         {grey(0), grey(1), grey(0), grey(2)},
         {grey(0), grey(5), grey(6), grey(0)}},
    };
    for (Case& c : cases) {
        std::vector<gif_block*> blocks = c.before_first;
        blocks.push_back(image_block(0, 0, 4, 1, first));
        blocks.push_back(image_block(0, 0, 4, 1, second));
        // The file takes over the blocks and gif_file_free releases them, so a case's blocks can
        // be used for one decode file and not again.
        gif_file* f = with_blocks(new_file(4, 1, 8), blocks);
        int32_t n = 0;
        picture** frames = gif_decode_frames(&n, f);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(pixels_of(frames[0]), c.frame1);
        EXPECT_EQ(pixels_of(frames[1]), c.frame2);
        gif_frames_free(frames, n);
        gif_file_free(f);
    }
}

TEST_F(GifFrames, IndicesPastThePaletteKeepThePixel)
{
    // A 16-entry local table under a 256-entry global one.
    for (int transparent : {1, 0}) {
        // The table has red values 100 to 115: index 3 gives 103 = 0x67 and 15 gives 115 = 0x73.
        // Indices 200 and 16 lie past its end and leave 51 and 53 from the first image. The
        // entries' first byte is 0, yet the pixels come out with alpha FF, so alpha is not taken
        // from the table.
        gif_block* second = image_block(0, 0, 4, 1, {3, 200, 15, 16}, 4, [](int32_t i) {
            return gif_color{0, (uint8_t)(100 + i), 0, 0};
        });
        gif_file* f = with_blocks(new_file(4, 1, 8), {image_block(0, 0, 4, 1, {50, 51, 52, 53}),
                                                      control_block(transparent, 0, 200), second});
        int32_t n = 0;
        picture** frames = gif_decode_frames(&n, f);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(pixels_of(frames[1]), (std::vector<uint32_t>{0xFF670000u, grey(51), 0xFF730000u, grey(53)}))
            << transparent;
        gif_frames_free(frames, n);
        gif_file_free(f);
    }
}

TEST_F(GifFrames, ListEndsAtAnImageItCannotDraw)
{
    // No global table: the image without a local one ends the list.
    gif_file* f = with_blocks(new_file(2, 1), {image_block(0, 0, 2, 1, {0, 1}, 1), image_block(0, 0, 2, 1, {0, 1}),
                                               image_block(0, 0, 2, 1, {0, 1}, 1)});
    int32_t n = 0;
    LogCapture log;
    picture** frames = gif_decode_frames(&n, f);
    // Ending at an image that cannot be drawn is silent, unlike the allocation failures tested
    // below, which log a line.
    EXPECT_TRUE(log.lines().empty());
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(n, 1);
    // The third image could be drawn, but the list stops at the second and does not skip over it.
    EXPECT_EQ(frames[1], nullptr);
    gif_frames_free(frames, n);
    gif_file_free(f);

    // An image without rows (refused by the reader) ends it too.
    f = with_blocks(new_file(2, 1, 1), {image_block(0, 0, 2, 1, {0, 1}), image_block(0, 0, 2, 1, {0, 1}),
                                        image_block(0, 0, 2, 1, {0, 1})});
    gif_image* im = f->blocks[1]->image;
    // The image is one row high, so rows[0] is its single row. The pointer has to be set to null
    // after both frees, as the decoder and gif_file_free still look at it.
    free(im->rows[0]);
    free(im->rows);
    im->rows = nullptr;
    frames = gif_decode_frames(&n, f);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(frames[1], nullptr);
    gif_frames_free(frames, n);
    gif_file_free(f);
}

TEST_F(GifFrames, FailedAllocationsEndTheList)
{
    gif_file* f = with_blocks(new_file(3, 3, 8), {image_block(0, 0, 3, 3, filled(9, 1)),
                                                  image_block(0, 0, 3, 3, filled(9, 2)),
                                                  image_block(0, 0, 3, 3, filled(9, 3))});
    int64_t before = loaded_bytes.load();
    int32_t n = -1;
    gif_fail_countdown = 1;  // the array
    // Without the array there is nowhere to put frames, so this is the one failure here that
    // returns null.
    EXPECT_EQ(gif_decode_frames(&n, f), nullptr);
    EXPECT_EQ(n, 0);
    // Then each frame's record and pixels in turn.
    for (int fail = 2; fail <= 7; fail++) {
        gif_fail_countdown = fail;
        LogCapture log;
        picture** frames = gif_decode_frames(&n, f);
        // Odd numbers hit the pixels, whose message carries the frame's size; even ones hit the
        // record, whose message does not.
        EXPECT_EQ(log.lines(), std::vector<std::string>{fail % 2 ? "gif alloc error 3 3" : "gif alloc error"});
        EXPECT_EQ(gif_fail_countdown, 0);
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(n, (fail - 2) / 2) << fail;
        EXPECT_EQ(frames[n], nullptr);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(pixels_of(frames[i]), std::vector<uint32_t>(9, grey(i + 1)));
        gif_frames_free(frames, n);
        // Holds for failed pixels as well: the frame that was not finished leaves nothing charged.
        EXPECT_EQ(loaded_bytes.load(), before);
    }
    gif_file_free(f);
}

TEST_F(GifFrames, HugeScreenAllocatesNothingBig)
{
    // 40 bytes declaring a 65535 x 65535 screen, with a 1 x 1 image and with
    // an image of the screen's size.
    for (int image_side : {1, 65535}) {
        // GIF stores sizes with the low byte first: 1 becomes 1, 0 and 65535 becomes 255, 255.
        uint8_t lo = (uint8_t)image_side, hi = (uint8_t)(image_side >> 8);
        bytes_t file = bytes_t{'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 9, 9, 9} +
                       bytes_t{0x21, 0xFE, 1, 'h', 0} +
                       bytes_t{0x2C, 0, 0, 0, 0, lo, hi, lo, hi, 0, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
        ASSERT_EQ(file.size(), 40u);
        put_file("huge.gif", file);
        int64_t before = loaded_bytes.load();
        // Watching starts before the load, so allocations made for the declared size are caught in
        // the reader as well as in the decoder.
        bool watched = watch_allocations();
        gif_file* f = gif_load("huge.gif");
        ASSERT_NE(f, nullptr);
        int32_t n = -1;
        picture** frames = gif_decode_frames(&n, f);
        watching = false;
        // One frame of 65535 x 65535 pixels at 4 bytes would take about 17 gigabytes, so even the
        // first one is refused.
        EXPECT_EQ(n, 0);
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames[0], nullptr);
        EXPECT_EQ(loaded_bytes.load(), before);
        if (watched) {
            EXPECT_LT(largest.load(), (size_t)1 << 20) << image_side;
        }
        gif_frames_free(frames, n);
        gif_file_free(f);
        // Stands behind the frees because GTEST_SKIP returns from the test function at once; the
        // checks that need no hooks have run by then.
        if (!watched)
            GTEST_SKIP() << "no sanitizer allocation hooks: allocation sizes not checked";
    }
}

TEST_F(GifFrames, BudgetEndsTheList)
{
    // The default budget is in force until a test lowers it; a budget of eight
    // and a half 64 x 48 frames ends the list as the default one ends a list
    // of 4096 x 4096 frames (the same sums, without half a gigabyte a run).
    EXPECT_EQ(gif_frames_max_bytes, GIF_FRAMES_MAX_BYTES);
    // The default must hold at least one 4096 x 4096 frame, which takes 67108864 bytes.
    ASSERT_GE(GIF_FRAMES_MAX_BYTES / ((size_t)4096 * 4096 * 4), (size_t)1);
    // 10000 one-pixel images on a 64 x 48 screen.
    gif_file* f = new_file(64, 48, 1);
    for (int i = 0; i < 10000; i++)
        gif_file_add_block(f, image_block(i % 64, 0, 1, 1, {(uint8_t)(i & 1)}));
    // 64 x 48 x 4 = 12288 bytes a frame, so the budget below is 98304 + 6144 = 104448 bytes and
    // the division drops the half frame.
    const size_t frame_bytes = (size_t)64 * 48 * 4;
    gif_frames_max_bytes = frame_bytes * 8 + frame_bytes / 2;
    const int32_t fit = (int32_t)(gif_frames_max_bytes / frame_bytes);
    ASSERT_EQ(fit, 8);
    int64_t before = loaded_bytes.load();
    int32_t n = 0;
    LogCapture log;
    picture** frames = gif_decode_frames(&n, f);
    // A frame over the budget is reported with the same line as pixels that could not be
    // allocated, and just once, since the list ends there.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"gif alloc error 64 48"});
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(n, fit);
    EXPECT_EQ(frames[n], nullptr);
    EXPECT_EQ(loaded_bytes.load() - before, (int64_t)(frame_bytes * (size_t)n));
    // Image i puts its one pixel at column i of the top row. The last frame is number 7, so its
    // column 7 must show index 7 & 1 = 1.
    EXPECT_EQ(pic_px32(frames[n - 1])[n - 1], grey((n - 1) & 1));
    gif_frames_free(frames, n);
    EXPECT_EQ(loaded_bytes.load(), before);

    // The budget in force counts whole frames.
    gif_frames_max_bytes = frame_bytes * 2 + frame_bytes / 2;
    frames = gif_decode_frames(&n, f);
    EXPECT_EQ(n, 2);
    gif_frames_free(frames, n);
    // One byte short of a single frame, so not even the first fits.
    gif_frames_max_bytes = frame_bytes - 1;
    frames = gif_decode_frames(&n, f);
    EXPECT_EQ(n, 0);
    gif_frames_free(frames, n);
    gif_file_free(f);
}

TEST_F(GifFrames, ThreadsDecodeOneObjectAtOnce)
{
    crt_srand(46);
    gif_file* f = new_file(64, 48, 8);
    for (int i = 0; i < 12; i++) {
        bytes_t px(20 * 16);
        for (uint8_t& p : px)
            p = (uint8_t)crt_rand();
        // Odd images have a transparent index, taken from their own first pixel so that at least
        // one pixel is skipped.
        gif_file_add_block(f, control_block(i & 1, 4, px[0]));
        // Images step 4 right and 3 down and overlap their neighbours. The last starts at row 33
        // and would end at 49, so its bottom row is clipped by the 48-row screen.
        gif_file_add_block(f, image_block(i * 4, i * 3, 20, 16, px));
    }
    int32_t n = 0;
    picture** alone = gif_decode_frames(&n, f);
    ASSERT_EQ(n, 12);
    std::vector<std::vector<uint32_t>> want;
    for (int i = 0; i < n; i++)
        want.push_back(pixels_of(alone[i]));
    gif_frames_free(alone, n);

    // Each thread writes to its own element, and the results are compared after the joins, so the
    // test itself needs no lock. The file object is shared and must stay alive until both threads
    // are done.
    std::vector<std::vector<uint32_t>> got[2];
    std::thread threads[2];
    for (int t = 0; t < 2; t++)
        threads[t] = std::thread([&, t] {
            // Repeating the decode gives the two threads many chances to overlap; got is cleared
            // each round, so the last round is what gets compared.
            for (int round = 0; round < 20; round++) {
                int32_t count = 0;
                picture** frames = gif_decode_frames(&count, f);
                got[t].clear();
                for (int i = 0; i < count; i++)
                    got[t].push_back(pixels_of(frames[i]));
                gif_frames_free(frames, count);
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(got[0], want);
    EXPECT_EQ(got[1], want);
    gif_file_free(f);
}

}  // namespace

namespace {

// A 13 x 9 animation of every kind of frame: whole and part images, images
// partly off the screen, a transparent index, a local table, a comment and a
// block that is not an image between them, and, with `undrawable`, an image
// without rows that ends the list.
gif_file* mixed_animation(bool undrawable)
{
    // Values run from 0 to 10, so they fit the 16-entry local table as well as the global one. For
    // k = 1 and i = 2 the value is (14 + 3) % 11 = 6.
    auto pattern = [](int32_t w, int32_t h, int32_t k) {
        bytes_t px((size_t)w * h);
        for (size_t i = 0; i < px.size(); i++)
            px[i] = (uint8_t)((i * 7 + (size_t)k * 3) % 11);
        return px;
    };
    // The image at -2, 6 shows in columns 0 to 5 and rows 6 to 8, and the one at 10, -3 in columns
    // 10 to 12 and rows 0 and 1. Index 4 is transparent for the second image, and the comment
    // behind it ends that.
    std::vector<gif_block*> blocks = {image_block(0, 0, 13, 9, pattern(13, 9, 0)),
                                      control_block(1, 0, 4),
                                      image_block(3, 2, 5, 4, pattern(5, 4, 1)),
                                      extension_block(0xFE, {{'c'}}),
                                      image_block(-2, 6, 8, 7, pattern(8, 7, 2), 4),
                                      image_block(10, -3, 9, 5, pattern(9, 5, 3))};
    // The image has a size but no rows. It goes in before the last drawable image, so the list has
    // four frames with it and five without.
    if (undrawable) {
        gif_block* b = gif_block_new();
        b->introducer = GIF_INTRODUCER_IMAGE;
        b->image = gif_image_new();
        b->image->width = b->image->height = 1;
        blocks.push_back(b);
    }
    blocks.push_back(image_block(1, 1, 11, 7, pattern(11, 7, 4)));
    return with_blocks(new_file(13, 9, 8), blocks);
}

}  // namespace

TEST_F(GifFrames, ADecodeSpreadOverCallsMakesTheFramesOfOneDecode)
{
    // A row is 52 bytes and a frame 468. The allowances sit on and just beside these sizes, where
    // rounding down to whole rows could go wrong.
    const size_t row = 13 * 4, frame = row * 9;
    // Allowances from below one row to more than the whole list.
    const size_t allowances[] = {0, 1, row - 1, row, row + 1, 3 * row, frame - 1, frame, frame + row, 2 * frame + 5,
                                 100 * frame, SIZE_MAX};
    for (bool undrawable : {false, true}) {
        gif_file* f = mixed_animation(undrawable);
        int32_t n_all = 0;
        picture** all = gif_decode_frames(&n_all, f);
        ASSERT_EQ(n_all, undrawable ? 4 : 5);
        for (size_t allowance : allowances) {
            SCOPED_TRACE(testing::Message() << "allowance " << allowance << " undrawable " << undrawable);
            // The walk carries the position between calls and must start zeroed, with one walk for
            // one list.
            gif_frames_walk walk{};
            int32_t n = 0;
            picture** frames = gif_frames_start(f, &walk);
            ASSERT_NE(frames, nullptr);
            // Each call draws at least one row and at most the allowance
            // rounded down to rows, so the calls are bounded both ways.
            const size_t rows_a_call = std::max<size_t>(allowance / row, 1);
            // The spare calls allow for work that stops at frame ends. With five frames and an
            // allowance of three rows, this is 45 / 3 + 2 + 5 = 22 calls. The loop gives up beyond
            // the bound, so a walk that makes no progress fails the test and does not hang it.
            const size_t most_calls = (size_t)n_all * 9 / rows_a_call + 2 + (size_t)n_all;
            size_t calls = 0;
            int more = 1;
            while (more && calls <= most_calls) {
                const int32_t before = n;
                more = gif_frames_continue(frames, &n, f, &walk, allowance);
                calls++;
                // The extra one is for a frame begun in earlier calls: even an allowance of 0
                // draws a row, and that row may be the last of its frame.
                EXPECT_LE((size_t)(n - before), allowance / frame + 1);
                // Finished frames can be used between calls, so no entry below n may be null even
                // while the walk goes on.
                for (int32_t i = 0; i < n; i++)
                    ASSERT_NE(frames[i], nullptr);
            }
            EXPECT_EQ(more, 0);
            ASSERT_EQ(n, n_all);
            EXPECT_EQ(frames[n], nullptr);
            for (int32_t i = 0; i < n; i++)
                EXPECT_EQ(pixels_of(frames[i]), pixels_of(all[i])) << "frame " << i;
            // An unlimited allowance must report the end in the same call that makes the last
            // frame, without a further call to find out.
            if (allowance == SIZE_MAX) {
                EXPECT_EQ(calls, 1u);
            }
            // A finished walk makes nothing more.
            EXPECT_EQ(gif_frames_continue(frames, &n, f, &walk, allowance), 0);
            EXPECT_EQ(n, n_all);
            gif_frames_walk_drop(&walk);
            gif_frames_free(frames, n);
        }
        gif_frames_free(all, n_all);
        gif_file_free(f);
    }
}

// The part frame belongs to the walk and is not counted in n, so gif_frames_free with n does not
// reach it. Abandoning a decode therefore takes both calls, one for the walk and one for the list.
TEST_F(GifFrames, AWalkDroppedHalfwayFreesItsPartFrame)
{
    gif_file* f = mixed_animation(false);
    const int64_t before = loaded_bytes.load();
    gif_frames_walk walk{};
    int32_t n = 0;
    picture** frames = gif_frames_start(f, &walk);
    // One frame and four rows of the next.
    EXPECT_EQ(gif_frames_continue(frames, &n, f, &walk, 13 * 4 * 13), 1);
    EXPECT_EQ(n, 1);
    EXPECT_NE(walk.part, nullptr);
    EXPECT_EQ(walk.row, 4);
    // The part frame is charged in full from its start: two frames of 468 bytes make 936, though
    // just four rows of the second are drawn.
    EXPECT_EQ(loaded_bytes.load() - before, 2 * 13 * 9 * 4);
    gif_frames_walk_drop(&walk);
    // The drop also clears the pointer, so the walk no longer refers to the freed frame.
    EXPECT_EQ(walk.part, nullptr);
    gif_frames_free(frames, n);
    EXPECT_EQ(loaded_bytes.load(), before);
    gif_file_free(f);
}
