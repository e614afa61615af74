/*
 * Exercises a process-wide picture cache that hands back the very pointers it was given and keeps
 * a 32x24 thumbnail for each entry. Tests add pictures under a name and a source, then look them
 * up by index, name, source or address and compare thumbnail pixels with known values or a direct
 * shrink. Because the cache is shared state, the fixture clears it around each test. Later tests
 * cover a full cache, the noise picture put into an empty one, and readers that run while another
 * thread adds entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "app/log.h"
#include "gfx/imgcache.h"
#include "gfx/scalers.h"
#include "platform/plat_rand.h"
#include "tests/log_capture.h"

namespace {

// The pixel vectors come before the pictures because the pictures take their data pointers while
// the members are initialised in order. Three pictures share the same pixels, so only their
// addresses tell them apart in the lookups.
struct ImgCache : ::testing::Test {
    std::vector<uint32_t> px32 = std::vector<uint32_t>(64 * 48, 0x11223344);
    std::vector<uint8_t> px8 = std::vector<uint8_t>(64 * 48, 0x5E);
    picture rgb{PIC_32BIT, 64, 48, px32.data(), nullptr, nullptr, 0};
    picture grey{PIC_8BIT, 64, 48, px8.data(), nullptr, nullptr, 0};
    picture other{PIC_32BIT, 64, 48, px32.data(), nullptr, nullptr, 0};
    picture fourth{PIC_32BIT, 64, 48, px32.data(), nullptr, nullptr, 0};

    void SetUp() override { gfx_imgcache_clear(); }
    // Runs before the fixture's members are destroyed, so the cache holds no pointers to pictures
    // that are gone.
    void TearDown() override { gfx_imgcache_clear(); }
};

TEST_F(ImgCache, EmptyCacheAndBadIndicesGiveNothing)
{
    EXPECT_EQ(gfx_imgcache_count(), 0);
    EXPECT_EQ(gfx_imgcache_get(0), nullptr);
    EXPECT_EQ(gfx_imgcache_get(-1), nullptr);
    EXPECT_EQ(gfx_imgcache_thumb(0), nullptr);
    EXPECT_EQ(gfx_imgcache_find("x"), nullptr);
    EXPECT_STREQ(gfx_imgcache_name_of(&rgb), "unknown");
    EXPECT_STREQ(gfx_imgcache_name_of(nullptr), "unknown");
    // A null picture is refused with 0, and a successful add returns 1.
    EXPECT_EQ(gfx_imgcache_add(nullptr, "n", "s"), 0);

    ASSERT_EQ(gfx_imgcache_add(&rgb, "a", "s"), 1);
    ASSERT_EQ(gfx_imgcache_add(&grey, "b", "s"), 1);
    EXPECT_EQ(gfx_imgcache_get(1), &grey);
    EXPECT_EQ(gfx_imgcache_get(2), &grey);      // clamped to the last entry
    EXPECT_EQ(gfx_imgcache_get(99999), &grey);
    EXPECT_EQ(gfx_imgcache_get(-5), nullptr);
    // Thumbnails are not clamped like the pictures: an index past the end gives null here, while
    // gfx_imgcache_get falls back to the last entry.
    EXPECT_EQ(gfx_imgcache_thumb(2), nullptr);
    EXPECT_EQ(gfx_imgcache_thumb(-1), nullptr);
}

TEST_F(ImgCache, ThumbnailsKeepTheKind)
{
    ASSERT_EQ(gfx_imgcache_add(&rgb, "rgb", "s"), 1);
    ASSERT_EQ(gfx_imgcache_add(&grey, "grey", "s"), 1);
    // The sources are uniform, so averaging blocks of pixels cannot change the value, and any
    // other result comes from a wrong format or stride.
    const picture* t = gfx_imgcache_thumb(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, PIC_32BIT);
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 24);
    // The shrink writes B, G, R; the fourth byte stays as allocated (0).
    for (int i = 0; i < 32 * 24; i++)
        ASSERT_EQ(pic_px32(t)[i], 0x00223344u) << i;
    t = gfx_imgcache_thumb(1);
    EXPECT_EQ(t->kind, PIC_8BIT);
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 24);
    for (int i = 0; i < 32 * 24; i++)
        ASSERT_EQ(pic_px8(t)[i], 0x5E) << i;
}

TEST_F(ImgCache, ThumbnailSlotsStartCleanAfterAClear)
{
    // Opaque pixels: the thumbnail keeps its own fourth byte, not theirs.
    std::vector<uint32_t> opaque(64 * 48, 0xFF665544);
    picture lit{PIC_32BIT, 64, 48, opaque.data(), nullptr, nullptr, 0};
    picture header_only{PIC_32BIT, 64, 48, nullptr, nullptr, nullptr, 0};
    picture grey_header{PIC_8BIT, 64, 48, nullptr, nullptr, nullptr, 0};
    struct step {
        picture* pic;
        uint32_t px32;   // every pixel of a 32-bit thumbnail
        uint8_t px8;     // every pixel of an 8-bit one
        int64_t bytes;   // its pixel bytes, counted while the entry lives
    };
    // The rounds reuse slots 0 and 1. Pictures without pixels follow ones with pixels, so stale
    // bytes would show, and slot 1 then changes from 8-bit to 32-bit. The byte counts are 32 * 24
    // * 4 = 3072 and 32 * 24 = 768.
    const step rounds[][2] = {
        {{&lit, 0x00665544u, 0, 3072}, {&grey, 0, 0x5E, 768}},
        // The same slots, after a clear: no pixels make an all-zero thumbnail.
        {{&header_only, 0, 0, 3072}, {&grey_header, 0, 0, 768}},
        {{&rgb, 0x00223344u, 0, 3072}, {&lit, 0x00665544u, 0, 3072}},
    };
    // Remembers the pixel addresses of the first round; a clear must keep the storage, so later
    // rounds have to find the same ones.
    const void* slots[2] = {};
    for (const auto& round : rounds) {
        // Taken on each round because the counter is global and may already include other memory.
        const int64_t before = loaded_bytes.load();
        for (int i = 0; i < 2; i++)
            ASSERT_EQ(gfx_imgcache_add(round[i].pic, "n", "s"), 1);
        const int64_t added = loaded_bytes.load() - before;
        for (int i = 0; i < 2; i++) {
            const picture* t = gfx_imgcache_thumb(i);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->kind, round[i].pic->kind);
            if (!slots[i])
                slots[i] = t->pixels;
            EXPECT_EQ(t->pixels, slots[i]) << "the slot of entry " << i << " is kept";
            for (int p = 0; p < 32 * 24; p++) {
                if (t->kind == PIC_32BIT)
                    ASSERT_EQ(pic_px32(t)[p], round[i].px32) << i << " " << p;
                else
                    ASSERT_EQ(pic_px8(t)[p], round[i].px8) << i << " " << p;
            }
        }
        // A clear gives back exactly the thumbnails' bytes.
        gfx_imgcache_clear();
        // The left side is the drop caused by the clear alone. Anything still counted afterwards
        // is in both terms and cancels out; in the first round 3072 + 768 = 3840 must remain.
        EXPECT_EQ(added - (loaded_bytes.load() - before), round[0].bytes + round[1].bytes);
    }
}

// A one-pixel picture's thumbnail is filled, not shrunk: it must be what the
// shrink makes into a zero-filled slot, for either kind, whatever the pixel
// (its fourth byte included), and also after a clear refills the same slots
// with thumbnails of other pictures.
TEST_F(ImgCache, OnePixelThumbnailsAreTheShrinks)
{
    struct one_pixel {
        uint8_t kind;
        uint32_t px;
    };
    // The values cover black, white, a partly set fourth byte and channels that differ, so a
    // swapped channel or a leaked fourth byte shows up.
    const one_pixel cases[] = {
        {PIC_32BIT, 0x00000000u}, {PIC_32BIT, 0xFF665544u}, {PIC_32BIT, 0x80FFFFFFu}, {PIC_32BIT, 0x00010203u},
        {PIC_8BIT, 0x00}, {PIC_8BIT, 0x5E}, {PIC_8BIT, 0xFF}, {PIC_8BIT, 0x01},
    };
    for (int round = 0; round < 2; round++) {
        // The second round first leaves other thumbnails in the slots.
        if (round == 1) {
            // Alternating kinds put a slot to a different use afterwards: slot 1 held an 8-bit
            // thumbnail and gets a 32-bit one, slot 4 the reverse.
            for (size_t i = 0; i < std::size(cases); i++)
                ASSERT_EQ(gfx_imgcache_add(i % 2 ? &grey : &rgb, "big", "s"), 1);
            gfx_imgcache_clear();
        }
        // Both vectors get their full size up front, since the cache and the pictures hold
        // addresses of their elements and growing would move them.
        std::vector<uint32_t> pixels(std::size(cases));
        std::vector<picture> pics(std::size(cases));
        for (size_t i = 0; i < std::size(cases); i++) {
            pixels[i] = cases[i].px;
            // An 8-bit picture reads only the first byte of its word, which on a little-endian
            // machine is the low one with the test value.
            pics[i] = picture{cases[i].kind, 1, 1, (uint8_t*)&pixels[i], nullptr, nullptr, 0};
            ASSERT_EQ(gfx_imgcache_add(&pics[i], "one", "s"), 1);
        }
        for (size_t i = 0; i < std::size(cases); i++) {
            const picture* t = gfx_imgcache_thumb((int)i);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->kind, cases[i].kind);
            // Zero-filled because the 32-bit shrink does not write the fourth byte, so that byte
            // of the expectation comes from here.
            std::vector<uint8_t> plain(IMGCACHE_THUMB_BYTES, 0);
            if (cases[i].kind == PIC_32BIT) {
                img_shrink_rgb32(plain.data(), 32, 24, pics[i].pixels, 1, 1, 1);
                ASSERT_EQ(memcmp(t->pixels, plain.data(), 32 * 24 * 4), 0) << round << " " << i;
            } else {
                img_shrink_gray8(plain.data(), 32, 24, pics[i].pixels, 1, 1, 1);
                ASSERT_EQ(memcmp(t->pixels, plain.data(), 32 * 24), 0) << round << " " << i;
            }
        }
        gfx_imgcache_clear();
    }
}

TEST_F(ImgCache, LookupsByNameAndSource)
{
    // The first and third entries share a name but are different pictures, which settles which of
    // them a lookup returns.
    ASSERT_EQ(gfx_imgcache_add(&rgb, "pics\\one.jpg", "slider"), 1);
    ASSERT_EQ(gfx_imgcache_add(&grey, "pics\\two.jpg", "picblur"), 1);
    ASSERT_EQ(gfx_imgcache_add(&other, "pics\\one.jpg", "slider"), 1);
    ASSERT_EQ(gfx_imgcache_add(&fourth, "pics\\four.jpg", "twister"), 1);

    // Counts the entries whose source is not the one given: here the second and the fourth.
    // gfx_imgcache_nth_other numbers just those, from 0, in the order they were added.
    EXPECT_EQ(gfx_imgcache_count_other("slider"), 2);
    EXPECT_EQ(gfx_imgcache_nth_other(0, "slider"), &grey);
    EXPECT_EQ(gfx_imgcache_nth_other(1, "slider"), &fourth);
    EXPECT_EQ(gfx_imgcache_nth_other(2, "slider"), nullptr);
    EXPECT_EQ(gfx_imgcache_nth_other(-1, "slider"), nullptr);
    EXPECT_EQ(gfx_imgcache_count_other("nobody"), 4);

    EXPECT_EQ(gfx_imgcache_find("pics\\one.jpg"), &rgb);   // the first of equal names
    EXPECT_EQ(gfx_imgcache_find("PICS\\ONE.JPG"), nullptr);
    EXPECT_STREQ(gfx_imgcache_name_of(&fourth), "pics\\four.jpg");
    // Equal contents at another address are not a match: the name lookup compares pointers.
    picture stranger = rgb;
    EXPECT_STREQ(gfx_imgcache_name_of(&stranger), "unknown");

    // Found entries are no longer reported as unused: of four entries, the
    // first was found, so three lines.
    LogCapture log;
    // Only a successful find marks an entry. The misspelt-case lookup, the name lookups and the
    // walk by source above leave the marks alone.
    gfx_imgcache_report_unused();
    auto lines = log.lines();
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines_with(lines, " is unused"), 3);
    gfx_imgcache_find("pics\\two.jpg");
    gfx_imgcache_find("pics\\four.jpg");
    // Starts the capture afresh so the three earlier lines are not counted again. What remains
    // unused is the third entry, hidden behind the first one's equal name.
    log.start();
    gfx_imgcache_report_unused();
    lines = log.lines();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines_with(lines, " is unused"), 1);
}

TEST_F(ImgCache, FullAt1024)
{
    // The same picture goes in each time, so equal pointers are not merged and each add takes an
    // entry.
    for (int i = 0; i < IMGCACHE_MAX; i++)
        ASSERT_EQ(gfx_imgcache_add(&grey, std::to_string(i).c_str(), "s"), 1) << i;
    // A refused add must leave no trace: the count stays, the name is not found, and the clamped
    // index still gives the last picture that fitted.
    EXPECT_EQ(gfx_imgcache_add(&rgb, "one more", "s"), 0);
    EXPECT_EQ(gfx_imgcache_count(), IMGCACHE_MAX);
    EXPECT_EQ(gfx_imgcache_find("one more"), nullptr);
    EXPECT_EQ(gfx_imgcache_get(5000), &grey);
}

TEST_F(ImgCache, NoiseOnlyIntoAnEmptyCache)
{
    ASSERT_EQ(gfx_imgcache_add(&rgb, "a", "s"), 1);
    // With an entry already there the call adds nothing.
    gfx_imgcache_add_noise();
    EXPECT_EQ(gfx_imgcache_count(), 1);
    EXPECT_EQ(gfx_imgcache_find("<generated>"), nullptr);

    gfx_imgcache_clear();
    // The noise takes its size from these globals, so they are saved here and put back at the end
    // for later tests.
    int32_t w = frame_width, h = frame_height;
    frame_width = 48, frame_height = 20;
    crt_srand(1);
    gfx_imgcache_add_noise();
    ASSERT_EQ(gfx_imgcache_count(), 1);
    EXPECT_EQ(gfx_imgcache_find("<generated>"), &gfx_noise_pic);
    // No entry has another source than this one, which shows the source under which the noise was
    // stored.
    EXPECT_EQ(gfx_imgcache_count_other("<engine>"), 0);
    EXPECT_EQ(gfx_noise_pic.kind, PIC_32BIT);
    EXPECT_EQ(gfx_noise_pic.width, 48);
    EXPECT_EQ(gfx_noise_pic.height, 20);
    // Every pixel is the generator's next value: red and alpha stay 0.
    crt_srand(1);
    // Reseeding replays the sequence, so the fill must draw exactly one number a pixel, in row
    // order. The values fit in 15 bits, so the remainder never changes them and the top bit of
    // green stays 0 as well.
    for (int i = 0; i < 48 * 20; i++) {
        uint32_t p = pic_px32(&gfx_noise_pic)[i];
        ASSERT_EQ(p, (uint32_t)(crt_rand() % 16777215)) << i;
        ASSERT_EQ(p & 0xFFFF8000u, 0u);
    }
    frame_width = w, frame_height = h;
}

TEST_F(ImgCache, ThreadReadersSeeWholeEntries)
{
    // Set only after the last add, it ends the readers' loops, so they run for as long as entries
    // are being written.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 300; i++)
            gfx_imgcache_add(i % 2 ? &grey : &rgb, std::to_string(i).c_str(), i % 3 ? "a" : "b");
        done = true;
    });
    // A failed ASSERT returns from this lambda only, so it ends one reader while the writer and
    // the joins go on.
    auto reader = [&] {
        while (!done) {
            int n = gfx_imgcache_count();
            if (n == 0)
                continue;
            // Asks for the newest entry, the one most likely to be caught half built: the count
            // may rise only once the picture, name and thumbnail are in place. The pointer is used
            // while more entries arrive, so existing thumbnails must stay where they are.
            picture* t = gfx_imgcache_thumb(n - 1);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->width, 32);
            ASSERT_NE(t->pixels, nullptr);
            ASSERT_NE(gfx_imgcache_get(n + 7), nullptr);
            ASSERT_STRNE(gfx_imgcache_name_of(gfx_imgcache_get(n - 1)), "unknown");
            // The results of these two lookups are not checked, as the second may well be null;
            // they only run the searches, and the marking done by find, alongside the writer.
            gfx_imgcache_find(std::to_string(n - 1).c_str());
            gfx_imgcache_nth_other(n / 3, "a");
        }
    };
    std::thread r1(reader), r2(reader);
    // All three threads must have ended before the test returns, because TearDown clears the cache
    // they use.
    writer.join();
    r1.join();
    r2.join();
    EXPECT_EQ(gfx_imgcache_count(), 300);
}

}  // namespace
