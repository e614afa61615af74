// The rotozoom source: the level swing and its exchange at 255, the spin,
// direction and wobble, the zoom, the blend keys, 8-bit list entries, keys,
// lines and the panels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/img_mix.h"
#include "sources/pictures1/pic_blend.h"
#include "sources/pictures1/src_rotozoom.h"
#include "tests/log_capture.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// Both are opaque and flat, so they look the same at any angle, zoom or centre and a frame shows
// directly which picture was drawn.
const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// Checks the source at two depths: rotozoom_level() and rotozoom_turn() give the numbers for a
// moment in time, and whole renders are compared with the same pictures drawn or mixed by the
// shared image routines. Picture 2 is drawn into the layer and picture 1 into fx_frames[0], which
// is then mixed over it.
struct RotozoomTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&rotozoom_pics);
    }
    // n cache pictures of 16 x 16: the first two flat red and green, the rest
    // a pattern.
    void begin(int32_t n)
    {
        for (int32_t i = 0; i < n; i++)
            cache_pic32("pics\\p" + std::to_string(i) + ".tga", 16, 16, [i](int32_t x, int32_t y) {
                // x * 16 + y runs from 0 to 255 over a 16 x 16 picture, so no two of its pixels
                // are equal, and the index in the low byte keeps the pictures apart.
                return i == 0 ? kRed : i == 1 ? kGreen : 0xFF000000u | (uint32_t)(x * 16 + y) << 8 | (uint32_t)i;
            });
        // The pictures must be in the cache before the source starts, as that is when its list is
        // built. The instance and its lines come after, since "p2,1" needs a list to look in.
        start(src_rotozoom_proc, "rotozoom");
        place(src_rotozoom_proc, 0);
        load(src_rotozoom_proc, 0, "p2,1");
    }
    rotozoom_state* st() { return state<rotozoom_state>(0); }
    bool all(uint32_t* f, uint32_t v)
    {
        for (int32_t i = 0; i < width() * height(); i++)
            if (f[i] != v)
                return false;
        return true;
    }
    // What mode m at level l makes of picture 2 (green) under picture 1 (red).
    std::vector<uint32_t> mixed(int32_t level, int32_t mode)
    {
        std::vector<uint32_t> o((size_t)width() * (height() + 1), kGreen), s(o.size(), kRed);
        pic_blend_mix(0, o.data(), s.data(), level, mode);
        // Drops the spare row so that the size matches what out() returns.
        o.resize((size_t)width() * height());
        return o;
    }
    // Returns a copy, because a later render overwrites the layer or exchanges it with the scratch
    // frame.
    std::vector<uint32_t> out() { return std::vector<uint32_t>(frame(0), frame(0) + width() * height()); }
};

TEST_F(RotozoomTest, DefaultsAndTheLevelSwingWithTheExchangeAt255)
{
    begin(2);
    EXPECT_EQ(st()->alfa, 128);
    EXPECT_EQ(st()->zms1, 128);
    EXPECT_EQ(st()->zms2, 128);
    EXPECT_EQ(st()->blend, 0);
    render(src_rotozoom_proc, 0);
    EXPECT_EQ(out(), mixed(128, 0)) << "an even fade of the two";

    // Level 200 with a swing of 100 over 4000 ms: at 1000 the sine peaks and 300 is held to 255,
    // at 500 it is about 270 and held too, at 2000 it crosses 200 and at 3000 it bottoms out at
    // 100. A negative time continues the same wave.
    load(src_rotozoom_proc, 0, "alfa,200");
    load(src_rotozoom_proc, 0, "alfa_a,100");
    load(src_rotozoom_proc, 0, "alfa_t,4000");
    struct {
        int32_t t, level;
    } cases[] = {{0, 200}, {500, 255}, {1000, 255}, {2000, 200}, {3000, 100}, {-1000, 100}};
    for (auto c : cases)
        EXPECT_EQ(rotozoom_level(st(), c.t), c.level) << c.t;
    // Over a whole period the level stays within 100 .. 255.
    for (int32_t t = 0; t < 4000; t += 7) {
        int32_t l = rotozoom_level(st(), t);
        ASSERT_GE(l, 100);
        ASSERT_LE(l, 255);
    }
    // At 255 picture 1 is the output by exchanging the frames.
    uint32_t* layer = frame(0);
    uint32_t* scratch = fx_frames[0];
    engine_time_ms = 1000;
    render(src_rotozoom_proc, 0);
    EXPECT_EQ(frame(0), scratch);
    EXPECT_EQ(fx_frames[0], layer);
    EXPECT_TRUE(all(frame(0), kRed));
    // The earlier exchange is not undone: the former scratch frame stays the layer, and at level
    // 100 picture 2 is drawn into it and mixed as usual.
    engine_time_ms = 3000;
    render(src_rotozoom_proc, 0);
    EXPECT_EQ(frame(0), scratch) << "no exchange below 255";
    EXPECT_EQ(out(), mixed(100, 0));
}

