// The browser: its listing of a temporary tree (and of the root), the
// folder moves, the names shown, the cursor, pictures loaded from disk and
// drawn with the pan, "add", a FIFO and paths too long.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/imgcache.h"
#include "gui/tools/tool_browser.h"
#include "tests/log_capture.h"
#include "tests/png_writer.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Calls the browser without a panel: the tests list real temporary folders, send commands through
// its proc and look at the listing, the held picture and an 8 x 6 frame in memory. The browser's
// block and listing are globals, so SetUp starts the path at the root and TearDown frees the
// listing and the held pixels before clearing the block. Opening a folder only changes the path
// and drops the listing; as no GUI pass runs here, the tests list the new folder themselves.
struct Browser : ::testing::Test {
    temp_cwd tmp;
    std::string root;   // the temporary tree, ending in "/"
    int32_t saved_w = 0, saved_h = 0;
    std::vector<uint32_t> frame;
    uint32_t* target = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.enter());
        root = tmp.dir + "/";
        saved_w = frame_width, saved_h = frame_height;
        frame_width = 8, frame_height = 6;
        // One row more than the frame's height, filled with a value the tests do not expect, so a
        // pixel that was never drawn does not pass for black or orange.
        frame.assign(8 * 7, 0xDEADBEEF);
        target = frame.data();
        // Pictures with alpha are blended through this table, so it has to exist before the first
        // render.
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
        tool_browser_path_init(&browser_block);
    }
    void TearDown() override
    {
        tool_browser_list_free();
        // The block owns the pixels of the picture it holds, so they are freed before the block is
        // cleared and the pointer lost.
        free(browser_block.pic.pixels);
        browser_block = browser_state{};
        frame_width = saved_w, frame_height = saved_h;
        tmp.leave();
    }
    // A listing of one entry holding the cursor, made as the browser makes
    // its listings.
    static void one_entry(const char* name, uint8_t flags)
    {
        tool_browser_list_free();
        browser_list.entries = (browser_entry*)calloc(1, sizeof(browser_entry));
        browser_list.entries[0] = {strdup(name), (int32_t)strlen(name), (uint8_t)(flags | BROWSER_ENTRY_CURSOR)};
        browser_list.count = 1;
    }
    void touch(const std::string& rel) { std::ofstream(root + rel) << "x"; }
    // Reads the folder at once, so names and cursor can be checked on the next line.
    void go(const std::string& dir)
    {
        snprintf(browser_block.dir, sizeof browser_block.dir, "%s", dir.c_str());
        tool_browser_list_dir(browser_block.dir);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < browser_list.count; i++)
            out.push_back(browser_list.entries[i].name);
        return out;
    }
    // Gives the first entry with the cursor flag, or -1 when there is none, as with a freed
    // listing.
    int32_t cursor() const
    {
        for (int32_t i = 0; i < browser_list.count; i++)
            if (browser_list.entries[i].flags & BROWSER_ENTRY_CURSOR)
                return i;
        return -1;
    }
    void cursor_to(const std::string& name)
    {
        for (int32_t i = 0; i < browser_list.count; i++)
            if (name == browser_list.entries[i].name) {
                // The move takes a distance, not an index: from entry 1 to entry 4 it is 3.
                tool_browser_cursor_move(i - cursor());
                return;
            }
        FAIL() << name << " not listed";
    }
    // Each call gets a fresh context, so whatever lasts between commands must be in the browser's
    // own block. The check at the end makes sure the proc handed out that block.
    void call(uint8_t cmd, mod_env* env = nullptr)
    {
        module_ctx ctx{};
        ctx.slot = 4;
        ctx.instance = &browser_block;
        ctx.target = &target;
        ctx.env = env;
        tool_browser_proc(cmd, &ctx);
        ASSERT_EQ(ctx.state_block, &browser_block);
    }
    void key(uint8_t k)
    {
        mod_env env{};
        env.kind = MOD_EVENT_KEY_DOWN;
        env.key = k;
        call(MOD_CMD_INPUT, &env);
    }
    // Opening needs the enter flag besides key code 13, which is why key() is not used for it.
    void enter()
    {
        mod_env env{};
        env.kind = MOD_EVENT_KEY_DOWN;
        env.key = 13;
        env.enter = 1;
        call(MOD_CMD_INPUT, &env);
    }
    // "solid.png" (4 x 3, no alpha) written, listed and opened.
    void open_solid()
    {
        png("solid.png", 4, 3, false);
        go(root);
        cursor_to("solid.png");
        enter();
    }
    // A w x h PNG whose pixel (x, y) is R = 10 x, G = 20 y, B = 7 (A = 128
    // with alpha).
    void png(const std::string& rel, int w, int h, bool alpha)
    {
        int c = alpha ? 4 : 3;
        // The size is computed as size_t from the first factor on, so the product does not
        // overflow an int.
        std::vector<uint8_t> px((size_t)w * h * c);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t* p = &px[((size_t)y * w + x) * c];
                p[0] = (uint8_t)(10 * x), p[1] = (uint8_t)(20 * y), p[2] = 7;
                if (alpha)
                    p[3] = 128;
            }
        ASSERT_TRUE(test_write_png(root + rel, w, h, c, px));
    }
};

