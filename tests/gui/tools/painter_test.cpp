// The painter: its brush table, keys, stamps, the kept painting, the fader
// map links and the map file, golden frames of each stamp mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "config/file_save.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "modules/mod_slot.h"
#include "tests/golden_tga.h"
#include "tests/gui/tools/painter_fixture.h"
#include "tests/log_capture.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

namespace {

// Checks the painter from its brush table up to whole frames. A test sets brush fields in st or
// sends keys, moves the pen with pointer(), and then renders; requests such as put, get and save
// are flags that the next render acts on. Expected values come from the fixture's known cone and
// map fills, from the luminance copied here, or from stored golden images. A second render without
// a pen move adds no stamp, which many tests use to look at the kept painting alone.
struct Painter : ::testing::Test, PainterFixture {
    void SetUp() override { painter_start(); }
    void TearDown() override { painter_stop(); }
    // The picture library's luminance.
    static uint8_t grey_of(uint32_t p)
    {
        // Red is divided apart from blue and green, and both quotients drop their fractions: white
        // gives 178 + 75 = 253, where one joint division would give 254. The map tests compare
        // exactly, so the split matters.
        uint32_t b = p & 0xFF, g = p >> 8 & 0xFF, r = p >> 16 & 0xFF;
        return (uint8_t)((28 * b + 151 * g) / 256 + 76 * r / 256);
    }
    std::vector<uint8_t> grey_frame() const
    {
        std::vector<uint8_t> out((size_t)W * H);
        for (int32_t i = 0; i < W * H; i++)
            out[i] = grey_of(frame[i]);
        return out;
    }
};

// Colour (200, 100, 50); strength 128, in erase mode 255.
TEST(PainterBrush, TableEntriesByModeAndSize)
{
    struct row {
        const char* what;
        uint8_t erase, alpha;
        int32_t n, index;
        uint32_t value;
    };
    // The ramp fills the last n entries. In paint mode at strength 128 an entry is colour x (index
    // - (256 - n)) / n, so size 32 at index 239 gives 200 x 15 / 32 = 93 = 0x5D for red. Alpha
    // mode puts 255 x 15 / 32 = 119 = 0x77 in the top byte. In erase mode the entries below the
    // ramp hold 0x808080 instead of 0.
    const row rows[] = {
        {"paint 1", 0, 0, 1, 255, 0},           {"paint 32 fill", 0, 0, 32, 223, 0},
        {"paint 32 mid", 0, 0, 32, 239, 0x5D2E17}, {"paint 32 top", 0, 0, 32, 255, 0xC16030},
        {"paint 256 bottom", 0, 0, 256, 0, 0},  {"paint 256 mid", 0, 0, 256, 127, 0x633118},
        {"paint 256 top", 0, 0, 256, 255, 0xC76331},
        {"alpha 1", 0, 1, 1, 255, 0},           {"alpha 32 mid", 0, 1, 32, 239, 0x77000000},
        {"alpha 32 top", 0, 1, 32, 255, 0xF7000000}, {"alpha 256 top", 0, 1, 256, 255, 0xFE000000},
        {"erase 1 fill", 1, 0, 1, 254, 0x808080}, {"erase 1 top", 1, 0, 1, 255, 0x7E7E7E},
        {"erase 32 fill", 1, 0, 32, 223, 0x808080}, {"erase 32 top", 1, 0, 32, 255, 0xFFBE1E4E},
        {"erase 256 bottom", 1, 0, 256, 0, 0x7E7E7E}, {"erase 256 top", 1, 0, 256, 255, 0xFFB81C4E},
    };
    for (const row& r : rows) {
        uint32_t t[256];
        uint32_t base = paint_blob_table(t, 200, 100, 50, r.n, r.erase ? 255 : 128, r.erase, r.alpha);
        EXPECT_EQ(t[r.index], r.value) << r.what;
        // The returned base is the packed colour, 200, 100, 50 as 0xC86432, and 0 in erase mode.
        EXPECT_EQ(base, r.erase ? 0u : 0xC86432u) << r.what;
    }
    // A negative blue component sets every bit above the blue byte.
    uint32_t t[256];
    paint_blob_table(t, 0, 0, 255, 256, 255, 1, 0);
    // 0xFFFFFF80 is -128 as a signed 32-bit number: the sign bits run over green and red.
    EXPECT_EQ(t[255], 0xFFFFFF80u);
}

TEST_F(Painter, BrushPixelsAreTheTableOfTheBlobOrTheColour)
{
    st.red = 200, st.green = 100, st.blue = 50;
    for (uint8_t alpha : {0, 1}) {
        st.alpha_stamp = alpha;
        ASSERT_EQ(paint_blob_make(&st, &painter_blob[0]), 1);
        uint32_t t[256];
        // Size and strength are not set in this test, so 32 and 128 are what the reset has to
        // leave in st.
        uint32_t base = paint_blob_table(t, 200, 100, 50, 32, 128, 0, alpha);
        // The picks are the two far corners, where the blob is 0, the centre at 255, and a point 6
        // pixels left of it at 255 - 24 = 231, inside the ramp that starts at 224.
        for (size_t k : {0ul, 256ul * 512 + 256, 256ul * 512 + 250, 262143ul})
            EXPECT_EQ(pic_px32(&painter_blob[0])[k], t[blob[k]] | (alpha ? base : 0)) << k;
    }
}

TEST_F(Painter, AMissingOrSmallBlobStampsNothingAndLogsOnce)
{
    // One row short of the 512 x 512 the brush needs, and valid otherwise.
    picture small{PIC_8BIT, 512, 511, blob.data(), nullptr, nullptr, 0};
    painter_blob_src = small;
    LogCapture log;
    pointer(40, 30);
    render();
    // The pen moves between the renders, so the second one is due a stamp as well.
    pointer(41, 30);
    render();
    auto lines = log.lines();
    EXPECT_EQ(frame_sum(), 0u);
    // Logged once for the whole run, whichever test came first.
    EXPECT_LE(lines_with(lines, "painter: no brush picture"), 1);
}

TEST_F(Painter, KeysChangeTheBrush)
{
    st.size = 11;
    for (int i = 0; i < 4; i++)
        key('-');
    // Four equal whole steps cannot cover the 10 from 11 to 1, so the size has to stop at 1.
    EXPECT_EQ(st.size, 1);
    st.size = 253;
    key('+');
    EXPECT_EQ(st.size, 255);
    const char digits[] = "1234567890";
    // The digits follow the keyboard row, so 0 comes last and gives the full 255.
    const int32_t strengths[] = {2, 4, 8, 16, 32, 64, 96, 128, 192, 255};
    for (int i = 0; i < 10; i++) {
        key((uint8_t)digits[i]);
        EXPECT_EQ(st.alfa, strengths[i]) << digits[i];
    }
    key('S');
    EXPECT_EQ(st.alpha_stamp, 0);
    key('A');
    EXPECT_EQ(st.alpha_stamp, 1);
    key('B');
    EXPECT_EQ(st.red + st.green + st.blue, 0);
    key('W');
    EXPECT_EQ(st.red + st.green + st.blue, 765);
    key('K');
    // Keep is on after a reset; K switches it off.
    EXPECT_EQ(st.keep, 0);
    key('C', 1);   // with ctrl: ignored
    EXPECT_EQ(st.clear_req, 0);
    key('C');
    EXPECT_EQ(st.clear_req, 1);
    pointer(5, 6, 0);   // no button: ignored
    EXPECT_EQ(st.pen_x + st.pen_y, 0);
}

TEST_F(Painter, NoStampWhileThePointerStands)
{
    key('K');   // keep off: the frame is not restored
    pointer(40, 30);
    render();
    uint64_t once = frame_sum();
    EXPECT_GT(once, 0u);
    for (int i = 0; i < 3; i++)
        render();
    // Paint mode adds to the frame, so a repeated stamp would raise the sum.
    EXPECT_EQ(frame_sum(), once);
}

TEST_F(Painter, KeepBringsThePaintingBackAndClearClears)
{
    pointer(40, 30);
    render();
    uint64_t painted = frame_sum();
    // Wiping the frame stands for the next picture of a show; as the pen has not moved, whatever
    // returns comes from the kept copy.
    std::fill(frame.begin(), frame.end(), 0u);
    render();
    EXPECT_EQ(frame_sum(), painted);
    key('C');
    render();
    // Clear empties the kept painting too, or it would be brought back here.
    EXPECT_EQ(frame_sum(), 0u);
    EXPECT_EQ(st.clear_req, 0);
}

TEST_F(Painter, InAToolSlotKeepUsesAFrameOfItsOwn)
{
    pointer(40, 30);
    render(MOD_SLOT_TOOL);
    uint64_t painted = frame_sum();
    std::fill(frame.begin(), frame.end(), 0u);
    render(MOD_SLOT_TOOL);
    EXPECT_EQ(frame_sum(), painted);
    // The shared keep frames belong to the layer slots and must stay untouched.
    for (const auto& k : keep)
        for (int32_t i = 0; i < W * H; i++)
            ASSERT_EQ(k[i], 0u);
}

// Painters in two layer slots render on two threads at once, each with a
// brush of its own: both frames come out as when rendered one after the
// other, and a stamp in one slot leaves the other slot's brush alone.
TEST_F(Painter, TwoSlotsStampAtOnceThreadEachWithItsOwnBrush)
{
    struct lane {
        painter_state st;
        std::vector<uint32_t> frame;
        uint32_t* target;
    };
    auto make = [&](int32_t r, int32_t g, int32_t b, uint8_t erase, uint8_t alpha) {
        lane l{st, std::vector<uint32_t>((size_t)W * (H + 1), 0x202020u), nullptr};
        l.st.red = r, l.st.green = g, l.st.blue = b, l.st.mode = erase, l.st.alpha_stamp = alpha;
        l.st.keep = 0;
        // Returning the lane keeps the vector's buffer, so target stays valid; copying a lane does
        // not, see below.
        l.target = l.frame.data();
        return l;
    };
    auto run = [](lane* l, int32_t slot) {
        for (int32_t i = 0; i < 40; i++) {
            // The pen is set directly and moves on every pass, so each render stamps. x runs from
            // 10 to 88 and y from 20 to 44, inside the frame.
            l->st.pen_x = 10 + i * 2, l->st.pen_y = 20 + i % 25;
            module_ctx ctx{};
            ctx.slot = (uint8_t)slot;
            ctx.instance = &l->st;
            ctx.target = &l->target;
            tool_painter_proc(MOD_CMD_RENDER, &ctx);
        }
    };
    lane one = make(255, 255, 255, 0, 0), two = make(200, 40, 90, 0, 1);
    // Copied before anything runs, so the serial and the threaded lanes start from the same state.
    lane serial_one = one, serial_two = two;
    // The copies own new buffers while their target still points into the originals.
    serial_one.target = serial_one.frame.data();
    serial_two.target = serial_two.frame.data();
    run(&serial_one, 0);
    run(&serial_two, 1);
    // Slot 0's brush as the serial run left it; the threaded run builds it from the same settings,
    // so a difference would come from slot 1.
    std::vector<uint32_t> brush_one(pic_px32(&painter_blob[0]), pic_px32(&painter_blob[0]) + 512 * 512);
    std::thread a(run, &one, 0), b(run, &two, 1);
    a.join();
    b.join();
    EXPECT_EQ(one.frame, serial_one.frame);
    EXPECT_EQ(two.frame, serial_two.frame);
    // Rules out that the comparisons above passed on two frames that were both left blank.
    EXPECT_NE(one.frame, two.frame);
    EXPECT_TRUE(std::equal(brush_one.begin(), brush_one.end(), pic_px32(&painter_blob[0])));
}

TEST_F(Painter, PutThenGetPaintsTheGreyBackInTheBrushColour)
{
    st.map = 1;
    pointer(40, 30);
    render();
    std::vector<uint32_t> painted(frame.begin(), frame.begin() + W * H);
    st.put_req = 1;
    render();
    EXPECT_EQ(st.put_req, 0);
    // The sum of -3 is what three entries of -1 give, the mark that no map is shown.
    EXPECT_EQ(fader_map_shown[0] + fader_map_shown[1] + fader_map_shown[2], -3);
    // The map holds the grey of the painting.
    for (int32_t i = 0; i < W * H; i++)
        ASSERT_EQ(maps[1][i], grey_of(painted[i])) << i;
    // The thumbnail takes single map pixels: its (16, 12) is the map's column 16 x 96 / 32 = 48,
    // row 12 x 64 / 24 = 32.
    EXPECT_EQ(thumbs[1][12 * 32 + 16], maps[1][(12 * H / 24) * W + 16 * W / 32]);
    // Clear and get act in the same render, so the map lands on an empty painting.
    key('C');
    st.red = 255, st.green = 0, st.blue = 0;
    st.get_req = 1;
    render();
    EXPECT_EQ(st.get_req, 0);
    // Full red carries the grey over unscaled: a map value of 100 returns as 0x640000.
    for (int32_t i = 0; i < W * H; i++)
        ASSERT_EQ(frame[i] & 0xFFFFFF, (uint32_t)maps[1][i] << 16) << i;
}

TEST_F(Painter, LiveWritesEveryRenderAndAddChangesNothing)
{
    // The map is written before the stamp: it follows the painting one
    // render later.
    st.live = 1;
    st.add_req = 1;
    pointer(40, 30);
    render();
    EXPECT_EQ(maps[0], std::vector<uint8_t>((size_t)W * H, 0));
    std::vector<uint8_t> first = grey_frame();
    pointer(60, 30);
    render();
    EXPECT_EQ(maps[0], first);
    std::vector<uint8_t> second = grey_frame();
    EXPECT_NE(second, first);
    // The pen stands still, so this render only brings the map up to date with the second stamp.
    render();
    EXPECT_EQ(maps[0], second);
    st.live = 0;
    pointer(20, 30);
    render();
    // Two renders, because a live write would lag one render behind the stamp.
    render();
    EXPECT_EQ(maps[0], second);
    EXPECT_EQ(st.add_req, 1);
    EXPECT_EQ(maps[1], std::vector<uint8_t>((size_t)W * H, 40));
    EXPECT_EQ(maps[2], std::vector<uint8_t>((size_t)W * H, 80));
}

TEST_F(Painter, WithoutFaderMapsTheMapControlsDoNothing)
{
    fader_map_count = 0;
    pointer(40, 30);
    render();
    std::vector<uint32_t> painted(frame.begin(), frame.end());
    st.get_req = st.put_req = st.save_req = st.live = 1;
    render();
    // Keep restores the same painting, and a get would have changed it.
    EXPECT_EQ(frame, painted);
    EXPECT_EQ(maps[0], std::vector<uint8_t>((size_t)W * H, 0));
    // The requests are used up even with no map to act on, so they do not fire later.
    EXPECT_EQ(st.get_req + st.put_req + st.save_req, 0);
}

struct PainterSave : Painter {
    temp_cwd cwd;
    void SetUp() override
    {
        Painter::SetUp();
        ASSERT_TRUE(cwd.enter());
        std::filesystem::create_directories("dat/zelvane/fadermaps");
    }
    void TearDown() override
    {
        // Disarms a forced failure that a test set but did not use up, so it cannot hit a later
        // save.
        file_save_fail_countdown = 0;
        cwd.leave();
        Painter::TearDown();
    }
    static std::vector<uint8_t> load(const char* path)
    {
        picture p{};
        // A file that is missing, unreadable or not 8-bit gives an empty vector, which cannot
        // equal a map of 96 x 64 bytes.
        std::vector<uint8_t> out;
        if (tga_load(path, 0, &p) == 0 && p.kind == PIC_8BIT)
            out.assign(pic_px8(&p), pic_px8(&p) + (size_t)p.width * p.height);
        free(p.pixels);
        return out;
    }
};

TEST_F(PainterSave, SaveWritesTheGreyMapOnceUnderItsName)
{
    pointer(40, 30);
    render();
    st.save_req = 1;
    render();
    EXPECT_EQ(st.save_req, 0);
    const char* file = "dat/zelvane/fadermaps/map0.tga";
    ASSERT_EQ(load(file), maps[0]);
    // With the file gone, the next render would bring it back if the request were still set.
    std::filesystem::remove(file);
    render();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PainterSave, AFailedSaveKeepsTheEarlierFile)
{
    const char* file = "dat/zelvane/fadermaps/map0.tga";
    st.save_req = 1;
    render();
    std::vector<uint8_t> old = load(file);
    ASSERT_EQ(old, maps[0]);
    pointer(40, 30);
    render();
    // Makes the next file write fail.
    file_save_fail_countdown = 1;
    st.save_req = 1;
    LogCapture log;
    render();
    EXPECT_EQ(lines_with(log.lines(), "error saving"), 1);
    EXPECT_EQ(load(file), old);
    // Neither put nor live is set, so the save itself took the painting into the map, and the map
    // keeps it although the file was not replaced.
    EXPECT_NE(maps[0], old);
}

TEST_F(PainterSave, AMapNameLeavingTheDataFolderIsNotWritten)
{
    // From dat/ two steps up end one level above the working folder, so the test looks both there
    // and in the working folder itself.
    char bad[] = "..\\..\\outside.tga";
    fader_maps[0].path = bad;
    st.save_req = 1;
    LogCapture log;
    render();
    log.lines();
    EXPECT_FALSE(std::filesystem::exists("outside.tga"));
    EXPECT_FALSE(std::filesystem::exists("../outside.tga"));
}

// Three stamps of each mode on a dark-grey frame: paint (add), alpha
// (sprite) and erase (colour table), each in a brush colour of its own.
TEST_F(Painter, GoldenFramesOfThreeStampsPerMode)
{
    struct mode_case {
        const char* name;
        uint8_t erase, alpha;
        int32_t r, g, b, size, alfa;
    };
    const mode_case cases[] = {
        {"painter_paint", 0, 0, 255, 160, 40, 64, 160},
        {"painter_alpha", 0, 1, 40, 200, 255, 32, 200},
        {"painter_erase", 1, 0, 200, 80, 120, 128, 96},
    };
    for (const mode_case& c : cases) {
        st.keep = 1;
        // Drops the kept painting of the previous mode, so each case starts from the grey fill.
        st.kept = 0;
        std::fill(frame.begin(), frame.end(), 0x303030u);
        st.mode = c.erase, st.alpha_stamp = c.alpha;
        st.red = c.r, st.green = c.g, st.blue = c.b, st.size = c.size, st.alfa = c.alfa;
        // Consecutive points differ, also from the last point of one mode to the first of the
        // next, so each render stamps once.
        const int32_t pts[3][2] = {{20, 20}, {50, 34}, {80, 50}};
        for (const auto& p : pts) {
            pointer(p[0], p[1]);
            render();
        }
        expect_golden_tga(std::string(test_data_dir()) + "/gui/" + c.name + ".tga", frame.data(), W, H);
    }
}

}  // namespace
