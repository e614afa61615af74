// The time-scratch source: the time position with its speed, wrap, pause and
// wobbles; the control values; lines and the restart of "fx"; the render in
// slot 0 and in other slots through a kit of the test's own; the live mask
// in fader map 1; its panels; and the render on the real kit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "demokit/demo/kit3d_demo.h"
#include "demokit/figures/kit3d_body.h"
#include "demokit/kit3d.h"
#include "gfx/gfx_fill.h"
#include "mixer/fader_maps.h"
#include "sources/frame/src_lines.h"
#include "sources/generative/src_asd.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/gl_host.h"
#include "tests/sources/source_panel_check.h"
#include "tests/stdout_capture.h"
#include "tools/modelgen/modelgen_kit3d.h"

namespace {

// The test's kit: a 1280 x 720 picture whose pixel (x, y) holds x, y and
// an alpha of x + y, and a log of the frame calls.
struct kit_call {
    int32_t scene;
    float position, time, p1, p2, p3;
};
// Four bytes per pixel, sized for the whole kit frame in SetUp; kit_frame hands out this buffer
// itself, not a copy.
std::vector<uint8_t> kit_pixels;
std::vector<kit_call> kit_calls;
// Set to false, it makes kit_frame return null, which is how a test plays a kit with nothing to
// show.
bool kit_has_picture = true;

void kit_run(int32_t scene, float position, float time, float p1, float p2, float p3)
{
    kit_calls.push_back({scene, position, time, p1, p2, p3});
}

uint8_t* kit_frame()
{
    return kit_has_picture ? kit_pixels.data() : nullptr;
}

uint32_t kit_pixel(int32_t x, int32_t y)
{
    // The shift drops whatever of x + y exceeds 8 bits, so alpha repeats every 256 steps: (63, 47)
    // gives 0x6E552F3F, while (300, 0) has alpha 44. The constant 0x55 byte keeps every pixel
    // nonzero, so a cleared pixel can't pass for a copied one.
    return (uint32_t)(x + y) << 24 | (uint32_t)(y & 0xFF) << 8 | (uint32_t)(x & 0xFF) | 0x00550000u;
}

// Puts kit_run and kit_frame in place of the real kit, so a render can be checked with no GL
// context. Calls land in kit_calls, pixels come from kit_pixels, and the mask is read back from
// fader_maps[1]. All of these are globals, so SetUp saves what it replaces and TearDown puts it
// back.
struct AsdTest : SourceTest {
    asd_kit_calls saved_kit{};
    fader_map_entry saved_map{};
    int32_t saved_last = 0;
    asd_state saved_block{};

