// The picslicer source: vertical and horizontal slices, skip patterns,
// shade, levels, the kept frame, command 12, keys, lines and the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_state.h"
#include "posteffects/kernels/pfx_k_luma_grid.h"
#include "sources/pictures1/src_picslicer.h"
#include "tests/log_capture.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// No picture pixel used with this mark equals it: at() sets alpha to 255 and red to 0x80. A pixel
// that still reads 0 was therefore not drawn, even where column and row are both 0.
const uint32_t kMark = 0x00000000;

// A picture pixel telling its column and row.
uint32_t at(int32_t x, int32_t y)
{
    // Red is fixed, green holds the low byte of the row and blue the low byte of the column, so
    // at(3, 4) is 0xFF800403. Coordinates repeat after 255, so pictures read back through col()
    // and row() must stay within 256 pixels each way.
    return 0xFF000000u | 0x00800000u | (uint32_t)(y & 255) << 8 | (uint32_t)(x & 255);
}

struct PicslicerTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&picslicer_pics);
    }
    // Both pictures go into the cache before the source starts. With the default name they become
    // entries 0 and 1 of the list, which the key, link and "photo" line checks count on. A test
    // that passes another name selects it with a "photo" line instead of assuming an index.
    void begin(int32_t pw, int32_t ph, const char* name = "pics\\p.tga")
    {
        cache_pic32(name, pw, ph, at);
        cache_pic32("pics\\q.tga", 8, 8, [](int32_t, int32_t) { return 0xFF102030u; });
        start(src_picslicer_proc, "picslicer");
        place(src_picslicer_proc, 0);
    }
    picslicer_state* st() { return state<picslicer_state>(0); }
    // These undo at(), and hold only for pixels copied whole. After a mix or a level below 255 the
    // bytes no longer tell a position.
    int32_t col(int32_t x, int32_t y) { return (int32_t)(pixel(0, x, y) & 255); }
    int32_t row(int32_t x, int32_t y) { return (int32_t)(pixel(0, x, y) >> 8 & 255); }
};

// A 48-row picture has no rows to spare in a 48-row frame, so the start row stays 0 whatever the
// clock says, and the frame must equal the picture's top left part at all three times.
TEST_F(PicslicerTest, DefaultsDrawSixteenPixelVerticalSlicesFromRowZeroForAPictureAsTallAsTheFrame)
{
    begin(100, 48);
    EXPECT_EQ(st()->dir_v, 1);
    EXPECT_EQ(st()->dir_h, 0);
    EXPECT_EQ(st()->v1, 16);
    for (int32_t t : {0, 1234, 7777}) {
        engine_time_ms = t;
        // Cleared for each time, so that pixels left by the previous render cannot pass for new
        // ones.
        fill(frame(0), kMark);
        render(src_picslicer_proc, 0);
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                ASSERT_EQ(pixel(0, x, y), at(x, y)) << x << "," << y << " at " << t;
    }
    // A taller picture: each slice starts at a row of its own, kept across
    // the slice's 16 columns.
    src_pics_forget(&picslicer_pics);
    begin(100, 200, "pics\\tall.tga");
    load(src_picslicer_proc, 0, "photo,pics\\tall.tga");
    // Stops the test here if another picture is selected, because the arithmetic below relies on a
    // height of 200.
    ASSERT_EQ(src_pics_entry(&picslicer_pics, st()->photo)->height, 200);
    int changes = 0;
    for (int32_t t : {0, 2500, 5000}) {
        engine_time_ms = t;
        render(src_picslicer_proc, 0);
        for (int32_t x = 0; x < width(); x++) {
            ASSERT_EQ(col(x, 0), x);
            // The rows of a column must follow one another, counted round the picture's height.
            // Adding 200 keeps the remainder from going negative: a start at row 190 with row 10
            // read at y = 20 gives (10 - 190 + 200) % 200 = 20.
            for (int32_t y = 1; y < height(); y++)
                ASSERT_EQ((row(x, y) - row(x, 0) + 200) % 200, y);
            if (x % 16 != 0)
                ASSERT_EQ(row(x, 0), row(x - 1, 0)) << x;
            else if (x > 0)
                changes += row(x, 0) != row(x - 1, 0);
        }
    }
    // Two neighbouring slices may start at the same row by chance, so no single border is required
    // to differ, only at least one over the three times.
    EXPECT_GT(changes, 0);
}

