// The shifter source: fade, shift, drift wrap, periodic clears, twirl and
// shift maps, fire, the cross-fader holds, keys, knobs, touchpad, drag,
// lines and panels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "control/midi_map.h"
#include "control/midi_touchpad.h"
#include "gfx/coltab.h"
#include "mixer/mixer.h"
#include "sources/pictures2/src_shifter.h"
#include "sources/pictures2/src_shifter_pass.h"
#include "tests/midi_live.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// Each pixel carries its own position: blue is x, green is y and red is x * 7, so a moved pixel
// tells where it came from. at(9, 5) is 0x7F3F0509, since 9 * 7 is 63, or 0x3F. Positions past 255
// wrap within their byte. The alpha of 0x7F keeps a painted pixel from being 0, which cleared()
// depends on.
uint32_t at(int32_t x, int32_t y)
{
    return 0x7F000000u | (uint32_t)(x * 7 & 255) << 16 | (uint32_t)(y & 255) << 8 | (uint32_t)(x & 255);
}

// The cross-fader and the drag flag are globals outside the slot's block, so the fixture sets them
// for each test. The other helpers work on slot 0.
struct ShifterTest : SourceTest {
    int32_t saved_cross = 0;
    void SetUp() override
    {
        SourceTest::SetUp();
        saved_cross = mixer_state.cross_fade;
        // At zero the cross-fader lets the hold switches take effect. Tests that want the holds
        // released set it to another value.
        mixer_state.cross_fade = 0;
        shifter_dragging = 0;
    }
    void TearDown() override
    {
        // The cross-fader is put back so that the value a test leaves does not reach tests outside
        // this fixture.
        mixer_state.cross_fade = saved_cross;
        SourceTest::TearDown();
    }
    // The maps are read during start, so a test that needs them from the start writes the map
    // files before calling begin.
    void begin()
    {
        start(src_shifter_proc, "shifter");
        place(src_shifter_proc, 0);
    }
    shifter_state* st() { return state<shifter_state>(0); }
    // The frame is looked up anew each time because a render that moves the picture exchanges the
    // buffer, and a pointer kept from before would then point to the other one.
    void paint()
    {
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                frame(0)[(size_t)y * width() + x] = at(x, y);
    }
    // This only tells a clear from a normal render if the frame was painted first, because the
    // fade leaves the painted alpha in place even when the colours go black.
    bool cleared()
    {
        for (int32_t i = 0; i < width() * height(); i++)
            if (frame(0)[i] != 0)
                return false;
        return true;
    }
};

TEST_F(ShifterTest, FadeRowsThatSumTo127LeaveTheColours)
{
    begin();
    // The speed and the saturation are added to choose a row of the colour table. Row 127 maps
    // each byte to itself, however the sum is made up.
    for (auto [speed, satur] : std::vector<std::pair<int, int>>{{127, 0}, {100, 27}, {0, 127}}) {
        st()->fade_speed = speed;
        st()->fade_satur = satur;
        paint();
        uint32_t* f = frame(0);
        render(src_shifter_proc, 0);
        EXPECT_EQ(frame(0), f) << "nothing moved, no exchange";
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                ASSERT_EQ(pixel(0, x, y), at(x, y));
    }
    // Row r of the table per colour byte; alpha stays. Sums past the table
    // take its last row, below 0 its first.
    struct {
        // The row is the sum held to 0 .. 383: 300 + 200 is 500 and takes row 383. In the last
        // case a sum wrapped in 32 bits would be -2 and take row 0, so the expected 383 needs a
        // wider sum or an earlier limit.
        int32_t speed, satur, row;
    } cases[] = {{60, 4, 64}, {0, 0, 0}, {300, 200, 383}, {-50, 0, 0}, {2147483647, 2147483647, 383}};
    for (auto c : cases) {
        st()->fade_speed = c.speed;
        st()->fade_satur = c.satur;
        paint();
        render(src_shifter_proc, 0);
        uint32_t p = at(9, 5);
        // A row is 256 bytes, one for each value of a colour byte, so row r begins at byte r *
        // 256.
        const uint8_t* row = coltab + c.row * 256;
        EXPECT_EQ(pixel(0, 9, 5), (p & 0xFF000000u) | (uint32_t)row[p >> 16 & 255] << 16 |
                                      (uint32_t)row[p >> 8 & 255] << 8 | row[p & 255])
            << c.speed << "+" << c.satur;
    }
}

