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
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"

namespace {

// Drives the genetron source through its module procedure and reads the result from the slot's
// state or from its saved lines. The fixture's order matters: pictures go into the cache, start
// gathers them into the list genetron_pics, and place sets up a slot that lines, ticks and keys
// then change. A picture choice is one number, 0 and up for a list entry and -1 down to -4 for a
// layer. The panel test works on genetron_block instead, because the controls are bound to that
// block.
uint32_t grey(int32_t x, int32_t y)
{
    // The sum is cut to one byte and the multiplication copies it into blue, green and red: (10,
    // 5) gives 35 = 0x23, so the pixel is 0xFF232323.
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
        // The cache has to be filled before start, since a picture added afterwards does not enter
        // the list. The sizes follow width() and height(), so a test that wants another frame
        // calls size first.
        for (int32_t i = 0; i < pictures; i++)
            cache_pic32("pics\\p" + std::to_string(i) + ".tga", width(), height(), grey);
        start(src_genetron_proc, "genetron");
        place(src_genetron_proc, 0);
    }
    genetron_state* st() { return state<genetron_state>(0); }
    // The elapsed milliseconds travel in ctx.arg; as a byte they reach 255 at most, which is the
    // longest step the tests can ask for.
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
    // The lines cover both forms of a picture choice, a list entry by its file name and a layer by
    // its negative number, along with values that differ from the defaults, so a line that slot 1
    // ignored would show in the comparison.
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
    // These two have the right size but still stay out: the first has 8 bits a pixel, the second
    // was added under the source's own name.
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
    // On a frame 1280 wide and 48 high the position limits come out as 1279 and 47, which ties
    // them to the frame and not to a constant. The size is set before begin so that the three
    // pictures fit it.
    size(1280, 48);
    begin(3);
    struct {
        const char* line;
        // A pointer to member lets one loop check different int32_t fields. The positions are
        // floats and so are checked apart from the table.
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
    // All lines go to the same instance, so what a case leaves behind stays for the checks below.
    // With three pictures, pic1,5 is held at the last entry 2, and pic2,-7 at the lowest layer -4.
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
    // The fraction is dropped when the line is read, so 12.75 becomes 12 although the field could
    // hold it.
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
    // These are the values the table left behind: a name that cannot be resolved is logged and the
    // earlier choice stays.
    EXPECT_EQ(st()->pic1, 2);
    EXPECT_EQ(st()->pic2, -4);
    // An unknown key changes nothing.
    genetron_state before = *st();
    // drift_pos is a field of the state but not a key. Comparing the whole block also covers
    // fields that are not saved.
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
    // The state holds about 0.98 and 47.93, but the lines say 0 and 47, so saving and loading
    // loses the part below one pixel.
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
    // The step is cross x ms / 1024: -256 x 20 / 1024 = -5 takes y from 0 to -5 and then to 43,
    // while x gains 512 x 20 / 1024 = 10 on its 11.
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
    // x is still outside at 84.5. This tick adds 1 and takes off one more width, so an offset left
    // outside by a long step comes back on a later tick: 85.5 - 64 = 21.5.
    tick(2);
    EXPECT_EQ(st()->pos_x, 85.5f - 64.0f);
}

TEST_F(GenetronTest, KeysChooseTheTypeAndStepThePicturesOverTheLayers)
{
    begin(3);
    // Going down from '3' makes each press change the type, which starts at 0. It also ends on 0,
    // so a '3' wrongly accepted in the next two checks would be noticed.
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
    // pic2 still has its starting entry 0 here, yet it ends at -4 too: it takes the new value of
    // pic1 and is not stepped on its own.
    key(src_genetron_proc, 0, 'X');
    EXPECT_EQ(st()->pic1, -4);
    EXPECT_EQ(st()->pic2, -4);
    key(src_genetron_proc, 0, 'Z');
    EXPECT_EQ(st()->pic1, 2);
    EXPECT_EQ(st()->pic2, 2);
    // Q and S together move pic1 down one entry, 2 to 1, and pic2 up past the end of the list, 2
    // to -4. A and W then bring both back to 2.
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
    // The replay matches only if the reset started from seed 1 and nothing drew a number before
    // the elements did. An extra draw anywhere earlier shifts every later pair.
    for (int i = 0; i < GENETRON_DRIFT_MAX; i++) {
        // Declarators in one declaration are evaluated from left to right, so x surely gets the
        // first draw; as two arguments of one call the order would be open.
        int32_t rx = crt_rand(), ry = crt_rand();
        ASSERT_EQ(p[i].x, (float)(rx % 64)) << i;
        ASSERT_EQ(p[i].y, (float)(ry % 48)) << i;
    }
}

// Builds the pad a panel is expected to hold. The pads are square, so one side serves for both
// directions, and an odd side of 33 or 65 leaves a middle pixel for the centre value.
gui_xy_pad pad(int32_t side, int32_t x_lo, int32_t x_hi, int32_t y_lo, int32_t y_hi, int32_t x_def, int32_t y_def,
             int32_t* x, int32_t* y, void (*background)(gui_xy_pad*))
{
    return gui_xy_pad{side, side, x_lo, x_hi, y_lo, y_hi, x_def, y_def, x, y, -1, -1, "^HELP^", background, 0, {}};
}

TEST_F(GenetronTest, PanelsBindEveryControlAndTheLinksStepThroughTheList)
{
    begin(3);
    module_ctx ctx{};
    call(src_genetron_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    // The controls point at the fields of this one block, not at the state of slot 0, so the link
    // handlers below are also checked on it.
    genetron_state& b = genetron_block;
    void (*cross)(gui_xy_pad*) = src_genetron_pad_cross;
    // The drift pad restores 0, 0 against the defaults 8, 8.
    const gui_xy_pad pads[] = {
        pad(33, -32, 32, -32, 32, 0, 0, &b.pos_xspeed, &b.pos_yspeed, nullptr),
        pad(65, -512, 512, -512, 512, 0, 0, &b.cross_x, &b.cross_y, cross),
        pad(65, -512, 512, -512, 512, 0, 0, &b.cross2_x, &b.cross2_y, cross),
        pad(65, -512, 512, -512, 512, 512, 0, &b.cross3_x, &b.cross3_y, cross),
        pad(33, -256, 256, -256, 256, 0, 0, &b.rot_ang1, &b.rot_ang2, nullptr),
        pad(33, -256, 256, 1, 512, 0, 256, &b.rot_ang3, &b.rot_zrnd, nullptr),
        pad(33, 250, 40000, 250, 40000, 10000, 10000, &b.rot_time1, &b.rot_time2, nullptr),
        pad(33, 250, 40000, 0, 256, 10000, 128, &b.rot_time3, &b.rot_zpos, nullptr),
    };
    expect_panel(ctx, "genetron",
                 {panel_background(),
                  panel_slider(11, 1, "sx", 2, 1, 512, &b.size_x),
                  panel_slider(14, 1, "sy", 2, 1, 512, &b.size_y),
                  panel_slider(18, 1, "rl", 2, 1, 256, &b.row_len),
                  panel_slider(21, 1, "rw", 2, 1, 64, &b.row_wid),
                  panel_slider(1, 13, "al", 2, 0, 255, &b.alfa),
                  panel_slider(4, 13, "sc", 2, 0, 1024, &b.scale),
                  panel_number_labelled(1, 0, "-type", 0, 2, &b.type),
                  panel_number_labelled(1, 2, "-len x", 1, 64, &b.len_x),
                  panel_number_labelled(1, 3, "-len y", 1, 32, &b.len_y),
                  panel_pad(1, 5, pads[0]),
                  panel_pad(25, 1, pads[1]),
                  panel_pad(35, 1, pads[2]),
                  panel_pad(35, 10, pads[3]),
                  panel_pad(10, 12, pads[4]),
                  panel_pad(15, 12, pads[5]),
                  panel_pad(10, 17, pads[6]),
                  panel_pad(15, 17, pads[7]),
                  panel_toggle(1, 11, "clear", &b.clear_bg),
                  panel_toggle(1, 10, "keep bg", &b.keep_bg),
                  panel_links(20, 12, "prev,next", src_genetron_pic1_step),
                  panel_number(30, 12, 2, &b.pic1),
                  panel_links(20, 13, "prev,next", src_genetron_pic2_step),
                  panel_number(30, 13, 2, &b.pic2),
                  panel_palette(30, 15, &b.col_r, &b.col_g, &b.col_b)});

    // The links step through the list only: next on count - 1 gives 0,
    // prev on 0 gives count - 1; from a layer next climbs towards 0.
    b.pic1 = 2;
    src_genetron_pic1_step(1);
    EXPECT_EQ(b.pic1, 0);
    src_genetron_pic1_step(0);
    EXPECT_EQ(b.pic1, 2);
    b.pic2 = -3;
    // The remainder keeps the sign in C++: (-3 + 1) % 3 is -2, so the choice moves up to the next
    // layer and not into the list.
    src_genetron_pic2_step(1);
    EXPECT_EQ(b.pic2, -2);
    // Going back from any layer ends below 0, which is replaced by count - 1; prev therefore
    // leaves the layers in a single step.
    src_genetron_pic2_step(0);
    EXPECT_EQ(b.pic2, 2);
    // -4 + 1 is a multiple of the three entries.
    b.pic2 = -4;
    src_genetron_pic2_step(1);
    EXPECT_EQ(b.pic2, 0);
    b.pic2 = 2;
    // With an empty list the links change nothing.
    src_pics_forget(&genetron_pics);
    // With a count of 0 the remainder would divide by zero, and prev would store count - 1 = -1, a
    // layer; both handlers have to return before that.
    src_genetron_pic1_step(1);
    src_genetron_pic2_step(0);
    EXPECT_EQ(b.pic1, 2);
    EXPECT_EQ(b.pic2, 2);
}

TEST_F(GenetronTest, TheCrossPadsShowAGreyCrossThroughTheirCentre)
{
    gui_xy_pad p = pad(65, -512, 512, -512, 512, 0, 0, nullptr, nullptr, src_genetron_pad_cross);
    // The fill of 64 differs from the cross's 128, so the loop can tell pixels that were left
    // alone from those drawn. The middle row and column of 65 are 65 / 2 = 32.
    std::vector<uint8_t> px(65 * 65, 64);
    p.pic = {PIC_8BIT, 65, 65, px.data(), nullptr, nullptr, 0};
    src_genetron_pad_cross(&p);
    for (int32_t y = 0; y < 65; y++)
        for (int32_t x = 0; x < 65; x++)
            ASSERT_EQ(px[y * 65 + x], x == 32 || y == 32 ? 128 : 64) << x << "," << y;
    // A pad without its picture is left alone.
    p.pic = {};
    src_genetron_pad_cross(&p);
}

// Every saved line at far-off values, all at once and one at a time, with
// both pictures and the kept frame: held to the ranges the grid takes,
// ticked and rendered at both ends of the clock.
TEST_F(GenetronTest, LinesFarOffAreHeldWhereRead)
{
    begin(2);
    const src_extremes_seen seen = src_play_extremes(*this, src_genetron_proc, 0, {"pic2,1", "keep_bg,1"});
    // The entries marked 0 expect upper limits, 512 and 40000, and the one marked 1 a lower limit,
    // -512, so values too large and too small are both seen to be held.
    src_expect_held(seen, {{0, "size_x", 512}, {0, "rot_time1", 40000}, {1, "cross_x", -512}});
}

}  // namespace
