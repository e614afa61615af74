/*
 * Checks the overlays from the text command down to the pixels. fx_overlay turns a command into an
 * active row of the overlay table, overlay_frame_step starts, draws or ends the active rows at the
 * engine time, and the tests read back the row, overlay_count and the fixture's frame. Envelope
 * and draw functions are also called directly, with levels from 0 to 2047. The frame is not
 * cleared between steps, so a later draw works on the result of the one before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/picture.h"
#include "overlay_fixture.h"
#include "platform/plat_rand.h"
#include "tests/golden_tga.h"

// The command gives fade in, hold and fade out in ms, then the start and end percentages; 100
// percent is level 2047.
TEST_F(OverlayTest, EnvelopeRisesHoldsAndFallsThenEnds)
{
    fx_overlay("1000-2000-1000, 0-100, flash, ");
    overlay_type* r = row("flash");
    ASSERT_EQ(r->active, 1);
    EXPECT_EQ(overlay_count, 1);
    EXPECT_EQ(r->total, 4000);
    EXPECT_EQ(r->start_time, -1);
    // The rise truncates 2047 x e / 1000, so 999 gives 2044. The fall subtracts the same truncated
    // product from the peak: 3999 gives 2047 - 2044 = 3.
    const struct {
        int64_t e;
        int32_t level;
    } cases[] = {{0, 0}, {500, 1023}, {999, 2044}, {1000, 2047}, {2000, 2047}, {3000, 2047}, {3500, 1024}, {3999, 3}};
    for (auto c : cases)
        EXPECT_EQ(overlay_level(r, c.e), c.level) << c.e;

    // Driven by the frame walk: black in the first frame, 127 added at 500 ms.
    step_at(10000);
    EXPECT_EQ(r->start_time, 10000);
    EXPECT_EQ(count_not(0), 0);
    step_at(10500);
    EXPECT_EQ(frame[0], 1023u * 255 / 2047 * 0x010101u);
    // 14000 - 10000 = 4000 has reached the total, so the row ends without drawing and the pixels
    // keep their 127.
    step_at(14000);
    EXPECT_EQ(r->active, 0);
    EXPECT_EQ(overlay_count, 0);
    EXPECT_EQ(frame[5], 1023u * 255 / 2047 * 0x010101u) << "an ended overlay draws nothing";
}

// With 100-0 the envelope dips: it falls to 0, holds, and climbs back to the start level, reaching
// 2047 x 500 / 1000 = 1023 at 3500.
TEST_F(OverlayTest, EnvelopeEdges)
{
    fx_overlay("1000-2000-1000,100-0,fade,");
    overlay_type* r = row("fade");
    EXPECT_EQ(overlay_level(r, 0), 2047);
    EXPECT_EQ(overlay_level(r, 500), 1024);
    EXPECT_EQ(overlay_level(r, 1500), 0);
    EXPECT_EQ(overlay_level(r, 3500), 1023);
    // The engine clock set back before the start.
    EXPECT_EQ(overlay_level(r, -600), 2047);

    // Times near the largest need 64-bit products.
    fx_overlay("99999999-9999999-9999999,0-100,flash,");
    // Eight nines are held to seven. 2047 x 9999998 is about 20 billion, which a 32-bit product
    // could not hold.
    overlay_type* f = row("flash");
    EXPECT_EQ(f->fade_in, 9999999);
    EXPECT_EQ(f->total, 3 * 9999999);
    EXPECT_EQ(overlay_level(f, 9999998), 2046);
    EXPECT_EQ(overlay_level(f, 9999999 * 2 + 5000000), 2047 - 1023);

    // Percentages held to 0..100, $define names for times.
    parse_define_add("len", 250);
    fx_overlay("$len-0-$len,0-300,pic,");
    overlay_type* p = row("pic");
    EXPECT_EQ(p->fade_in, 250);
    EXPECT_EQ(p->fade_out, 250);
    EXPECT_EQ(p->level_start, 0);
    EXPECT_EQ(p->level_end, 100);
    EXPECT_EQ(overlay_count, 3);

    // Long define names for all three times.
    parse_define_add("intro_fade_in_length", 120);
    parse_define_add("intro_hold_length_ms", 340);
    parse_define_add("intro_fade_out_length", 560);
    fx_overlay("$intro_fade_in_length-$intro_hold_length_ms-$intro_fade_out_length,0-100,rgb_split,1");
    overlay_type* s = row("rgb_split");
    EXPECT_EQ(s->fade_in, 120);
    EXPECT_EQ(s->hold, 340);
    EXPECT_EQ(s->fade_out, 560);
    EXPECT_EQ(s->param, 1);
}

// An elapsed time of 0 already reaches a total of 0, so the row ends before it draws. One draw at
// 100 percent would have turned the frame white.
TEST_F(OverlayTest, ZeroTotalEndsUnseen)
{
    resize(16, 4, 0x00102030);
    fx_overlay("0-0-0,100-100,flash,");
    step_at(77);
    EXPECT_EQ(row("flash")->active, 0);
    EXPECT_EQ(overlay_count, 0);
    EXPECT_EQ(count_not(0x00102030), 0);
}

// At 50 percent each drawn step adds 127 to every colour byte, so the brightness tells how many
// steps have drawn.
TEST_F(OverlayTest, OnOffEndAndRestart)
{
    resize(8, 2, 0);
    // "off" before the first frame is lost: that frame shows the overlay.
    fx_overlay("0-1000-0,50-50,flash,");
    fx_overlay("off,flash");
    step_at(0);
    const uint32_t half = 1023u * 255 / 2047 * 0x010101u;
    EXPECT_EQ(frame[0], half);

    // Hidden, the clock goes on; shown again it draws.
    fx_overlay("off, FLASH");
    step_at(400);
    EXPECT_EQ(frame[0], half);
    fx_overlay("on,flash");
    step_at(500);
    EXPECT_EQ(frame[0], 2 * half);

    // A running row is not restarted.
    fx_overlay("0-5000-0,100-100,flash,");
    EXPECT_EQ(row("flash")->total, 1000);
    EXPECT_EQ(row("flash")->start_time, 0);
    EXPECT_EQ(overlay_count, 1);

    // "end" stops it at once; a new start then works.
    fx_overlay("end,flash");
    EXPECT_EQ(row("flash")->active, 0);
    EXPECT_EQ(overlay_count, 0);
    step_at(600);
    EXPECT_EQ(frame[0], 2 * half);
    fx_overlay("0-5000-0,100-100,flash,");
    EXPECT_EQ(row("flash")->total, 5000);
    step_at(700);
    EXPECT_EQ(row("flash")->start_time, 700);
    EXPECT_EQ(frame[0], 0x00FFFFFFu);

    // Idle rows and unknown names are left alone.
    fx_overlay("end,fade");
    fx_overlay("on,fade");
    fx_overlay("0-100-0,100-100,nosuch,");
    fx_overlay("");
    EXPECT_EQ(row("fade")->active, 0);
    EXPECT_EQ(row("fade")->shown, 0);
    EXPECT_EQ(overlay_count, 1);
}

// Full level scales by 255 / 256 in the fade, not by 1, so 200 becomes 199. Fade clears the top
// byte while flash leaves it alone.
TEST_F(OverlayTest, FadeAndFlashBytes)
{
    resize(4, 1, 0);
    frame = {0xFF8040C8u, 0x00FFFFFFu, 0x80010203u, 0};
    std::vector<uint32_t> in = frame;
    overlay_fade_draw(out_frame, nullptr, 2047, 0);
    for (int i = 0; i < 4; i++)
        for (int b = 0; b < 3; b++)
            EXPECT_EQ(frame[i] >> (8 * b) & 255, (in[i] >> (8 * b) & 255) * 255 / 256) << i << " " << b;
    EXPECT_EQ(frame[0] >> 24, 0u) << "alpha goes to 0";
    frame = in;
    overlay_fade_draw(out_frame, nullptr, 0, 0);
    EXPECT_EQ(count_not(0), 0);

    frame = in;
    overlay_flash_draw(out_frame, nullptr, 1023, 0);   // adds 127, saturating
    // 0x80 + 127 = 0xFF and 0x40 + 127 = 0xBF, while 0xC8 + 127 stops at 0xFF instead of carrying
    // into the next byte.
    EXPECT_EQ(frame[0], 0xFFFFBFFFu);
    EXPECT_EQ(frame[1], 0x00FFFFFFu);
    EXPECT_EQ(frame[2], 0x80808182u);
    EXPECT_EQ(frame[3], 0x007F7F7Fu);
}

// The commands come in the opposite order to the table, so the starting order cannot explain the
// result. Flash before fade would leave 255 x 255 / 256 = 254.
TEST_F(OverlayTest, RowsDrawInTableOrder)
{
    resize(4, 2, 0x00C8C8C8);
    // Flash after fade: 200 x 255 / 256 = 199, then + 255 saturates.
    fx_overlay("0-100-0,100-100,flash,");
    fx_overlay("0-100-0,100-100,fade,");
    step_at(0);
    EXPECT_EQ(count_not(0x00FFFFFF), 0);
}

// The channel-split passes written out for one byte lane.
static void split_reference(std::vector<uint8_t>& row, int32_t d, bool left)
{
    const int32_t w = (int32_t)row.size();
    if (left) {
        // Runs upwards so that row[x + d] is read before it is overwritten.
        for (int32_t x = 0; x < w - d; x++)
            row[x] = row[x + d];
        // The second half of this loop reads what the first half wrote. With d = 4, a strip a b c
        // d becomes d c c d.
        for (int32_t m = 0; m < d; m++)
            row[w - d + m] = row[w - 1 - m];
    } else {
        // Runs downwards, or the first d bytes would repeat along the row.
        for (int32_t x = w - 1; x >= d; x--)
            row[x] = row[x - d];
        for (int32_t m = 0; m < d; m++)
            row[d - 1 - m] = row[m];
    }
}

// Level 2047 gives a distance of 2047 x 255 / 2047 = 255, which fits the 320 columns.
TEST_F(OverlayTest, RgbSplitMovesTwoChannelsWithMirroredStrips)
{
    const int32_t w = 320, h = 3;
    resize(w, h, 0);
    crt_srand(7);
    for (size_t i = 0; i < (size_t)w * h; i++)
        frame[i] = (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 4 ^ (uint32_t)crt_rand();
    const std::vector<uint32_t> in = frame;

    overlay_rgb_split_draw(out_frame, nullptr, 0, 0);
    EXPECT_EQ(frame, in) << "d = 0 changes nothing";
    overlay_rgb_split_draw(out_frame, nullptr, 2047, 3);
    EXPECT_EQ(frame, in) << "mode 3 draws nothing";

    // Each mode names the byte lane that moves left and the one that moves right, lane 0 being
    // blue. The other two lanes must come through unchanged.
    const struct {
        int32_t mode, left, right;
    } modes[] = {{0, 0, 2}, {1, 0, 1}, {2, 1, 2}};
    for (auto m : modes) {
        frame = in;
        overlay_rgb_split_draw(out_frame, nullptr, 2047, m.mode);
        for (int32_t y = 0; y < h; y++)
            for (int32_t c = 0; c < 4; c++) {
                std::vector<uint8_t> want(w), got(w);
                for (int32_t x = 0; x < w; x++) {
                    want[x] = in[(size_t)y * w + x] >> (8 * c) & 255;
                    got[x] = frame[(size_t)y * w + x] >> (8 * c) & 255;
                }
                if (c == m.left || c == m.right)
                    split_reference(want, 255, c == m.left);
                EXPECT_EQ(got, want) << "mode " << m.mode << " row " << y << " byte " << c;
                // The strips read back as mirrors of themselves.
                if (c == m.left)
                    for (int32_t k = 0; k < 255; k++)
                        ASSERT_EQ(got[w - 255 + k], got[w - 1 - k]) << k;
                if (c == m.right)
                    for (int32_t k = 0; k < 255; k++)
                        ASSERT_EQ(got[k], got[254 - k]) << k;
            }
    }

    EXPECT_EQ(overlay_rgb_split_prepare("rnd"), 32);
    EXPECT_EQ(overlay_rgb_split_prepare("33"), 33);
    EXPECT_EQ(overlay_rgb_split_prepare("x"), 0);
    // Jitter: a fresh distance below the level's, none at level 0.
    frame = in;
    overlay_rgb_split_draw(out_frame, nullptr, 0, 32);
    EXPECT_EQ(frame, in);
    crt_srand(11);
    // Seeding with 11 again before the draw makes it take the same random value as here. The
    // distance is at most 999 x 255 / 2047 = 124.
    const int32_t d = (crt_rand() % 1000) * 255 / 2047;
    crt_srand(11);
    overlay_rgb_split_draw(out_frame, nullptr, 1000, 33);
    std::vector<uint8_t> want(w), got(w);
    for (int32_t x = 0; x < w; x++) {
        want[x] = in[x] & 255;
        got[x] = frame[x] & 255;
    }
    split_reference(want, d, true);
    EXPECT_EQ(got, want);
}

// Full level asks for 255 columns but a row has 16, so the distance becomes 15: column 0 takes
// column 15's byte, 15 x 7 = 105, and the strip fills the rest.
TEST_F(OverlayTest, RgbSplitOnANarrowFrame)
{
    resize(16, 2, 0);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = (uint32_t)i * 0x01030507u;
    overlay_rgb_split_draw(out_frame, nullptr, 2047, 0);
    // Held to one column less than the width: nothing is written beyond a row.
    std::vector<uint8_t> want(16);
    for (int32_t x = 0; x < 16; x++)
        want[x] = (uint8_t)(x * 0x07);
    split_reference(want, 15, true);
    for (int32_t x = 0; x < 16; x++)
        EXPECT_EQ(frame[x] & 255, want[x]) << x;
    EXPECT_EQ(frame[32], 32u * 0x01030507u) << "the spare row";
}

// Returns the hex colour after the mark and leaves the picture in overlay_pic. A bad colour gives
// 0 but still selects the picture; an unknown name sets overlay_pic to null.
TEST_F(OverlayTest, PicPrepareReadsNameAndColour)
{
    picture a{}, b{};
    ASSERT_EQ(gfx_pic_create32(&a, 4, 4), 1);
    ASSERT_EQ(gfx_pic_create32(&b, 4, 4), 1);
    ASSERT_EQ(gfx_imgcache_add(&a, "logo.tga", "test"), 1);
    ASSERT_EQ(gfx_imgcache_add(&b, "+col:ff", "test"), 1);
    EXPECT_EQ(overlay_pic_prepare("logo.tga+col:ff8080"), 0xff8080);
    EXPECT_EQ(overlay_pic, &a);
    EXPECT_EQ(overlay_pic_prepare("logo.tga"), 0);
    EXPECT_EQ(overlay_pic, &a);
    EXPECT_EQ(overlay_pic_prepare("logo.tga+col:zz"), 0);
    EXPECT_EQ(overlay_pic, &a);
    EXPECT_EQ(overlay_pic_prepare("+col:ff"), 0) << "a leading mark is part of the name";
    EXPECT_EQ(overlay_pic, &b);
    EXPECT_EQ(overlay_pic_prepare("missing"), 0);
    EXPECT_EQ(overlay_pic, nullptr);
    // A text longer than 127 characters is cut before the mark is looked for.
    const std::string long_text = std::string(127, 'a') + "+col:ff";
    EXPECT_EQ(overlay_pic_prepare(long_text.c_str()), 0);
    // The cache hands out the addresses of a and b themselves, so it is emptied before they go out
    // of scope.
    gfx_imgcache_clear();
    free(a.pixels);
    free(b.pixels);
}

// Red follows the column and green the row, so a shifted picture shows. Columns 12 to 15 have
// alpha 0x80 and are checked by the golden image alone.
TEST_F(OverlayTest, PicDrawsTintedAtTheCorner)
{
    resize(24, 16, 0x00204060);
    picture pic{};
    ASSERT_EQ(gfx_pic_create32(&pic, 16, 12), 1);
    for (int32_t y = 0; y < 12; y++)
        for (int32_t x = 0; x < 16; x++)
            pic_px32(&pic)[y * 16 + x] = (x < 12 ? 0xFFu : 0x80u) << 24 | (uint32_t)(x * 16 + 8) << 16 |
                                          (uint32_t)(y * 20 + 5) << 8 | (uint32_t)(255 - x * 12);
    ASSERT_EQ(gfx_imgcache_add(&pic, "card", "test"), 1);
    fx_overlay("0-1000-0,100-100,pic,card+col:FF8080");
    EXPECT_EQ(row("pic")->param, 0xff8080);
    step_at(0);
    // Opaque pixels: red x 255 / 256, green and blue x 128 / 256.
    const uint32_t s = pic_px32(&pic)[3 * 16 + 2];
    const uint32_t want = ((s >> 16 & 255) * 255 >> 8) << 16 | ((s >> 8 & 255) * 128 >> 8) << 8 |
                          ((s & 255) * 128 >> 8);
    EXPECT_EQ(frame[3 * 24 + 2] & 0xFFFFFF, want);
    EXPECT_EQ(frame[15 * 24 + 20], 0x00204060u) << "outside the picture";
    expect_golden_tga(overlay_golden("pic_tint"), out_frame, 24, 16);
    gfx_imgcache_clear();
    free(pic.pixels);
}

// A snapshot is taken only while its row is active and has not yet been through a step.
TEST_F(OverlayTest, SnapshotTakenBeforeTheFirstFrameOnly)
{
    resize(4, 2, 0x00123456);
    std::vector<uint32_t> shot(frame.size(), 0);
    overlay_type* r = row("fade");
    r->snapshot = 1;
    // The row keeps a bare pointer to this local buffer; TearDown removes it by putting the table
    // back.
    r->snapshot_frame = shot.data();
    overlay_frame_snapshots();
    EXPECT_EQ(shot[0], 0u) << "no overlay runs";
    fx_overlay("0-100-0,100-100,fade,");
    overlay_frame_snapshots();
    EXPECT_EQ(shot[0], 0x00123456u);
    step_at(0);
    frame[0] = 7;
    overlay_frame_snapshots();
    EXPECT_EQ(shot[0], 0x00123456u) << "a running row keeps its snapshot";
}
