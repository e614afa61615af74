// The picblur source's entries, uses, ticks, keys, knobs and lines.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "gif/gif_frames.h"
#include "control/midi_map.h"
#include "control/midi_touchpad.h"
#include "config/tga.h"
#include "gfx/imgcache.h"
#include "platform/plat_path.h"
#include "modules/mod_input.h"
#include "tests/log_capture.h"
#include "tests/midi_live.h"
#include "tests/sources/picblur_fixture.h"
#include "tests/sources/source_extremes.h"

namespace {

const picblur_entry& entry(int32_t i)
{
    return picblur_entries[i];
}

bool logged(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

// ---- entries ---------------------------------------------------------------

TEST_F(PicblurTest, NoneLoadsNoListAndTheWorkPicturesStayAt32By32)
{
    confman_clear();
    confman_add_line("picblur_dir=<none>");
    list("", "a one.tga\r\n");
    pic("one.tga", 100, 80);
    begin();
    EXPECT_EQ(picblur_count(), 0);
    for (const picture& wp : picblur_work) {
        EXPECT_EQ(wp.width, 32);
        EXPECT_EQ(wp.height, 32);
    }
    // An empty table clears the frame.
    fill(frame(0), 0x12345678);
    draw();
    EXPECT_EQ(hash(frame(0)), hash(std::vector<uint32_t>(64 * 48, 0).data()));
    // Only "load" lines and announced pictures bring entries.
    put_tga32("dat/extra/x.tga", 10, 10, picblur_at);
    line("load,k extra\\x.tga");
    EXPECT_EQ(picblur_count(), 1);
}

TEST_F(PicblurTest, ListLinesMakeKeyedEntriesAndBankLinesLoadFoldersAsBanks)
{
    list("", "# a comment\r\n; another\r\n\r\nA one.tga\r\napple two.tga more words\r\n"
             "bank, 300 , deep\r\nbank,2,lazy,noload\r\nz missing.tga\r\n");
    list("deep/", "c three.tga\r\nbank,7,lazy\r\n");
    list("lazy/", "d four.tga\r\n");
    pic("one.tga", 70, 50);
    pic("two.tga", 64, 48);
    pic("deep/three.tga", 40, 30);
    pic("lazy/four.tga", 200, 100);
    LogCapture log;
    begin();
    log.lines();
    ASSERT_EQ(picblur_count(), 5);
    // "a" and "apple" give one key; the file as written, the data path beside it.
    EXPECT_EQ(entry(0).key, 'A');
    EXPECT_EQ(entry(1).key, 'A');
    EXPECT_STREQ(entry(1).file, "two.tga");
    EXPECT_STREQ(entry(1).path, "pictures\\show\\two.tga");
    EXPECT_EQ(entry(1).bank, 0);
    // Bank 300 is stored as 44; its list's bank line takes the folder below
    // the pictures folder, not below "deep".
    EXPECT_EQ(entry(2).bank, 44);
    EXPECT_STREQ(entry(2).path, "pictures\\show\\deep\\three.tga");
    EXPECT_EQ(entry(3).bank, 7);
    EXPECT_STREQ(entry(3).path, "pictures\\show\\lazy\\four.tga");
    EXPECT_EQ(entry(3).on_demand, 0);
    EXPECT_NE(entry(3).image.pixels, nullptr);
    // The "noload" bank knows the size only.
    EXPECT_EQ(entry(4).bank, 2);
    EXPECT_EQ(entry(4).on_demand, 1);
    EXPECT_EQ(entry(4).image.pixels, nullptr);
    EXPECT_EQ(entry(4).image.width, 200);
    EXPECT_EQ(entry(4).image.height, 100);
    // Loaded pictures are in the image cache under their path.
    EXPECT_EQ(gfx_imgcache_find("pictures\\show\\one.tga"), &entry(0).image);
    EXPECT_EQ(gfx_imgcache_find("pictures\\show\\lazy\\four.tga"), &entry(3).image);
    // Defaults: entry 0 and its bank.
    EXPECT_EQ(st()->entry, 0);
    EXPECT_EQ(st()->bank, 0);
    // The covering size: 200 x 100 at natural size; 40 x 30 fitted to the
    // frame width needs only the frame.
    EXPECT_EQ(picblur_work[0].width, 200);
    EXPECT_EQ(picblur_work[0].height, 100);
}

TEST_F(PicblurTest, AMissingListIsReportedAndAListThatNamesItselfEnds)
{
    LogCapture log;
    begin();
    EXPECT_TRUE(logged(log.lines(), "picblur access error: pictures\\show\\list.txt"));
    picblur_forget();
    list("", "bank,1,loop\r\n");
    list("loop/", "bank,1,loop\r\nbank,2,loop\r\nb one.tga\r\n");
    pic("loop/one.tga", 64, 48);
    log.start();
    start(src_picblur_proc, "picblur");
    log.lines();
    // Every list read makes one entry; the reads stop at their bound.
    EXPECT_GT(picblur_count(), 1);
    EXPECT_LE(picblur_count(), 256);
}

TEST_F(PicblurTest, GifsAreOnDemandAndAnUnreadableOneMakesNoEntry)
{
    put_gif("dat/pictures/show/anim.gif", 16, 12, 3, [](int f, int x, int) { return f * 50 + x; });
    put_text("dat/pictures/show/broken.gif", "NOT A GIF AT ALL");
    list("", "g anim.gif\r\nh broken.gif\r\ni absent.gif\r\nj one.tga\r\n");
    pic("one.tga", 64, 48);
    LogCapture log;
    begin();
    log.lines();
    ASSERT_EQ(picblur_count(), 2);
    EXPECT_EQ(entry(0).gif, 1);
    EXPECT_EQ(entry(0).on_demand, 1);
    EXPECT_EQ(entry(0).image.kind, PIC_32BIT);
    EXPECT_EQ(entry(0).image.width, 16);
    EXPECT_EQ(entry(0).image.height, 12);
    EXPECT_NE(entry(0).gif_file, nullptr);
    EXPECT_EQ(entry(0).frames, nullptr);
    EXPECT_EQ(entry(1).key, 'J');
    // The first render decodes the frames; the defaults showed entry 0.
    EXPECT_EQ(st()->gif, 1);
    draw();
    EXPECT_EQ(entry(0).frame_count, 3);
    EXPECT_NE(entry(0).frames, nullptr);
}

TEST_F(PicblurTest, AGifIsMadeOverTheRendersThatHoldItAShareARender)
{
    // Five 64 x 48 frames, 20 rows of frames a render: frame k is whole
    // after render ceil(48 (k + 1) / 20); a render that has no whole frame
    // yet clears the frame.
    put_gif("dat/pictures/show/anim.gif", 64, 48, 5, [](int f, int x, int y) { return f * 40 + (x + y) % 8; });
    list("", "g anim.gif\r\na one.tga\r\n");
    pic("one.tga", 64, 48);
    picblur_gif_load_bytes = 64 * 4 * 20;
    begin();
    const int64_t before = loaded_bytes.load();
    ASSERT_EQ(st()->gif, 1);
    int32_t all_n = 0;
    picture** all = gif_decode_frames(&all_n, entry(0).gif_file);
    ASSERT_EQ(all_n, 5);
    for (int32_t r = 1; r <= 12; r++) {
        fill(frame(0), 0x12345678);
        draw();
        const int32_t made = 20 * r / 48;
        ASSERT_EQ(entry(0).frame_count, made) << "render " << r;
        EXPECT_EQ(st()->load_failed, 0);
        if (made == 0) {
            const uint32_t* f = frame(0);
            EXPECT_TRUE(std::all_of(f, f + width() * height(), [](uint32_t p) { return p == 0; }));
        }
        for (int32_t k = 0; k < made; k++) {
            const uint32_t* a = pic_px32(entry(0).frames[k]);
            const uint32_t* b = pic_px32(all[k]);
            ASSERT_TRUE(std::equal(a, a + 64 * 48, b)) << "frame " << k << " render " << r;
        }
    }
    EXPECT_EQ(entry(0).frames[5], nullptr);
    // Selected again, the frames go with the use and are made again; left
    // with a frame half made, that frame goes too.
    src_picblur_select(st(), 0);
    EXPECT_EQ(entry(0).frames, nullptr);
    draw();
    draw();
    EXPECT_EQ(entry(0).frame_count, 0);
    EXPECT_NE(entry(0).frames, nullptr);
    src_picblur_select(st(), 1);
    EXPECT_EQ(entry(0).frames, nullptr);
    EXPECT_EQ(entry(0).frame_count, 0);
    gif_frames_free(all, all_n);
    EXPECT_EQ(loaded_bytes.load(), before);
    picblur_gif_load_bytes = PICBLUR_GIF_LOAD_BYTES;
}

TEST_F(PicblurTest, AnEmptyBrowseFolderMakesAnEntryThatClears)
{
    std::filesystem::create_directories("dat/pictures/show/empty");
    list("", "b <browse> empty\r\n");
    begin();
    ASSERT_EQ(picblur_count(), 1);
    EXPECT_EQ(entry(0).browse, 1);
    EXPECT_STREQ(entry(0).folder, "pictures\\show\\empty");
    fill(frame(0), 0xFFFFFFFF);
    draw();
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(frame(0)[i], 0u) << i;
}

// Pictures under ".jpg" names read as TGA: the browse folders list only
// "*.jpg" files.
int32_t load_as_tga(const char* path, picture* p)
{
    char resolved[PLAT_PATH_MAX];
    if (plat_path_resolve_dat(path, resolved, sizeof resolved) != 0)
        return 1;
    return tga_load(resolved, 0, p) == 0 ? 0 : 1;
}

int32_t info_as_tga(const char* path, picture* p)
{
    if (load_as_tga(path, p) != 0)
        return 1;
    free(p->pixels);
    p->pixels = nullptr;
    return 0;
}

TEST_F(PicblurTest, BrowseStepsKeepTheFileAsPathAndTheNextRenderLoadsIt)
{
    const uint32_t colours[3] = {0xFF102030, 0xFF405060, 0xFF708090};
    for (int i = 0; i < 3; i++)
        put_tga32("dat/pictures/show/walk/p" + std::to_string(i) + ".jpg", 64, 48,
                  [&](int32_t, int32_t) { return colours[i]; });
    list("", "w <browse> walk\r\n");
    picblur_io.load_picture = load_as_tga;
    picblur_io.picture_info = info_as_tga;
    begin();
    plain();
    ASSERT_EQ(picblur_count(), 1);
    EXPECT_STREQ(entry(0).path, "pictures\\show\\walk\\p0.jpg");
    EXPECT_EQ(entry(0).on_demand, 1);
    draw();
    EXPECT_EQ(pixel(0, 5, 5), once(colours[0]));
    env.kind = MOD_EVENT_KEY_DOWN;
    env.key = 'W';
    env.alt_left = 1;
    cmd(MOD_CMD_INPUT);
    EXPECT_STREQ(entry(0).path, "pictures\\show\\walk\\p1.jpg");
    // Held by the instance: the new file is loaded at once.
    EXPECT_NE(entry(0).image.pixels, nullptr);
    memset(keep_frames[0], 0, 64 * 48 * 4);
    draw();
    EXPECT_EQ(pixel(0, 5, 5), once(colours[1]));
    // Q twice wraps to the last file.
    env.key = 'Q';
    cmd(MOD_CMD_INPUT);
    cmd(MOD_CMD_INPUT);
    EXPECT_STREQ(entry(0).path, "pictures\\show\\walk\\p2.jpg");
    EXPECT_EQ(entry(0).browse_index, 2);
    // Released, the picture goes; a new instance's render loads the file the
    // entry names now.
    cmd(MOD_CMD_RELEASE);
    EXPECT_EQ(entry(0).image.pixels, nullptr);
    env = mod_env{};
    place(src_picblur_proc, 0);
    plain();
    memset(keep_frames[0], 0, 64 * 48 * 4);
    draw();
    EXPECT_EQ(pixel(0, 5, 5), once(colours[2]));
    cmd(MOD_CMD_RELEASE);
}

TEST_F(PicblurTest, LoadLinesEnterBankZeroAndPicFindsTheDisplayName)
{
    list("", "a one.tga\r\n");
    pic("one.tga", 64, 48);
    put_tga32("dat/extra/x.tga", 20, 10, picblur_at);
    begin();
    line("load,k extra\\x.tga other name=Hello=more size=2");
    ASSERT_EQ(picblur_count(), 2);
    EXPECT_EQ(entry(1).key, 'K');
    EXPECT_STREQ(entry(1).file, "extra\\x.tga");
    EXPECT_STREQ(entry(1).name, "hello");
    EXPECT_EQ(entry(1).path[0], 0);
    EXPECT_EQ(entry(1).bank, 0);
    EXPECT_EQ(gfx_imgcache_find("extra\\x.tga"), &entry(1).image);
    line("pic,hello");
    EXPECT_EQ(st()->entry, 1);
    line("pic,one.tga");
    EXPECT_EQ(st()->entry, 0);
    // Unknown names change nothing.
    LogCapture log;
    line("pic,nothing");
    EXPECT_TRUE(logged(log.lines(), "Picblur: image nothing not found"));
    EXPECT_EQ(st()->entry, 0);
    // A file that does not load adds nothing; a name too long for its field
    // neither.
    log.start();
    line("load,m extra\\absent.tga");
    line("load,n " + std::string(140, 'x') + ".tga");
    log.lines();
    EXPECT_EQ(picblur_count(), 2);
}

TEST_F(PicblurTest, TheTableRefusesThe1025thEntryAndSaysSoOnce)
{
    pic("one.tga", 2, 2);
    std::string text;
    for (int i = 0; i < 1030; i++)
        text += "a one.tga\r\n";
    list("", text);
    begin();
    EXPECT_EQ(picblur_count(), PICBLUR_MAX_ENTRIES);
    put_tga32("dat/extra/x.tga", 2, 2, picblur_at);
    LogCapture log;
    line("load,k extra\\x.tga");
    line("load,k extra\\x.tga");
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Picblur: max files reached (1024)"), 1);
    EXPECT_EQ(picblur_count(), PICBLUR_MAX_ENTRIES);
    // Announced pictures beyond the table are ignored too.
    picture* p = make_pic32(4, 4, picblur_at);
    picture_added(src_picblur_proc, p, 0);
    EXPECT_EQ(picblur_count(), PICBLUR_MAX_ENTRIES);
}

TEST_F(PicblurTest, AnnouncedPicturesOfAnyKindBecomeEntriesThatShareThePixels)
{
    begin();
    picture* grey = make_pic8(8, 8, [](int32_t x, int32_t) { return x * 30; });
    picture_added(src_picblur_proc, grey, 0);
    picture_added(src_picblur_proc, grey, 1);   // flag 1: not for the sources
    ASSERT_EQ(picblur_count(), 1);
    EXPECT_EQ(entry(0).image.pixels, grey->pixels);
    EXPECT_EQ(entry(0).image.kind, PIC_8BIT);
    EXPECT_EQ(entry(0).key, 0);
    EXPECT_EQ(entry(0).file[0], 0);
}

// ---- uses ------------------------------------------------------------------

struct PicblurUses : PicblurTest {
    void SetUp() override
    {
        PicblurTest::SetUp();
        list("", "a one.tga\r\nbank,1,lazy,noload\r\n");
        list("lazy/", "l big.tga\r\nm small.tga\r\n");
        pic("one.tga", 64, 48);
        pic("lazy/big.tga", 96, 64);
        pic("lazy/small.tga", 64, 48, [](int32_t, int32_t) { return 0xFF336699; });
        start(src_picblur_proc, "picblur");
    }
    // Places the defaults in slot and selects the lazy entry e.
    void show(int32_t slot, int32_t e)
    {
        place(src_picblur_proc, slot);
        src_picblur_select(st(slot), e);
    }
};

TEST_F(PicblurUses, TheFirstRenderLoadsReleaseFreesAndReselectingLoadsAgain)
{
    const int64_t before = loaded_bytes.load();
    show(0, 1);
    EXPECT_EQ(entry(1).image.pixels, nullptr);
    draw();
    EXPECT_NE(entry(1).image.pixels, nullptr);
    EXPECT_EQ(entry(1).uses, 1);
    EXPECT_EQ(st()->held, 1);
    draw();
    EXPECT_EQ(entry(1).uses, 1);
    cmd(MOD_CMD_RELEASE);
    EXPECT_EQ(entry(1).image.pixels, nullptr);
    EXPECT_EQ(entry(1).uses, 0);
    EXPECT_EQ(loaded_bytes.load(), before);
    show(0, 1);
    draw();
    EXPECT_NE(entry(1).image.pixels, nullptr);
    // Selecting another entry gives the use back.
    src_picblur_select(st(), 2);
    EXPECT_EQ(entry(1).image.pixels, nullptr);
    draw();
    EXPECT_EQ(entry(2).uses, 1);
    cmd(MOD_CMD_RELEASE);
    EXPECT_EQ(loaded_bytes.load(), before);
}

TEST_F(PicblurUses, TwoSlotsOnOneEntryEachHoldAUseAndReleasingOneKeepsTheOther)
{
    show(0, 2);
    show(1, 2);
    plain(0);
    plain(1);
    draw(0);
    draw(1);
    EXPECT_EQ(entry(2).uses, 2);
    cmd(MOD_CMD_RELEASE, 0);
    EXPECT_EQ(entry(2).uses, 1);
    ASSERT_NE(entry(2).image.pixels, nullptr);
    memset(keep_frames[1], 0, 64 * 48 * 4);
    draw(1);
    EXPECT_EQ(pixel(1, 10, 10), once(0xFF336699));
    cmd(MOD_CMD_RELEASE, 1);
    EXPECT_EQ(entry(2).uses, 0);
    EXPECT_EQ(entry(2).image.pixels, nullptr);
}

TEST_F(PicblurUses, CopiesPlacedOrPastedHoldTheirOwnUseAndEachFreesOnce)
{
    const int64_t before = loaded_bytes.load();
    show(0, 1);
    draw(0);
    // The host copies the instance into slot 1, then the clipboard pastes it
    // into slot 2.
    memcpy(st(1), st(0), sizeof(picblur_state));
    cmd(MOD_CMD_PLACED, 1);
    memcpy(st(2), st(0), sizeof(picblur_state));
    cmd(MOD_CMD_STATE_PASTED, 2);
    EXPECT_EQ(entry(1).uses, 3);
    EXPECT_EQ(st(1)->dirty, 1);
    cmd(MOD_CMD_RELEASE, 0);
    cmd(MOD_CMD_RELEASE, 1);
    EXPECT_NE(entry(1).image.pixels, nullptr);
    draw(2);
    EXPECT_EQ(entry(1).uses, 1);
    cmd(MOD_CMD_RELEASE, 2);
    EXPECT_EQ(entry(1).uses, 0);
    // Released twice: nothing more to give back.
    cmd(MOD_CMD_RELEASE, 2);
    EXPECT_EQ(entry(1).uses, 0);
    EXPECT_EQ(loaded_bytes.load(), before);
    // A copy that held nothing adds nothing.
    place(src_picblur_proc, 3);
    cmd(MOD_CMD_PLACED, 3);
    EXPECT_EQ(entry(0).uses, 0);
}

TEST_F(PicblurUses, APictureThatCannotLoadShowsTheMarkUntilTheNextSelection)
{
    std::filesystem::remove("dat/pictures/show/lazy/big.tga");
    show(0, 1);
    LogCapture log;
    draw();
    EXPECT_TRUE(logged(log.lines(), "picblur: load error pictures\\show\\lazy\\big.tga"));
    EXPECT_EQ(st()->load_failed, 1);
    EXPECT_EQ(entry(1).uses, 0);
    expect_hash("picblur", "fail_mark", frame(0));
    // The same mark at a larger size: the lines stay at 640 x 480.
    size(800, 600);
    draw();
    int32_t lit = 0;
    for (int32_t y = 0; y < 600; y++)
        for (int32_t x = 0; x < 800; x++)
            lit += (pixel(0, x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 0);
    for (int32_t y = 0; y < 600; y++)
        for (int32_t x = 642; x < 800; x++)
            ASSERT_EQ(pixel(0, x, y) & 0xFFFFFF, 0u) << x << "," << y;
    src_picblur_select(st(), 2);
    EXPECT_EQ(st()->load_failed, 0);
}

// ---- tick and input --------------------------------------------------------

struct PicblurInput : PicblurTest {
    void SetUp() override
    {
        PicblurTest::SetUp();
        for (const char* f : {"", "alt/", "ctl/", "three/"})
            pic(std::string(f) + "one.tga", 64, 48);
        list("", "a one.tga\r\nb one.tga\r\nc one.tga\r\nbank,23,alt\r\nbank,13,ctl\r\nbank,3,three\r\n"
                 "bank,4,gifs\r\n");
        list("alt/", "x one.tga\r\ny one.tga\r\n");
        list("ctl/", "3 one.tga\r\n");
        list("three/", "3 one.tga\r\n");
        put_gif("dat/pictures/show/gifs/ten.gif", 8, 8, 10, [](int f, int, int) { return f; });
        list("gifs/", "t ten.gif\r\n");
        begin();
    }
    void tick_ms(int32_t ms)
    {
        while (ms > 0) {
            int32_t n = std::min(ms, 200);
            tick(src_picblur_proc, 0, (uint8_t)n);
            ms -= n;
        }
    }
    void press(uint8_t k, uint8_t ctrl_left = 0, uint8_t alt_left = 0)
    {
        env.kind = MOD_EVENT_KEY_DOWN;
        env.key = k;
        env.ctrl_left = ctrl_left;
        env.ctrl = ctrl_left;
        env.alt_left = alt_left;
        env.alt = alt_left;
        cmd(MOD_CMD_INPUT);
        env = mod_env{};
        env.kind = MOD_EVENT_NONE;
    }
};

TEST_F(PicblurInput, EveryTickTakesTheMousePosition)
{
    line("pos_x,0.1");
    press('T');
    env.x = 32;
    env.y = 12;
    tick_ms(20);
    EXPECT_FLOAT_EQ(st()->pos_x, 0.5f);
    EXPECT_FLOAT_EQ(st()->pos_y, 0.25f);
    // A loaded position reaches the layer's mouse, so the tick keeps it.
    line("pos_x,0.75");
    line("pos_y,1");
    EXPECT_EQ(mod_input.view_x[MOD_VIEW_OF_SLOT], 47);
    EXPECT_EQ(mod_input.view_y[MOD_VIEW_OF_SLOT], 47);
    // The left button drags the position.
    env.kind = MOD_EVENT_POINTER;
    env.x = 16;
    env.y = 36;
    env.left = 1;
    cmd(MOD_CMD_INPUT);
    EXPECT_FLOAT_EQ(st()->pos_x, 0.25f);
    EXPECT_FLOAT_EQ(st()->pos_y, 0.75f);
}

TEST_F(PicblurInput, RotSpeed128TurnsHalfARadianASecond)
{
    EXPECT_EQ(st()->rot_speed, 128);
    tick_ms(1000);
    EXPECT_NEAR(st()->rot_pos, 0.5, 1e-4);
}

TEST_F(PicblurInput, TenGifFramesAtSpeed128ShowFrame5At320Ms)
{
    press('4');
    ASSERT_EQ(st()->bank, 4);
    ASSERT_EQ(picblur_entries[st()->entry].gif, 1);
    draw();
    ASSERT_EQ(picblur_entries[st()->entry].frame_count, 10);
    tick_ms(320);
    EXPECT_EQ(st()->gif_frame, 5);
    tick_ms(320);
    EXPECT_EQ(st()->gif_frame, 0);
    // Speed 0 stands; the swing does not run while a GIF shows.
    line("gif_speed,0");
    line("scale_anim,1");
    tick_ms(100);
    EXPECT_EQ(st()->gif_frame, 0);
    EXPECT_EQ(st()->anim_running, 0);
}

TEST_F(PicblurInput, TheScaleSwingRuns255To1AndBack)
{
    for (const char* l : {"scale_anim,1", "scale_anim_min,0", "scale_anim_time,1000"})
        line(l);
    engine_time_ms = 7000;
    tick_ms(1);
    EXPECT_EQ(st()->anim_start, 7000);
    EXPECT_EQ(st()->anim_scale, 255);
    engine_time_ms = 7500;
    tick_ms(1);
    EXPECT_EQ(st()->anim_scale, 1);
    engine_time_ms = 7999;
    tick_ms(1);
    EXPECT_EQ(st()->anim_scale, 255);
    engine_time_ms = 7250;
    tick_ms(1);
    EXPECT_EQ(st()->anim_scale, 255 - 254 * 250 / 500);
    // Off, the next switch-on starts afresh.
    line("scale_anim,0");
    tick_ms(1);
    EXPECT_EQ(st()->anim_running, 0);
}

TEST_F(PicblurInput, DigitsSelectBanksWithCtrlAndAltAddingTenAndTwenty)
{
    press('3', 0, 1);
    EXPECT_EQ(st()->bank, 23);
    EXPECT_EQ(st()->entry, 3);
    // W steps within the bank and stops at its end; the next bank's entry
    // is never reached.
    press('W');
    EXPECT_EQ(st()->entry, 4);
    press('W');
    EXPECT_EQ(st()->entry, 4);
    press('Q');
    EXPECT_EQ(st()->entry, 3);
    press('Q');
    EXPECT_EQ(st()->entry, 3);
    // Left Ctrl with 3: the current bank has no key "3"; then bank 13.
    press('3', 1);
    EXPECT_EQ(st()->bank, 13);
    EXPECT_EQ(st()->entry, 5);
    // Left Ctrl with a key selects within the bank only.
    press('0');
    EXPECT_EQ(st()->bank, 0);
    press('C', 1);
    EXPECT_EQ(st()->entry, 2);
    press('X', 1);
    EXPECT_EQ(st()->entry, 2);
    // A bank without entries, and right Ctrl, change nothing.
    press('9');
    EXPECT_EQ(st()->bank, 0);
    env.kind = MOD_EVENT_KEY_DOWN;
    env.key = '3';
    env.ctrl_right = 1;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->bank, 0);
}

TEST_F(PicblurInput, LetterKeysStepTheirFields)
{
    struct step {
        uint8_t key;
        int32_t picblur_state::*field;
        int32_t before, after;
    };
    const step steps[] = {
        {'A', &picblur_state::rand_size, 0, 0},   {'S', &picblur_state::rand_size, 0, 2},
        {'A', &picblur_state::rand_size, 3, 1},   {'F', &picblur_state::rot_size, 0, 2},
        {'D', &picblur_state::rot_size, 0, 0},    {'H', &picblur_state::shift_size, 0, 1},
        {'G', &picblur_state::shift_size, 0, 0},  {'G', &picblur_state::shift_size, -3, -4},
        {'X', &picblur_state::blur, 122, 126},    {'X', &picblur_state::blur, 123, 123},
        {'Z', &picblur_state::blur, 5, 1},        {'Z', &picblur_state::blur, 4, 4},
        {'M', &picblur_state::color_cut, 6, 7},   {'M', &picblur_state::color_cut, 7, 7},
        {'N', &picblur_state::color_cut, 0, 0},   {'B', &picblur_state::color_cut_type, 2, 0},
        {'B', &picblur_state::color_cut_type, 0, 1},
    };
    for (const step& s : steps) {
        st()->*s.field = s.before;
        press(s.key);
        EXPECT_EQ(st()->*s.field, s.after) << s.key << " from " << s.before;
    }
    struct toggle {
        uint8_t key;
        uint8_t picblur_state::*field;
    };
    for (toggle t : {toggle{'C', &picblur_state::blur_flash}, toggle{'E', &picblur_state::fire},
                     toggle{'I', &picblur_state::flash}, toggle{'J', &picblur_state::red},
                     toggle{'K', &picblur_state::green}, toggle{'L', &picblur_state::blue},
                     toggle{'V', &picblur_state::color_cut_rand}}) {
        uint8_t v = st()->*t.field;
        press(t.key);
        EXPECT_EQ(st()->*t.field, v ^ 1) << t.key;
    }
    press('R');
    EXPECT_GE(st()->pos_x, 0.1f);
    EXPECT_LT(st()->pos_x, 0.9f);
    EXPECT_GE(st()->pos_y, 0.1f);
    EXPECT_NE(st()->pos_x, st()->pos_y);
    st()->rand_size = st()->rot_size = st()->shift_size = 9;
    press('T');
    EXPECT_EQ(st()->rand_size + st()->rot_size + st()->shift_size, 0);
    EXPECT_FLOAT_EQ(st()->pos_x, 0.5f);
}

TEST_F(PicblurInput, KnobsStepEntriesAndScaleAndTheTouchpadPlacesThePosition)
{
    env.kind = MOD_EVENT_MIDI_CC;
    env.knob_delta[2] = 10;
    env.knob_changed[2] = 1;
    st()->scale = 100;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->scale, 140);
    env.ctrl_left = 1;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->scale, 255);
    env.knob_delta[2] = -100;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->scale, 0);
    // Knob 1 steps entries of the bank; slot 1's knobs are not slot 0's.
    env = mod_env{};
    env.kind = MOD_EVENT_MIDI_CC;
    env.knob_delta[0] = 5;
    env.knob_changed[0] = 1;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->entry, 2);
    env.knob_delta[0] = -1;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->entry, 1);
    env.knob_changed[0] = 0;
    env.knob_delta[8] = 1;
    env.knob_changed[8] = 1;
    cmd(MOD_CMD_INPUT);
    EXPECT_EQ(st()->entry, 1);

    const midi_touchpad_state pad = midi_touchpad;
    midi_touchpad.on = 1;
    midi_touchpad.slot_target = 0;
    midi_live_keys live({{"midi_touchpad_x", 127}, {"midi_touchpad_y", 0}});
    cmd(MOD_CMD_INPUT);
    EXPECT_FLOAT_EQ(st()->pos_x, 1.0f);
    EXPECT_FLOAT_EQ(st()->pos_y, 1.0f);
    midi_touchpad.slot_target = 1;
    st()->pos_x = 0.25f;
    cmd(MOD_CMD_INPUT);
    EXPECT_FLOAT_EQ(st()->pos_x, 0.25f);
    midi_touchpad = pad;
}