    void SetUp() override
    {
        SourceTest::SetUp();
        saved_kit = asd_kit;
        saved_map = fader_maps[1];
        saved_last = asd_last_time_base;
        saved_block = asd_block;
        // Fields that a reset leaves alone pass from this block into a placed instance, so it
        // starts zeroed to keep values of earlier tests out.
        asd_block = {};
        // With -1 here a test can tell whether a render stored its time base, since the clock
        // values used are not negative.
        asd_last_time_base = -1;
        asd_kit = {kit_run, kit_frame};
        kit_calls.clear();
        kit_has_picture = true;
        kit_pixels.resize((size_t)KIT3D_FRAME_W * KIT3D_FRAME_H * 4);
        uint32_t* px = (uint32_t*)kit_pixels.data();
        for (int32_t y = 0; y < KIT3D_FRAME_H; y++)
            for (int32_t x = 0; x < KIT3D_FRAME_W; x++)
                px[(size_t)y * KIT3D_FRAME_W + x] = kit_pixel(x, y);
        // saved_map still holds the old pixel pointers. The entry is emptied first because
        // make_map begins with free_map, which would otherwise free the buffers that TearDown
        // restores.
        fader_maps[1] = {};
        // The mask is written only into an 8-bit map of exactly the render size, so the map
        // follows width() and height(); a test that changes the size has to call this again.
        make_map(width(), height());
    }
    void TearDown() override
    {
        // The test's own buffers go before the saved entry returns; in the other order the saved
        // buffers would be freed and these would leak.
        free_map();
        fader_maps[1] = saved_map;
        asd_kit = saved_kit;
        asd_last_time_base = saved_last;
        asd_block = saved_block;
        SourceTest::TearDown();
    }
    void free_map()
    {
        free(fader_maps[1].map.pixels);
        free(fader_maps[1].thumb.pixels);
        // Emptying both pictures makes a second call harmless: free then gets null pointers.
        fader_maps[1].map = {};
        fader_maps[1].thumb = {};
    }
    // Map 1 of w x h (8-bit) filled with 7, its thumbnail with 9.
    void make_map(int32_t w, int32_t h, bool grey = true)
    {
        free_map();
        if (grey)
            gfx_pic_create8(&fader_maps[1].map, w, h);
        else
            gfx_pic_create32(&fader_maps[1].map, w, h);
        // The byte count depends on the kind, so a 32-bit map is filled with 7 to its end as well.
        memset(fader_maps[1].map.pixels, 7, pic_buffer_bytes(fader_maps[1].map.kind, w, h));
        gfx_pic_create8(&fader_maps[1].thumb, GFX_THUMB8_W, GFX_THUMB8_H);
        memset(fader_maps[1].thumb.pixels, 9, GFX_THUMB8_W * GFX_THUMB8_H);
    }
    // Looks for the fill values 7 and 9 in every byte. In a 64 x 48 render the mask runs from 255
    // down to 255 - 110 = 145, so a written mask can't look like the fill.
    bool map_untouched()
    {
        const picture& m = fader_maps[1].map;
        const size_t n = pic_buffer_bytes(m.kind, m.width, m.height);
        for (size_t i = 0; i < n; i++)
            if (((const uint8_t*)m.pixels)[i] != 7)
                return false;
        for (int i = 0; i < GFX_THUMB8_W * GFX_THUMB8_H; i++)
            if (pic_px8(&fader_maps[1].thumb)[i] != 9)
                return false;
        return true;
    }
    // Gives a reference to the slot's own state, so later loads and renders show through it.
    asd_state& st(int32_t slot) { return *state<asd_state>(slot); }
};

TEST_F(AsdTest, ResetSetsItsValuesAndKeepsTheRest)
{
    engine_time_ms = 4321;
    // The block gets values the reset must keep (slider2, sld1_amp, time_shift, pause) along with
    // two it must overwrite, keep_time and time_per.
    asd_block.slider2 = 300;
    asd_block.sld1_amp = 77;
    asd_block.time_shift = 5000;
    asd_block.pause = 1;
    asd_block.keep_time = 1;
    asd_block.time_per = 900;
    place(src_asd_proc, 0);
    const asd_state& s = st(0);
    EXPECT_EQ(s.fx, 0);
    EXPECT_EQ(s.time_base, 4321);
    EXPECT_EQ(s.time_wrap, 60);
    EXPECT_EQ(s.speed, 1000);
    EXPECT_EQ(s.speed_mul, 1);
    EXPECT_EQ(s.keep_time, 0);
    for (int32_t p : {s.sld1_per, s.sld2_per, s.sld3_per, s.time_per, s.time2_per})
        EXPECT_EQ(p, 1);
    EXPECT_EQ(s.slider2, 300);
    EXPECT_EQ(s.sld1_amp, 77);
    EXPECT_EQ(s.time_shift, 5000);
    EXPECT_EQ(s.pause, 1);
}

TEST_F(AsdTest, TimePositionRunsWrapsAndPauses)
{
    asd_state s{};
    s.time_wrap = 60;
    s.speed = 1000;
    s.speed_mul = 1;
    s.time_per = s.time2_per = s.sld1_per = 1;
    s.time_base = 1000;
    // The results follow from elapsed time times speed / 1000, with the remainder taken over the
    // wrap. At 62500 with base 1000, 61500 ms wrap at 60000 to 1500; at speed 2500, 400 ms become
    // 1000. The remainder keeps the sign of the dividend, so reverse play runs from 0 down to
    // -59999, and a clock before the base gives a negative position too.
    struct {
        int32_t speed, now, want;
    } cases[] = {
        {1000, 1000, 0},     {1000, 2000, 1000},    {1000, 60999, 59999},  {1000, 61000, 0},
        {1000, 62500, 1500}, {-1000, 2000, -1000},  {-1000, 60999, -59999}, {-1000, 61000, 0},
        {2500, 1400, 1000},  {1000, 0, -1000},
    };
    for (const auto& c : cases) {
        s.speed = c.speed;
        EXPECT_EQ(asd_time_position(&s, c.now), c.want) << c.speed << " at " << c.now;
    }
    // The multiplier and the start offset.
    s.speed = 1000;
    // 10000 ms elapsed times 3 is 30000, still below the 60 s wrap, and the offset of 700 is added
    // on top.
    s.speed_mul = 3;
    s.time_shift = 700;
    EXPECT_EQ(asd_time_position(&s, 11000), 700 + 30000);
    // Paused: the start offset whatever the speed and the wobbles.
    s.pause = 1;
    // At 1000 ms this wobble is a quarter through its period and would add its full 800 if the
    // pause let it in.
    s.time_amp = 800;
    s.time_per = 4000;
    for (int32_t now : {0, 1000, 123456})
        EXPECT_EQ(asd_time_position(&s, now), 700);
}

TEST_F(AsdTest, FourHoursAtDoubleSpeedAndExtremeValuesHold)
{
    asd_state s{};
    s.time_wrap = 60;
    // The product before the division by 1000 is about 28.8 thousand million, far beyond 32 bits,
    // so the arithmetic has to be wider.
    s.speed = 2000;
    s.speed_mul = 1;
    s.time_per = s.time2_per = 1;
    // 4 h + 1234 ms at speed 2000: 28 802 468 ms of scene time, wrapped at 60 s.
    EXPECT_EQ(asd_time_position(&s, 4 * 3600 * 1000 + 1234), 2468);
    // Elapsed time, speed and multiplier together come near 2 to the 94th, more than even 64 bits
    // hold. So the test asks only for the right sign and a size below the wrap, not for an exact
    // position.
    s.speed = INT32_MAX;
    s.speed_mul = INT32_MAX;
    s.time_base = INT32_MIN;
    s.time_wrap = 255;
    const int32_t t = asd_time_position(&s, INT32_MAX);
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 255000);
    // A negative speed mirrors the range: the position may be 0 or below, but stays above -255000.
    s.speed = INT32_MIN;
    EXPECT_LE(asd_time_position(&s, INT32_MAX), 0);
    EXPECT_GT(asd_time_position(&s, INT32_MAX), -255000);
    // Offsets and amplitudes at their limits stay within 32 bits.
    s.speed = 0;
    // One millisecond into a period of 4 the sine is at its peak, so offset and amplitude add up
    // to twice INT32_MAX; the sum must be held at the limit and not turn negative.
    s.time_shift = INT32_MAX;
    s.time_amp = INT32_MAX;
    s.time_per = 4;
    EXPECT_EQ(asd_time_position(&s, 1), INT32_MAX);
}