// Slice k is drawn when (k + skip_add) % skip is 0. With skip 3 and skip_add 2, slice 0 gives 2
// and is left alone, while slice 1 gives 3 % 3 = 0 and is drawn.
TEST_F(PicslicerTest, SkipPatternsLeaveEveryOtherSliceAsTheFrameHeldIt)
{
    begin(100, 48);
    struct {
        int32_t skip, add;
        bool first_drawn, second_drawn;
    } cases[] = {{2, 0, true, false}, {2, 1, false, true}, {1, 0, true, true}, {3, 2, false, true}};
    for (auto c : cases) {
        st()->skip = c.skip;
        st()->skip_add = c.add;
        // The source pictures have alpha 255, so a slice copied at full opacity cannot produce
        // this value, and finding it means the slice was skipped.
        fill(frame(0), 0x12345678);
        render(src_picslicer_proc, 0);
        for (int32_t x = 0; x < width(); x++) {
            int32_t k = x / 16;
            bool want = c.skip == 1 || (k + c.add) % c.skip == 0;
            ASSERT_EQ(pixel(0, x, 5) != 0x12345678u, want) << "skip " << c.skip << " add " << c.add << " x " << x;
        }
        // Columns 0 and 16 open slices 0 and 1. Their expected results are written out by hand in
        // the cases, which checks the formula used in the loop as well as the source.
        EXPECT_EQ(pixel(0, 0, 0) != 0x12345678u, c.first_drawn);
        EXPECT_EQ(pixel(0, 16, 0) != 0x12345678u, c.second_drawn);
    }
}

TEST_F(PicslicerTest, ShadeInTheVerticalPassDrawsOnlyTheFadingBorders)
{
    begin(100, 48);
    st()->shade = 1;
    // Each border is four columns wide, j = 0 to 3, counted outwards from the slice's edge.
    st()->v9 = 4;
    fill(frame(0), kMark);
    render(src_picslicer_proc, 0);
    // Slice m covers 16m .. 16m + 15: its left border runs 16m - 3 .. 16m,
    // its right border 16m + 16 .. 16m + 19, inside the frame.
    std::vector<int> drawn(64, 0);
    // Counts how many borders cover each column. Column 16 gets two, the right border of slice 0
    // and the left border of slice 1, both at j = 0. Column 17 gets one and column 8 none. The
    // bounds drop what falls outside the 64 columns, such as the last slice's right border at 64.
    for (int32_t m = 0; m < 4; m++)
        for (int32_t j = 0; j < 4; j++) {
            if (16 * m - j >= 0)
                drawn[16 * m - j]++;
            if (16 * m + 16 + j < 64)
                drawn[16 * m + 16 + j]++;
        }
    for (int32_t x = 0; x < width(); x++)
        for (int32_t y : {0, 20, 47}) {
            // At j = 0 the picture shows at full strength, so the colour must match exactly; alpha
            // is masked out of the comparison. Fading columns are only required to differ from the
            // mark, and the columns between borders must still hold it.
            if (x % 16 == 0)
                ASSERT_EQ(pixel(0, x, y) & 0xFFFFFF, at(x, y) & 0xFFFFFF) << x << " is drawn whole";
            else if (drawn[x])
                ASSERT_NE(pixel(0, x, y), kMark) << x;
            else
                ASSERT_EQ(pixel(0, x, y), kMark) << x;
        }
    EXPECT_EQ(drawn[1] + drawn[2] + drawn[3], 0) << "the first slice has no left border";
    // The fade runs down with the distance: j = 1 is brighter than j = 3.
    EXPECT_GT(pixel(0, 17, 3) & 255, pixel(0, 19, 3) & 255);
}