TEST_F(ShifterTest, HoldStopsTheFadeAndTwirlHoldTheTwirlWhileTheCrossFaderIsZero)
{
    // Both maps are all zeros, which gives the same twirl offset at each pixel and lets the result
    // be worked out by hand.
    put_tga8("dat/shifter/twirl_x.tga", 64, 48, [](int32_t, int32_t) { return 0u; });
    put_tga8("dat/shifter/twirl_y.tga", 64, 48, [](int32_t, int32_t) { return 0u; });
    begin();
    // Row 0 turns the colours black, so one render is enough to show whether the fade ran.
    st()->fade_speed = 0;
    st()->hold = 1;
    paint();
    render(src_shifter_proc, 0);
    EXPECT_EQ(pixel(0, 3, 3), at(3, 3));
    // Moving the cross-fader off zero releases the hold. No repaint is needed, because the held
    // render left the picture as it was.
    mixer_state.cross_fade = 10;
    render(src_shifter_proc, 0);
    EXPECT_EQ(pixel(0, 3, 3), at(3, 3) & 0xFF000000u);
    // The twirl pulls 4 pixels from the left here (x + 0 / 32 - 4).
    st()->fade_speed = 127;
    st()->twirl = 1;
    st()->twirl_hold = 1;
    mixer_state.cross_fade = 0;
    paint();
    render(src_shifter_proc, 0);
    EXPECT_EQ(pixel(0, 10, 3), at(10, 3));
    mixer_state.cross_fade = 1;
    render(src_shifter_proc, 0);
    // Column 10 reads column 10 - 4 = 6. The 4 is taken off only across: a zero in the y map
    // leaves the row alone. On the next line column 2 would read column -2 and is held to column
    // 0.
    EXPECT_EQ(pixel(0, 10, 3), at(6, 3));
    EXPECT_EQ(pixel(0, 2, 3), at(0, 3));
}

TEST_F(ShifterTest, TheConstantShiftMovesRightAndDownScaledBySmoothing)
{
    // A width of 128 gives a shift of 64 room to land without coming back to the same column.
    size(128, 48);
    begin();
    struct {
        // The smoothing scales the shift by (64 - smooth) / 64: 64 with a smooth of 32 moves by
        // 32, and 7 with a smooth of 64 does not move. Negative shifts are listed as the equal
        // move the other way round the frame, so -3 is 128 - 3 = 125 and -2 is 48 - 2 = 46.
        int32_t shift_x, shift_y, smooth, dx, dy;
    } cases[] = {{64, 0, 0, 64, 0}, {64, 0, 32, 32, 0}, {0, 5, 0, 0, 5}, {-3, -2, 0, 125, 46}, {7, 7, 64, 0, 0}};
    for (auto c : cases) {
        st()->shift_x = c.shift_x;
        st()->shift_y = c.shift_y;
        st()->smooth = c.smooth;
        paint();
        uint32_t* f = frame(0);
        render(src_shifter_proc, 0);
        // A render without any movement works in the same buffer, so the pointer must change
        // exactly when one of the two distances is not zero.
        EXPECT_EQ(frame(0) != f, c.dx != 0 || c.dy != 0) << "the moved copy is exchanged in";
        // The size is added before the remainder is taken because C++ gives a negative remainder
        // for a negative number. Column 0 with a shift of 64 reads (0 - 64 + 128) % 128 = 64.
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                ASSERT_EQ(pixel(0, x, y), at((x - c.dx + 128) % 128, (y - c.dy + 48) % 48))
                    << c.shift_x << "," << c.shift_y << " smooth " << c.smooth << " at " << x << "," << y;
    }
}

TEST_F(ShifterTest, TheDriftTicksAndWrapsByTheSizeLessOne)
{
    begin();
    // Both steps are exact binary fractions, so two additions give exactly 3.0 and -0.5.
    st()->step_x = 1.5f;
    st()->step_y = -0.25f;
    tick(src_shifter_proc, 0, 40);
    tick(src_shifter_proc, 0, 1);
    EXPECT_EQ(st()->pos_x, 3.0f) << "once per tick, whatever its time";
    EXPECT_EQ(st()->pos_y, -0.5f);
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        // The frame is 64 wide, so the drift wraps by 63. 63 itself stays, 64 becomes 1 and -1
        // becomes 62; 126 comes back to 63 and not to 0. Infinities and NaN have no remainder to
        // keep and become 0.
        float in, out;
    } cases[] = {{63, 63}, {64, 1}, {-1, 62}, {0, 0}, {126, 63}, {127, 1}, {-64, 62}, {1e30f, std::fmod(1e30f, 63.0f)},
                 {inf, 0}, {-inf, 0}, {std::nanf(""), 0}};
    for (auto c : cases) {
        st()->pos_x = c.in;
        st()->pos_y = 0;
        // The render does the wrapping and writes the result back to the state, so the value can
        // be set by hand and checked without a tick.
        render(src_shifter_proc, 0);
        EXPECT_EQ(st()->pos_x, c.out) << c.in;
        EXPECT_GE(st()->pos_x, 0.0f);
        EXPECT_LE(st()->pos_x, 63.0f);
    }
    // A drift of W - 1 moves the picture W - 1 pixels; a drift of W, one.
    st()->pos_x = 64;
    paint();
    render(src_shifter_proc, 0);
    // The drift of 64 has wrapped to 1, so column 1 shows what was in column 0.
    EXPECT_EQ(pixel(0, 1, 0), at(0, 0));
    // pos_y moves up.
    st()->pos_x = 0;
    st()->pos_y = 2;
    paint();
    render(src_shifter_proc, 0);
    // A positive pos_y runs against a positive shift_y: with a drift of 2, the top row shows row
    // 2.
    EXPECT_EQ(pixel(0, 0, 0), at(0, 2));
}