TEST_F(AsdTest, PeriodsAndWrapBelowOneCountAsOne)
{
    asd_state s{};
    s.speed = 1000;
    s.speed_mul = 1;
    s.time_amp = 5000;
    s.time2_amp = -3000;
    // With a period of 1 ms each whole millisecond ends a full turn, so the sines are 0 and the
    // large amplitudes add nothing. What remains is the time wrapped at one second, such as 777777
    // giving 777. A period of 0 would otherwise divide by zero.
    for (int32_t per : {1, 0, -7, INT32_MIN}) {
        s.time_per = s.time2_per = per;
        s.time_wrap = per;   // one second
        for (int32_t now : {0, 999, 1000, 1500, 777777}) {
            EXPECT_EQ(asd_time_position(&s, now), now % 1000) << per << " at " << now;
            EXPECT_EQ(asd_control(512, 1024, per, now), 0.5f);
        }
    }
}

TEST_F(AsdTest, WobblesFollowTheirSines)
{
    asd_state s{};
    // Speed 0 takes the running time out, which leaves the offset of 10000 plus the two sines.
    s.speed = 0;
    s.speed_mul = 1;
    s.time_wrap = 60;
    s.time_shift = 10000;
    s.time_per = 4000;
    s.time_amp = 1000;
    s.time2_per = 1000;
    s.time2_amp = 100;
    // A quarter of the first period: +1000; the second at a whole period: 0.
    EXPECT_EQ(asd_time_position(&s, 1000), 11000);
    // Three quarters: -1000; the second again at a whole period.
    EXPECT_EQ(asd_time_position(&s, 3000), 9000);
    // A control value is its setting / 1024 plus amplitude / 1024 times the sine: 256 gives 0.25
    // and 512 swings it by 0.5, up to 0.75 at a quarter period and down to -0.25 at three
    // quarters.
    EXPECT_FLOAT_EQ(asd_control(256, 512, 4000, 1000), 0.25f + 0.5f);
    EXPECT_FLOAT_EQ(asd_control(256, 512, 4000, 3000), 0.25f - 0.5f);
    EXPECT_FLOAT_EQ(asd_control(1024, 0, 4000, 1000), 1.0f);
}