// A shade as wide as the loaded range over one-pixel slices mixes every
// pixel once for each slice: the frame's shade stops at its allowance,
// taking whole steps in drawing order.
TEST_F(PicslicerTest, AWideShadeStopsAtItsAllowance)
{
    begin(64, 48);
    // v1 = 0 gives slices one pixel wide, and the shade width reaches past the frame on both
    // sides, so each slice's borders together cover the whole frame. The opacity of 200 makes the
    // result depend on what was mixed before.
    st()->shade = 1;
    st()->dir_h = 1;
    st()->v1 = 0;
    st()->v9 = 100000;
    st()->photo_alfa = 200;
    // Each of the 64 columns draws all 64 columns of 48 pixels, each of the
    // 48 rows all 48 rows of 64 pixels.
    const int64_t all = 64 * 64 * 48 + 48 * 48 * 64;
    fill(frame(0), kMark);
    // The return value is the number of pixels mixed. Here it is 196608 for the columns plus
    // 147456 for the rows, 344064 in all, with the allowance out of the way.
    EXPECT_EQ(src_picslicer_render(st(), 0, frame(0), INT64_MAX), all);
    const std::vector<uint32_t> whole(frame(0), frame(0) + 64 * 48);
    // The shade mixes into what the frame holds, so every run to be compared has to start from the
    // same fill.
    fill(frame(0), kMark);
    EXPECT_EQ(src_picslicer_render(st(), 0, frame(0)), all) << "the allowance is far above a 64 x 48 frame";
    EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + 64 * 48), whole);
    // The work may never pass the allowance, and must come within 128 pixels of it, since a step
    // that does not fit is left out whole. An allowance of 0 must mix nothing.
    for (int64_t max : {int64_t(0), int64_t(1000), int64_t(100000), all - 1}) {
        fill(frame(0), kMark);
        const int64_t done = src_picslicer_render(st(), 0, frame(0), max);
        EXPECT_LE(done, max);
        EXPECT_GT(done, max - 2 * 64) << max;
    }
    // Exactly all of it allowed: the whole frame.
    fill(frame(0), kMark);
    src_picslicer_render(st(), 0, frame(0), all);
    EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + 64 * 48), whole);
    fill(frame(0), kMark);
    src_picslicer_render(st(), 0, frame(0), 1000);
    // Shows that a small allowance really changes the picture; otherwise the equal frames above
    // would prove little.
    EXPECT_NE(std::vector<uint32_t>(frame(0), frame(0) + 64 * 48), whole);
}

