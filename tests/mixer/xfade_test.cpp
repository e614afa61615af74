// The transition protocol, the request word and the types drawn by the
// picture library's operations.
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "app/parse.h"
#include "gfx/coltab.h"
#include "xfade_fixture.h"

// Between these two some bytes rise and others fall, the top byte included, so a blend is checked
// in both directions.
static const uint32_t OLD = 0x80204060, NEW = 0x10E0A020;

// A picture whose pixels all differ.
static std::vector<uint32_t> pattern(size_t n, uint32_t seed)
{
    std::vector<uint32_t> f(n);
    uint32_t v = seed;
    for (uint32_t& p : f) {
        // The multiplier is 1 modulo 4 and the increment is odd, which gives the generator its
        // full period of 2^32. That is what keeps the pixels of one picture distinct, so keep both
        // properties if the constants change.
        v = v * 1664525u + 1013904223u;
        p = v;
    }
    return f;
}

TEST_F(XfadeTest, CrossStartsOnTheOldPictureBlendsAndEndsOnTheLiveOutput)
{
    live(filled(OLD));
    ASSERT_EQ(xfade_request(XFADE_CROSS, 1000, 0, XFADE_START), 1);
    frame(5000, filled(NEW));
    EXPECT_EQ(xfade_run.state, XFADE_RUN);
    EXPECT_EQ(xfade_run.start_time, 5000);
    EXPECT_EQ(output(), filled(OLD)) << "elapsed 0 shows exactly the old picture";
    // The level is elapsed x 255 / duration, floored: 500 ms give 127 and 999 ms give 254. The
    // weight is out of 256, so the pure live output appears only once the transition has ended at
    // 6000.
    frame(5500, filled(NEW));
    EXPECT_EQ(output(), filled(xfade_blend_px(OLD, NEW, 127))) << "500 of 1000 ms: 127/256";
    frame(5999, filled(NEW));
    EXPECT_EQ(output(), filled(xfade_blend_px(OLD, NEW, 254)));
    frame(6000, filled(NEW));
    EXPECT_EQ(xfade_run.state, XFADE_IDLE);
    EXPECT_EQ(output(), filled(NEW));
}

static int starts;
static void count_start(uint32_t*)
{
    starts++;
}
// Ends the transition from inside its own start function; the caller has to look at the state
// again before it draws a step.
static void stop_start(uint32_t*)
{
    starts++;
    xfade_run.state = XFADE_IDLE;
}

TEST_F(XfadeTest, DurationZeroAndAStartThatStopsMakeNoStep)
{
    struct {
        const char* name;
        void (*start)(uint32_t*);
        int32_t duration;
    } cases[] = {{"duration 0", count_start, 0}, {"negative", count_start, -50}, {"start stops", stop_start, 1000}};
    for (const auto& c : cases) {
        starts = 0;
        // Replaces the table's own start function; TearDown copies the saved table back.
        xfade_types[XFADE_CROSS].start = c.start;
        live(filled(OLD));
        xfade_request(XFADE_CROSS, c.duration, 0, XFADE_START);
        // A drawn step exchanges the output and work frames, so an unchanged pointer proves that
        // no step was made.
        uint32_t* out = out_frame;
        frame(100, filled(NEW));
        EXPECT_EQ(starts, 1) << c.name;
        EXPECT_EQ(xfade_run.state, XFADE_IDLE) << c.name;
        EXPECT_EQ(out_frame, out) << c.name << ": no exchange";
        EXPECT_EQ(output(), filled(NEW)) << c.name;
    }
}

TEST_F(XfadeTest, ARequestWhileRunningRestartsFromAFreshSnapshot)
{
    live(filled(OLD));
    xfade_request(XFADE_CROSS, 1000, 0, XFADE_START);
    frame(0, filled(NEW));
    frame(500, filled(NEW));
    // The half-blended picture at level 127. The next frame's snapshot must pick it up, so that
    // the restart continues from what is on screen without a jump.
    const std::vector<uint32_t> shown = output();
    xfade_request(XFADE_CROSS, 1000, 0, XFADE_START);
    frame(520, filled(0x00FFFFFF));
    EXPECT_EQ(xfade_run.start_time, 520);
    EXPECT_EQ(output(), shown) << "the transition picture shown last is the new old picture";
    EXPECT_EQ(std::vector<uint32_t>(trans_from_frame, trans_from_frame + pixels()), shown);
}