// ---- lines -----------------------------------------------------------------

TEST_F(PicblurInput, TwentyFiveLinesRoundTrip)
{
    const char* const lines[] = {"pic,one.tga",      "pos_x,0.250000",     "pos_y,0.750000",     "scale,200",
                                 "scale_wid,0",      "scale_hei,0",        "scale_anim,1",       "scale_anim_time,4000",
                                 "scale_anim_min,20", "shift_size,-5",     "rand_size,12",       "rot_size,30",
                                 "rot_pos,1.500000", "rot_speed,300",      "gif_speed,64",       "blur,100",
                                 "blur_flash",       "fire",               "flash",              "color_cut,3",
                                 "color_cut_type,2", "color_cut_rand",     "red_off",            "green_off",
                                 "blue_off"};
    place(src_picblur_proc, 1);
    for (const char* l : lines)
        line(l, 1);
    std::vector<std::string> saved = save(src_picblur_proc, 1);
    ASSERT_EQ(saved.size(), 25u);
    for (size_t i = 0; i < saved.size(); i++)
        EXPECT_EQ(saved[i], lines[i]) << i;
    // Into a fresh instance: the same lines again.
    place(src_picblur_proc, 2);
    for (const std::string& l : saved)
        line(l, 2);
    EXPECT_EQ(save(src_picblur_proc, 2), saved);
    // The defaults save 18 lines: no switch line, all colours on.
    EXPECT_EQ(save(src_picblur_proc, 0).size(), 18u);
}

