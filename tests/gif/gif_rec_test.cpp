/*
 * Exercises the frame recorder through its global state, from starting a recording and adding
 * frames to writing the file and freeing it. A start puts the loop extension in block 0, and each
 * frame accepted after it appends a control block and then an image block, so n frames make 1 + 2n
 * blocks. The tests compare the model in memory, the bytes on disk, and what the project's reader
 * and ImageMagick make of them. Failures are provoked with countdown globals and a lowered memory
 * cap, which the fixture puts back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "config/file_save.h"
#include "gif/gif_file.h"
#include "gif/gif_model.h"
#include "gif/gif_rec.h"
#include "platform/plat_rand.h"
#include "tests/gif/gif_files.h"
#include "tests/gif/gif_streams.h"
#include "tests/log_capture.h"
#include "tests/magick.h"
#include "tests/temp_dir.h"

namespace {

// Eleven bytes, which is why FileBytes expects the length byte 0x0B in front of them.
const bytes_t kLoopIdent = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};

// The recorder, its cap and both failure countdowns are process-wide, so the teardown resets them
// even when an assertion ended a test early.
struct GifRec : TempDirTest {
    void TearDown() override
    {
        gif_rec_free();
        gif_rec_max_bytes = GIF_REC_MAX_BYTES;
        // A countdown left above 0 would make an allocation or a disk write fail in some later
        // test.
        gif_fail_countdown = 0;
        file_save_fail_countdown = 0;
        TempDirTest::TearDown();
    }
};

// A frame of w x h pixels from a rule giving 0x00RRGGBB.
template <class Fn>
std::vector<uint32_t> frame(int32_t w, int32_t h, Fn colour)
{
    // The cast comes first so that the product is computed in size_t rather than in 32 bits.
    std::vector<uint32_t> f((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            f[(size_t)y * w + x] = colour(x, y);
    return f;
}

// The same size and seed give the same pixels, which lets tests compare whole recordings byte for
// byte.
std::vector<uint32_t> noise(int32_t w, int32_t h, uint32_t seed)
{
    crt_srand(seed);
    return frame(w, h, [](int32_t, int32_t) { return (uint32_t)crt_rand() << 9 ^ (uint32_t)crt_rand(); });
}

// Copies the sub-block into a vector, so that a failed comparison covers length and content
// together.
bytes_t sub(const gif_extension* e, int32_t k)
{
    const gif_subblock* s = e->subblocks[k];
    return bytes_t(s->bytes, s->bytes + s->length);
}

// Returns what the recorder returns: its file, or null when the frame was dropped. Tests that
// check the recorder's own log lines call gif_rec_add_frame directly, since the capture here would
// swallow them.
gif_file* add(const std::vector<uint32_t>& f, int32_t delay)
{
    LogCapture quiet;   // the quantizer's progress lines
    return gif_rec_add_frame(f.data(), delay);
}

TEST_F(GifRec, LoopCountSubBlock)
{
    // The sub-block is a 1 followed by the low 16 bits of the count, low byte first: 258 is 0x0102
    // and gives 2, 1, while 65536 has no low bits left and gives 0, 0.
    struct {
        int32_t loops;
        bytes_t bytes;
    } cases[] = {{0, {1, 0, 0}}, {65535, {1, 0xFF, 0xFF}}, {65536, {1, 0, 0}}, {3, {1, 3, 0}}, {258, {1, 2, 1}}};
    // No free between the passes: each start has to replace the recording of the pass before.
    for (auto& c : cases) {
        gif_file* f = gif_rec_start(4, 2, c.loops);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f, gif_rec.file);
        ASSERT_EQ(f->num_blocks, 1);
        const gif_block* b = f->blocks[0];
        EXPECT_EQ(b->introducer, 0x21);
        EXPECT_EQ(b->image, nullptr);
        ASSERT_NE(b->extension, nullptr);
        EXPECT_EQ(b->extension->label, 0xFF);
        ASSERT_EQ(b->extension->num_subblocks, 2);
        EXPECT_EQ(sub(b->extension, 0), kLoopIdent);
        EXPECT_EQ(sub(b->extension, 1), c.bytes) << c.loops;
    }
}

TEST_F(GifRec, FrameBlocksAndDelays)
{
    ASSERT_NE(gif_rec_start(5, 3, 0), nullptr);
    // The delay doubles as the noise seed, so the three frames differ.
    for (int32_t delay : {4, 300, 65536 + 7}) {
        gif_file* f = add(noise(5, 3, (uint32_t)delay), delay);
        ASSERT_EQ(f, gif_rec.file);
    }
    const gif_file* f = gif_rec.file;
    // One loop block and two blocks for each of three frames.
    ASSERT_EQ(f->num_blocks, 7);
    // The delay sits in the two middle bytes, low byte first and cut to 16 bits: 300 is 0x012C and
    // gives 0x2C, 0x01, and 65543 gives 7.
    const bytes_t delays[3] = {{0, 4, 0, 0}, {0, 0x2C, 0x01, 0}, {0, 7, 0, 0}};
    for (int32_t i = 0; i < 3; i++) {
        // Frame i has its control block at 1 + 2i and its image at 2 + 2i, so the last frame uses
        // blocks 5 and 6.
        const gif_block* c = f->blocks[1 + 2 * i];
        const gif_block* m = f->blocks[2 + 2 * i];
        EXPECT_EQ(c->introducer, 0x21);
        ASSERT_NE(c->extension, nullptr);
        EXPECT_EQ(c->extension->label, 0xF9);
        ASSERT_EQ(c->extension->num_subblocks, 1);
        EXPECT_EQ(sub(c->extension, 0), delays[i]);
        EXPECT_EQ(m->introducer, 0x2C);
        ASSERT_NE(m->image, nullptr);
        const gif_image* im = m->image;
        EXPECT_EQ(im->left, 0);
        EXPECT_EQ(im->top, 0);
        EXPECT_EQ(im->width, 5);
        EXPECT_EQ(im->height, 3);
        EXPECT_EQ(im->has_local_table, 1);
        EXPECT_EQ(im->interlaced, 0);
        EXPECT_EQ(im->table_size_bits, 8);
        EXPECT_EQ(im->palette->count, 256);
        // The rows lie back to back in one buffer, which lets other tests read a whole image
        // through rows[0].
        for (int32_t y = 0; y < 3; y++)
            EXPECT_EQ(im->rows[y], im->rows[0] + y * 5);
    }
    // The screen: the recording's size, no global table, the fixed palette.
    const gif_screen* s = f->screen;
    EXPECT_EQ(s->width, 5);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(s->has_global_table, 0);
    // The top bit of 0x77 is clear, in agreement with has_global_table being 0.
    EXPECT_EQ(gif_screen_packed(s), 0x77);
    ASSERT_EQ(s->palette, gif_rec.fixed_palette);
    ASSERT_EQ(s->palette->count, 256);
    // The index holds red in its low three bits in steps of 32, green in the next three in steps
    // of 32, and blue in the top two in steps of 64. Index 56 is 7 << 3, so green is 7 * 32 = 224;
    // index 192 is 3 << 6, so blue is 3 * 64 = 192.
    const gif_color* e = s->palette->entries;
    EXPECT_TRUE(e[0].red == 0 && e[0].green == 0 && e[0].blue == 0);
    EXPECT_TRUE(e[7].red == 224 && e[7].green == 0 && e[7].blue == 0);
    EXPECT_TRUE(e[56].red == 0 && e[56].green == 224 && e[56].blue == 0);
    EXPECT_TRUE(e[192].red == 0 && e[192].green == 0 && e[192].blue == 192);
    EXPECT_TRUE(e[255].red == 224 && e[255].green == 224 && e[255].blue == 192);
}

TEST_F(GifRec, WritesAgainWithTheFramesAdded)
{
    ASSERT_NE(gif_rec_start(16, 8, 0), nullptr);
    for (uint32_t i = 0; i < 3; i++)
        ASSERT_NE(add(noise(16, 8, i), 4), nullptr);
    EXPECT_EQ(gif_rec.file->num_blocks, 7);
    EXPECT_EQ(gif_rec_write("a.gif"), 1);
    // Writing must not use up or alter the recording, so a second file has the same bytes.
    EXPECT_EQ(gif_rec_write("b.gif"), 1);
    bytes_t a = get_file("a.gif");
    EXPECT_EQ(a, get_file("b.gif"));
    EXPECT_EQ(a, file_bytes(gif_rec.file));

    // Adding still works after a save, and the next write replaces a.gif with the longer recording
    // of 1 + 2 * 4 blocks.
    ASSERT_NE(add(noise(16, 8, 9), 4), nullptr);
    EXPECT_EQ(gif_rec.file->num_blocks, 9);
    EXPECT_EQ(gif_rec_write("a.gif"), 1);
    gif_file* back = gif_file_read("a.gif");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->num_blocks, 9);
    // The file read back belongs to the test, while gif_rec.file belongs to the recorder and is
    // freed by it.
    gif_file_free(back);
}

TEST_F(GifRec, NoRecording)
{
    std::vector<uint32_t> f = noise(4, 4, 1);
    EXPECT_EQ(gif_rec_add_frame(f.data(), 4), nullptr);
    EXPECT_EQ(gif_rec_write("none.gif"), 0);
    EXPECT_FALSE(std::filesystem::exists("none.gif"));
    // Freeing with no recording has to be harmless, as the fixture's teardown does it after tests
    // that have already freed theirs.
    gif_rec_free();
    gif_rec_free();
    EXPECT_EQ(gif_rec.recording, 0);
    EXPECT_EQ(gif_rec.file, nullptr);

    // A recording freed twice is freed once; afterwards there is none.
    ASSERT_NE(gif_rec_start(4, 4, 0), nullptr);
    ASSERT_NE(add(f, 4), nullptr);
    gif_rec_free();
    // The screen's palette and fixed_palette are the same object, so the pointer must be cleared
    // along with the file or the second free would reach freed memory.
    EXPECT_EQ(gif_rec.fixed_palette, nullptr) << "freed with the screen that held it";
    gif_rec_free();
    EXPECT_EQ(gif_rec_add_frame(f.data(), 4), nullptr);
    EXPECT_EQ(gif_rec_write("none.gif"), 0);
    EXPECT_FALSE(std::filesystem::exists("none.gif"));

    // Sizes a GIF cannot hold start nothing.
    for (auto [w, h] : {std::pair{0, 4}, {4, -1}, {65536, 1}, {40000, 60000}}) {
        // The first two pairs have a side that is not positive, and 65536 does not fit a 16-bit
        // size field. In the last pair each side fits, but the product of 2,400,000,000 pixels is
        // past the int32 range.
        EXPECT_EQ(gif_rec_start(w, h, 0), nullptr);
        EXPECT_EQ(gif_rec.recording, 0);
    }
}

TEST_F(GifRec, SecondStartFreesTheFirstRecording)
{
    // The sanitizer's leak check sees what a dropped recording keeps.
    ASSERT_NE(gif_rec_start(8, 8, 0), nullptr);
    ASSERT_NE(add(noise(8, 8, 1), 4), nullptr);
    ASSERT_NE(add(noise(8, 8, 2), 4), nullptr);
    gif_file* second = gif_rec_start(3, 3, 7);
    ASSERT_NE(second, nullptr);
    // Only the loop block is there: no frame of the first recording carries over.
    EXPECT_EQ(second->num_blocks, 1);
    EXPECT_EQ(gif_rec.width, 3);
    ASSERT_NE(add(noise(3, 3, 1), 4), nullptr);
    EXPECT_EQ(second->num_blocks, 3);
    // A fixed palette made while the screen holds the old one.
    gif_rec_fixed_palette();
    // These calls have no expectations of their own; a palette released twice or lost would show
    // up under the sanitizer.
    gif_rec_start(3, 3, 7);
    gif_rec_fixed_palette();
    gif_rec_fixed_palette();
}

TEST_F(GifRec, SingleColourFrameHas256Entries)
{
    ASSERT_NE(gif_rec_start(6, 4, 0), nullptr);
    ASSERT_NE(add(frame(6, 4, [](int32_t, int32_t) { return 0x00336699u; }), 4), nullptr);
    // Left half red, right half blue, so the second frame needs a table different from the first
    // one's.
    ASSERT_NE(add(frame(6, 4, [](int32_t x, int32_t) { return x < 3 ? 0x00FF0000u : 0x000000FFu; }), 4), nullptr);
    const gif_palette* p1 = gif_rec.file->blocks[2]->image->palette;
    const gif_palette* p2 = gif_rec.file->blocks[4]->image->palette;
    ASSERT_EQ(p1->count, 256);
    ASSERT_EQ(p2->count, 256);
    EXPECT_TRUE(p1->entries[0].red == 0x33 && p1->entries[0].green == 0x66 && p1->entries[0].blue == 0x99);
    // The count stays 256 however few colours a frame has, and the entries past the used ones are
    // black.
    for (int32_t j = 1; j < 256; j++)
        EXPECT_TRUE(p1->entries[j].red == 0 && p1->entries[j].green == 0 && p1->entries[j].blue == 0) << j;
    EXPECT_EQ(image_pixels(gif_rec.file->blocks[2]->image), bytes_t(24, 0));
    // The second frame's own table: blue first (lower red), then red.
    EXPECT_TRUE(p2->entries[0].red == 0 && p2->entries[0].blue == 0xFF);
    EXPECT_TRUE(p2->entries[1].red == 0xFF && p2->entries[1].blue == 0);
}

TEST_F(GifRec, FileBytes)
{
    // Count and delay have two different bytes each, so a swapped byte order would show: 0x1234 is
    // expected as 0x34, 0x12 and the delay 0x0102 as 0x02, 0x01.
    ASSERT_NE(gif_rec_start(3, 2, 0x1234), nullptr);
    // Pixel n gets the grey n * 0x10 in all three channels. The six greys are 16 apart, wider than
    // the quantizer's cells of 8, so each can keep its exact value.
    ASSERT_NE(add(frame(3, 2, [](int32_t x, int32_t y) { return (uint32_t)(x + 3 * y) * 0x101010u; }), 0x0102), nullptr);
    ASSERT_EQ(gif_rec_write("r.gif"), 1);
    bytes_t b = get_file("r.gif");
    // Fifty bytes in all: 13 for signature and screen, 19 for the loop extension, 8 for the
    // control block and 10 for the image header. The local table therefore starts at offset 50 and
    // the code size byte is at 818.
    bytes_t head = bytes_t{'G', 'I', 'F', '8', '7', 'a', 3, 0, 2, 0, 0x77, 0, 0} + bytes_t{0x21, 0xFF, 0x0B} +
                   kLoopIdent + bytes_t{0x03, 0x01, 0x34, 0x12, 0x00} +
                   bytes_t{0x21, 0xF9, 0x04, 0x00, 0x02, 0x01, 0x00, 0x00} +
                   bytes_t{0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0x87};
    ASSERT_GT(b.size(), head.size() + 768 + 2);
    EXPECT_EQ(bytes_t(b.begin(), b.begin() + (long)head.size()), head);
    // The local table: the six greys in index order, then black.
    const gif_palette* pal = gif_rec.file->blocks[2]->image->palette;
    bytes_t table(b.begin() + (long)head.size(), b.begin() + (long)head.size() + 768);
    for (int32_t j = 0; j < 256; j++) {
        const gif_color& e = pal->entries[j];
        EXPECT_EQ(bytes_t(table.begin() + 3 * j, table.begin() + 3 * j + 3), (bytes_t{e.red, e.green, e.blue})) << j;
    }
    // Sorted, because the order in which the quantizer hands out entries is not what this test is
    // about.
    std::vector<int> reds;
    for (int32_t j = 0; j < 6; j++)
        reds.push_back(table[3 * j]);
    std::sort(reds.begin(), reds.end());
    EXPECT_EQ(reds, (std::vector<int>{0, 0x10, 0x20, 0x30, 0x40, 0x50}));
    // The six greys take 6 * 3 = 18 bytes of the table.
    EXPECT_EQ(bytes_t(table.begin() + 18, table.end()), bytes_t(768 - 18, 0));
    EXPECT_EQ(b[head.size() + 768], 8) << "code size";
    EXPECT_EQ(b.back(), 0x3B);
}

TEST_F(GifRec, MemoryCapDropsFrames)
{
    ASSERT_NE(gif_rec_start(20, 10, 0), nullptr);
    ASSERT_NE(add(noise(20, 10, 1), 4), nullptr);
    // Room for one more frame of this size.
    gif_rec_max_bytes = gif_rec.bytes * 2 + 10;
    // The cap was taken from the count after one frame, so the test need not know how many bytes a
    // frame is charged.
    ASSERT_NE(add(noise(20, 10, 2), 4), nullptr);
    bytes_t before = file_bytes(gif_rec.file);
    LogCapture log;
    // Called without the add helper, whose inner capture would take the line that is counted
    // below.
    EXPECT_EQ(gif_rec_add_frame(noise(20, 10, 3).data(), 4), nullptr);
    EXPECT_EQ(gif_rec_add_frame(noise(20, 10, 4).data(), 4), nullptr);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "gif recorder: recording full"), 1) << "one line per recording";
    // The loop block and two frames; neither refused frame left a control block behind.
    EXPECT_EQ(gif_rec.file->num_blocks, 5);
    EXPECT_EQ(file_bytes(gif_rec.file), before);
    EXPECT_EQ(gif_rec_write("capped.gif"), 1);
    EXPECT_EQ(get_file("capped.gif"), before);

    // A new recording starts from nothing and reports again.
    ASSERT_NE(gif_rec_start(20, 10, 0), nullptr);
    // The lowered cap survives the new start, so again two frames fit and the third is refused.
    ASSERT_NE(add(noise(20, 10, 1), 4), nullptr);
    ASSERT_NE(add(noise(20, 10, 2), 4), nullptr);
    // Capturing anew here limits the count to the second recording's report.
    log.start();
    EXPECT_EQ(gif_rec_add_frame(noise(20, 10, 3).data(), 4), nullptr);
    EXPECT_EQ(lines_with(log.lines(), "gif recorder: recording full"), 1);
}

TEST_F(GifRec, FailedAllocationsDropTheFrameAndKeepTheRecording)
{
    std::vector<uint32_t> f1 = noise(9, 7, 1), f2 = noise(9, 7, 2);
    ASSERT_NE(gif_rec_start(9, 7, 0), nullptr);
    ASSERT_NE(add(f1, 4), nullptr);
    // Reference bytes for one and for two frames, made with no failure planned, against which each
    // pass below is compared.
    bytes_t one = file_bytes(gif_rec.file);
    ASSERT_NE(add(f2, 5), nullptr);
    bytes_t two = file_bytes(gif_rec.file);

    // Every allocation of adding a frame fails once.
    int failures = 0;
    // Each pass makes a later allocation fail, until an add finishes before the countdown runs
    // out; then all its allocations have been covered and the loop ends.
    for (int fail_at = 1; fail_at < 100; fail_at++) {
        ASSERT_NE(gif_rec_start(9, 7, 0), nullptr);
        ASSERT_NE(add(f1, 4), nullptr);
        gif_fail_countdown = fail_at;
        gif_file* r = add(f2, 5);
        // A countdown at 0 means that the planned failure took place.
        bool failed = gif_fail_countdown == 0;
        // Cleared before the checks, since a countdown still running would hit an allocation made
        // by them.
        gif_fail_countdown = 0;
        if (!failed) {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(file_bytes(gif_rec.file), two);
            break;
        }
        failures++;
        EXPECT_EQ(r, nullptr) << fail_at;
        EXPECT_EQ(gif_rec.file->num_blocks, 3) << fail_at;
        EXPECT_EQ(file_bytes(gif_rec.file), one) << fail_at;
        // The recording goes on.
        ASSERT_NE(add(f2, 5), nullptr) << fail_at;
        // Adding the same frame again gives the same bytes as a run without failure, so the failed
        // attempt left no trace.
        EXPECT_EQ(file_bytes(gif_rec.file), two) << fail_at;
    }
    // Keeps the test from passing emptily should the countdown stop reaching the allocations of an
    // add.
    EXPECT_GE(failures, 10);

    // Every allocation of starting fails once: no recording, or a whole one.
    bytes_t fresh;
    for (int fail_at = 1; fail_at < 100; fail_at++) {
        gif_fail_countdown = fail_at;
        LogCapture quiet;
        gif_file* r = gif_rec_start(9, 7, 0);
        bool failed = gif_fail_countdown == 0;
        gif_fail_countdown = 0;
        if (!failed) {
            ASSERT_NE(r, nullptr);
            break;
        }
        if (r) {
            // Only the fixed palette failed: it is not written anyway.
            EXPECT_EQ(gif_rec.fixed_palette, nullptr);
            EXPECT_EQ(r->num_blocks, 1);
        } else {
            // Even though an earlier recording may have been open, a failed start leaves none
            // rather than half of one.
            EXPECT_EQ(gif_rec.recording, 0) << fail_at;
            EXPECT_EQ(gif_rec.file, nullptr) << fail_at;
        }
    }
}

TEST_F(GifRec, ImageMagickReadsTheRecording)
{
    const int32_t w = 40, h = 30;
    ASSERT_NE(gif_rec_start(w, h, 3), nullptr);
    const int32_t delays[3] = {4, 10, 300};
    for (int32_t i = 0; i < 3; i++) {
        // Each frame has 40 * 30 = 1200 different colours, so the 256 entries cannot hold them
        // exactly. The decoded pixels are therefore compared with the palette below and not with
        // this rule.
        auto f = frame(w, h, [i](int32_t x, int32_t y) {
            return (uint32_t)((x * 6 + i * 80) & 255) << 16 | (uint32_t)((y * 8) & 255) << 8 | (uint32_t)(i * 100);
        });
        ASSERT_NE(add(f, delays[i]), nullptr);
    }
    ASSERT_EQ(gif_rec_write("rec.gif"), 1);

    std::string info = magick_identify("-format \"%T %w %h %W %H\\n\" rec.gif");
    // For each frame the delay in hundredths, the frame's size and the canvas size.
    EXPECT_EQ(info, "4 40 30 40 30\n10 40 30 40 30\n300 40 30 40 30\n");
    // ImageMagick counts the first showing too: a stored loop count n above
    // 0 reads as n + 1 iterations.
    std::string verbose = magick_identify("-verbose rec.gif[0]");
    EXPECT_NE(verbose.find("Iterations: 4\n"), std::string::npos);

    for (int32_t i = 0; i < 3; i++) {
        const gif_image* im = gif_rec.file->blocks[2 + 2 * i]->image;
        std::vector<uint8_t> rgba = magick_decode("rec.gif[" + std::to_string(i) + "]", "rgba");
        ASSERT_EQ(rgba.size(), (size_t)w * h * 4) << i;
        int bad = 0;
        for (int32_t p = 0; p < w * h; p++) {
            const gif_color& e = im->palette->entries[im->rows[0][p]];
            // Mismatches are added up so that a broken frame gives one failure and not 1200. Alpha
            // must be 255, as no pixel is meant to be transparent.
            bad += rgba[4 * p] != e.red || rgba[4 * p + 1] != e.green || rgba[4 * p + 2] != e.blue ||
                   rgba[4 * p + 3] != 255;
        }
        EXPECT_EQ(bad, 0) << "frame " << i;
    }

    // Our reader gives back the same objects (the fixed palette is never
    // written: the screen reads back without a table).
    gif_file* back = gif_file_read("rec.gif");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->screen->palette->count, 0);
    // The recorder's palette is only borrowed for the comparison. Without swapping the read one
    // back, gif_file_free would release the recorder's palette, the teardown would release it
    // again, and the read one would leak.
    gif_palette* read_table = back->screen->palette;
    back->screen->palette = gif_rec.file->screen->palette;
    expect_same_file(back, gif_rec.file);
    back->screen->palette = read_table;
    gif_file_free(back);
}

// Runs fn as an unprivileged user where the test runs as root (for whom
// permission bits do not hold); its result.
template <class Fn>
int32_t as_unprivileged(Fn fn)
{
    if (geteuid() != 0)
        return fn();
    // Giving up root cannot be undone, so it happens in a child and the test process keeps its
    // rights.
    pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        // _exit ends the child without running the test framework's or the fixture's cleanup a
        // second time. The result travels as an exit status, so only 0 to 255 come through; 100
        // and 101 stand for a failed change of user and a child that did not exit normally.
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(GifRec, FailedSavesKeepTheEarlierFile)
{
    // Noise of this size compresses badly, which takes the file past 4 * 65536 bytes so that
    // saving needs several disk writes.
    ASSERT_NE(gif_rec_start(320, 240, 0), nullptr);
    for (uint32_t i = 0; i < 3; i++)
        ASSERT_NE(add(noise(320, 240, i), 4), nullptr);
    bytes_t whole = file_bytes(gif_rec.file);
    ASSERT_GT(whole.size(), 4u * 65536);

    std::filesystem::create_directory("snap");
    put_text("snap/rec.gif", "earlier recording");
    bytes_t earlier = get_file("snap/rec.gif");
    // Failing on the first, a middle and the last disk write.
    for (int fail_at : {1, 2, 4}) {
        file_save_fail_countdown = fail_at;
        EXPECT_EQ(gif_rec_write("snap/rec.gif"), 0) << fail_at;
        // Shows that the planned write was reached, so the save failed for the intended reason.
        EXPECT_EQ(file_save_fail_countdown, 0) << fail_at;
        EXPECT_EQ(get_file("snap/rec.gif"), earlier) << fail_at;
        // The earlier recording is the folder's only entry: a failed save leaves no partial file
        // beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("snap"), {}), 1) << fail_at;
    }
    file_save_fail_countdown = 0;

    // A folder the recorder may not write into.
    chmod(dir.c_str(), 0755);
    chmod("snap", 0555);
    EXPECT_EQ(as_unprivileged([] { return gif_rec_write("snap/rec.gif"); }), 0);
    EXPECT_EQ(get_file("snap/rec.gif"), earlier);
    // Write permission is needed again for the save below and for clearing the folder away.
    chmod("snap", 0755);

    // The recording is still whole and saves.
    EXPECT_EQ(gif_rec_write("snap/rec.gif"), 1);
    EXPECT_EQ(get_file("snap/rec.gif"), whole);
}

}  // namespace
