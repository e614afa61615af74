// The genetron source: its picture list of render-size pictures, defaults,
// saved and loaded lines, the tick and the keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "platform/plat_rand.h"
#include "sources/pictures2/src_genetron.h"
#include "tests/log_capture.h"
#include "tests/sources/source_harness.h"

namespace {

uint32_t grey(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t)((x * 3 + y) & 255) * 0x010101u;
}

struct GenetronTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&genetron_pics);
    }
    // Render-size pictures in the cache, then start-up and slot 0.
    void begin(int32_t pictures)
    {
        for (int32_t i = 0; i < pictures; i++)
            cache_pic32("pics\\p" + std::to_string(i) + ".tga", width(), height(), grey);
        start(src_genetron_proc, "genetron");
        place(src_genetron_proc, 0);
    }
    genetron_state* st() { return state<genetron_state>(0); }
    void tick(uint8_t elapsed)
    {
        module_ctx ctx{};
        ctx.arg = elapsed;
        call(src_genetron_proc, MOD_CMD_TICK, 0, &ctx);
    }
};

TEST_F(GenetronTest, AFreshInstanceSavesItsThirtyFourLinesWithTheDefaults)
{
    begin(2);
    const std::vector<std::string> want = {
        "pic1,pics\\p0.tga", "pic2,pics\\p0.tga", "keep_bg,1",       "clear_bg,1",      "size_x,32",
        "size_y,32",         "len_x,12",          "len_y,6",         "type,0",          "alfa,128",
        "cross_x,0",         "cross_y,0",         "row_len,32",      "row_wid,32",      "cross2_x,0",
        "cross2_y,0",        "cross3_x,512",      "cross3_y,0",      "pos_xspeed,8",    "pos_yspeed,8",
        "scale,256",         "pos_x,0",           "pos_y,0",         "rot_time1,10000", "rot_time2,10000",
        "rot_time3,10000",   "rot_ang1,0",        "rot_ang2,0",      "rot_ang3,0",      "rot_zrnd,256",
        "rot_zpos,128",      "col_r,0",           "col_g,0",         "col_b,0",
    };
    EXPECT_EQ(save(src_genetron_proc, 0), want);
    // Every saved line loads back into another instance as it was.
    place(src_genetron_proc, 1);
    for (const char* l : {"pic1,pics\\p1.tga", "pic2,-2", "type,1", "pos_x,17", "pos_y,40", "col_g,9",
                                 "rot_ang2,-100", "cross3_y,-512", "keep_bg,0"})
        load(src_genetron_proc, 0, l);
    std::vector<std::string> saved = save(src_genetron_proc, 0);
    for (const std::string& l : saved)
        load(src_genetron_proc, 1, l);
    EXPECT_EQ(save(src_genetron_proc, 1), saved);
    EXPECT_EQ(saved[0], "pic1,pics\\p1.tga");
    EXPECT_EQ(saved[1], "pic2,-2");
    EXPECT_EQ(saved[21], "pos_x,17");
}

TEST_F(GenetronTest, OnlyTrueColourCachePicturesOfTheRenderSizeAreGathered)
{
    cache_pic32("pics\\narrow.tga", width() - 1, height(), grey);
    cache_pic32("pics\\short.tga", width(), height() - 1, grey);
    cache_pic32("pics\\wide.tga", width() + 1, height(), grey);
    picture* fit = cache_pic32("pics\\fit.tga", width(), height(), grey);
    gfx_imgcache_add(make_pic8(width(), height(), grey), "pics\\grey.tga", "other");
    gfx_imgcache_add(make_pic32(width(), height(), grey), "pics\\own.tga", "genetron");
    begin(0);
    ASSERT_EQ(src_pics_count(&genetron_pics), 1);
    EXPECT_EQ(genetron_pics.pics[0], fit);
    // A later picture is never announced to the source.
    picture* late = make_pic32(width(), height(), grey);
    picture_added(src_genetron_proc, late, 0);
    EXPECT_EQ(src_pics_count(&genetron_pics), 1);
}