TEST_F(PicblurInput, LoadedValuesStayInTheirRanges)
{
    struct range {
        const char* key;
        int32_t picblur_state::*field;
        int32_t low, high;
    };
    for (range r : {range{"blur", &picblur_state::blur, 0, 127}, range{"color_cut", &picblur_state::color_cut, 0, 7},
                    range{"shift_size", &picblur_state::shift_size, -99, 99},
                    range{"rand_size", &picblur_state::rand_size, 0, 999},
                    range{"rot_size", &picblur_state::rot_size, 0, 999},
                    range{"rot_speed", &picblur_state::rot_speed, 0, 999},
                    range{"gif_speed", &picblur_state::gif_speed, 0, 255},
                    range{"scale_anim_time", &picblur_state::scale_anim_time, 2, 99999},
                    range{"scale_anim_min", &picblur_state::scale_anim_min, 0, 255}}) {
        line(std::string(r.key) + ",-100000");
        EXPECT_EQ(st()->*r.field, r.low) << r.key;
        line(std::string(r.key) + ",100000");
        EXPECT_EQ(st()->*r.field, r.high) << r.key;
    }
    // The cut type loads as its three kinds or 3, which writes nothing.
    line("color_cut_type,9");
    EXPECT_EQ(st()->color_cut_type, 3);
    line("color_cut_type,-1");
    EXPECT_EQ(st()->color_cut_type, 0);
}