TEST_F(ShifterTest, DigitKeysClearPeriodicallyFromTheRenderAfterTheCount)
{
    begin();
    key(src_shifter_proc, 0, '5');
    EXPECT_EQ(st()->clear_count, 5);
    // The key sets the period and also starts the countdown from its full length.
    EXPECT_EQ(st()->clear_left, 5);
    std::vector<int> clears;
    for (int n = 1; n <= 16; n++) {
        // Painting before each render keeps a frame cleared earlier from being counted a second
        // time.
        paint();
        render(src_shifter_proc, 0);
        if (cleared())
            clears.push_back(n);
    }
    // Five renders pass before the first clear. After that there is one every fifth render,
    // because the render that clears also counts towards the next period.
    EXPECT_EQ(clears, (std::vector<int>{6, 11, 16}));
    // With the count at 0 there are no periodic clears. Eight renders run longer than the old
    // period of five, so a countdown still going would show.
    key(src_shifter_proc, 0, '0');
    for (int n = 0; n < 8; n++) {
        paint();
        render(src_shifter_proc, 0);
        ASSERT_FALSE(cleared());
    }
    key(src_shifter_proc, 0, '1');
    key(src_shifter_proc, 0, '2');
    // After the 0 key, the keys 1 and 2 must leave the count at 0, so neither starts periodic
    // clears.
    EXPECT_EQ(st()->clear_count, 0);
    key(src_shifter_proc, 0, 'I');
    paint();
    render(src_shifter_proc, 0);
    EXPECT_TRUE(cleared());
    // The single clear is a request that the render uses up, so the next frame is not cleared by
    // it.
    EXPECT_EQ(st()->clear_now, 0);
}

TEST_F(ShifterTest, FireRisesAndKeepsTheLastThreeRowsAndTheBorderColumns)
{
    begin();
    st()->fire = 1;
    paint();
    // The expected values come from a copy of the picture before the fire, because the render
    // overwrites the frame they depend on.
    std::vector<uint32_t> old(frame(0), frame(0) + width() * height());
    render(src_shifter_proc, 0);
    auto o = [&](int32_t x, int32_t y) { return old[(size_t)y * width() + x]; };
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            // A pixel reads up to three rows below and one column to each side. The last three
            // rows and the border columns lack some of those neighbours, so they keep their
            // pixels.
            if (y >= height() - 3 || x == 0 || x == width() - 1) {
                ASSERT_EQ(pixel(0, x, y), o(x, y)) << x << "," << y;
                continue;
            }
            // The alpha is the pixel's own. Only the three colour bytes come from the neighbours.
            uint32_t want = o(x, y) & 0xFF000000u;
            for (int sh : {0, 8, 16}) {
                // Each neighbour is divided by 4 before the sum, so a byte can't carry into the
                // next one: four times 255 gives 4 * 63 = 252. The dropped remainders darken the
                // fire as it rises, and four neighbours of 3 give 0.
                uint32_t s = (o(x, y + 1) >> sh & 255) / 4 + (o(x - 1, y + 2) >> sh & 255) / 4 +
                             (o(x + 1, y + 2) >> sh & 255) / 4 + (o(x, y + 3) >> sh & 255) / 4;
                want |= s << sh;
            }
            ASSERT_EQ(pixel(0, x, y), want) << x << "," << y;
        }
    // Frames of fewer than four rows are left alone.
    size(8, 3);
    // With three rows even the top row would need a row 3 to read from.
    paint();
    render(src_shifter_proc, 0);
    EXPECT_EQ(pixel(0, 3, 0), at(3, 0));
}

TEST_F(ShifterTest, MapsOfTheWrongKindOrMissingSwitchTheirStagesOff)
{
    // No maps at all.
    begin();
    // The switches are on, but a stage also needs its maps. The ready functions tell whether they
    // are there.
    st()->twirl = st()->shift = 1;
    EXPECT_FALSE(shifter_twirl_ready());
    EXPECT_FALSE(shifter_shift_ready());
    paint();
    uint32_t* f = frame(0);
    render(src_shifter_proc, 0);
    // Stages without maps count as no movement, so the buffer is not exchanged.
    EXPECT_EQ(frame(0), f);
    EXPECT_EQ(pixel(0, 5, 5), at(5, 5));
    // A 32-bit shift map, and 8-bit twirl maps of another size (scaled to
    // the frame as they load).
    put_tga32("dat/shifter/shift.tga", 64, 48, [](int32_t, int32_t) { return 0xFF010101u; });
    put_tga8("dat/shifter/twirl_x.tga", 32, 24, [](int32_t, int32_t) { return 255u; });
    put_tga8("dat/shifter/twirl_y.tga", 32, 24, [](int32_t, int32_t) { return 255u; });
    // Starting again loads the files just written, which were not there at the first start. The
    // twirl switch set earlier stays on, as the moved pixel below shows.
    start(src_shifter_proc, "shifter");
    EXPECT_FALSE(shifter_shift_ready());
    EXPECT_TRUE(shifter_twirl_ready());
    // 255 / 32 = 7: right 3 and down 7, held to the frame.
    paint();
    render(src_shifter_proc, 0);
    // The x offset is 7 - 4 = 3 and the y offset is 7, so (5, 5) reads (8, 12). The corner would
    // read (66, 54) and is held to (63, 47).
    EXPECT_EQ(pixel(0, 5, 5), at(8, 12));
    EXPECT_EQ(pixel(0, 63, 47), at(63, 47));
    // The maps belong to the render size they were made for.
    size(32, 16);
    // Changing the size makes the maps not ready, so the twirl is skipped although its switch is
    // still on and the picture stays put.
    EXPECT_FALSE(shifter_twirl_ready());
    paint();
    render(src_shifter_proc, 0);
    EXPECT_EQ(pixel(0, 5, 5), at(5, 5));
}