// The vertical slices' shade drawn in blocks gives the bytes the column
// blits give: pictures wider, narrower (columns wrap, some runs more than
// once), shorter than the frame (rows stop where the picture does), alphas
// of every kind, shade widths from one line to past a slice, opacities at,
// below and past 255, skip patterns, both passes, a cut allowance and
// other frame sizes.
TEST_F(PicslicerTest, ShadeInBlocksDrawsWhatTheColumnBlitsDraw)
{
    // fw x fh is the frame and pw x ph the picture. The other values go straight into the state,
    // past the ranges a loaded line is held to, and work is the allowance handed to the render.
    struct Case {
        int32_t fw, fh, pw, ph, v1, v3, v9, alfa, skip;
        uint8_t dir_h;
        int64_t work;
    } cases[] = {
        {64, 48, 100, 48, 16, 0, 4, 255, 0, 0, INT64_MAX},  {64, 48, 100, 60, 5, 30, 16, 200, 0, 0, INT64_MAX},
        {64, 48, 40, 80, 3, 9, 40, 128, 3, 0, INT64_MAX},    {64, 48, 7, 5, 9, 4, 12, 255, 0, 1, INT64_MAX},
        {64, 48, 30, 20, 1, 0, 2, 100000, 2, 1, INT64_MAX},  {64, 48, 100, 48, 0, 2, 100000, 200, 0, 0, 20000},
        {61, 37, 64, 64, 11, 20, 9, 0, 0, 0, INT64_MAX},     {130, 9, 50, 9, 20, 40, 33, 230, 1, 1, INT64_MAX},
    };
    // Alpha varies from pixel to pixel here, unlike in at(), so a difference in how the two ways
    // treat the alpha byte shows up too.
    auto pixel_of = [](int32_t x, int32_t y) {
        return (uint32_t)((x * 37 + y * 11) & 255) << 24 | 0x00400000u | (uint32_t)(y & 255) << 8 | (uint32_t)(x & 255);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " picture " << c.pw << "x" << c.ph << " v9 " << c.v9
                                        << " alfa " << c.alfa);
        src_pics_forget(&picslicer_pics);
        size(c.fw, c.fh);
        // The index of the case goes into the name, which works because c is a reference into the
        // array. Each case thus gets a cache entry of its own, with its own size.
        const std::string name = "pics\\s" + std::to_string(&c - cases) + ".tga";
        cache_pic32(name, c.pw, c.ph, pixel_of);
        start(src_picslicer_proc, "picslicer");
        place(src_picslicer_proc, 0);
        load(src_picslicer_proc, 0, "photo," + name);
        picslicer_state* s = st();
        ASSERT_EQ(src_pics_entry(&picslicer_pics, s->photo)->width, c.pw);
        s->shade = 1;
        s->v1 = c.v1;
        s->v3 = c.v3;
        s->v9 = c.v9;
        s->photo_alfa = c.alfa;
        s->skip = c.skip;
        s->dir_h = c.dir_h;
        for (int32_t t : {0, 777, 4321}) {
            engine_time_ms = t;
            std::vector<uint32_t> got[2];
            int64_t done[2];
            // Both ways run on the same state at the same clock and differ only in this global
            // switch, so a mismatch comes from the way of drawing.
            for (uint8_t blocks : {0, 1}) {
                picslicer_shade_in_blocks = blocks;
                // The multiplier is odd, so no two pixels start with the same value. A blend at
                // the wrong place, or a pixel one way leaves out, is then unlikely to go
                // unnoticed, and both ways start from identical frames.
                for (int32_t i = 0; i < c.fw * c.fh; i++)
                    frame(0)[i] = 0x9E3779B9u * (uint32_t)i;
                done[blocks] = src_picslicer_render(s, 0, frame(0), c.work);
                got[blocks].assign(frame(0), frame(0) + c.fw * c.fh);
            }
            picslicer_shade_in_blocks = 1;
            // The amount of work must agree as well as the bytes: with the allowance of 20000,
            // both ways have to stop at the same step.
            ASSERT_EQ(done[1], done[0]) << t;
            ASSERT_EQ(got[1], got[0]) << t;
        }
    }
}

TEST_F(PicslicerTest, HorizontalSlicesAndTheirShadeWrapANarrowPicture)
{
    // Narrower than the frame: the source columns come out negative and wrap.
    begin(40, 80);
    // A "dir" line turns on one switch, horizontal for 1 and vertical for 0, and never turns the
    // other off. Both passes can therefore be on together after old lines are loaded.
    load(src_picslicer_proc, 0, "dir,1");
    EXPECT_EQ(st()->dir_h, 1);
    EXPECT_EQ(st()->dir_v, 1) << "\"dir\" leaves the other switch";
    // Cleared first, so that "dir,0" has to set it for the next check to hold.
    st()->dir_v = 0;
    load(src_picslicer_proc, 0, "dir,0");
    EXPECT_EQ(st()->dir_v, 1);
    EXPECT_EQ(st()->dir_h, 1);
    // Leaves the horizontal pass alone, so the vertical slices cannot fill pixels that it missed.
    st()->dir_v = 0;
    for (int32_t shade : {0, 1}) {
        st()->shade = (uint8_t)shade;
        for (int32_t t : {0, 3000, 9000}) {
            engine_time_ms = t;
            fill(frame(0), kMark);
            render(src_picslicer_proc, 0);
            // Each band starts at a picture column inside the picture and
            // reads the picture row of its frame row.
            for (int32_t y = 0; y < height(); y++) {
                ASSERT_NE(pixel(0, 0, y), kMark) << y;
                // Only unshaded pixels are copied whole and can be read back as a column and row.
                // With shade on, the test asks no more than that each row was drawn at its left
                // edge.
                if (!shade) {
                    ASSERT_LT(col(0, y), 40);
                    ASSERT_EQ(row(0, y), y) << y;
                }
            }
        }
    }
}

