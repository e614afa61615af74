// The alfapic source: defaults, timed paths, pan, turned and 8-bit pictures,
// the blend switch and its lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "sources/pictures1/src_alfapic.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"

namespace {

// Drives the alfapic source through its proc with small pictures made for each test, and checks
// the slot's pixels, the path positions and the fields that text lines set. begin() writes the
// list, starts the source and places it in slot 0, so a test writes its pictures before it and
// loads lines or changes the state after it. Paths and spins run on the global engine_time_ms, and
// a loaded move time takes its start from that clock, so the clock has to be set before the line
// is loaded.
const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

struct AlfapicTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&alfapic_pics);
    }
    // The list of the named pictures, then the start-up and slot 0 placed.
    void begin(const std::string& list)
    {
        put_text("dat/alfapic/list.txt", list);
        start(src_alfapic_proc, "alfapic");
        place(src_alfapic_proc, 0);
    }
    alfapic_state* st() { return state<alfapic_state>(0); }
    // Compares red, green and blue only; the frame's top byte does not count.
    int32_t count_of(uint32_t colour)
    {
        int32_t n = 0;
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                n += (pixel(0, x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    }
    // Asks for picture 1's position at time t without rendering and drops the y, so a path can be
    // sampled at many times cheaply.
    int32_t path_x(int32_t t)
    {
        int32_t x, y;
        alfapic_path(st(), 1, t, &x, &y);
        return x;
    }
};

// A soft round sprite: opaque in the middle, transparent at the rim.
uint32_t soft_disc(int32_t x, int32_t y)
{
    // 11.5 is the centre of pixels 0 to 23 and 12 the radius. At (11,11) d is about 0.06 and alpha
    // 254; at (0,11) d is about 0.96 and alpha 20; the corner (0,0) lies at 1.36 and gets 0.
    double d = std::hypot(x - 11.5, y - 11.5) / 12.0;
    uint32_t a = d >= 1 ? 0 : (uint32_t)(255 * (1 - d * d));
    return a << 24 | 0x00E08020;
}

TEST_F(AlfapicTest, DefaultsDrawPictureOneOverPictureTwoAtTheCorner)
{
    put_tga32("dat/alfapic/one.tga", 8, 8, [](int32_t, int32_t) { return kRed; });
    put_tga32("dat/alfapic/two.tga", 16, 12, [](int32_t, int32_t) { return kGreen; });
    begin("one.tga\r\ntwo.tga\r\n");
    // Pictures are chosen by their place in the list, counted from 0, so 1 is two.tga.
    st()->pic2 = 1;
    engine_time_ms = 5000;
    // The blue must survive outside both pictures: drawing does not clear the frame first.
    fill(frame(0), kBlue);
    render(src_alfapic_proc, 0);
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            // The order of the tests is the stacking order: (3,3) lies in both pictures and must
            // be red, (12,5) only in the second and green, (12,12) in neither and blue.
            uint32_t want = x < 8 && y < 8 ? kRed : x < 16 && y < 12 ? kGreen : kBlue;
            ASSERT_EQ(pixel(0, x, y) & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
        }
}

TEST_F(AlfapicTest, SoftSpritesMixThroughTheirAlpha)
{
    put_tga32("dat/alfapic/disc.tga", 24, 24, soft_disc);
    // On 64 by 48 pixels x * 4 reaches 252 and y * 5 reaches 235, so neither ramp spills into the
    // next colour byte.
    put_tga32("dat/alfapic/back.tga", 64, 48, [](int32_t x, int32_t y) {
        return 0xFF000000u | (uint32_t)(x * 4) << 16 | (uint32_t)(y * 5) << 8 | 0x40;
    });
    begin("disc.tga\r\nback.tga\r\n");
    st()->pic2 = 1;
    st()->xx1 = 20;
    st()->yy1 = 12;
    // With picture 2 below full opacity the golden holds both kinds of mixing, by a pixel's alpha
    // and by a picture's opacity.
    st()->alfa2 = 160;
    render(src_alfapic_proc, 0);
    expect_golden("alfapic_soft_sprite", frame(0));
}

TEST_F(AlfapicTest, ALoadedMoveTimeRestartsALinearPath)
{
    put_tga32("dat/alfapic/p.tga", 4, 4, [](int32_t, int32_t) { return kRed; });
    begin("p.tga\r\n");
    engine_time_ms = 10000;
    load(src_alfapic_proc, 0, "xx1s,-1000");
    // The move time is the line that restarts the path: start1 becomes the engine time, 10000, so
    // the move ends at 12000.
    load(src_alfapic_proc, 0, "time1_dur,2000");
    EXPECT_EQ(st()->start1, 10000);
    EXPECT_EQ(path_x(10000), -1000);
    // Half the time leaves half the offset, -500; the expected value is one lower, just as the
    // drawn picture below stands at 9 and not at 10.
    EXPECT_EQ(path_x(11000), -501);
    EXPECT_EQ(path_x(12000), 0);
    EXPECT_EQ(path_x(15000), 0);
    // Drawn where the path puts it: from x 0 to 20, at 9 after a second.
    load(src_alfapic_proc, 0, "xx1,20");
    load(src_alfapic_proc, 0, "xx1s,-20");
    // The clock still reads 10000 here, so the render at 11000 falls one second into a two-second
    // move.
    load(src_alfapic_proc, 0, "time1_dur,2000");
    engine_time_ms = 11000;
    st()->on2 = 0;
    render(src_alfapic_proc, 0);
    EXPECT_EQ(pixel(0, 8, 0) & 0xFFFFFF, 0u);
    // Four pixels wide from x 9, the picture covers 9 to 12; 8 and 13 on either side must stay
    // black.
    EXPECT_EQ(pixel(0, 9, 0) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(pixel(0, 12, 3) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(pixel(0, 13, 0) & 0xFFFFFF, 0u);
}

TEST_F(AlfapicTest, AnEasedMinuteNeverStepsBack)
{
    put_tga32("dat/alfapic/p.tga", 4, 4, [](int32_t, int32_t) { return kRed; });
    begin("p.tga\r\n");
    engine_time_ms = 1000;
    // A 0 here selects the eased path, a 1 the linear one.
    load(src_alfapic_proc, 0, "int1_lin,0");
    load(src_alfapic_proc, 0, "xx1,300");
    load(src_alfapic_proc, 0, "xx1s,-4096");
    load(src_alfapic_proc, 0, "time1_dur,60000");
    int32_t last = path_x(1000);
    // The move's start is an offset added to the rest position, not a position of its own: 300 -
    // 4096 = -3796.
    EXPECT_EQ(last, 300 - 4096);
    int32_t biggest_step = 0;
    // Steps of 7 ms cover the minute in about 8570 samples, under half a pixel each on average, so
    // the bound of 2 below leaves room for easing but not for a jump. The last sample is 60997,
    // which is why 61000 is checked by itself.
    for (int32_t t = 1000; t <= 61000; t += 7) {
        int32_t x = path_x(t);
        ASSERT_GE(x, last) << t;
        biggest_step = std::max(biggest_step, x - last);
        last = x;
    }
    EXPECT_EQ(path_x(61000), 300);
    // Eased out: the steps are small, no jump.
    EXPECT_LE(biggest_step, 2);
}

TEST_F(AlfapicTest, WithoutAMoveOutTimeThePictureJumpsToItsEnd)
{
    put_tga32("dat/alfapic/p.tga", 4, 4, [](int32_t, int32_t) { return kRed; });
    begin("p.tga\r\n");
    // Both path shapes are run, eased for 0 and linear for 1, because they part by a pixel at the
    // end.
    for (uint8_t lin : {0, 1}) {
        alfapic_state* s = st();
        s->int1_lin = lin;
        s->start1 = 1000;
        s->time1_dur = 100;
        s->time1_still = 400;
        s->time1_fade = 0;
        s->xx1 = 10;
        // The end is an offset too, so the picture leaves 10 for 10 + 90 = 100.
        s->xx1e = 90;
        // 1000 + 100 of moving in + 400 of standing still = 1500, the last millisecond at rest;
        // one later the move out has begun, and with no length it is already over.
        EXPECT_EQ(path_x(1500), 10) << (int)lin;
        // Eased, the sine of the cut pi leaves the last pixel short.
        EXPECT_EQ(path_x(1501), lin ? 100 : 99) << (int)lin;
        // With a move-out time it takes its way there.
        s->time1_fade = 1000;
        // The move out now runs from 1500 to 2500, so 2000 is half way and must lie strictly
        // between rest and end.
        int32_t mid = path_x(2000);
        EXPECT_GT(mid, 10) << (int)lin;
        EXPECT_LT(mid, 100) << (int)lin;
    }
}

TEST_F(AlfapicTest, TheWobbleSwingsAroundThePath)
{
    put_tga32("dat/alfapic/p.tga", 4, 4, [](int32_t, int32_t) { return kRed; });
    begin("p.tga\r\n");
    st()->x1add = 40;
    st()->x1addt = 1000;
    // An amplitude of 40 over a period of 1000 ms about a rest position of 0: a quarter of the
    // period gives 40, three quarters give -40, and a whole one is back at 0.
    EXPECT_EQ(path_x(250), 40);
    EXPECT_EQ(path_x(750), -40);
    EXPECT_EQ(path_x(1000), 0);
}

TEST_F(AlfapicTest, FullPanShowsTheBottomRightQuarter)
{
    // Each quarter has its own colour, so a pan in the wrong direction or along one axis only
    // shows at once.
    put_tga32("dat/alfapic/big.tga", 128, 96, [](int32_t x, int32_t y) {
        return x < 64 ? (y < 48 ? kRed : kGreen) : (y < 48 ? kBlue : kWhite);
    });
    begin("big.tga\r\n");
    st()->on2 = 0;
    // 1024 is the far end of the pan: the frame, 64 by 48, then covers the right and lower half of
    // the 128 by 96 picture.
    load(src_alfapic_proc, 0, "x1,1024");
    load(src_alfapic_proc, 0, "y1,1024");
    render(src_alfapic_proc, 0);
    EXPECT_EQ(count_of(kWhite), width() * height());
    // Half way: the middle of the picture.
    load(src_alfapic_proc, 0, "x1,512");
    load(src_alfapic_proc, 0, "y1,512");
    render(src_alfapic_proc, 0);
    // Half of the spare 64 by 48 shifts the picture by 32 and 24, so frame pixel (31,23) shows
    // picture pixel (63,47), the last red one, and (32,24) shows (64,48), the first white one.
    EXPECT_EQ(pixel(0, 31, 23) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(pixel(0, 32, 24) & 0xFFFFFF, kWhite & 0xFFFFFF);
}

TEST_F(AlfapicTest, GreyPicturesLieFlatButAreNotTurned)
{
    put_tga8("dat/alfapic/grey.tga", 16, 16, [](int32_t, int32_t) { return 200u; });
    begin("grey.tga\r\n");
    ASSERT_EQ(alfapic_pics.pics[0]->kind, PIC_8BIT);
    st()->on2 = 0;
    fill(frame(0), kBlue);
    render(src_alfapic_proc, 0);
    // The grey value 200 is 0xC8 and goes to all three colours; 16 * 16 gives the 256 pixels
    // counted next.
    EXPECT_EQ(pixel(0, 3, 3) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(count_of(0xC8C8C8), 256);

    load(src_alfapic_proc, 0, "roto1,1");
    // Wipes out the flat picture drawn before, so that an all-blue frame proves the turned one
    // draws nothing.
    fill(frame(0), kBlue);
    render(src_alfapic_proc, 0);
    EXPECT_EQ(count_of(kBlue), width() * height());
}

TEST_F(AlfapicTest, TurnedPicturesMatchTheirGoldens)
{
    // Red marks the right end, from column 25 on, and green and grey tell top from bottom, so both
    // the direction of a turn and a mirrored picture can be seen.
    put_tga32("dat/alfapic/arrow.tga", 32, 16, [](int32_t x, int32_t y) {
        return x > 24 ? kRed : (y < 8 ? kGreen : 0xFF808080u);
    });
    begin("arrow.tga\r\n");
    st()->on2 = 0;
    load(src_alfapic_proc, 0, "x1,512");
    load(src_alfapic_proc, 0, "y1,512");
    load(src_alfapic_proc, 0, "roto1,1");
    // A full turn is 1024, so 256 is a quarter. The value is written with a trailing s, which the
    // loader accepts.
    load(src_alfapic_proc, 0, "roto1_angle,256s");
    EXPECT_EQ(st()->roto1_angle, 256);
    render(src_alfapic_proc, 0);
    // A quarter turn: 16 wide and 32 high about the middle, the picture's
    // top to the right, its right end at the bottom.
    EXPECT_EQ(pixel(0, 27, 24) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(pixel(0, 36, 24) & 0xFFFFFF, kGreen & 0xFFFFFF);
    EXPECT_EQ(pixel(0, 28, 36) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(pixel(0, 20, 24) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel(0, 32, 4) & 0xFFFFFF, 0u);
    expect_golden("alfapic_turned_quarter", frame(0));
    // A spin of 4 s at 1 s, a wobble and a scale of 2.
    load(src_alfapic_proc, 0, "roto1_angle,0s");
    load(src_alfapic_proc, 0, "roto1_angle_add,4000s");
    load(src_alfapic_proc, 0, "roto1_time,3000s");
    load(src_alfapic_proc, 0, "roto1_time_angle,100s");
    load(src_alfapic_proc, 0, "roto1_scale,204s");
    load(src_alfapic_proc, 0, "x1,520");
    engine_time_ms = 1000;
    // The frame still holds the quarter turn, which the new picture need not cover.
    fill(frame(0), 0);
    render(src_alfapic_proc, 0);
    expect_golden("alfapic_turned_spin", frame(0));
}

TEST_F(AlfapicTest, LinesLoadWithinTheirRanges)
{
    begin("");
    // Each case names its field by offset and width, since the state mixes one-byte switches with
    // four-byte numbers. The lines also take in blanks around a value and a key in capitals.
    struct {
        const char* line;
        size_t offset;
        bool byte;
        int32_t want;
    } cases[] = {
        {"clear_bg,7", offsetof(alfapic_state, clear_bg), true, 1},
        {"blend,300", offsetof(alfapic_state, blend), false, 255},
        {"level,-4", offsetof(alfapic_state, level), false, 0},
        {"on1,257", offsetof(alfapic_state, on1), true, 1},
        // Positions within the pixel bound, opacities within a byte.
        {"xx1, -4096 ", offsetof(alfapic_state, xx1), false, -4096},
        {"xx1, -123456 ", offsetof(alfapic_state, xx1), false, SRC_POS_LO},
        {"ALFA2,99999", offsetof(alfapic_state, alfa2), false, 255},
        // Periods and move times: not below their panel minimum.
        {"x1addt,-5", offsetof(alfapic_state, x1addt), false, 0},
        {"y2addt,-1", offsetof(alfapic_state, y2addt), false, 0},
        {"roto1_time,-3s", offsetof(alfapic_state, roto1_time), false, 0},
        {"roto2_angle_add,-1s", offsetof(alfapic_state, roto2_angle_add), false, 0},
        {"time1_dur,-9", offsetof(alfapic_state, time1_dur), false, 0},
        {"time2_fade,-9", offsetof(alfapic_state, time2_fade), false, 0},
        {"roto2_scale,-7s", offsetof(alfapic_state, roto2_scale), false, -7},
    };
    for (auto c : cases) {
        load(src_alfapic_proc, 0, c.line);
        const uint8_t* field = (const uint8_t*)st() + c.offset;
        int32_t got;
        // A switch is read as its single byte; four bytes would take in its neighbours.
        if (c.byte)
            got = *field;
        else
            memcpy(&got, field, sizeof got);
        EXPECT_EQ(got, c.want) << c.line;
    }
    // A key of no field changes nothing.
    std::vector<uint8_t> before((uint8_t*)st(), (uint8_t*)st() + sizeof(alfapic_state));
    load(src_alfapic_proc, 0, "alpha,9");
    load(src_alfapic_proc, 0, "");
    load(src_alfapic_proc, 0, ",5");
    EXPECT_EQ(memcmp(before.data(), st(), sizeof(alfapic_state)), 0);
}

TEST_F(AlfapicTest, AnEmptyListClearsTheFrame)
{
    begin("");
    // Filled first, so that black can only come from the render: with no picture to draw the frame
    // is cleared, where otherwise uncovered pixels keep what they had.
    fill(frame(0), kBlue);
    render(src_alfapic_proc, 0);
    EXPECT_EQ(count_of(0), width() * height());
}

TEST_F(AlfapicTest, TheBlendSwitchMixesTheTwoPicturesInTheOutput)
{
    // Left against right in one picture and top against bottom in the other give every pairing its
    // own quarter of the frame, such as black over white at (40,40).
    put_tga32("dat/alfapic/one.tga", 64, 48, [](int32_t x, int32_t) { return x < 32 ? kRed : 0xFF000000u; });
    put_tga32("dat/alfapic/two.tga", 64, 48, [](int32_t, int32_t y) { return y < 24 ? kGreen : kWhite; });
    begin("one.tga\r\ntwo.tga\r\n");
    st()->pic2 = 1;
    load(src_alfapic_proc, 0, "blend_mode,1");
    uint32_t* before = frame(0);
    // Blending renders into this scratch frame and then exchanges it with the slot's, so leftovers
    // of this pattern would show in the result.
    fill(fx_frames[0], 0x12345678);
    // Both ends of the level must show picture 1 unmixed: at (0,40) picture 2 is white and at
    // (40,0) green, and neither may shine through.
    for (int32_t level : {0, 255}) {
        load(src_alfapic_proc, 0, "level," + std::to_string(level));
        render(src_alfapic_proc, 0);
        // Picture 1 alone, in the frame that was the scratch frame.
        EXPECT_EQ(pixel(0, 0, 40) & 0xFFFFFF, kRed & 0xFFFFFF) << level;
        EXPECT_EQ(pixel(0, 40, 0) & 0xFFFFFF, 0u) << level;
    }
    EXPECT_EQ(frame(0), before);   // exchanged twice
    load(src_alfapic_proc, 0, "level,128");
    render(src_alfapic_proc, 0);
    // A third render makes the number of exchanges odd, so the slot now holds the other frame.
    EXPECT_NE(frame(0), before);
    // Black from picture 1 at level 128 leaves white 255 - 128 = 127 parts, which is 0x7F in each
    // colour.
    EXPECT_EQ(pixel(0, 40, 40) & 0xFFFFFF, 0x7F7F7Fu);
    expect_hash("alfapic", "blend_cross_128", frame(0));
    // The level stays at 128, so the nine hashes differ by the blend mode alone.
    for (int32_t mode = 1; mode < 10; mode++) {
        load(src_alfapic_proc, 0, "blend," + std::to_string(mode));
        render(src_alfapic_proc, 0);
        expect_hash("alfapic", "blend_mode" + std::to_string(mode), frame(0));
    }
}

TEST_F(AlfapicTest, UnhandledCommandsReportTheBlock)
{
    // begin() is not called, so the report may not depend on a list or a placed slot. 200 stands
    // for a number without a named command.
    for (uint8_t cmd : std::initializer_list<uint8_t>{MOD_CMD_TICK, MOD_CMD_RELEASE, MOD_CMD_PLACED, MOD_CMD_SHUTDOWN, MOD_CMD_SWAPPED,
                        MOD_CMD_12, MOD_CMD_ROLLED, MOD_CMD_STATE_PASTED, (uint8_t)200}) {
        module_ctx ctx{};
        src_alfapic_proc(cmd, &ctx);
        // It is the shared block that is reported, not a slot's copy of it.
        EXPECT_EQ(ctx.state_block, &alfapic_block);
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(alfapic_state));
    }
}

// Positions, scales and angles far past what a frame shows are held where
// they are read: a turned picture placed eight hundred million frames away
// at the largest scale draws nothing and overflows nothing, and no setting
// of either picture, at any extreme, does.
TEST_F(AlfapicTest, LinesFarPastThePictureAreHeldWhereRead)
{
    // x * 2 + y is at most 178 + 69 = 247, so the gradient stays within the blue byte.
    put_tga32("dat/alfapic/big.tga", 90, 70, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 2 + y); });
    begin("big.tga\r\n");
    for (const char* line : {"pic2,alfapic\\big.tga", "roto1,1", "roto1_angle,300s", "roto1_angle_add,900s",
                             "roto1_time_angle,77s", "roto1_scale,1024s", "x1,512666666666", "y1,512"})
        load(src_alfapic_proc, 0, line);
    engine_time_ms = 5000;
    render(src_alfapic_proc, 0);
    double x1 = 0;
    // The x1 line is far beyond what 32 bits hold. The value is read back from the saved text, as
    // a double, to see what the source kept of it.
    ASSERT_TRUE(src_saved_number(save(src_alfapic_proc, 0), "x1", &x1));
    EXPECT_LE(x1, 65536);
    // Turning both pictures and giving picture 2 a file makes the extremes reach the turned
    // drawing of each.
    src_play_extremes(*this, src_alfapic_proc, 0, {"roto1,1", "roto2,1", "pic2,alfapic\\big.tga"});
}

}  // namespace