TEST_F(ShifterTest, TheShiftMapReadsEarlierPixelsAndWrapsBeforeTheFirst)
{
    // The map mixes a long step of 255 with a step of 1 in a diagonal pattern, so neighbouring
    // pixels read from places far apart.
    put_tga8("dat/shifter/shift.tga", 64, 48,
             [](int32_t x, int32_t y) { return (uint32_t)((x + y) % 3 == 0 ? 255 : 1); });
    begin();
    EXPECT_TRUE(shifter_shift_ready());
    st()->shift = 1;
    paint();
    std::vector<uint32_t> old(frame(0), frame(0) + width() * height());
    render(src_shifter_proc, 0);
    const int64_t n = (int64_t)width() * height();
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            // A map value is the number of pixels to go back in row order, across row ends. Pixel
            // 0 has 255 and goes to -255, which wraps to 3072 - 255 = 2817, or column 1 of row 44.
            // Adding n before the second remainder keeps the index from being negative.
            int64_t i = (int64_t)y * width() + x, m = (x + y) % 3 == 0 ? 255 : 1;
            ASSERT_EQ(pixel(0, x, y), old[(size_t)(((i - m) % n + n) % n)]) << x << "," << y;
        }
}

// The stages joined into one pass (two when two of them move) give the
// frame of the stages one after the other, in the same buffer: every set of
// stages, fades of each kind of colour-table row (none, weighing,
// lightening, a mirrored row, a row of other contents), with and without
// the vector loops, at widths the joined pass takes.
TEST_F(ShifterTest, TheJoinedPassDrawsWhatTheStagesDraw)
{
    begin();
    // With the cross-fader off zero, no hold can stop the fade or the twirl in either way of
    // drawing.
    mixer_state.cross_fade = 1;
    struct {
        // The two small sizes run all 16 * 6 * 2 = 192 combinations of stages, fades and loops.
        // The two large ones run one each, 520 wide without the vector loops and 1920 wide with
        // them.
        int32_t w, h;
        bool every_case;
    } sizes[] = {{256, 9, true}, {301, 17, true}, {520, 40, false}, {1920, 1080, false}};
    struct {
        int32_t row;
        bool own;   // the row's bytes replaced by a table of other contents
    } fades[] = {{127, false}, {50, false}, {200, false}, {300, false}, {383, false}, {90, true}};
    // The colour table is shared by the whole program, so row 90 is copied before it is replaced
    // and put back at the end.
    std::vector<uint8_t> saved_row(coltab + 90 * 256, coltab + 91 * 256);
    for (int32_t v = 0; v < 256; v++)
        coltab[90 * 256 + v] = (uint8_t)(v * 7 + 3);
    for (auto sz : sizes) {
        size(sz.w, sz.h);
        const size_t n = (size_t)sz.w * sz.h;
        // The three maps follow different patterns over the whole byte range, so a mix-up between
        // them would show in the frame.
        std::vector<uint8_t> tx(n), ty(n), sm(n);
        for (size_t i = 0; i < n; i++) {
            tx[i] = (uint8_t)(i * 37 + i / sz.w);
            ty[i] = (uint8_t)(i * 11 + i / sz.w * 5);
            sm[i] = (uint8_t)(i * 13 ^ i / sz.w);
        }
        // The maps are handed over directly, without files. This has to follow the size call,
        // since maps belong to the render size they were made for.
        shifter_maps_build(tx.data(), ty.data(), sm.data());
        ASSERT_TRUE(shifter_twirl_ready() && shifter_shift_ready());
        // Each bit of the number turns one stage on: 1 the drift, 2 the twirl, 4 the shift map and
        // 8 the fire. A value of 5, for example, is drift and shift map together.
        for (int32_t stages = 0; stages < 16; stages++)
            for (auto fd : fades)
                for (int vector : {1, 0}) {
                    // The larger frames: every stage at one fade.
                    if (!sz.every_case && (stages != 15 || fd.row != 50 || vector != (sz.w > 1000)))
                        continue;
                    SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h) + " stages " +
                                 std::to_string(stages) + " fade row " + std::to_string(fd.row) + " vector " +
                                 std::to_string(vector));
                    std::vector<uint32_t> got[2];
                    bool moved[2];
                    // The stage by stage result is drawn first as the reference. The flag is also
                    // the index into got and moved, so entry 1 is the staged result and entry 0
                    // the joined one.
                    for (int staged : {1, 0}) {
                        shifter_staged = staged;
                        shifter_pass_vector = vector;
                        shifter_state& s = *st();
                        // Both drifts have a fraction and lie inside the wrap range, so the two
                        // ways must also agree on how a part of a pixel is treated.
                        s.pos_x = stages & 1 ? 17.5f : 0.0f;
                        s.pos_y = stages & 1 ? (float)sz.h - 2.25f : 0.0f;
                        s.shift_x = s.shift_y = 0;
                        s.twirl = (stages >> 1) & 1;
                        s.shift = (stages >> 2) & 1;
                        s.fire = (stages >> 3) & 1;
                        // With the saturation at 0, the speed alone is the row of the colour
                        // table.
                        s.fade_speed = fd.row;
                        s.fade_satur = 0;
                        // The same picture is painted before each of the two renders, because the
                        // first one has changed the frame. Its values depend on both coordinates
                        // and fill the alpha too.
                        for (int32_t y = 0; y < sz.h; y++)
                            for (int32_t x = 0; x < sz.w; x++)
                                frame(0)[(size_t)y * sz.w + x] =
                                    (uint32_t)(x * 2654435761u ^ y * 40503u) | (uint32_t)(x + y) << 24;
                        uint32_t* before = frame(0);
                        render(src_shifter_proc, 0);
                        // Both ways must also agree on whether the buffers were exchanged, so that
                        // a slot ends up in the same one whichever way it is drawn.
                        moved[staged] = frame(0) != before;
                        // The pixels are copied because the next pass paints over the same frame.
                        got[staged].assign(frame(0), frame(0) + n);
                    }
                    EXPECT_EQ(moved[0], moved[1]);
                    ASSERT_EQ(got[0], got[1]);
                }
    }
    memcpy(coltab + 90 * 256, saved_row.data(), 256);
    // The two switches are globals. They go back to the joined pass with the vector loops for the
    // tests that follow.
    shifter_staged = 0;
    shifter_pass_vector = 1;
}