TEST_F(GenetronTest, LoadedValuesKeepToTheirRanges)
{
    size(1280, 48);
    begin(3);
    struct {
        const char* line;
        int32_t genetron_state::*field;
        int32_t want;
    } cases[] = {
        {"type,7", &genetron_state::type, 2},         {"type,-1", &genetron_state::type, 0},
        {"len_x,0", &genetron_state::len_x, 1},       {"len_x,65", &genetron_state::len_x, 64},
        {"len_y,33", &genetron_state::len_y, 32},     {"size_x,0", &genetron_state::size_x, 1},
        {"size_y,600", &genetron_state::size_y, 512}, {"row_len,999", &genetron_state::row_len, 256},
        {"row_wid,65", &genetron_state::row_wid, 64}, {"rot_time1,0", &genetron_state::rot_time1, 250},
        {"rot_time3,50000", &genetron_state::rot_time3, 40000},
        {"rot_ang1,-300", &genetron_state::rot_ang1, -256},
        {"rot_zrnd,0", &genetron_state::rot_zrnd, 1}, {"rot_zpos,257", &genetron_state::rot_zpos, 256},
        {"cross_x,-513", &genetron_state::cross_x, -512},
        {"pos_xspeed,600", &genetron_state::pos_xspeed, 512},
        {"scale,2000", &genetron_state::scale, 1024}, {"alfa,256", &genetron_state::alfa, 255},
        {"col_b,300", &genetron_state::col_b, 255},   {"pic1,5", &genetron_state::pic1, 2},
        {"pic2,-7", &genetron_state::pic2, -4},
    };
    for (auto c : cases) {
        load(src_genetron_proc, 0, c.line);
        EXPECT_EQ(st()->*c.field, c.want) << c.line;
    }
    load(src_genetron_proc, 0, "clear_bg,5");
    EXPECT_EQ(st()->clear_bg, 1);
    // Positions are whole pixels inside the frame, kept as floats.
    load(src_genetron_proc, 0, "pos_x,-3");
    EXPECT_EQ(st()->pos_x, 0.0f);
    load(src_genetron_proc, 0, "pos_x,5000");
    EXPECT_EQ(st()->pos_x, 1279.0f);
    load(src_genetron_proc, 0, "pos_y,5000");
    EXPECT_EQ(st()->pos_y, 47.0f);
    load(src_genetron_proc, 0, "pos_y,12.75");
    EXPECT_EQ(st()->pos_y, 12.0f);
    // A name not in the cache, or in the cache but not in the list.
    gfx_imgcache_add(make_pic32(4, 4, grey), "pics\\small.tga", "other");
    LogCapture log;
    load(src_genetron_proc, 0, "pic1,pics\\gone.tga");
    load(src_genetron_proc, 0, "pic2,pics\\small.tga");
    auto lines = log.lines();
    EXPECT_EQ(lines_with(lines, "genetron: image pics\\gone.tga not found"), 1);
    EXPECT_EQ(lines_with(lines, "genetron: image pics\\small.tga not found"), 1);
    EXPECT_EQ(st()->pic1, 2);
    EXPECT_EQ(st()->pic2, -4);
    // An unknown key changes nothing.
    genetron_state before = *st();
    load(src_genetron_proc, 0, "drift_pos,4");
    EXPECT_EQ(memcmp(&before, st(), sizeof before), 0);
}

TEST_F(GenetronTest, PositionsAreSavedTruncatedToWholePixels)
{
    begin(1);
    load(src_genetron_proc, 0, "cross_x,100");
    load(src_genetron_proc, 0, "cross_y,-7");
    tick(10);
    // 1000 / 1024 and 48 - 70 / 1024.
    EXPECT_EQ(st()->pos_x, 1000.0f / 1024.0f);
    EXPECT_EQ(st()->pos_y, 48.0f - 70.0f / 1024.0f);
    std::vector<std::string> lines = save(src_genetron_proc, 0);
    EXPECT_EQ(lines[21], "pos_x,0");
    EXPECT_EQ(lines[22], "pos_y,47");
}

TEST_F(GenetronTest, TheTickMovesThePositionsAndWrapsThemOnce)
{
    begin(1);
    // cross_x 512 and 100 ms: 50 pixels.
    load(src_genetron_proc, 0, "cross_x,512");
    tick(100);
    EXPECT_EQ(st()->pos_x, 50.0f);
    EXPECT_EQ(st()->pos_y, 0.0f);
    // Past W - 1 one W is taken off: 50 + 25 - 64.
    tick(50);
    EXPECT_EQ(st()->pos_x, 11.0f);
    // Below 0 one H is added; both move on every tick.
    load(src_genetron_proc, 0, "cross_y,-256");
    tick(20);
    EXPECT_EQ(st()->pos_y, 43.0f);
    EXPECT_EQ(st()->pos_x, 21.0f);
    // A step larger than the frame leaves the offset outside it:
    // 21 + 127.5 - 64, and 43 - 63.75 + 48.
    tick(255);
    EXPECT_EQ(st()->pos_x, 84.5f);
    EXPECT_EQ(st()->pos_y, 27.25f);
    // Every type moves them.
    load(src_genetron_proc, 0, "type,2");
    tick(2);
    EXPECT_EQ(st()->pos_x, 85.5f - 64.0f);
}

TEST_F(GenetronTest, KeysChooseTheTypeAndStepThePicturesOverTheLayers)
{
    begin(3);
    for (uint8_t k : {'3', '2', '1'}) {
        key(src_genetron_proc, 0, k);
        EXPECT_EQ(st()->type, k - '1');
    }
    key(src_genetron_proc, 0, '3', 1);
    EXPECT_EQ(st()->type, 0) << "keys with Control";
    key(src_genetron_proc, 0, '3', 0, MOD_EVENT_KEY_UP);
    EXPECT_EQ(st()->type, 0) << "key up";
    // X at count - 1: both to layer 4; Z at -4: both to count - 1.
    st()->pic1 = 2;
    key(src_genetron_proc, 0, 'X');
    EXPECT_EQ(st()->pic1, -4);
    EXPECT_EQ(st()->pic2, -4);
    key(src_genetron_proc, 0, 'Z');
    EXPECT_EQ(st()->pic1, 2);
    EXPECT_EQ(st()->pic2, 2);
    key(src_genetron_proc, 0, 'Q');
    key(src_genetron_proc, 0, 'S');
    EXPECT_EQ(st()->pic1, 1);
    EXPECT_EQ(st()->pic2, -4);
    key(src_genetron_proc, 0, 'A');
    key(src_genetron_proc, 0, 'W');
    EXPECT_EQ(st()->pic1, 2);
    EXPECT_EQ(st()->pic2, 2);
}

TEST_F(GenetronTest, AResetScattersTheDriftingElementsOverTheFrame)
{
    begin(1);
    const genetron_point* p = st()->drift_pos;
    // crt_srand(1): two draws an element, x first, each reduced by the size.
    crt_srand(1);
    for (int i = 0; i < GENETRON_DRIFT_MAX; i++) {
        int32_t rx = crt_rand(), ry = crt_rand();
        ASSERT_EQ(p[i].x, (float)(rx % 64)) << i;
        ASSERT_EQ(p[i].y, (float)(ry % 48)) << i;
    }
}

}  // namespace