TEST_F(PicslicerTest, LevelsDarkenAndClearAlpha)
{
    begin(100, 48);
    render(src_picslicer_proc, 0);
    EXPECT_EQ(pixel(0, 3, 4), at(3, 4)) << "255 leaves the frame and its alpha";
    st()->levels = 254;
    render(src_picslicer_proc, 0);
    uint32_t p = at(3, 4);
    // Each channel is multiplied by the level and divided by 256, rounding down. For at(3, 4) at
    // 254, red 128 becomes 127, green 4 becomes 3 and blue 3 becomes 2, and alpha becomes 0,
    // giving 0x007F0302.
    uint32_t want = ((p >> 16 & 255) * 254 / 256) << 16 | ((p >> 8 & 255) * 254 / 256) << 8 | (p & 255) * 254 / 256;
    EXPECT_EQ(pixel(0, 3, 4), want);
    // Slices at opacity 255 overwrite the frame on each render, so the darkening of the previous
    // render does not build up.
    st()->levels = 0;
    render(src_picslicer_proc, 0);
    EXPECT_EQ(pixel(0, 3, 4), 0u);
}

TEST_F(PicslicerTest, OpacityBelow255MixesTheSlices)
{
    begin(100, 48);
    st()->photo_alfa = 0;
    fill(frame(0), 0x00406080);
    render(src_picslicer_proc, 0);
    EXPECT_EQ(pixel(0, 10, 10), 0x00406080u) << "opacity 0 mixes nothing in";
    st()->photo_alfa = 128;
    // No refill is needed, as the render at opacity 0 left the frame as it was. At 128 the pixel
    // must be neither the old frame's nor the picture's.
    render(src_picslicer_proc, 0);
    EXPECT_NE(pixel(0, 10, 10), 0x00406080u);
    EXPECT_NE(pixel(0, 10, 10) & 0xFFFFFF, at(10, 10) & 0xFFFFFF);
}

TEST_F(PicslicerTest, KeptFrameStartsEachFrameAndTakesTheResultBeforeTheNet)
{
    begin(100, 48);
    st()->keep_bg = 1;
    st()->skip = 2;
    // The kept frame and the output get different fills, so the colour seen in a skipped slice can
    // only have come from the kept frame.
    fill(fx_frames[0], 0x00ABCDEF);
    fill(frame(0), kMark);
    render(src_picslicer_proc, 0);
    EXPECT_EQ(pixel(0, 20, 3), 0x00ABCDEFu) << "a skipped slice shows the kept frame";
    EXPECT_EQ(pixel(0, 3, 3), at(3, 3));
    // The finished slices are stored back for the next frame. The overlay is off by default, so
    // the two frames have to agree in every pixel.
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_EQ(fx_frames[0][i], frame(0)[i]);
}

TEST_F(PicslicerTest, CommandTwelveDrawsTheNetOnlyWithTheOverlayOn)
{
    begin(100, 48);
    render(src_picslicer_proc, 0);
    std::vector<uint32_t> before(frame(0), frame(0) + width() * height());
    call(src_picslicer_proc, MOD_CMD_12, 0);
    // This also lets the copy in "before" serve as the starting picture for the expected net,
    // since the frame has not changed.
    EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + width() * height()), before);
    // With the overlay on it draws exactly what the net draws.
    st()->overlay = 1;
    st()->col_r = 200;
    std::vector<uint32_t> want = before;
    // The kernel gets one spare row behind the frame to work in, and the row is cut off again
    // before the comparison.
    want.resize(want.size() + width());
    const uint8_t colour[3] = {200, 255, 255};
    // The pairs 128, 128, then 5, 5, then 128, 128 are the default level, pos2 and level2, and 255
    // is the default overlay_alfa. The colour has the changed col_r first, followed by the default
    // 255 for green and blue.
    img_luma_grid_lines(want.data(), 0, 0, 0, 128, 128, 5, 5, 128, 128, colour, 255);
    want.resize(before.size());
    call(src_picslicer_proc, MOD_CMD_12, 0);
    EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + width() * height()), want);
}