TEST_F(PicblurInput, Scale300LoadsAs255AndForgetsTheZoom)
{
    picblur_scale_wid[0] = 100;
    st()->fit_scale = 40;
    st()->fit_entry = 0;
    line("scale,300");
    EXPECT_EQ(st()->scale, 255);
    EXPECT_EQ(st()->fit_scale, 255);
    EXPECT_EQ(st()->fit_entry, -1);
    EXPECT_EQ(picblur_scale_wid[0], 0);
    EXPECT_EQ(picblur_scale_hei[0], 0);
    // An empty "pic" finds the first entry with an empty display name.
    st()->entry = 2;
    line("pic,");
    EXPECT_EQ(st()->entry, 0);
}

// Every saved line at far-off values, all at once and one at a time, with a
// picture larger than the frame (zoomed) and the flashes, the fire and the
// scale swing on: the position held to 16 frames either way, the orbit's
// angle to 64 turns, the cut type to its four, ticked and rendered at both
// ends of the clock.
TEST_F(PicblurTest, LinesFarOffAreHeldWhereRead)
{
    list("", "a one.tga\r\nb two.tga\r\n");
    pic("one.tga", 100, 80);
    pic("two.tga", 30, 20);
    begin();
    const src_extremes_seen seen =
        src_play_extremes(*this, src_picblur_proc, 0, {"fire", "flash", "blur_flash", "scale_anim,1", "scale,90"});
    double v = 0;
    src_expect_held(seen, {{0, "color_cut_type", 3}});
    // The tick takes the position from the layer's mouse and turns the
    // orbit on: the loaded values are seen before it.
    place(src_picblur_proc, 0);
    for (const char* l : {"pos_x,512666666666", "pos_y,-99999999999", "rot_pos,1e300", "scale_wid,2147483647"})
        line(l);
    const std::vector<std::string> saved = save(src_picblur_proc, 0);
    ASSERT_TRUE(src_saved_number(saved, "pos_x", &v));
    EXPECT_EQ(v, 16);
    ASSERT_TRUE(src_saved_number(saved, "pos_y", &v));
    EXPECT_EQ(v, -16);
    ASSERT_TRUE(src_saved_number(saved, "rot_pos", &v));
    EXPECT_NEAR(v, SRC_RADIANS_HI, 1e-3);
    ASSERT_TRUE(src_saved_number(saved, "scale_wid", &v));
    EXPECT_EQ(v, SRC_POS_HI);
}

}  // namespace