TEST_F(XfadeTest, ARowIndexOutsideTheTableIsNeverUsed)
{
    EXPECT_EQ(xfade_request(XFADE_TYPES, 1000, 0, XFADE_START), 0);
    EXPECT_EQ(xfade_request(-1, 1000, 0, XFADE_START), 0);
    EXPECT_EQ(xfade_request(XFADE_CROSS, 1000, 0, XFADE_RUN), 0) << "only requests";
    EXPECT_EQ(xfade_run.state, XFADE_IDLE);
    for (uint8_t state : {XFADE_START, XFADE_QUEUED, XFADE_RUN}) {
        // Writes row 200 straight into the record, past the check in xfade_request, so the frame
        // functions have to check the row themselves in each of the three states.
        xfade_run = {state, 200, 0, 1000, 0};
        live(filled(OLD));
        frame(10, filled(NEW));
        EXPECT_EQ(xfade_run.state, XFADE_IDLE) << (int)state;
        EXPECT_EQ(output(), filled(NEW)) << (int)state;
    }
}

TEST_F(XfadeTest, AQueuedRequestStartsAtTheFrameStartWithOrWithoutASnapshot)
{
    const std::vector<uint32_t> before = filled(0x01020304);
    memcpy(trans_from_frame, before.data(), pixels() * 4);
    live(filled(OLD));
    xfade_request(XFADE_MOTION, 1000, 100, XFADE_QUEUED);
    // Only the frame-start half is called. The step that would follow acts on XFADE_START, and the
    // state could no longer be seen here.
    xfade_frame_snapshot();
    EXPECT_EQ(xfade_run.state, XFADE_START) << "a queued motion does not wait for ever";
    EXPECT_EQ(std::vector<uint32_t>(trans_from_frame, trans_from_frame + pixels()), before) << "no snapshot";

    xfade_request(XFADE_ADDS, 1000, 100, XFADE_QUEUED);
    xfade_frame_snapshot();
    EXPECT_EQ(xfade_run.state, XFADE_START);
    EXPECT_EQ(std::vector<uint32_t>(trans_from_frame, trans_from_frame + pixels()), filled(OLD));
}