TEST_F(Browser, TheRootListsTheDriveFirstAndNeitherDotNorDotDot)
{
    EXPECT_STREQ(browser_block.dir, "/");
    go("/");
    std::vector<std::string> n = names();
    ASSERT_GE(n.size(), 2u);
    EXPECT_EQ(n[0], "[C:]");
    EXPECT_EQ(browser_list.entries[0].flags, BROWSER_ENTRY_DRIVE);
    for (size_t i = 1; i < n.size(); i++) {
        EXPECT_NE(n[i], "..");
        EXPECT_NE(n[i], ".");
    }
    // The drive is entry 0, so the cursor begins on the first entry after it.
    EXPECT_EQ(cursor(), 1);
}

TEST_F(Browser, AFolderListsDotDotFoldersAndFilesWithTheirCase)
{
    fs::create_directories(root + "Sub Folder");
    touch("MixedCase.PNG");
    touch("a#b~1~^x.jpg");
    go(root);
    // Names are sorted by character code and folders are not grouped: M, then S, then a, with the
    // folder standing between the two files.
    std::vector<std::string> n = names();
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[0], "[C:]");
    EXPECT_EQ(n[1], "..");
    EXPECT_EQ(browser_list.entries[1].flags, BROWSER_ENTRY_PARENT | BROWSER_ENTRY_CURSOR);
    EXPECT_EQ(n[2], "MixedCase.PNG");
    EXPECT_EQ(browser_list.entries[2].flags, 0);
    EXPECT_EQ(n[3], "Sub Folder");
    EXPECT_EQ(browser_list.entries[3].flags & BROWSER_ENTRY_DIR, BROWSER_ENTRY_DIR);
    EXPECT_EQ(n[4], "a#b~1~^x.jpg");
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(browser_list.changed, 1);
}

TEST_F(Browser, AnEmptyOrUnreadableFolderListsTheDriveWithTheCursor)
{
    go(root + "missing/");
    // Only the drive is left, so the cursor goes to entry 0 instead of its usual place at 1, and
    // there is still a way out of the folder.
    EXPECT_EQ(names(), std::vector<std::string>{"[C:]"});
    EXPECT_EQ(cursor(), 0);
}

TEST_F(Browser, OpeningMovesThroughFolders)
{
    fs::create_directories(root + "a/b");
    go(root + "a/b/");
    cursor_to("..");
    tool_browser_open(&browser_block);
    // The parent entry takes the last folder off the path and keeps the slash at the end, which
    // later names are appended to.
    EXPECT_EQ(std::string(browser_block.dir), root + "a/");
    EXPECT_EQ(browser_list.entries, nullptr);
    tool_browser_list_dir(browser_block.dir);
    cursor_to("b");
    enter();
    EXPECT_EQ(std::string(browser_block.dir), root + "a/b/");
    // The drive goes to the root, and ".." there would keep it.
    tool_browser_list_dir(browser_block.dir);
    // A move far past the start is clamped to entry 0, the drive.
    tool_browser_cursor_move(-1000);
    tool_browser_open(&browser_block);
    EXPECT_STREQ(browser_block.dir, "/");
    // The root's own listing has no parent entry, so one is made by hand to show that opening it
    // keeps "/".
    one_entry("..", BROWSER_ENTRY_PARENT);
    tool_browser_open(&browser_block);
    EXPECT_STREQ(browser_block.dir, "/");
}

TEST_F(Browser, NamesShownShortenedAndFoldersUpperCased)
{
    struct row {
        const char* name;
        uint8_t flags;
        const char* shown;
    };
    // 21 characters are shown whole. A file name of 22 becomes ten, two dots and ten, again 22. A
    // folder name of 22 comes out one shorter, ten, two dots and nine, and loses its final
    // underscore.
    const row rows[] = {
        {"twentyone_chars_x.png", 0, "twentyone_chars_x.png"},
        {"twentytwo_chars_xy.png", 0, "twentytwo_..ars_xy.png"},
        {"a_very_long_picture_name_of_the_show.jpeg", 0, "a_very_lon.._show.jpeg"},
        {"pictures", BROWSER_ENTRY_DIR, "PICTURES"},
        {"twentytwo_folder_name_", BROWSER_ENTRY_DIR, "TWENTYTWO_..LDER_NAME"},
        {"..", BROWSER_ENTRY_PARENT, ".."},
    };
    for (const row& r : rows) {
        browser_entry e{(char*)r.name, (int32_t)strlen(r.name), r.flags};
        char out[64];
        tool_browser_shown_name(&e, out, sizeof out);
        EXPECT_STREQ(out, r.shown) << r.name;
    }
}