TEST_F(ShifterTest, KeysKnobsTouchpadAndDrag)
{
    begin();
    struct {
        // Each row holds the values after its key, with the effect of the rows before it still in
        // place. W twice and Q once therefore leave shift_x at 1, and the later keys must not
        // disturb it.
        uint8_t key;
        int32_t shift_x, shift_y;
        float step_x, step_y;
    } keys[] = {{'W', 1, 0, 0, 0},  {'W', 2, 0, 0, 0},    {'Q', 1, 0, 0, 0},    {'Z', 1, 1, 0, 0},
                {'A', 1, 0, 0, 0},  {'R', 1, 0, 0.25f, 0}, {'E', 1, 0, 0, 0},   {'C', 1, 0, 0, 0.25f},
                {'D', 1, 0, 0, 0}};
    for (auto k : keys) {
        key(src_shifter_proc, 0, k.key);
        EXPECT_EQ(st()->shift_x, k.shift_x) << k.key;
        EXPECT_EQ(st()->shift_y, k.shift_y) << k.key;
        EXPECT_EQ(st()->step_x, k.step_x) << k.key;
        EXPECT_EQ(st()->step_y, k.step_y) << k.key;
    }
    st()->pos_x = 5;
    st()->step_x = 2;
    // O sets the drift, its step and the constant shift across to zero together. P does the same
    // for the drift and the shift down.
    key(src_shifter_proc, 0, 'O');
    EXPECT_EQ(st()->pos_x, 0);
    EXPECT_EQ(st()->step_x, 0);
    EXPECT_EQ(st()->shift_x, 0);
    st()->pos_y = 5;
    st()->shift_y = 3;
    key(src_shifter_proc, 0, 'P');
    EXPECT_EQ(st()->pos_y, 0);
    EXPECT_EQ(st()->shift_y, 0);
    const char* pulse_keys = "TYUGJBNM";
    // The pairs follow the order of the key string. The eight keys surround H on the keyboard, and
    // each one pulses in the direction it lies from there, so T is up and left.
    const int pulses[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int i = 0; i < 8; i++) {
        key(src_shifter_proc, 0, (uint8_t)pulse_keys[i]);
        EXPECT_EQ(st()->pulse_x, pulses[i][0]);
        EXPECT_EQ(st()->pulse_y, pulses[i][1]);
    }
    // Left Control: the saturation digits and the switches; right Control
    // alone does nothing.
    env.ctrl_left = 1;
    // With left Control a digit sets the saturation. Without it the same digits work on the
    // periodic clear.
    key(src_shifter_proc, 0, '7', 1);
    EXPECT_EQ(st()->fade_satur, 7);
    for (uint8_t k : {'C', 'K', 'X', 'Z'})
        key(src_shifter_proc, 0, k, 1);
    // Each switch is 0 or 1, so a sum of 4 means that all four were turned on.
    EXPECT_EQ(st()->fire + st()->twirl_hold + st()->shift + st()->twirl, 4);
    EXPECT_EQ(st()->shift_y, 0) << "Z with Control is no shift key";
    env.ctrl_left = 0;
    env.ctrl_right = 1;
    // With right Control alone a digit must reach neither of its two uses: the saturation stays at
    // 7 and the clear count at 0.
    key(src_shifter_proc, 0, '3', 1);
    key(src_shifter_proc, 0, 'C', 1);
    EXPECT_EQ(st()->fade_satur, 7);
    EXPECT_EQ(st()->fire, 1);
    EXPECT_EQ(st()->clear_count, 0);
    env.ctrl_right = 0;

    // Knobs 1 to 3 of the slot's bank, times 4 with left Control.
    env = mod_env{};
    env.kind = MOD_EVENT_MIDI_CC;
    env.knob_changed[0] = env.knob_changed[1] = env.knob_changed[2] = 1;
    env.knob_delta[0] = 3;
    env.knob_delta[1] = 2;
    env.knob_delta[2] = -5;
    st()->fade_speed = 100;
    call(src_shifter_proc, MOD_CMD_INPUT, 0);
    // The first knob adds its change to the step across. The second is subtracted from the step
    // down, so 2 gives -2, and the third adds to the fade speed: 100 - 5 = 95.
    EXPECT_EQ(st()->step_x, 3.0f);
    EXPECT_EQ(st()->step_y, -2.0f);
    EXPECT_EQ(st()->fade_speed, 95);
    env.ctrl_left = 1;
    env.knob_delta[2] = 20;
    call(src_shifter_proc, MOD_CMD_INPUT, 0);
    // The change is multiplied by 4, so the step goes from 3 to 3 + 3 * 4 = 15. The fade would
    // reach 95 + 20 * 4 = 175 and stops at 127.
    EXPECT_EQ(st()->step_x, 15.0f);
    EXPECT_EQ(st()->fade_speed, 127) << "held to 0 .. 127";
    env.ctrl_left = 0;
    // The touchpad checks below use the same kind of event, so the knobs must no longer count as
    // changed or each call would turn them again.
    env.knob_changed[0] = env.knob_changed[1] = env.knob_changed[2] = 0;

    // The touchpad, when it drives this slot.
    const midi_touchpad_state pad = midi_touchpad;
    midi_touchpad.on = 1;
    midi_touchpad.slot_target = 0;
    struct {
        // Across, the values 61 to 65 are a dead zone that gives 0. Outside it the shift counts
        // from the nearer edge: 30 - 61 = -31 and 66 - 65 = 1. Down there is no dead zone, just 63
        // less the value, so 0 gives 63 and 127 gives -64.
        int32_t v, shift_x;
    } xs[] = {{0, -61}, {30, -31}, {61, 0}, {63, 0}, {64, 0}, {65, 0}, {66, 1}, {127, 62}};
    for (auto c : xs) {
        midi_live_keys live({{"midi_touchpad_x", c.v}, {"midi_touchpad_y", c.v}});
        call(src_shifter_proc, MOD_CMD_INPUT, 0);
        EXPECT_EQ(st()->shift_x, c.shift_x) << c.v;
        EXPECT_EQ(st()->shift_y, 63 - c.v) << c.v;
    }
    midi_touchpad.slot_target = 1;
    {
        midi_live_keys live({{"midi_touchpad_x", 0}});
        call(src_shifter_proc, MOD_CMD_INPUT, 0);
        // The 62 is left over from the last row above. Had the slot listened, the value 0 would
        // have made it -61.
        EXPECT_EQ(st()->shift_x, 62) << "another slot's touchpad";
    }
    midi_touchpad = pad;

    // Right-button drag: the first event starts the drift at 0.
    env = mod_env{};
    env.kind = MOD_EVENT_POINTER;
    env.right = 1;
    env.x = 100;
    env.y = 50;
    // A drift left from before must be dropped by the first event of the drag, not carried into
    // it.
    st()->pos_x = 9;
    call(src_shifter_proc, MOD_CMD_INPUT, 0);
    EXPECT_EQ(st()->pos_x, 0);
    EXPECT_EQ(shifter_dragging, 1);
    env.x = 140;
    env.y = 10;
    call(src_shifter_proc, MOD_CMD_INPUT, 0);
    // Eight pixels make one step: 140 - 100 = 40 gives 5. The pointer went up by 40, and pos_y
    // counts upwards, so it also becomes 5.
    EXPECT_EQ(st()->pos_x, 5);
    EXPECT_EQ(st()->pos_y, 5);
    env.x = 147;
    call(src_shifter_proc, MOD_CMD_INPUT, 0);
    // The drag adds whole steps only, and 7 / 8 is 0.
    EXPECT_EQ(st()->pos_x, 5) << "seven pixels are less than a step";
    env.right = 0;
    call(src_shifter_proc, MOD_CMD_INPUT, 0);
    // Letting the button go ends the drag, so the next press starts anew with its own first event.
    EXPECT_EQ(shifter_dragging, 0);
}