TEST_F(RotozoomTest, LevelZeroShowsPictureTwoAloneAndDrawsNoPictureOne)
{
    begin(2);
    load(src_rotozoom_proc, 0, "alfa,0");
    // A marker colour in the scratch frame shows whether picture 1 was drawn, which at level 0
    // would be wasted work.
    fill(fx_frames[0], 0x12345678);
    uint32_t* layer = frame(0);
    render(src_rotozoom_proc, 0);
    EXPECT_EQ(frame(0), layer);
    EXPECT_TRUE(all(frame(0), kGreen));
    EXPECT_TRUE(all(fx_frames[0], 0x12345678)) << "picture 1 is not drawn";
}

TEST_F(RotozoomTest, SpinTurnsOnceAPeriodAndTheDirectionReversesItButNotTheWobble)
{
    begin(3);
    // With a period of 1000 ms, 250 ms is a quarter turn, and at 1000 the phase has wrapped to
    // exactly 0 and not to a full turn.
    load(src_rotozoom_proc, 0, "anp1,1000");
    float a, z;
    rotozoom_turn(st(), 1, 250, &a, &z);
    EXPECT_NEAR(a, M_PI / 2, 1e-6);
    EXPECT_FLOAT_EQ(z, 1.0f);
    rotozoom_turn(st(), 1, 1000, &a, &z);
    EXPECT_EQ(a, 0.0f);
    load(src_rotozoom_proc, 0, "adir1,1");
    rotozoom_turn(st(), 1, 250, &a, &z);
    EXPECT_NEAR(a, -M_PI / 2, 1e-6);
    // A wobble of one radian at its peak keeps its sign.
    load(src_rotozoom_proc, 0, "ant1,1000");
    // 128 is one radian of swing. At 250 of 1000 ms the wobble peaks, so the reversed spin gives
    // -pi/2 + 1, about -0.57; had the direction turned the wobble too, it would be -pi/2 - 1.
    load(src_rotozoom_proc, 0, "ana1,128");
    rotozoom_turn(st(), 1, 250, &a, &z);
    EXPECT_NEAR(a, -M_PI / 2 + 1.0, 1e-6);
    // The base angle: 64 is a quarter turn; picture 2 has its own fields.
    load(src_rotozoom_proc, 0, "ans2,64");
    rotozoom_turn(st(), 2, 250, &a, &z);
    EXPECT_NEAR(a, M_PI / 2, 1e-6);
    load(src_rotozoom_proc, 0, "zmt2,1000");
    // At the peak of its swing an amplitude of 256 takes the zoom from 1 to 2.
    load(src_rotozoom_proc, 0, "zma2,256");
    rotozoom_turn(st(), 2, 250, &a, &z);
    EXPECT_FLOAT_EQ(z, 2.0f);

    // A turning picture looks the same a whole turn later, not half a turn.
    load(src_rotozoom_proc, 0, "ant1,0");
    // Level 255 shows picture 1 alone, and entry 2 is the patterned one: a flat picture would look
    // the same at every angle. With the wobble off, the spin is all that moves.
    load(src_rotozoom_proc, 0, "alfa,255");
    load(src_rotozoom_proc, 0, "p1,2");
    std::vector<uint32_t> at[3];
    for (int32_t i = 0; i < 3; i++) {
        // Gives the times 1000, 1500 and 2000: a start, half a turn later and a whole turn later.
        engine_time_ms = 1000 + 500 * (i == 1) + 1000 * (i == 2);
        render(src_rotozoom_proc, 0);
        at[i] = out();
    }
    EXPECT_EQ(at[0], at[2]);
    EXPECT_NE(at[0], at[1]);
}