TEST_F(Browser, TheCursorClampsAtBothEndsAndStaysOnThePage)
{
    for (int i = 0; i < 50; i++)
        touch("f" + std::to_string(100 + i));
    go(root);
    // 50 files, the drive and the parent entry; the indexes below count on the last one being 51.
    ASSERT_EQ(browser_list.count, 52);
    key('Q');
    key('Q');
    key('Q');
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(browser_list.top, 0);
    key('P');
    key('P');
    // P moves 19 entries, so two of them go from 0 to 38. With 38 entries on a page, entries 0 to
    // 37 fit, and the top has to move to 1.
    EXPECT_EQ(cursor(), 38);
    EXPECT_EQ(browser_list.top, 1);
    key('P');
    key('P');
    // From 38 two more steps would reach 76, so the cursor stops at 51 and the top at 14, which
    // shows entries 14 to 51.
    EXPECT_EQ(cursor(), 51);
    EXPECT_EQ(browser_list.top, 14);
    key('A');
    EXPECT_EQ(cursor(), 51);
    key('O');
    // O goes back 19, from 51 to 32. That is still on the page starting at 14, so the top does not
    // move.
    EXPECT_EQ(cursor(), 32);
    EXPECT_EQ(browser_list.top, 14);
    // Space marks a file and moves on; "R" discards the listing.
    key(' ');
    EXPECT_EQ(browser_list.entries[32].flags & BROWSER_ENTRY_MARKED, BROWSER_ENTRY_MARKED);
    EXPECT_EQ(cursor(), 33);
    key('R');
    EXPECT_EQ(browser_list.entries, nullptr);
}

TEST_F(Browser, APictureWiderThanTheFrameMeetsItsRightEdge)
{
    png("wide.png", 20, 10, false);
    go(root);
    cursor_to("wide.png");
    enter();
    ASSERT_EQ(browser_block.has_pic, 1);
    EXPECT_EQ(std::string(browser_block.pic_path), root + "wide.png");
    EXPECT_EQ(browser_block.pic.format, 0);
    mod_env env{};
    env.kind = MOD_EVENT_POINTER;
    env.left = 1;
    env.x = 7;   // W - 1
    env.y = 0;
    call(MOD_CMD_INPUT, &env);
    // The picture is 20 wide and the frame 8, which leaves 12 columns to pan. With the pointer at
    // the right edge the pan is the full 12, so frame column 7 shows picture column 19.
    call(MOD_CMD_RENDER);
    // Frame column 7 shows picture column 19: R = 190, G = 20 y, B = 7.
    for (int y = 0; y < 6; y++)
        EXPECT_EQ(frame[y * 8 + 7] & 0xFFFFFF, (190u << 16) | (uint32_t)(20 * y) << 8 | 7u) << y;
    env.x = 0;
    env.y = 5;
    call(MOD_CMD_INPUT, &env);
    call(MOD_CMD_RENDER);
    // With the pointer on the bottom row the pan is 10 - 6 = 4 rows, so the top left pixel comes
    // from picture row 4 with G = 80, and column 0 gives R = 0.
    EXPECT_EQ(frame[0] & 0xFFFFFF, (uint32_t)(4 * 20) << 8 | 7u);
}

TEST_F(Browser, AlphaPicturesShowOverOrangeOthersOverBlack)
{
    png("alpha.png", 4, 3, true);
    png("solid.png", 4, 3, false);
    go(root);
    cursor_to("alpha.png");
    enter();
    ASSERT_EQ(browser_block.pic.format, 2);
    call(MOD_CMD_RENDER);
    // Half of (10, 0, 7) over (255, 192, 0) through the colour table, the
    // rest of the frame orange.
    const uint32_t orange = 0xFFC000;
    // Index 13 is column 5 of row 1, to the right of the 4-pixel picture, so only the background
    // shows there.
    EXPECT_EQ(frame[7 * 1 + 6] & 0xFFFFFF, orange);
    uint32_t p = frame[1] & 0xFFFFFF;
    EXPECT_NE(p, orange);
    // Alpha 128 is about one half: red (255 + 10) / 2 is 132 and green 192 / 2 is 96. The margin
    // of 2 leaves room for the rounding of the table.
    EXPECT_NEAR((int)(p >> 16 & 0xFF), (255 + 10) / 2, 2);
    EXPECT_NEAR((int)(p >> 8 & 0xFF), 192 / 2, 2);
    tool_browser_list_dir(browser_block.dir);
    cursor_to("solid.png");
    enter();
    call(MOD_CMD_RENDER);
    // Without alpha the pixel is copied unchanged, and the places outside the picture, to its
    // right and below it, are black.
    EXPECT_EQ(frame[1] & 0xFFFFFF, 10u << 16 | 7u);
    EXPECT_EQ(frame[6] & 0xFFFFFF, 0u);
    EXPECT_EQ(frame[8 * 5 + 7] & 0xFFFFFF, 0u);
}