TEST_F(ShifterTest, LinesOfAFreshInstanceAndTheSwitches)
{
    begin();
    st()->smooth = 9;
    // Placing a second instance must leave slot 0 as it was, since the lines saved below are those
    // of slot 0.
    place(src_shifter_proc, 1);
    // Numbers are written as a name and a value even at their defaults, but a switch appears only
    // when it is on, as a bare name. smooth was set to 9 and is not among the lines.
    std::vector<std::string> want = {"pos_x,0.000000",  "pos_y,0.000000", "shift_x,0",   "shift_y,0",
                                     "step_x,0.000000", "step_y,0.000000", "pulse_x,0",  "pulse_y,0",
                                     "fade_speed,127",  "fade_satur,0",   "wrap"};
    EXPECT_EQ(save(src_shifter_proc, 0), want);
    // A switch line turns its switch on whatever follows the comma, so "hold,0" means on.
    // clear_count comes twice and the later line counts.
    for (const char* l : {"hold,0", "clear_count,4", "twirl,x", "twirl_hold", "shift,0", "fire,0", "pos_x,2.5",
                          "step_y,-0.75", "fade_speed,300", "shift_x,-7", "smooth,3", "clear_count,999"})
        load(src_shifter_proc, 0, l);
    EXPECT_EQ(st()->smooth, 9) << "not a line";
    EXPECT_EQ(st()->clear_count, 255) << "the countdown is a byte";
    // Turning wrap off must make its line disappear from the saved list.
    st()->wrap = 0;
    want = {"pos_x,2.500000", "pos_y,0.000000",   "shift_x,-7", "shift_y,0",      "step_x,0.000000",
            "step_y,-0.750000", "pulse_x,0",      "pulse_y,0",  "fade_speed,300", "fade_satur,0",
            "hold",            "clear_count,255", "twirl",      "twirl_hold",     "shift",
            "fire"};
    EXPECT_EQ(save(src_shifter_proc, 0), want);
    // A reset keeps smooth and the drag position.
    shifter_block.smooth = 12;
    // These two are set to values that a reset would be seen to change, so that the checks after
    // it prove they were kept.
    shifter_block.drag_x = 3;
    module_ctx ctx{};
    call(src_shifter_proc, MOD_CMD_RESET, 0, &ctx);
    EXPECT_EQ(shifter_block.smooth, 12);
    EXPECT_EQ(shifter_block.drag_x, 3);
    EXPECT_EQ(shifter_block.fade_speed, 127);
    EXPECT_EQ(shifter_block.wrap, 1);
    // Loaded extremes render.
    for (const char* l : {"shift_x,2147483647", "shift_y,-2147483648", "pos_y,1e38", "fade_satur,-2147483648"}) {
        // Each line adds to those loaded before it, so the last render meets all four at once. The
        // lowest 32-bit number among them has no positive counterpart, which matters wherever a
        // shift is negated.
        load(src_shifter_proc, 0, l);
        render(src_shifter_proc, 0);
    }
}