TEST_F(RotozoomTest, ZoomOneMagnifiesEachPicturePixel128Times)
{
    begin(3);
    size(300, 300);
    // Placed anew for the larger frame, so the level and picture lines are loaded after it.
    place(src_rotozoom_proc, 0);
    load(src_rotozoom_proc, 0, "alfa,255");
    load(src_rotozoom_proc, 0, "p1,2");
    for (int32_t zms : {1, 128}) {
        load(src_rotozoom_proc, 0, "zms1," + std::to_string(zms));
        render(src_rotozoom_proc, 0);
        // The picture's centre sits on the corner, so a pixel border falls
        // every 128 / zms screen pixels from there, across and down.
        int32_t run = 128 / zms;
        // At zms 1 a picture pixel covers 128 screen pixels, with borders at 128 and 256. At zms
        // 128 each screen pixel is a new picture pixel. This works because neighbouring pixels of
        // the pattern never match.
        for (int32_t i = 1; i < 300; i++) {
            bool border = i % run == 0;
            ASSERT_EQ(pixel(0, i, 0) != pixel(0, i - 1, 0), border) << "zms " << zms << " x " << i;
            ASSERT_EQ(pixel(0, 0, i) != pixel(0, 0, i - 1), border) << "zms " << zms << " y " << i;
        }
    }
}

TEST_F(RotozoomTest, BlendModesOutOfRangeMixNothingUntilTheKeysBringThemIn)
{
    begin(2);
    load(src_rotozoom_proc, 0, "blend,12");
    EXPECT_EQ(st()->blend, 12);
    render(src_rotozoom_proc, 0);
    EXPECT_TRUE(all(frame(0), kGreen)) << "picture 2, unmixed";
    // Z steps down by one, and 11 is still no mode, so the frame stays unmixed.
    key(src_rotozoom_proc, 0, 'Z');
    EXPECT_EQ(st()->blend, 11);
    render(src_rotozoom_proc, 0);
    EXPECT_TRUE(all(frame(0), kGreen));
    st()->blend = 12;
    // X steps up and wraps at ten modes: 12 + 1 = 13 becomes 3. Z from 0 goes to 9, and X from 9
    // back to 0.
    key(src_rotozoom_proc, 0, 'X');
    EXPECT_EQ(st()->blend, 3);
    render(src_rotozoom_proc, 0);
    EXPECT_EQ(out(), mixed(128, 3));
    st()->blend = 0;
    key(src_rotozoom_proc, 0, 'Z');
    EXPECT_EQ(st()->blend, 9);
    key(src_rotozoom_proc, 0, 'X');
    EXPECT_EQ(st()->blend, 0);
}

// Each picture wrapped over a whole frame by itself, then the whole-frame
// mix: what a render leaves in the layer and the scratch frame, for every
// mode, at frame sizes that cut the wrap's lanes short and over more than one
// band of the rows the pixel-wise modes draw and mix at a time.
TEST_F(RotozoomTest, EveryModeAndLevelGivesTheWholeFramePassesBytes)
{
    // A width and height that are no powers of two make the wrap do real work, and the top byte
    // varies as well, so the comparison covers all four bytes of a pixel.
    cache_pic32("pics\\big.tga", 150, 97, [](int32_t x, int32_t y) {
        return (uint32_t)(x * 7 + y) << 24 | (uint32_t)(x * y) << 8 | (uint32_t)(x ^ (3 * y));
    });
    begin(4);
    load(src_rotozoom_proc, 0, "p1,pics\\big.tga");
    load(src_rotozoom_proc, 0, "p2,3");
    // Guards the comparison: had the name not been found, picture 1 would be another entry and the
    // test would pass on simpler data.
    ASSERT_EQ(rotozoom_pics.pics[st()->p1]->width, 150);
    const struct {
        int32_t w, h;
        const char* lines[4];
    } scenes[] = {
        {64, 48, {"anp1,3000", "zmt1,2000", "zma1,64", "zms2,90"}},
        {37, 23, {"ans1,200", "adir2,1", "anp2,700", "x2,-31"}},
        {130, 9, {"zms1,1", "ans2,64", "y1,1000", "zms2,256"}},
        {5, 70, {"ant1,900", "ana1,256", "zms2,999", "x1,17"}},
        {200, 75, {"anp2,900", "zms1,77", "x2,300", "y1,-9"}},
    };
    for (auto& sc : scenes) {
        size(sc.w, sc.h);
        for (const char* l : sc.lines)
            load(src_rotozoom_proc, 0, l);
        // Levels 0 and 255 are left out because they skip the mix or exchange the frames. Mode 10
        // lies just past the ten the X key cycles through but can still be loaded from a line.
        for (int32_t mode = 0; mode < 11; mode++)
            for (int32_t level : {1, 2, 100, 128, 200, 254}) {
                // The time shifts with level and mode, so the turning and zooming scenes are drawn
                // at many angles: level 100 with mode 3 gives 4703 ms.
                engine_time_ms = 1000 + 37 * level + mode;
                st()->blend = mode;
                st()->alfa = level;
                const size_t n = (size_t)sc.w * sc.h;
                // The two fills differ from each other, so a pixel that the reference passes left
                // undrawn would stand out. Each buffer has one spare row, which the comparison
                // leaves out.
                std::vector<uint32_t> o(n + sc.w, 0x55555555), s(o.size(), 0x66666666);
                float angle, zoom;
                rotozoom_turn(st(), 1, engine_time_ms, &angle, &zoom);
                // The picture's y goes in before its x. Picture 1 is wrapped into s and picture 2
                // into o, then s is mixed into o, matching the scratch frame and the layer of the
                // render.
                img_rotozoom_wrap(s.data(), rotozoom_pics.pics[st()->p1], st()->y1, st()->x1, angle, zoom);
                rotozoom_turn(st(), 2, engine_time_ms, &angle, &zoom);
                img_rotozoom_wrap(o.data(), rotozoom_pics.pics[st()->p2], st()->y2, st()->x2, angle, zoom);
                pic_blend_mix(0, o.data(), s.data(), level, mode);
                uint32_t* layer = frame(0);
                render(src_rotozoom_proc, 0);
                // Below 255 there is no exchange, so the layer must still be the same buffer.
                ASSERT_EQ(frame(0), layer);
                ASSERT_EQ(0, memcmp(frame(0), o.data(), 4 * n)) << sc.w << "x" << sc.h << " mode " << mode
                                                                 << " level " << level;
                // The scratch frame is compared after the mix too, so drawing and mixing in bands
                // must leave it as the whole-frame passes do.
                ASSERT_EQ(0, memcmp(fx_frames[0], s.data(), 4 * n)) << sc.w << "x" << sc.h << " mode " << mode
                                                                    << " level " << level << ": the scratch frame";
            }
    }
}