TEST_F(Browser, AFileThatIsNoPictureKeepsTheHeldOne)
{
    png("solid.png", 4, 3, false);
    touch("notes.txt");
    go(root);
    cursor_to("solid.png");
    enter();
    void* held = browser_block.pic.pixels;
    cursor_to("notes.txt");
    // The capture starts after the good picture was opened, so only the lines of the failed
    // attempt are counted.
    LogCapture log;
    enter();
    EXPECT_EQ(lines_with(log.lines(), "browser: no pic file " + root + "notes.txt"), 1);
    // The same pointer shows that the old picture was neither freed nor loaded again.
    EXPECT_EQ(browser_block.pic.pixels, held);
    EXPECT_EQ(std::string(browser_block.pic_path), root + "solid.png");
    EXPECT_NE(browser_list.entries, nullptr);
}

TEST_F(Browser, AFifoNeitherBlocksNorLoads)
{
    // Opening a FIFO for reading normally waits for a writer, and none exists here. The browser
    // has to refuse it although its name ends in .png.
    ASSERT_EQ(mkfifo((root + "pipe.png").c_str(), 0600), 0);
    go(root);
    cursor_to("pipe.png");
    LogCapture log;
    enter();
    EXPECT_EQ(lines_with(log.lines(), "browser: no pic file"), 1);
    EXPECT_EQ(browser_block.has_pic, 0);
}

TEST_F(Browser, PathsOverTheLimitAreRefused)
{
    // The path has 2042 characters and still fits the block. The folder name would add 13 and a
    // slash, the file name 11, and both are over the limit.
    std::string dir = "/" + std::string(2040, 'd') + "/";
    snprintf(browser_block.dir, sizeof browser_block.dir, "%s", dir.c_str());
    LogCapture log;
    one_entry("longer_folder", BROWSER_ENTRY_DIR);
    tool_browser_open(&browser_block);
    one_entry("longer_file", 0);
    tool_browser_open(&browser_block);
    auto lines = log.lines();
    EXPECT_EQ(std::string(browser_block.dir), dir);
    // One line for the folder and one for the file; the path was left as it was both times.
    EXPECT_EQ(lines_with(lines, "browser: path too long"), 2);
}

TEST_F(Browser, AddHandsThePictureToTheImageCache)
{
    gfx_imgcache_clear();
    // With no picture held, "add" must leave the cache empty.
    tool_browser_link(5);
    EXPECT_EQ(gfx_imgcache_count(), 0);
    open_solid();
    void* px = browser_block.pic.pixels;
    tool_browser_link(5);
    ASSERT_EQ(gfx_imgcache_count(), 1);
    // The pixels are handed over, not copied, so the browser has to let go of them; otherwise
    // TearDown would free them a second time.
    EXPECT_EQ(gfx_imgcache_get(0)->pixels, px);
    EXPECT_STREQ(gfx_imgcache_name_of(gfx_imgcache_get(0)), (root + "solid.png").c_str());
    EXPECT_EQ(browser_block.has_pic, 0);
    call(MOD_CMD_RENDER);
    EXPECT_EQ(frame[0], 0u);
    // Clearing the cache does not free its pictures, so the pointer is taken first and the pixels
    // and the picture are freed here.
    picture* added = gfx_imgcache_get(0);
    gfx_imgcache_clear();
    free(added->pixels);
    free(added);
}

TEST_F(Browser, ARefusedCacheEntryKeepsTheHeldPicture)
{
    gfx_imgcache_clear();
    std::vector<uint32_t> tiny(4, 0);
    picture filler{PIC_32BIT, 2, 2, tiny.data(), nullptr, nullptr, 0};
    // The same picture may be added again and again, so one small filler is enough to fill the
    // cache.
    for (int i = 0; i < IMGCACHE_MAX; i++)
        ASSERT_EQ(gfx_imgcache_add(&filler, "filler", "test"), 1);
    open_solid();
    void* px = browser_block.pic.pixels;
    tool_browser_link(5);
    EXPECT_EQ(gfx_imgcache_count(), IMGCACHE_MAX);
    // Ownership passes only when the cache accepts the picture. After a refusal the browser still
    // holds it, and TearDown frees the pixels.
    EXPECT_EQ(browser_block.has_pic, 1);
    EXPECT_EQ(browser_block.pic.pixels, px);
    // The cache still points at the filler on this function's stack, so it is emptied before the
    // filler goes out of scope.
    gfx_imgcache_clear();
}

}  // namespace