TEST_F(AsdTest, FxRestartsTheTimeOrContinuesAfterKeepTime)
{
    engine_time_ms = 100;
    place(src_asd_proc, 0);
    load(src_asd_proc, 0, "time_wrap,30");
    load(src_asd_proc, 0, "time_shift,4000");
    engine_time_ms = 9000;
    // Without keep_time a new fx restarts everything about the time: the base moves to the clock,
    // the offset goes to 0 and the wrap of 30 returns to 60.
    load(src_asd_proc, 0, "fx,3");
    EXPECT_EQ(st(0).fx, 3);
    EXPECT_EQ(st(0).time_base, 9000);
    EXPECT_EQ(st(0).time_shift, 0);
    EXPECT_EQ(st(0).time_wrap, 60);

    // The instance rendered in slot 0 leaves its time base.
    render(src_asd_proc, 0);
    EXPECT_EQ(asd_last_time_base, 9000);
    engine_time_ms = 20000;
    place(src_asd_proc, 1);
    EXPECT_EQ(st(1).time_base, 20000);
    // keep_time has to be loaded before fx, because the fx line reads it to choose between
    // restarting and continuing.
    load(src_asd_proc, 1, "keep_time");
    load(src_asd_proc, 1, "fx,400");
    // 400 is held to 255, the largest scene number the line accepts.
    EXPECT_EQ(st(1).fx, 255);
    EXPECT_EQ(st(1).keep_time, 1);
    // The base comes from what slot 0 left at its last render, 9000, not from the clock at 20000,
    // so the new instance continues the old time.
    EXPECT_EQ(st(1).time_base, 9000);
}

TEST_F(AsdTest, LinesSaveInOrderAndLoadWithTheirRanges)
{
    place(src_asd_proc, 2);
    EXPECT_EQ(save(src_asd_proc, 2),
              (std::vector<std::string>{"fx,0", "time_wrap,60", "time_shift,0", "slider1,0", "slider2,0",
                                        "slider3,0", "sld1_per,1", "sld1_amp,0", "sld2_per,1", "sld2_amp,0",
                                        "sld3_per,1", "sld3_amp,0", "time_per,1", "time_amp,0", "time2_per,1",
                                        "time2_amp,0", "speed,1000", "scratch,0", "speed_mul,1"}));
    // Each row reads its field back by byte offset. Only time_wrap (0 to 255) and time_shift (0 to
    // 128000) are held when loaded; the others are stored as given, even a period of 0 or a
    // negative multiplier, and are limited where they are used.
    struct {
        const char* line;
        size_t offset;
        int32_t want;
    } cases[] = {
        {"time_wrap,300", offsetof(asd_state, time_wrap), 255},
        {"time_wrap,-4", offsetof(asd_state, time_wrap), 0},
        {"time_shift,130000", offsetof(asd_state, time_shift), 128000},
        {"time_shift,-1", offsetof(asd_state, time_shift), 0},
        {"slider1,5000", offsetof(asd_state, slider1), 5000},
        {"sld2_per,0", offsetof(asd_state, sld2_per), 0},
        {"speed,-99999", offsetof(asd_state, speed), -99999},
        {"speed_mul,-3", offsetof(asd_state, speed_mul), -3},
        {"scratch,-2000", offsetof(asd_state, scratch), -2000},
        {"time2_amp,77", offsetof(asd_state, time2_amp), 77},
    };
    for (const auto& c : cases) {
        load(src_asd_proc, 2, c.line);
        int32_t v;
        memcpy(&v, (const uint8_t*)&st(2) + c.offset, sizeof v);
        EXPECT_EQ(v, c.want) << c.line;
    }
    // Neither the time base nor the pause is a line; other keys change nothing.
    asd_state before = st(2);
    load(src_asd_proc, 2, "time_base,5");
    load(src_asd_proc, 2, "pause,1");
    load(src_asd_proc, 2, "");
    // The whole state is compared byte by byte, so a change to any field would show, not just to
    // the two named.
    EXPECT_EQ(memcmp(&before, &st(2), sizeof before), 0);

    // keep_time comes first, and what is saved loads back the same.
    load(src_asd_proc, 2, "keep_time,0");
    std::vector<std::string> lines = save(src_asd_proc, 2);
    ASSERT_EQ(lines.size(), 20u);
    // The line works by being present: "keep_time,0" still switches it on. It's saved only while
    // on, which makes 20 lines out of the usual 19.
    EXPECT_EQ(lines[0], "keep_time");
    EXPECT_EQ(lines[1], "fx,0");
    place(src_asd_proc, 3);
    // Order matters in the replay: an fx line without keep_time resets the wrap and the offset, so
    // their own lines have to come after it.
    for (const std::string& l : lines)
        load(src_asd_proc, 3, l);
    EXPECT_EQ(save(src_asd_proc, 3), lines);
}