TEST_F(PicslicerTest, AnEmptyListDrawsNothingAndKeysStepThePicture)
{
    // Started directly, not through begin(), so that no picture is cached. Neither a render nor a
    // key step may then touch the frame or move the choice from 0.
    start(src_picslicer_proc, "picslicer");
    place(src_picslicer_proc, 0);
    fill(frame(0), 0x12345678);
    render(src_picslicer_proc, 0);
    EXPECT_EQ(pixel(0, 0, 0), 0x12345678u);
    key(src_picslicer_proc, 0, 'W');
    EXPECT_EQ(st()->photo, 0);
    // The empty list is dropped before begin() caches its two pictures and starts the source
    // again.
    src_pics_forget(&picslicer_pics);
    begin(100, 48);
    key(src_picslicer_proc, 0, 'Q');
    EXPECT_EQ(st()->photo, 1);
    key(src_picslicer_proc, 0, 'W');
    EXPECT_EQ(st()->photo, 0);
    // Set directly because a loaded index is held to the list. The render has to cope with an
    // index past the last entry by leaving the frame alone.
    st()->photo = 5;
    fill(frame(0), 0x12345678);
    render(src_picslicer_proc, 0);
    EXPECT_EQ(pixel(0, 0, 0), 0x12345678u) << "a choice without an entry";
}

TEST_F(PicslicerTest, LinesSaveInOrderAndLoadWithinTheirRanges)
{
    begin(100, 48);
    // The order is part of the check, since the whole list is compared. The picture is saved by
    // its name, not by its index in the list.
    std::vector<std::string> want = {
        "v1,16",       "v2,1000",    "v3,0",      "v4,200",       "v5,10000",       "v6,1",
        "v7,6000",     "v8,2",       "v9,16",     "photo,pics\\p.tga", "photo_alfa,255", "dir_h,0",
        "dir_v,1",     "skip,0",     "skip_add,0", "levels,255",  "keep_bg,0",      "shade,0",
        "overlay,0",   "overlay_alfa,255", "pos_x,0", "pos_y,0",  "level_x,128",    "level_y,128",
        "pos2_x,5",    "pos2_y,5",   "level2_x,128", "level2_y,128", "col_r,255",   "col_g,255",
        "col_b,255"};
    EXPECT_EQ(save(src_picslicer_proc, 0), want);

    // The lines are loaded one after another into the same state. An index is held to the two
    // entries, so 7 gives 1 and -2 gives 0, while a name is looked up and gives its position.
    struct {
        const char* line;
        int32_t picslicer_state::*field;
        int32_t want;
    } cases[] = {{"v2,0", &picslicer_state::v2, 1},          {"v5,-4", &picslicer_state::v5, 1},
                 {"v7,0", &picslicer_state::v7, 1},          {"v1,0", &picslicer_state::v1, 0},
                 {"v9,999999", &picslicer_state::v9, 100000}, {"levels,300", &picslicer_state::levels, 255},
                 {"pos_x,-30000", &picslicer_state::pos_x, -20000}, {"photo,7", &picslicer_state::photo, 1},
                 {"photo,pics\\q.tga", &picslicer_state::photo, 1}, {"photo,-2", &picslicer_state::photo, 0}};
    for (auto c : cases) {
        load(src_picslicer_proc, 0, c.line);
        EXPECT_EQ(st()->*c.field, c.want) << c.line;
    }
    load(src_picslicer_proc, 0, "dir_h,257");
    EXPECT_EQ(st()->dir_h, 1) << "the low byte of 257";
    load(src_picslicer_proc, 0, "overlay,5");
    EXPECT_EQ(st()->overlay, 1);
    // Created only now, so the single line expected below belongs to the missing picture and not
    // to the loads above.
    LogCapture log;
    load(src_picslicer_proc, 0, "photo,gone.tga");
    std::vector<std::string> got = log.lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("Picslicer: image gone.tga not found"), std::string::npos);
    EXPECT_EQ(st()->photo, 0);
    // Loaded extremes render.
    for (const char* l : {"v1,0", "v3,100000", "v4,100000", "v6,100000", "v8,100000", "photo_alfa,100000",
                          "shade,1", "dir_h,1", "skip,100000", "skip_add,100000", "v9,100000"}) {
        // The values pile up from line to line, so the last render has all of them at once.
        // Nothing is compared: the renders only have to finish, with the clock negative as well.
        load(src_picslicer_proc, 0, l);
        engine_time_ms = -123456;
        render(src_picslicer_proc, 0);
    }
}