TEST_F(ShifterTest, PanelsBindEveryControl)
{
    begin();
    module_ctx ctx{};
    call(src_shifter_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    // The controls point straight at the fields of this one block, so the expected rows are built
    // from the addresses of its members.
    shifter_state& b = shifter_block;
    const gui_xy_pad pad{65, 65, -64, 64, -64, 64, 0, 0, &b.shift_x, &b.shift_y, -1, -1, "^HELP^",
                         src_shifter_pad_cross, 0, {}};
    expect_panel(ctx, "SHIFTER",
                 {panel_background(), panel_slider_sized(14, 0, "", 3, 4, 0, 64, &b.smooth),
                  panel_slider_sized(1, 0, "", 3, 4, 0, 127, &b.fade_speed), panel_hook(0, 0, 2),
                  panel_pad(5, 0, pad)},
                 2, false);
    const std::string num = "~169~~167~~167~~170~";
    const std::string labels[] = {num + "shift x", num + "shift y", num + "fade",
                                  num + "smooth",  num + "clear",   num + "satur"};
    // The order matters: the rows are compared one after another with the linked list of elements.
    const std::vector<panel_row> rest = {
        panel_number_labelled(20, 0, labels[0].c_str(), -64, 64, &b.shift_x),
        panel_number_labelled(20, 1, labels[1].c_str(), -64, 64, &b.shift_y),
        panel_number_labelled(20, 3, labels[2].c_str(), 0, 238, &b.fade_speed),
        panel_number_labelled(20, 4, labels[3].c_str(), 0, 64, &b.smooth),
        panel_number_labelled(20, 6, labels[4].c_str(), 0, 32, &b.clear_count),
        panel_number_labelled(20, 7, labels[5].c_str(), 0, 32, &b.fade_satur),
        panel_toggle(21, 9, "fire", &b.fire),
        panel_toggle(20, 10, "twirl", &b.twirl),
        panel_toggle(20, 11, "shift", &b.shift)};
    for (gui_window* w : {ctx.panel1, ctx.panel2}) {
        const gui_element* e = w->elements;
        // The first five elements are the background, two sliders, the hook and the pad, which
        // expect_panel has been given above. The walk goes on after them.
        for (int i = 0; i < 5; i++)
            e = e->next;
        // The three reset links, one under the other.
        ASSERT_EQ(e->kind, GUI_KIND_LINKS);
        // Column and row are folded into one number as column * 100 + row, so 1305 is column 13,
        // row 5.
        EXPECT_EQ(e->col * 100 + e->row, 1305);
        // The item pointer carries no type, so this cast is valid only because the kind was
        // asserted first. The same goes for the casts further down.
        const gui_links_rows<3>* l = (const gui_links_rows<3>*)e->item;
        EXPECT_EQ(l->head.count, 3);
        EXPECT_EQ(l->head.on_click, src_shifter_reset_shift);
        const char* link_labels[] = {"~165~~135~rst~134~", "~165~~135~r~134~", "~165~~135~r~134~"};
        for (int i = 0; i < 3; i++) {
            EXPECT_STREQ(l->links[i].label, link_labels[i]);
            EXPECT_EQ(l->links[i].col, 0);
            EXPECT_EQ(l->links[i].row, i);
        }
        e = e->next;
        // The black 80 x 60 preview, repainted on every refresh.
        ASSERT_EQ(e->kind, GUI_KIND_PICTURE);
        EXPECT_EQ(e->col * 100 + e->row, 109);
        const gui_picture_item* p = (const gui_picture_item*)e->item;
        ASSERT_NE(p->picture, nullptr);
        EXPECT_EQ(p->picture->width, 80);
        EXPECT_EQ(p->picture->height, 60);
        EXPECT_EQ(p->picture->kind, PIC_32BIT);
        for (int32_t i = 0; i < 80 * 60; i++)
            ASSERT_EQ(pic_px32(p->picture)[i], 0u);
        e = e->next;
        for (const panel_row& c : rest) {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->col * 100 + e->row, c.col * 100 + c.row);
            // A wrong kind has to stop the test here, because the branches below read the item as
            // a number or as a toggle according to it.
            ASSERT_EQ(e->kind, c.kind);
            if (c.kind == GUI_KIND_NUMBER) {
                const gui_number* n = (const gui_number*)e->item;
                EXPECT_STREQ(n->label, c.label);
                EXPECT_EQ(n->min, c.min);
                EXPECT_EQ(n->max, c.max);
                EXPECT_EQ((const void*)n->value, c.field);
            } else {
                const gui_toggle* t = (const gui_toggle*)e->item;
                EXPECT_EQ((const void*)t->value, c.field);
                EXPECT_EQ(std::string(t->on.text), std::string(c.label) + "~166~#01#~162~~163~");
            }
            e = e->next;
        }
        // The list must end here, so a control added to a panel also needs its row in this test.
        EXPECT_EQ(e, nullptr);
    }
    b.shift_x = 4;
    b.shift_y = 5;
    // The argument chooses what goes back to zero: 1 the shift across, 2 the shift down and 0
    // both.
    src_shifter_reset_shift(1);
    EXPECT_EQ(b.shift_x, 0);
    EXPECT_EQ(b.shift_y, 5);
    b.shift_x = 4;
    src_shifter_reset_shift(2);
    EXPECT_EQ(b.shift_x, 4);
    EXPECT_EQ(b.shift_y, 0);
    b.shift_y = 5;
    src_shifter_reset_shift(0);
    EXPECT_EQ(b.shift_x + b.shift_y, 0);
}

}  // namespace

