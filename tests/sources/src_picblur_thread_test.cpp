// Two slots rendering picblur at once, as two render workers do: on one
// on-demand entry both take their first use together, and each zooms into
// its own work picture.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "gif/gif_frames.h"
#include "platform/plat_rand.h"
#include "tests/sources/picblur_fixture.h"

namespace {

// Each test steps several slots through simulated time: the main thread ticks them all, one thread
// per slot draws, and the threads are joined before results are read or the clock moves on. The
// first test plays the same eight steps serially and then threaded, and compares the frame hashes
// of each slot. The second has three slots build up one GIF between them and compares the finished
// frames with a separate decode.
struct PicblurThread : PicblurTest {};

TEST_F(PicblurThread, TwoSlotsOnOneLazyEntryRenderAtOnceAsAlone)
{
    list("", "bank,1,lazy,noload\r\n");
    list("lazy/", "a big.tga\r\ng a.gif\r\n");
    pic("lazy/big.tga", 150, 90);
    put_gif("dat/pictures/show/lazy/a.gif", 20, 16, 4, [](int f, int x, int y) { return f * 40 + x * y; });
    start(src_picblur_proc, "picblur");
    const char* const lines[3][4] = {{"scale,90", "rand_size,7", "fire", "blur,20"},
                                     {"scale,200", "rot_size,5", "flash", "color_cut,3"},
                                     {"gif_speed,255", "rand_size,9", "blur,10", "color_cut_type,1"}};
    // Slots 0 and 1 share the picture entry and slot 2 has the GIF to itself, hence the use counts
    // 2 and 1 checked below.
    const int32_t entries[3] = {0, 0, 1};
    std::vector<uint8_t> placed[3];
    for (int s = 0; s < 3; s++) {
        place(src_picblur_proc, s);
        src_picblur_select(st(s), entries[s]);
        for (const char* l : lines[s])
            line(l, s);
        placed[s].assign((uint8_t*)st(s), (uint8_t*)st(s) + sizeof(picblur_state));
    }
    auto run = [&](bool at_once) {
        std::vector<uint64_t> h[3];
        for (int s = 0; s < 3; s++) {
            // Both runs must start from the same bytes, so the state saved after the lines were
            // loaded is put back and the frames are cleared.
            memcpy(st(s), placed[s].data(), placed[s].size());
            fill(frame(s), 0);
            fill(keep_frames[s], 0);
            fill(fx_frames[s], 0);
        }
        for (int i = 0; i < 8; i++) {
            engine_time_ms = 40 * i;
            for (int s = 0; s < 3; s++) {
                // Slots share env, so it is set before each tick. All ticks precede the first draw
                // in both modes, so every draw finds slot 2's values there.
                env.x = 5 * i + s;
                env.y = 3 * i;
                tick(src_picblur_proc, s, 40);
            }
            std::thread workers[3];
            for (int s = 0; s < 3; s++) {
                auto one = [&, s] {
                    // Seeding inside the worker starts each draw from the same seed, whichever
                    // thread it runs on and whatever was drawn before.
                    crt_srand(1);
                    draw(s);
                };
                if (at_once)
                    workers[s] = std::thread(one);
                else
                    one();
            }
            // In the serial run these threads were never started, and joining such a thread would
            // throw.
            for (auto& w : workers)
                if (w.joinable())
                    w.join();
            for (int s = 0; s < 3; s++)
                h[s].push_back(hash(frame(s)));
        }
        EXPECT_EQ(picblur_entries[0].uses, 2);
        EXPECT_EQ(picblur_entries[1].uses, 1);
        // Releasing all slots empties the entries, so the second run meets their first use again,
        // this time from several threads.
        for (int s = 0; s < 3; s++)
            cmd(MOD_CMD_RELEASE, s);
        EXPECT_EQ(picblur_entries[0].image.pixels, nullptr);
        EXPECT_EQ(picblur_entries[1].frames, nullptr);
        return std::vector<std::vector<uint64_t>>(h, h + 3);
    };
    auto alone = run(false);
    auto together = run(true);
    for (int s = 0; s < 3; s++)
        EXPECT_EQ(together[s], alone[s]) << "slot " << s;
}

TEST_F(PicblurThread, SlotsOnAGifBeingMadeDrawWhileAnotherAddsFrames)
{
    // Three slots on one GIF of six 40 x 30 frames, 7 rows of frames a
    // render: every render of every slot adds rows while the others read the
    // frames made so far. Once all are made they are those of one decode.
    list("", "g anim.gif\r\n");
    put_gif("dat/pictures/show/anim.gif", 40, 30, 6, [](int f, int x, int y) { return f * 30 + (x ^ y) % 16; });
    // Seven rows of 40 four-byte pixels, 1120 bytes.
    picblur_gif_load_bytes = 40 * 4 * 7;
    start(src_picblur_proc, "picblur");
    for (int s = 0; s < 3; s++) {
        place(src_picblur_proc, s);
        src_picblur_select(st(s), 0);
        line("gif_speed,255", s);
    }
    for (int i = 0; i < 12; i++) {
        engine_time_ms = 40 * i;
        for (int s = 0; s < 3; s++)
            tick(src_picblur_proc, s, 40);
        std::thread workers[3];
        for (int s = 0; s < 3; s++)
            workers[s] = std::thread([&, s] { draw(s); });
        for (auto& w : workers)
            w.join();
    }
    // 36 renders of 7 rows: the 180 rows were made by the 26th.
    ASSERT_EQ(picblur_entries[0].frame_count, 6);
    EXPECT_EQ(picblur_entries[0].uses, 3);
    int32_t n = 0;
    // This decode belongs to the test, which frees it below; the entry's own frames go with the
    // last release.
    picture** one = gif_decode_frames(&n, picblur_entries[0].gif_file);
    ASSERT_EQ(n, 6);
    for (int32_t k = 0; k < n; k++)
        EXPECT_EQ(memcmp(pic_px32(picblur_entries[0].frames[k]), pic_px32(one[k]), 40 * 30 * 4), 0) << "frame " << k;
    gif_frames_free(one, n);
    for (int s = 0; s < 3; s++)
        cmd(MOD_CMD_RELEASE, s);
    EXPECT_EQ(picblur_entries[0].frames, nullptr);
}

}  // namespace