TEST_F(RotozoomTest, PictureKeysWrapAndAnEmptyListIgnoresEveryKey)
{
    begin(3);
    // With three pictures Q steps picture 1 from 0 back to 2 and W returns it to 0. Picture 2
    // starts at 1, so two presses of S pass 2 and wrap to 0, and A goes back to 2.
    key(src_rotozoom_proc, 0, 'Q');
    EXPECT_EQ(st()->p1, 2);
    key(src_rotozoom_proc, 0, 'W');
    EXPECT_EQ(st()->p1, 0);
    key(src_rotozoom_proc, 0, 'S');
    key(src_rotozoom_proc, 0, 'S');
    EXPECT_EQ(st()->p2, 0);
    key(src_rotozoom_proc, 0, 'A');
    EXPECT_EQ(st()->p2, 2);
    key(src_rotozoom_proc, 0, 'W', 1);
    EXPECT_EQ(st()->p1, 0) << "Control held";

    // Empties the list while the instance still holds picture index 2. Keys and the render must
    // test the count first, as stepping would wrap by zero and drawing would read past the list.
    src_pics_forget(&rotozoom_pics);
    key(src_rotozoom_proc, 0, 'X');
    key(src_rotozoom_proc, 0, 'W');
    EXPECT_EQ(st()->blend, 0);
    EXPECT_EQ(st()->p1, 0);
    fill(frame(0), 0x12345678);
    render(src_rotozoom_proc, 0);
    EXPECT_TRUE(all(frame(0), 0)) << "an empty list clears the frame";
}