namespace {

// Two slots on two render workers: each transforms its own frame, both
// reading the one set of maps.
TEST_F(ShifterTest, TwoSlotsOnTwoThreadsRenderAsTheyDoAlone)
{
    put_tga8("dat/shifter/twirl_x.tga", 64, 48, [](int32_t x, int32_t y) { return (uint32_t)(x * 9 + y); });
    put_tga8("dat/shifter/twirl_y.tga", 64, 48, [](int32_t x, int32_t y) { return (uint32_t)(x ^ y) * 4; });
    put_tga8("dat/shifter/shift.tga", 64, 48, [](int32_t x, int32_t) { return (uint32_t)x % 7; });
    // The map files must be written before this, and both slots then draw from the maps loaded by
    // this one start.
    start(src_shifter_proc, "shifter");
    for (int s = 0; s < 2; s++)
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                frame(s)[(size_t)y * width() + x] = at(x + s, y);
    // The slots use different stages, so state leaking from one to the other would change a
    // picture. Slot 0 fades, drifts, twirls and burns, while slot 1 shifts, reads the shift map,
    // clears periodically and fades by another row.
    const std::vector<std::string> lines[2] = {{"fade_speed,120", "step_x,1.5", "twirl", "fire"},
                                               {"shift_y,3", "shift", "clear_count,4", "fade_satur,20"}};
    two_slot_hashes h = render_two_slots(src_shifter_proc, lines, 40);
    // Each slot's hash from the run together must equal its hash from the run alone.
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(h.together[s], h.alone[s]) << "slot " << s;
}

// Every saved line at far-off values, all at once and one at a time, with
// the twirl, the shift map and the fire on: drifts and shifts held to the
// pixel bound, the fade to rows of the colour table, ticked and rendered at
// both ends of the clock.
TEST_F(ShifterTest, LinesFarOffAreHeldWhereRead)
{
    // All three maps are needed, because a stage without its map is skipped and its reads at
    // far-off positions would not be exercised.
    for (const char* map : {"twirl_x", "twirl_y", "shift"})
        put_tga8(std::string("dat/shifter/") + map + ".tga", 64, 48,
                 [](int32_t x, int32_t y) { return (uint32_t)(x * 9 + y * 5) & 255; });
    begin();
    const src_extremes_seen seen =
        src_play_extremes(*this, src_shifter_proc, 0, {"twirl", "shift", "fire", "clear_count,3"});
    // The speed is held to the last row of the colour table and the saturation to as many rows
    // below zero, so either may cancel the other. A pulse is held to one step, the same reach as
    // the pulse keys have.
    src_expect_held(seen, {{0, "shift_x", SRC_POS_HI}, {0, "fade_speed", COLTAB_ROWS - 1}, {0, "step_x", SRC_POS_HI},
                           {1, "fade_satur", 1 - COLTAB_ROWS}, {1, "pulse_y", -1}});
}

}  // namespace