TEST_F(XfadeTest, TheScriptWordRequestsByNameWithDurationAndParameter)
{
    parse_define_clear();
    parse_define_add("fade", 1500);
    // Spaces around a field are dropped, names ignore case, and $fade takes the defined 1500. For
    // stripe_shift only "hor" and "0" give 0; the whole text counts, so "10" gives 1, as does a
    // missing parameter. Elsewhere a parameter that is no number gives 0, and one too large is
    // held to INT32_MAX. A negative duration is passed on as it is. Names must match in full:
    // cross2 is not cross.
    struct {
        const char* text;
        uint8_t state, type;
        int32_t duration, param;
    } cases[] = {
        {"1000,cross,0", XFADE_START, XFADE_CROSS, 1000, 0},
        {" 2000 , ADDS_Blur , 7 ", XFADE_START, XFADE_ADDS_BLUR, 2000, 7},
        {"$fade,block_move,12", XFADE_START, XFADE_BLOCK_MOVE, 1500, 12},
        {"10,stripe_shift,hor", XFADE_START, XFADE_STRIPE_SHIFT, 10, 0},
        {"10,stripe_shift,0", XFADE_START, XFADE_STRIPE_SHIFT, 10, 0},
        {"10,stripe_shift,ver", XFADE_START, XFADE_STRIPE_SHIFT, 10, 1},
        {"10,stripe_shift,10", XFADE_START, XFADE_STRIPE_SHIFT, 10, 1},
        {"10,stripe_shift", XFADE_START, XFADE_STRIPE_SHIFT, 10, 1},
        {"300,motion,abc", XFADE_START, XFADE_MOTION, 300, 0},
        {"300,blow", XFADE_START, XFADE_BLOW, 300, 0},
        {"-5,adds,99999999999", XFADE_START, XFADE_ADDS, -5, INT32_MAX},
        {"1000,nosuch,1", XFADE_IDLE, 0, 0, 0},
        {"1000,cross2,1", XFADE_IDLE, 0, 0, 0},
        {"", XFADE_IDLE, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that the rows with an unknown name show that nothing was
        // written.
        xfade_run = xfade_run_rec{};
        fx_scene_fade(c.text);
        EXPECT_EQ(xfade_run.state, c.state) << c.text;
        EXPECT_EQ(xfade_run.type, c.type) << c.text;
        EXPECT_EQ(xfade_run.duration, c.duration) << c.text;
        EXPECT_EQ(xfade_run.param, c.param) << c.text;
    }
    xfade_run = {XFADE_RUN, XFADE_ADDS, 3, 800, 10};
    fx_scene_fade("1000,nosuch,1");
    EXPECT_EQ(xfade_run.state, XFADE_RUN) << "an unknown name leaves a running transition alone";
    EXPECT_EQ(xfade_run.type, XFADE_ADDS);
    parse_define_clear();
}

TEST_F(XfadeTest, AddsAddsTheNewPictureThenFadesTheOldOneOut)
{
    const uint32_t old = 0x00604020, now = 0x00A08040;
    live(filled(old));
    xfade_request(XFADE_ADDS, 1000, 0, XFADE_START);
    frame(0, filled(now));
    EXPECT_EQ(output(), filled(old));
    // 250 ms: level 63, old + new x 63 / 128.
    frame(250, filled(now));
    // 250 x 255 / 1000 = 63. Per channel: 96 + 78 = 174, 64 + 63 = 127 and 32 + 31 = 63. No sum
    // passes 255, so the channels can be added as one word without a carry.
    EXPECT_EQ(output()[0], 0x00604020u + (0xA0u * 63 / 128 << 16) + (0x80u * 63 / 128 << 8) + 0x40u * 63 / 128);
    // 750 ms: level 191, min(255, new + old x 64 / 128).
    frame(750, filled(now));
    // Level 191 leaves 255 - 191 = 64 for the old picture, which is half of it: 160 + 48, 128 + 32
    // and 64 + 16.
    EXPECT_EQ(output()[0], ((0xA0u + 0x60u / 2) << 16) + ((0x80u + 0x40u / 2) << 8) + 0x40 + 0x20 / 2);
}

TEST_F(XfadeTest, AddsBlurBlursTheSnapshotAtEveryStepAndALaterRequestStartsAfresh)
{
    size(8, 6);
    const std::vector<uint32_t> old = pattern(pixels(), 7);
    live(old);
    xfade_request(XFADE_ADDS_BLUR, 1000, 0, XFADE_START);
    frame(0, filled(0));
    // Points at the snapshot frame itself, because the blur works in place there; the later
    // comparison reads the second blur through the same pointer.
    const uint32_t* s = trans_from_frame;
    const int W = 8;
    // Pixel (2, 2): left + right + 2 x each of the three pixels below, / 8.
    for (int b = 0; b < 32; b += 8) {
        // Reads the picture from before the blur, for the left neighbour too, so a blur in place
        // must not use a pixel it has just written. The weights 1 + 1 + 2 + 2 + 2 make up the 8.
        auto at = [&](int x, int y) { return old[(size_t)y * W + x] >> b & 0xFF; };
        const uint32_t want = (at(1, 2) + at(3, 2) + 2 * (at(1, 3) + at(2, 3) + at(3, 3))) / 8;
        EXPECT_EQ(s[2 * W + 2] >> b & 0xFF, want) << "byte " << b / 8;
    }
    // The blur comes before the drawing, so even the first frame shows the snapshot already
    // blurred once.
    EXPECT_EQ(output()[2 * W + 2], s[2 * W + 2]) << "level 0 adds nothing";
    const std::vector<uint32_t> once(s, s + pixels());
    frame(40, filled(0));
    EXPECT_NE(std::vector<uint32_t>(s, s + pixels()), once) << "blurred once more";

    live(filled(OLD));
    xfade_request(XFADE_ADDS_BLUR, 1000, 0, XFADE_START);
    xfade_frame_snapshot();
    EXPECT_EQ(std::vector<uint32_t>(trans_from_frame, trans_from_frame + pixels()), filled(OLD));
}

// The old picture's colour depends on the column only (by_column) or the
// row only; the live output is black.
static std::vector<uint32_t> stripes(XfadeTest& t, const char* param, bool by_column)
{
    const int W = frame_width, H = frame_height;
    std::vector<uint32_t> old(t.pixels());
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            old[(size_t)y * W + x] = 0xFF000000u | (uint32_t)(by_column ? x : y) * 0x010203u;
    t.live(old);
    // A transition left running by the previous call is dropped, so each call starts from idle.
    xfade_run = xfade_run_rec{};
    fx_scene_fade((std::string("1000,stripe_shift,") + param).c_str());
    // The first frame only starts the transition at elapsed 0; the bands are judged 400 ms later,
    // once they have moved.
    t.frame(77000, t.filled(0));
    t.frame(77400, t.filled(0));
    return t.output();
}

// Within every band of 16 rows (or columns) all rows (columns) are equal.
static bool bands_uniform(const std::vector<uint32_t>& f, bool rows)
{
    const int W = frame_width, H = frame_height;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // Each pixel is compared with the first row or column of its band: row 37 with row 32.
            // A last band cut short, such as rows 112 to 119 of 120, works the same way.
            const int by = rows ? y / 16 * 16 : y, bx = rows ? x : x / 16 * 16;
            if (f[(size_t)y * W + x] != f[(size_t)by * W + bx])
                return false;
        }
    return true;
}