TEST_F(RotozoomTest, OwnListLoadsFirstAndEightBitEntriesAreNotDrawn)
{
    // A file that fails to load takes up no place in the list: grey.tga is entry 0 and flat.tga
    // becomes entry 1, not 2.
    put_text("dat/rotozoom/list.txt", "grey.tga\r\nmissing.tga\r\nflat.tga\r\n");
    put_tga8("dat/rotozoom/grey.tga", 8, 8, [](int32_t x, int32_t) { return (uint32_t)x * 30; });
    put_tga32("dat/rotozoom/flat.tga", 8, 8, [](int32_t, int32_t) { return kRed; });
    // Capture starts before begin(), because the list is read and its errors are logged while the
    // source starts.
    LogCapture log;
    begin(0);
    std::vector<std::string> got = log.lines();
    ASSERT_EQ(src_pics_count(&rotozoom_pics), 2);
    EXPECT_EQ(rotozoom_pics.pics[0]->kind, PIC_8BIT);
    int32_t errors = 0;
    for (auto& l : got)
        errors += l.find("error loading rotozoom picture rotozoom\\missing.tga") != std::string::npos;
    EXPECT_EQ(errors, 1);

    // Picture 2 is the 8-bit entry: its frame is cleared, not read as 32-bit.
    load(src_rotozoom_proc, 0, "alfa,0");
    load(src_rotozoom_proc, 0, "p2,0");
    EXPECT_EQ(st()->p2, 0);
    fill(frame(0), 0x12345678);
    render(src_rotozoom_proc, 0);
    EXPECT_TRUE(all(frame(0), 0));
    // So is picture 1's at 255.
    load(src_rotozoom_proc, 0, "alfa,255");
    load(src_rotozoom_proc, 0, "p1,0");
    // At 255 the scratch frame becomes the layer, so the marker goes there: that is the buffer
    // frame(0) returns after the render.
    fill(fx_frames[0], 0x12345678);
    render(src_rotozoom_proc, 0);
    EXPECT_TRUE(all(frame(0), 0));
    load(src_rotozoom_proc, 0, "p1,1");
    render(src_rotozoom_proc, 0);
    EXPECT_TRUE(all(frame(0), kRed));
}

TEST_F(RotozoomTest, LinesSaveInOrderAndLoadWithinTheirBoundsWithPicturesByNameThenIndex)
{
    begin(9);
    // Pictures are saved by name and not by index, so a saved line still finds its picture when
    // the list's order changes.
    std::vector<std::string> want = {
        "blend,0", "alfa,128", "alfa_t,0", "alfa_a,0", "p1,pics\\p0.tga", "p2,pics\\p1.tga", "ans1,0",
        "adir1,0", "anp1,0",   "ant1,0",   "ana1,0",   "ans2,0",         "adir2,0",         "anp2,0",
        "ant2,0",  "ana2,0",   "zms1,128", "zmt1,0",   "zma1,0",         "zms2,128",        "zmt2,0",
        "zma2,0",  "x1,0",     "y1,0",     "x2,0",     "y2,0"};
    EXPECT_EQ(save(src_rotozoom_proc, 0), want);

    LogCapture log;
    // Text is looked up as a name first. No picture is called "7", so that is logged and 7 is then
    // taken as an index; 9 fails both ways and leaves picture 2 as it was. The name p4 is found at
    // once and logs nothing, hence two lines.
    load(src_rotozoom_proc, 0, "p1,7");
    EXPECT_EQ(st()->p1, 7);
    load(src_rotozoom_proc, 0, "p2,9");
    EXPECT_EQ(st()->p2, 1) << "9 is no entry of nine pictures";
    load(src_rotozoom_proc, 0, "p2,pics\\p4.tga");
    EXPECT_EQ(st()->p2, 4);
    std::vector<std::string> got = log.lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].find("Rotozoom: image1 7 not found"), std::string::npos) << got[0];
    EXPECT_NE(got[1].find("Rotozoom: image2 9 not found"), std::string::npos) << got[1];

    // Most numbers are stored as given, even negative levels and periods, and are held to a range
    // where they are read. The centres are the exception: -70000 is raised to SRC_POS_LO on
    // loading.
    struct {
        const char* line;
        int32_t rotozoom_state::*field;
        int32_t want;
    } cases[] = {{"alfa,-5", &rotozoom_state::alfa, -5},       {"alfa_t,-4000", &rotozoom_state::alfa_t, -4000},
                 {"zms1,0", &rotozoom_state::zms1, 0},         {"anp2,999999", &rotozoom_state::anp2, 999999},
                 {"x1,-70000", &rotozoom_state::x1, SRC_POS_LO}, {"x2,-65536", &rotozoom_state::x2, -65536},
                 {"blend,12", &rotozoom_state::blend, 12}};
    for (auto c : cases) {
        load(src_rotozoom_proc, 0, c.line);
        EXPECT_EQ(st()->*c.field, c.want) << c.line;
    }
    // 257 is 0x101, and its low byte is 1.
    load(src_rotozoom_proc, 0, "adir2,257");
    EXPECT_EQ(st()->adir2, 1) << "the low byte";
    // Loaded extremes render (any period, zoom 0, a negative level).
    for (const char* l : {"anp1,-2147483648", "ant1,-1", "zmt1,1", "zma1,2147483647", "alfa_a,2147483647",
                          "alfa_t,1"}) {
        load(src_rotozoom_proc, 0, l);
        // A negative clock joins the odd periods, where a remainder could turn negative. The
        // output is not compared; each render just has to come back.
        engine_time_ms = -7;
        render(src_rotozoom_proc, 0);
    }
}