TEST_F(AsdTest, SlotZeroRunsTheKitAndMasksMapOne)
{
    engine_time_ms = 1000;
    place(src_asd_proc, 0);
    load(src_asd_proc, 0, "fx,7");
    load(src_asd_proc, 0, "slider1,512");
    load(src_asd_proc, 0, "slider3,1024");
    // Loaded after fx, since the restart that fx causes would set the offset back to 0.
    load(src_asd_proc, 0, "time_shift,250");
    engine_time_ms = 3500;
    render(src_asd_proc, 0);
    // One render in slot 0 steps the kit exactly once.
    ASSERT_EQ(kit_calls.size(), 1u);
    const kit_call& c = kit_calls[0];
    EXPECT_EQ(c.scene, 7);
    // 3500 - 1000 = 2500 ms of running time plus the offset of 250 makes 2.75 s, while the
    // separate time argument is the plain clock in seconds.
    EXPECT_FLOAT_EQ(c.position, 2.75f);
    EXPECT_FLOAT_EQ(c.time, 3.5f);
    EXPECT_EQ(c.p1, 0.5f);
    EXPECT_EQ(c.p2, 0.0f);
    EXPECT_EQ(c.p3, 1.0f);
    EXPECT_EQ(asd_last_time_base, 1000);
    // The kit's top-left 64 x 48 pixels, and the mask 255 - alpha.
    const uint8_t* map = pic_px8(&fader_maps[1].map);
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            ASSERT_EQ(pixel(0, x, y), kit_pixel(x, y)) << x << "," << y;
            ASSERT_EQ(map[y * width() + x], 255 - (x + y)) << x << "," << y;
        }
    // The expected thumbnail is computed from the map the render wrote, so it matches only if the
    // render refreshed the thumbnail after the mask.
    std::vector<uint8_t> thumb(GFX_THUMB8_W * GFX_THUMB8_H);
    gfx_thumb8_32x24(map, thumb.data());
    EXPECT_EQ(memcmp(thumb.data(), fader_maps[1].thumb.pixels, thumb.size()), 0);
}

TEST_F(AsdTest, OtherSlotsShowTheLastPictureAndTouchNothing)
{
    place(src_asd_proc, 1);
    engine_time_ms = 5000;
    render(src_asd_proc, 1);
    // Slot 1 reads the kit's picture but must not step the kit, store a time base or write the
    // mask; those belong to slot 0, or two slots would advance the kit twice per frame.
    EXPECT_TRUE(kit_calls.empty());
    EXPECT_EQ(asd_last_time_base, -1);
    EXPECT_TRUE(map_untouched());
    EXPECT_EQ(pixel(1, 0, 0), kit_pixel(0, 0));
    EXPECT_EQ(pixel(1, 63, 47), kit_pixel(63, 47));
}

TEST_F(AsdTest, NoPictureClearsTheTargetAndLeavesTheMap)
{
    kit_has_picture = false;
    for (int32_t slot : {0, 1}) {
        place(src_asd_proc, slot);
        // The old pixels must be overwritten with 0, so the frame starts with a value that shows
        // if the render returns without clearing.
        fill(frame(slot), 0x12345678);
        render(src_asd_proc, slot);
        for (int32_t i = 0; i < width() * height(); i++)
            ASSERT_EQ(frame(slot)[i], 0u) << slot;
    }
    // Only the slot 0 pass ran the kit; it's run before the missing picture is noticed.
    EXPECT_EQ(kit_calls.size(), 1u);
    EXPECT_TRUE(map_untouched());
}