TEST_F(XfadeTest, StripeShiftMovesBandsOfRowsOnlyForHorOrZero)
{
    for (const char* p : {"hor", "0"}) {
        // The colour varies along the direction of the shift. Rows moved by the same distance
        // therefore stay equal, while a different distance within a band would show.
        const std::vector<uint32_t> f = stripes(*this, p, true);
        EXPECT_TRUE(bands_uniform(f, true)) << p << ": bands of rows moved sideways";
        // An all-black output would also count as uniform, so this makes sure there is a picture
        // to judge.
        EXPECT_NE(f, filled(0)) << p;
    }
    for (const char* p : {"ver", "10"}) {
        EXPECT_TRUE(bands_uniform(stripes(*this, p, false), false)) << p << ": bands of columns moved up or down";
        EXPECT_FALSE(bands_uniform(stripes(*this, p, true), true)) << p << ": not bands of rows";
    }
}

TEST_F(XfadeTest, BlockMoveWithoutDisplacementFadesInPlaceOverBlackFirst)
{
    // 160 x 120: blocks of 4 x 4; the anti-aliased edges touch each block's
    // first and last rows and columns.
    const std::vector<uint32_t> old = pattern(pixels(), 3);
    live(old);
    // The first step mixes over the work frame, so it has to be black for the expected values to
    // hold.
    memset(trans_out_frame, 0, pixels() * 4);
    // Parameter 0 means no displacement, so each pixel can be looked up at its own coordinates.
    xfade_request(XFADE_BLOCK_MOVE, 1000, 0, XFADE_START);
    frame(0, filled(NEW));
    // The old picture is darkened to 224/256, or 7/8: 0x80 becomes 112. The top byte is left out
    // of the comparison.
    auto dark = [&](uint32_t p) {
        uint32_t r = 0;
        for (int b = 0; b < 24; b += 8)
            r |= ((p >> b & 0xFF) * 224 / 256) << b;
        return r;
    };
    const int W = frame_width;
    int checked = 0;
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < W; x++)
            if ((x % 4 == 1 || x % 4 == 2) && (y % 4 == 1 || y % 4 == 2)) {
                ASSERT_EQ(output()[(size_t)y * W + x], dark(old[(size_t)y * W + x])) << x << "," << y;
                checked++;
            }
    // 40 x 30 blocks with 4 inner pixels each, 4800 in all; the count shows that the filter above
    // did not skip the checks.
    EXPECT_EQ(checked, 40 * 30 * 4);

    // Later steps mix the darkened old picture, in place, over the live
    // output of the frame before: weight (255 x op) >> 9 through coltab.
    frame(500, filled(NEW));
    // At level 127 the remaining 128 gives 255 x 128 / 512 = 63 for the old picture, and 127 - 63
    // = 64 for the live output.
    const int k = (255 * (255 - 127)) >> 9;
    // These columns leave 1 or 2 modulo 4, and the row is 1, so the samples stay off the blocks'
    // smoothed edges.
    for (int x : {1, 2, 5, 82})
        for (int b = 0; b < 24; b += 8) {
            const uint32_t o = dark(old[(size_t)W + x]) >> b & 0xFF, n = NEW >> b & 0xFF;
            EXPECT_EQ(output()[(size_t)W + x] >> b & 0xFF,
                      (uint32_t)(uint8_t)(coltab[k * 256 + o] + coltab[(127 - k) * 256 + n]))
                << x << " byte " << b / 8;
        }
}