TEST_F(RotozoomTest, PanelsBindEveryControl)
{
    begin(2);
    module_ctx ctx{};
    // The controls are bound to rotozoom_block, the source's shared block, and not to the state of
    // a slot, so the pointers below are fields of b.
    call(src_rotozoom_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    rotozoom_state& b = rotozoom_block;
    auto pad = [](int32_t* x, int32_t* y) {
        return gui_xy_pad{65, 65, -1024, 1024, -1024, 1024, 0, 0, x, y, -1, -1, "^HELP^", rotozoom_pad_cross, 0, {}};
    };
    const gui_xy_pad pads[] = {pad(&b.x1, &b.y1), pad(&b.x2, &b.y2)};
    // The zms sliders start at 1 while a line can load 0, so the panel's range is no bound on what
    // a render may meet.
    expect_panel(ctx, "BLACK",
                 {panel_background(),
                  panel_slider(38, 0, "al", 2, 0, 255, &b.alfa),
                  panel_slider(41, 0, "aT", 2, 0, 50000, &b.alfa_t),
                  panel_slider(44, 0, "aA", 2, 0, 255, &b.alfa_a),
                  panel_slider(10, 0, "anp", 3, 0, 100000, &b.anp1),
                  panel_slider(14, 0, "rot", 3, 0, 256, &b.ans1),
                  panel_slider(18, 0, "ant", 3, 0, 50000, &b.ant1),
                  panel_slider(22, 0, "ans", 3, 0, 256, &b.ana1),
                  panel_slider(26, 0, "zms", 3, 1, 256, &b.zms1),
                  panel_slider(30, 0, "zmt", 3, 0, 50000, &b.zmt1),
                  panel_slider(34, 0, "zms", 3, 0, 256, &b.zma1),
                  panel_slider(10, 10, "anp", 3, 0, 100000, &b.anp2),
                  panel_slider(14, 10, "rot", 3, 0, 256, &b.ans2),
                  panel_slider(18, 10, "ant", 3, 0, 50000, &b.ant2),
                  panel_slider(22, 10, "ans", 3, 0, 256, &b.ana2),
                  panel_slider(26, 10, "zms", 3, 1, 256, &b.zms2),
                  panel_slider(30, 10, "zmt", 3, 0, 50000, &b.zmt2),
                  panel_slider(34, 10, "zms", 3, 0, 256, &b.zma2),
                  panel_pad(1, 0, pads[0]),
                  panel_toggle(10, 9, "dir1", &b.adir1),
                  panel_pad(1, 10, pads[1]),
                  panel_toggle(10, 19, "dir2", &b.adir2)});
    // The pads' cross: row and column 32 in colour 128 over the fill.
    gui_xy_pad p = pads[0];
    std::vector<uint8_t> px(65 * 65, 64);
    p.pic.width = p.pic.height = 65;
    p.pic.kind = PIC_8BIT;
    p.pic.pixels = px.data();
    rotozoom_pad_cross(&p);
    int32_t lit = 0;
    for (int32_t i = 0; i < 65 * 65; i++)
        lit += px[i] == 128;
    // A row and a column of 65 share the pixel where they cross: 65 + 65 - 1 = 129.
    EXPECT_EQ(lit, 129);
    EXPECT_EQ(px[32 * 65 + 5], 128);
    EXPECT_EQ(px[5 * 65 + 32], 128);
    EXPECT_EQ(px[5 * 65 + 5], 64);
}

// Every saved line at far-off values, all at once and one at a time, with
// both pictures of the list: centres, periods, angles and zooms held to what
// a frame can show, ticked and rendered at both ends of the clock.
TEST_F(RotozoomTest, LinesFarOffAreHeldWhereRead)
{
    begin(3);
    const src_extremes_seen seen = src_play_extremes(*this, src_rotozoom_proc, 0, {"p1,2", "p2,1"});
    // 128 is zoom one and 256 a whole turn, so the zoom is held to 64 times and the base angle to
    // 64 turns. A period keeps its sign and is held in size, as a negative one is allowed.
    src_expect_held(seen, {{2, "x1", SRC_POS_HI}, {2, "zms2", 64 * 128}, {2, "ans1", 64 * 256}, {3, "anp1", -SRC_MS_HI},
                           {3, "y2", SRC_POS_LO}});
}

}  // namespace