TEST_F(AsdTest, ALargerFrameGetsTheOverlapAndTheRestCleared)
{
    // Six columns and two rows more than the kit has, so both edges have pixels with no source.
    size(KIT3D_FRAME_W + 6, KIT3D_FRAME_H + 2);
    make_map(width(), height());
    place(src_asd_proc, 0);
    fill(frame(0), 0x12345678);
    render(src_asd_proc, 0);
    const uint8_t* map = pic_px8(&fader_maps[1].map);
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            // Outside the kit's picture the target is 0, alpha included, so the mask there is 255.
            // Inside, alpha has wrapped to 8 bits: (300, 0) has 44 and a mask of 211.
            const bool in = x < KIT3D_FRAME_W && y < KIT3D_FRAME_H;
            const uint32_t want = in ? kit_pixel(x, y) : 0u;
            ASSERT_EQ(pixel(0, x, y), want) << x << "," << y;
            ASSERT_EQ(map[(size_t)y * width() + x], (uint8_t)(255 - (want >> 24))) << x << "," << y;
        }
}

TEST_F(AsdTest, TheMaskGoesOnlyIntoAnEightBitMapOfTheRenderSize)
{
    // One column too few, one row too many, and the right size in 32 bits: each alone must keep
    // the mask out.
    struct {
        int32_t w, h;
        bool grey;
    } cases[] = {{63, 48, true}, {64, 49, true}, {64, 48, false}};
    for (const auto& c : cases) {
        make_map(c.w, c.h, c.grey);
        place(src_asd_proc, 0);
        render(src_asd_proc, 0);
        EXPECT_TRUE(map_untouched()) << c.w << "x" << c.h;
    }
    // With no map at all the render still has to deliver its picture.
    free_map();
    render(src_asd_proc, 0);
    EXPECT_EQ(pixel(0, 5, 5), kit_pixel(5, 5));
}

TEST_F(AsdTest, CommandsWithoutAnInstanceDoNothingAndEveryCallReports)
{
    for (uint8_t cmd = 0; cmd <= MOD_CMD_STATE_PASTED; cmd++) {
        if (cmd == MOD_CMD_BUILD_GUI)
            continue;
        // A fresh context for each command, so the block and size checked below can't be left over
        // from the call before.
        module_ctx c{};
        uint32_t* f = frame(0);
        // The target is valid, so what holds the commands back is the missing instance and not a
        // missing frame.
        c.target = &f;
        c.line = "fx,3";
        src_asd_proc(cmd, &c);
        EXPECT_EQ(c.state_block, &asd_block) << (int)cmd;
        EXPECT_EQ(c.state_size, (int32_t)sizeof(asd_state)) << (int)cmd;
    }
    EXPECT_TRUE(kit_calls.empty());
    EXPECT_EQ(asd_block.fx, 0);
}