TEST_F(PicslicerTest, PanelIsOneWindowBoundToTheBlock)
{
    begin(100, 48);
    module_ctx ctx{};
    call(src_picslicer_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    picslicer_state& b = picslicer_block;
    expect_panel(ctx, "BLACK",
                 {panel_background(),
                  panel_slider(1, 0, "size", 4, 1, 320, &b.v1),
                  panel_slider(6, 0, "sizs", 4, 1, 10000, &b.v2),
                  panel_slider(11, 0, "siza", 4, 1, 320, &b.v3),
                  panel_slider(16, 0, "sizm", 4, 0, 4000, &b.v4),
                  panel_slider(21, 0, "sin1", 4, 1, 20000, &b.v5),
                  panel_slider(26, 0, "mul1", 4, 1, 4000, &b.v6),
                  panel_slider(31, 0, "sin2", 4, 1, 20000, &b.v7),
                  panel_slider(36, 0, "mul2", 4, 1, 4000, &b.v8),
                  panel_slider(41, 0, "shds", 4, 1, 128, &b.v9),
                  panel_slider(1, 12, "p x", 4, -128, 128, &b.pos_x),
                  panel_slider(6, 12, "p y", 4, -128, 128, &b.pos_y),
                  panel_slider(11, 12, "l x", 4, -1024, 1024, &b.level_x),
                  panel_slider(16, 12, "l y", 4, -1024, 1024, &b.level_y),
                  panel_slider(21, 12, "p2x", 4, -128, 128, &b.pos2_x),
                  panel_slider(26, 12, "p2y", 4, -128, 128, &b.pos2_y),
                  panel_slider(31, 12, "l2x", 4, -1024, 1024, &b.level2_x),
                  panel_slider(36, 12, "l2y", 4, -1024, 1024, &b.level2_y),
                  panel_slider(41, 12, "alfa", 4, 0, 255, &b.overlay_alfa)},
                 1, false);
    // The rest, after the vertical sliders: links, toggles, the horizontal
    // bars and the colour button.
    const gui_element* e = ctx.panel1->elements;
    // Steps over the background and the 18 vertical sliders checked above. The elements are a
    // linked list in the order they were added, so inserting a control earlier in the panel shifts
    // everything checked after this.
    for (int i = 0; i < 19; i++)
        e = e->next;
    struct {
        int32_t col, row, kind;
        const char* label;
        const void* field;
        int32_t width, lo, hi;
    } rest[] = {
        {1, 10, GUI_KIND_LINKS, "<<", nullptr, 0, 0, 0},
        {6, 10, GUI_KIND_TOGGLE, "sh", &b.shade, 0, 0, 0},
        {12, 10, GUI_KIND_TOGGLE, "H", &b.dir_h, 0, 0, 0},
        {16, 10, GUI_KIND_TOGGLE, "V", &b.dir_v, 0, 0, 0},
        {23, 10, GUI_KIND_SLIDER, "pal", &b.photo_alfa, 8, 0, 255},
        {34, 10, GUI_KIND_SLIDER, "sk", &b.skip, 4, 0, 8},
        {41, 10, GUI_KIND_SLIDER, "sa", &b.skip_add, 4, 0, 8},
        {1, 21, GUI_KIND_TOGGLE, "kb", &b.keep_bg, 0, 0, 0},
        {7, 21, GUI_KIND_TOGGLE, "3dplane", &b.overlay, 0, 0, 0},
        {23, 21, GUI_KIND_SLIDER, "lvl", &b.levels, 8, 0, 255},
        {43, 21, GUI_KIND_BUTTON, "col", nullptr, 0, 0, 0},
    };
    for (auto r : rest) {
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(r.label);
        EXPECT_EQ(e->col, r.col);
        EXPECT_EQ(e->row, r.row);
        // An assertion and not an expectation, because the kind decides which type the item is
        // cast to below. Going on with the wrong kind would read one structure as another.
        ASSERT_EQ(e->kind, r.kind);
        if (r.kind == GUI_KIND_TOGGLE) {
            const gui_toggle* t = (const gui_toggle*)e->item;
            EXPECT_EQ((const void*)t->value, r.field);
            // The off and on texts start with the same label and differ only in what follows it.
            EXPECT_EQ(std::string(t->off.text), std::string(r.label) + "~166~#05#~160~~161~");
            EXPECT_EQ(std::string(t->on.text), std::string(r.label) + "~166~#01#~162~~163~");
        } else if (r.kind == GUI_KIND_SLIDER) {
            const gui_slider* s = (const gui_slider*)e->item;
            EXPECT_EQ(s->flags, GUI_SLIDER_HORIZONTAL);
            EXPECT_STREQ(s->label, r.label);
            EXPECT_EQ(s->width, r.width);
            EXPECT_EQ(s->height, 1);
            EXPECT_EQ(s->min, r.lo);
            EXPECT_EQ(s->max, r.hi);
            EXPECT_EQ((const void*)s->value, r.field);
        } else if (r.kind == GUI_KIND_LINKS) {
            const gui_links* l = (const gui_links*)e->item;
            EXPECT_EQ(l->count, 2);
            EXPECT_EQ(l->on_click, picslicer_photo_step);
            EXPECT_STREQ(gui_links_of((gui_links*)l)[0].label, "<<");
            EXPECT_STREQ(gui_links_of((gui_links*)l)[1].label, ">>");
            EXPECT_EQ(gui_links_of((gui_links*)l)[1].col, 2);
        } else {
            const gui_button* btn = (const gui_button*)e->item;
            EXPECT_STREQ(btn->label, "col");
            EXPECT_EQ(btn->action, picslicer_take_colour);
        }
        e = e->next;
    }
    // The list must end here, so a control added to the panel without a row in this table fails
    // the test.
    EXPECT_EQ(e, nullptr);
    // Links: ">>" steps up with wrap, "<<" down.
    b.photo = 1;
    picslicer_photo_step(1);
    EXPECT_EQ(b.photo, 0);
    picslicer_photo_step(0);
    EXPECT_EQ(b.photo, 1);
    // The colour button takes the colors tool's first colour.
    colors_palette[0][0] = 10;
    colors_palette[0][1] = 20;
    colors_palette[0][2] = 30;
    picslicer_take_colour();
    EXPECT_EQ(b.col_r, 30);
    EXPECT_EQ(b.col_g, 20);
    EXPECT_EQ(b.col_b, 10);
    // The palette is global, so the test's colour is overwritten to keep it from reaching later
    // tests.
    for (auto& c : colors_palette[0])
        c = 255;
}

// Every saved line at far-off values, all at once and one at a time, with
// the overlay and the shade: held to the ranges the slices take, ticked and
// rendered at both ends of the clock.
TEST_F(PicslicerTest, LinesFarOffAreHeldWhereRead)
{
    begin(64, 48);
    const src_extremes_seen seen =
        src_play_extremes(*this, src_picslicer_proc, 0, {"overlay,1", "shade,1", "photo,pics\\q.tga"});
    // The first number tells which end was played, 0 for the far high values and 1 for the far low
    // ones. pos_x stops at 20000, level2_y at -20000, and v2 goes no lower than 1.
    src_expect_held(seen, {{0, "pos_x", 20000}, {1, "level2_y", -20000}, {1, "v2", 1}});
}

}  // namespace