TEST_F(AsdTest, PanelsDriveTheStaticBlock)
{
    module_ctx ctx{};
    call(src_asd_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    asd_state& B = asd_block;
    const gui_xy_pad pad = SRC_PAD(65, 65, -2000, 2000, -2000, 2000, 2000, 0, &B.speed, &B.scratch, nullptr);
    // These sliders share row 3 and differ in column, label, width, range and field.
    auto slider = [](int32_t col, const char* label, int32_t w, int32_t lo, int32_t hi, int32_t* f) {
        return panel_row{col, 3, GUI_KIND_SLIDER, label, lo, hi, f, w, nullptr, nullptr};
    };
    // The rows the shared check reads; the scene number, the restart link
    // and the start slider are read below.
    std::vector<panel_row> rows = {
        panel_background(),
        slider(1, "sl1", 3, 0, 1024, &B.slider1),
        slider(4, "t", 1, 1, 10000, &B.sld1_per),
        slider(5, "a", 1, 0, 1024, &B.sld1_amp),
        slider(7, "sl2", 3, 0, 1024, &B.slider2),
        slider(10, "t", 1, 1, 10000, &B.sld2_per),
        slider(11, "a", 1, 0, 1024, &B.sld2_amp),
        slider(13, "sl3", 3, 0, 1024, &B.slider3),
        slider(16, "t", 1, 1, 10000, &B.sld3_per),
        slider(17, "a", 1, 0, 1024, &B.sld3_amp),
        slider(23, "t", 1, 1, 10000, &B.time_per),
        slider(24, "a", 1, 0, 1024, &B.time_amp),
        slider(25, "t", 1, 1, 10000, &B.time2_per),
        slider(26, "a", 1, 0, 1024, &B.time2_amp),
    };
    expect_panel(ctx, "ASD", rows, 2, false);
    for (gui_window* w : {ctx.panel1, ctx.panel2}) {
        const gui_element* e = w->elements;
        // Skips the rows that expect_panel has already compared; the walk relies on the elements
        // being linked in the order they were added.
        for (size_t i = 0; i < rows.size(); i++)
            e = e->next;
        ASSERT_EQ(e->kind, GUI_KIND_NUMBER_FN);
        EXPECT_EQ(e->col + e->row, 1);
        const gui_number_fn* fx = (const gui_number_fn*)e->item;
        EXPECT_STREQ(fx->label, "#02#~169~fx");
        EXPECT_EQ(fx->min, 0);
        EXPECT_EQ(fx->max, 9);
        EXPECT_STREQ(fx->help, "^HELP^");
        // The setter must write the static block that the panel edits, and the getter must read
        // the same field.
        fx->set(6);
        EXPECT_EQ(B.fx, 6);
        EXPECT_EQ(fx->get(), 6);
        e = e->next;
        ASSERT_EQ(e->kind, GUI_KIND_LINKS);
        EXPECT_EQ(e->col * 10 + e->row, 11);
        const gui_links_rows<1>* l = (const gui_links_rows<1>*)e->item;
        EXPECT_EQ(l->head.count, 1);
        EXPECT_STREQ(l->links[0].label, "#09#>r<");
        EXPECT_EQ(l->links[0].col + l->links[0].row, 0);
        // A base of 1 can't be mistaken for the clock at 777. Link 1 doesn't exist in a list of
        // one, so clicking it must change nothing; link 0 restarts the time.
        B.time_base = 1;
        engine_time_ms = 777;
        l->head.on_click(1);
        EXPECT_EQ(B.time_base, 1);
        l->head.on_click(0);
        EXPECT_EQ(B.time_base, 777);
        e = e->next;
        const std::vector<panel_row> rest = {
            panel_pad(30, 0, pad),
            panel_number_labelled(30, 10, "#02#~169~spd mul", 1, 255, &B.speed_mul),
            panel_number_labelled(13, 0, "#02#~169~time wrap", 1, 999, &B.time_wrap),
        };
        for (const panel_row& r : rest) {
            ASSERT_EQ(e->kind, r.kind);
            EXPECT_EQ(e->col, r.col);
            EXPECT_EQ(e->row, r.row);
            e = e->next;
        }
        ASSERT_EQ(e->kind, GUI_KIND_SLIDER);
        const gui_slider* start = (const gui_slider*)e->item;
        // Column and row are checked as one number: column 7, row 13.
        EXPECT_EQ(e->col * 100 + e->row, 713);
        EXPECT_EQ(start->flags, GUI_SLIDER_HORIZONTAL);
        EXPECT_STREQ(start->label, "start ");
        EXPECT_EQ(start->width, 32);
        EXPECT_EQ(start->height, 1);
        EXPECT_EQ(start->max, 120000);
        EXPECT_EQ(start->value, &B.time_shift);
        e = e->next;
        for (const char* word : {"keep time", "pause"}) {
            ASSERT_EQ(e->kind, GUI_KIND_TOGGLE);
            EXPECT_EQ(std::string(((const gui_toggle*)e->item)->off.text), std::string(word) + "~166~#05#~160~~161~");
            e = e->next;
        }
        // Nothing may follow the two toggles, so an element added to the panel has to be added
        // here too.
        EXPECT_EQ(e, nullptr);
    }
}

}  // namespace

// The time-scratch source on the real kit: the demo with the generated set at
// 1280 x 720, attached on the test's thread (the GL context's).
struct AsdRealKitTest : AsdTest {
    // Filled by gl_host_open and handed back to gl_host_close, so that the closing matches what
    // was opened.
    bool video = false, gl = false;
    kit3d::kit3d_demo* demo = nullptr;
    // The test owns both bodies; the demo only gets pointers to them and doesn't delete them.
    kit3d::body* walkers[2] = {nullptr, nullptr};

    void SetUp() override
    {
        AsdTest::SetUp();
        if (HasFatalFailure())
            return;
        // The base fixture has just put in its own kit, so the real calls are brought back before
        // anything renders.
        asd_kit = saved_kit;
        gl_host_open(64, 48, video, gl);
        // Opening the host can skip or fail the test; going on would load the demo without a
        // context.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The size is set before the map is made, because the mask needs a map of the new render
        // size.
        size(KIT3D_FRAME_W, KIT3D_FRAME_H);
        make_map(width(), height());
        // The generated files must be on disk before the loads below and the two bodies read them.
        for (const mg_kit3d_file& f : mg_kit3d_files())
            put_file(KIT3D_DEMO_FOLDER + f.name, std::vector<uint8_t>(f.text.begin(), f.text.end()));
        demo = new kit3d::kit3d_demo;
        StdoutCapture quiet;
        demo->load_assets(KIT3D_FRAME_W, KIT3D_FRAME_H);
        demo->load_set();
        walkers[0] = new kit3d::body(KIT3D_DEMO_FOLDER "walk_a.bvh");
        walkers[1] = new kit3d::body(KIT3D_DEMO_FOLDER "walk_b.bvh");
        demo->figures[0] = walkers[0];
        demo->figures[1] = walkers[1];
        // Attached last, when assets, set and figures are all in place for the first render.
        kit3d_attach(demo, demo);
    }
    void TearDown() override
    {
        // Detached first so that nothing still refers to the demo when it's deleted. The bodies go
        // after the demo that points at them, and the GL host closes last. After a skipped SetUp
        // the pointers are null, which delete accepts.
        kit3d_detach();
        delete demo;
        for (kit3d::body* b : walkers)
            delete b;
        gl_host_close(video, gl);
        AsdTest::TearDown();
    }
};

TEST_F(AsdRealKitTest, SlotZeroShowsTheKitsPictureRowForRow)
{
    engine_time_ms = 1000;
    place(src_asd_proc, 0);
    load(src_asd_proc, 0, "fx,7");
    load(src_asd_proc, 0, "slider1,512");
    fill(frame(0), 0x12345678);
    engine_time_ms = 2500;
    render(src_asd_proc, 0);
    const uint32_t* kit = reinterpret_cast<const uint32_t*>(demo->pixels[0]);
    const uint8_t* map = pic_px8(&fader_maps[1].map);
    size_t lit = 0;
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            const uint32_t want = kit[(size_t)y * KIT3D_FRAME_W + x];
            ASSERT_EQ(pixel(0, x, y), want) << x << "," << y;
            ASSERT_EQ(map[(size_t)y * width() + x], (uint8_t)(255 - (want >> 24))) << x << "," << y;
            // Counts nonzero pixels, since two black pictures would also match row for row.
            lit += want != 0;
        }
    EXPECT_GT(lit, 1000u);  // scene 7's ring
    EXPECT_EQ(kit3d_frame_pixels(), demo->pixels[0]);
}

TEST_F(AsdRealKitTest, RenderWorkersGetNoPicture)
{
    const std::vector<std::string> lines[2] = {{"fx,8"}, {"fx,8"}};
    // The GL context belongs to the test's thread, so renders on worker threads get no picture and
    // must clear their frame; the expected hash is that of an all-zero frame.
    two_slot_hashes h = render_two_slots(src_asd_proc, lines, 20);
    std::vector<uint32_t> cleared((size_t)width() * height(), 0u);
    const uint64_t zero = hash(cleared.data());
    for (int s = 0; s < 2; s++)
        for (uint64_t v : h.together[s])
            EXPECT_EQ(v, zero) << s;
}

// Every saved line at far-off values, all at once and one at a time, with
// the time kept: control values held to 64 times 1.0, periods and time
// swings to an hour, the speed to a thousand times real time, rendered at
// both ends of the clock into the live mask.
TEST_F(AsdTest, LinesFarOffAreHeldWhereRead)
{
    const src_extremes_seen seen = src_play_extremes(*this, src_asd_proc, 0, {"keep_time"});
    // The rows marked 0 name upper limits and those marked 1 lower ones. 64 * 1024 is 64 times the
    // 1024 that stands for 1.0, and 1000000 is a thousand times the normal speed of 1000.
    src_expect_held(seen, {{0, "slider1", 64 * 1024}, {0, "speed", 1000000}, {0, "time_per", SRC_MS_HI},
                           {1, "time2_amp", -SRC_MS_HI}, {1, "speed_mul", -255}});
}
