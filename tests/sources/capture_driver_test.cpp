// The capture colour converters (exact bytes, rows stored bottom first) and
// the driver layer's open on a fake device and on the V4L2 operations.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/confman.h"
#include "sources/video/capture/capture_convert.h"
#include "sources/video/capture/capture_driver.h"
#include "tests/capture_fake.h"
#include "tests/log_capture.h"
#include "tests/temp_dir.h"

namespace {

// Destinations start with this in every pixel: the fourth byte shows which
// conversions leave it alone.
const uint32_t PRE = 0xAB000000u;

// Builds an expected pixel with blue in the lowest byte and PRE's mark in the highest, so
// comparing whole words also proves that the fourth byte was left alone: bgr(0, 255, 0) is
// 0xAB00FF00.
uint32_t bgr(uint8_t b, uint8_t g, uint8_t r)
{
    return PRE | (uint32_t)r << 16 | (uint32_t)g << 8 | b;
}

struct CaptureConvert : testing::Test {
    // The YUV conversions read tables that have to be filled before the first pixel is converted.
    void SetUp() override { capture_yuv_tables_init(); }
    std::vector<uint32_t> out(size_t n) { return std::vector<uint32_t>(n, PRE); }
};

struct yuv_case {
    uint8_t y, u, v;
    uint8_t b, g, r;
};

TEST_F(CaptureConvert, TablePixelsAtTheEdgesOfTheRanges)
{
    // The greys fit (Y - 16) x 1.164 cut to a whole number: 128 gives 130.4 and so 130, 235 gives
    // 254.9 and so 254. Luma 0 and 255 would leave the byte range and are held at 0 and 255, as
    // are the colours from chroma at 0 or 255.
    const yuv_case cases[] = {
        {16, 128, 128, 0, 0, 0},       {235, 128, 128, 254, 254, 254}, {255, 128, 128, 255, 255, 255},
        {0, 128, 128, 0, 0, 0},        {128, 0, 0, 0, 255, 0},         {128, 255, 255, 255, 0, 255},
        {128, 128, 128, 130, 130, 130},
    };
    for (const yuv_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Y " << (int)c.y << " U " << (int)c.u << " V " << (int)c.v);
        // One Y U Y V group is two pixels sharing one U and one V; with equal luma both must come
        // out the same.
        const uint8_t yuy2[4] = {c.y, c.u, c.y, c.v};
        std::vector<uint32_t> d = out(2);
        capture_yuv422_to_rgb(yuy2, d.data(), 2, 1, 0);
        EXPECT_EQ(d[0], bgr(c.b, c.g, c.r));
        EXPECT_EQ(d[1], bgr(c.b, c.g, c.r));
    }
}

// A 4 x 2 picture: top row greys 0, 254 and a green pair; bottom row greys
// 39, 214, 16, 51 (luma 16, 235 | 128, 128 with U = V = 0 | 50, 200, 30, 60).
const uint32_t G = bgr(0, 255, 0);
uint32_t grey(uint8_t v)
{
    return bgr(v, v, v);
}

TEST_F(CaptureConvert, PackedFourTwoTwoBothOrdersStoreTheTopRowLast)
{
    // The same picture in both byte orders, Y U Y V and U Y V Y, so one expected result serves
    // both calls. The last argument selects the order.
    const uint8_t yuy2[16] = {16, 128, 235, 128, 128, 0, 128, 0, 50, 128, 200, 128, 30, 128, 60, 128};
    const uint8_t uyvy[16] = {128, 16, 128, 235, 0, 128, 0, 128, 128, 50, 128, 200, 128, 30, 128, 60};
    const std::vector<uint32_t> want = {grey(39), grey(214), grey(16), grey(51), grey(0), grey(254), G, G};
    std::vector<uint32_t> d = out(8);
    capture_yuv422_to_rgb(yuy2, d.data(), 4, 2, 0);
    EXPECT_EQ(d, want);
    // Refilled with PRE, so the second conversion cannot pass on pixels left by the first.
    d = out(8);
    capture_yuv422_to_rgb(uyvy, d.data(), 4, 2, 1);
    EXPECT_EQ(d, want);
}

TEST_F(CaptureConvert, PlanarFourTwoZeroSharesChromaPerBlock)
{
    // Y rows, then U (128, 0) and V (128, 0) of the two 2 x 2 blocks.
    const uint8_t i420[12] = {16, 235, 128, 128, 50, 200, 128, 128, 128, 0, 128, 0};
    // The second block's chroma of 0 covers columns 2 and 3 of both rows, hence green in each row,
    // while the first block stays grey.
    const std::vector<uint32_t> want = {grey(39), grey(214), G, G, grey(0), grey(254), G, G};
    std::vector<uint32_t> d = out(8);
    capture_i420_to_rgb(i420, d.data(), 4, 2);
    EXPECT_EQ(d, want);
}

TEST_F(CaptureConvert, RgbDepthsCopyUprightAndOnlyThirtyTwoBitsWriteTheFourthByte)
{
    // 16 bits: red, green, blue, white; then x set alone, mid grey, 0, a mix.
    const uint16_t words[8] = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x8000, 0x4210, 0x0000, 0x0421};
    std::vector<uint8_t> s16(16);
    memcpy(s16.data(), words, 16);
    std::vector<uint32_t> d = out(8);
    capture_rgb_to_rgb(s16.data(), d.data(), 4, 2, 16);
    // Each five-bit channel moves to the top of its byte: 31 becomes 0xF8 and not 0xFF, 16 becomes
    // 0x80 and 1 becomes 8. The top bit of the word is ignored, so 0x8000 is black. Words 4 to 7,
    // the bottom row, come first.
    const std::vector<uint32_t> want16 = {0 | PRE,         bgr(0x80, 0x80, 0x80), PRE,       bgr(8, 8, 8),
                                          bgr(0, 0, 0xF8), bgr(0, 0xF8, 0),       bgr(0xF8, 0, 0), bgr(0xF8, 0xF8, 0xF8)};
    EXPECT_EQ(d, want16);

    std::vector<uint8_t> s24(24);
    // The bytes run from 10 to 33 without repeating, so a swapped channel, pixel or row would
    // show.
    for (size_t i = 0; i < s24.size(); i++)
        s24[i] = (uint8_t)(10 + i);
    d = out(8);
    capture_rgb_to_rgb(s24.data(), d.data(), 4, 2, 24);
    std::vector<uint32_t> want24(8);
    for (int r = 0; r < 2; r++)
        for (int x = 0; x < 4; x++) {
            const uint8_t* p = &s24[(size_t)(r * 4 + x) * 3];
            // Source row r lands in row 1 - r, which turns the two rows over.
            want24[(size_t)(1 - r) * 4 + x] = bgr(p[0], p[1], p[2]);
        }
    EXPECT_EQ(d, want24);

    std::vector<uint32_t> s32(8);
    for (size_t i = 0; i < 8; i++)
        s32[i] = 0x01020304u * (uint32_t)(i + 1);
    d = out(8);
    capture_rgb_to_rgb((const uint8_t*)s32.data(), d.data(), 4, 2, 32);
    // Whole words are copied, the fourth byte included, so PRE is missing here; only the two rows
    // change places.
    const std::vector<uint32_t> want32 = {s32[4], s32[5], s32[6], s32[7], s32[0], s32[1], s32[2], s32[3]};
    EXPECT_EQ(d, want32);

    d = out(8);
    capture_rgb_to_rgb(s24.data(), d.data(), 4, 2, 8);
    EXPECT_EQ(d, out(8)) << "a depth it cannot read writes nothing";
}

// ---- the driver layer --------------------------------------------------------

struct CaptureDriver : TempDirTest {
    void SetUp() override
    {
        // The configuration is global, so it is emptied before and after each test to keep device
        // keys from carrying over.
        TempDirTest::SetUp();
        confman_clear();
    }
    void TearDown() override
    {
        // Several tests have closed the device already, so this may be a second close; it is
        // needed where a test ends with the device open.
        capture_close();
        confman_clear();
        TempDirTest::TearDown();
    }
    int32_t w = 0, h = 0, bits = 0;
    capture_format format = CAPTURE_FMT_UNSUPPORTED;
    int open() { return capture_open(count_frame, &w, &h, &bits, &format); }
    static void count_frame(const uint8_t*, uint32_t) { frames_in++; }
    // Static because the frame callback is a plain function without an object. The count runs on
    // from test to test, so a test compares it with the value it saw before.
    static inline int frames_in = 0;
};

TEST_F(CaptureDriver, AnIndexAboveSevenIsTriedOnceThenEightTimesBelowEight)
{
    capture_fake_scope dev(PLAT_CAPTURE_YUYV, 64, 48);
    // No index matches -1, so every connection attempt fails and the whole sequence of tries is
    // recorded.
    dev.fake.connect_index = -1;
    confman_add_line("capture_device=12");
    LogCapture log;
    EXPECT_EQ(open(), 0);
    // Index 12 is tried once, then 12 - 8 = 4 eight times, nine tries in all.
    EXPECT_EQ(dev.fake.tried, (std::vector<int32_t>{12, 4, 4, 4, 4, 4, 4, 4, 4}));
    const std::vector<std::string> lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "error driver connect"), lines.end());
}

TEST_F(CaptureDriver, TheDeviceIndexComesFromItsKeys)
{
    struct index_case {
        std::vector<std::string> lines;
        int32_t index;
    };
    // An empty capture_device counts as not given and lets capture decide; otherwise
    // capture_device wins over capture. 40 is held at 15, and without either key the index is 0.
    const index_case cases[] = {
        {{"capture_device=", "capture=3"}, 3},
        {{"capture=5"}, 5},
        {{"capture_device=2", "capture=5"}, 2},
        {{"capture_device=40"}, 15},
        {{}, 0},
    };
    for (const index_case& c : cases) {
        SCOPED_TRACE(c.index);
        // Lines add up in the configuration, so those of the previous case have to go first.
        confman_clear();
        for (const std::string& l : c.lines)
            confman_add_line(l.c_str());
        capture_fake_scope dev(PLAT_CAPTURE_YUYV, 64, 48);
        dev.fake.connect_index = c.index;
        ASSERT_EQ(open(), 1);
        EXPECT_EQ(dev.fake.tried, std::vector<int32_t>{c.index});
        EXPECT_EQ(dev.fake.rate_asked, CAPTURE_FPS);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        // Frames reach the function the open was given.
        const int before = frames_in;
        // One YUYV frame takes two bytes a pixel, 64 x 48 x 2 = 6144 bytes.
        dev.fake.push(std::vector<uint8_t>(64 * 48 * 2));
        EXPECT_EQ(frames_in, before + 1);
        capture_close();
        EXPECT_EQ(dev.fake.open, 0);
    }
}

TEST_F(CaptureDriver, EachDeviceFormatMapsToAConversion)
{
    struct format_case {
        uint32_t code;
        capture_format format;
        int32_t bits;
        const char* line;
    };
    // The bits are the average a pixel takes: YU12 has 8 of luma plus one U and one V byte for
    // every four pixels, which makes 12.
    const format_case cases[] = {
        {PLAT_CAPTURE_YUYV, CAPTURE_FMT_YUY2, 16, "capture format YUY2 (16 bits)"},
        {PLAT_CAPTURE_UYVY, CAPTURE_FMT_UYVY, 16, "capture format UYVY (16 bits)"},
        {PLAT_CAPTURE_YU12, CAPTURE_FMT_I420, 12, "capture format I420 (12 bits)"},
        {PLAT_CAPTURE_BGR24, CAPTURE_FMT_RGB, 24, "capture format RGB (24 bits)"},
        {PLAT_CAPTURE_XBGR32, CAPTURE_FMT_RGB, 32, "capture format RGB (32 bits)"},
        {PLAT_CAPTURE_RGB555, CAPTURE_FMT_RGB, 16, "capture format RGB (16 bits)"},
    };
    for (const format_case& c : cases) {
        SCOPED_TRACE(c.line);
        capture_fake_scope dev(c.code, 64, 48);
        LogCapture log;
        ASSERT_EQ(open(), 1);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(bits, c.bits);
        // The device's own format is kept and written back, nothing else asked.
        EXPECT_EQ(dev.fake.asked, std::vector<uint32_t>{c.code});
        const std::vector<std::string> lines = log.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        capture_close();
    }
}

TEST_F(CaptureDriver, AForeignFormatAsksForYuyvThenYu12)
{
    {
        capture_fake_scope dev(PLAT_CAPTURE_MJPEG, 64, 48);
        // The device also takes YU12 but not YUYV, so the first request fails and the second
        // succeeds.
        dev.fake.also = {PLAT_CAPTURE_YU12};
        ASSERT_EQ(open(), 1);
        EXPECT_EQ(format, CAPTURE_FMT_I420);
        // YU12 appears twice: once as the request that was accepted, then again when the chosen
        // format is written back.
        EXPECT_EQ(dev.fake.asked, (std::vector<uint32_t>{PLAT_CAPTURE_YUYV, PLAT_CAPTURE_YU12, PLAT_CAPTURE_YU12}));
        capture_close();
    }
    capture_fake_scope dev(PLAT_CAPTURE_MJPEG, 64, 48);
    LogCapture log;
    ASSERT_EQ(open(), 1);
    // When both requests are refused the device's own format is written back and the open still
    // succeeds. The caller has to look at the format to learn that no conversion fits.
    EXPECT_EQ(format, CAPTURE_FMT_UNSUPPORTED);
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(dev.fake.asked, (std::vector<uint32_t>{PLAT_CAPTURE_YUYV, PLAT_CAPTURE_YU12, PLAT_CAPTURE_MJPEG}));
    const std::vector<std::string> lines = log.lines();
    // The code is printed as a number with its first letter in the lowest byte: 4d, 4a, 50, 47 are
    // M, J, P, G.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "capture unknown format 47504a4d (0 bits)"), lines.end());
}

TEST_F(CaptureDriver, SizesTheConversionsCannotWorkOnAreRefusedAndTheDeviceClosed)
{
    struct size_case {
        uint32_t code;
        int32_t w, h;
        int ok;
    };
    // The packed YUV formats are refused at an odd width or height. YU12 is stricter: 66 is even
    // but refused, while 68, a multiple of four, passes. A width of 0 is refused, and so is 8194,
    // although it is even.
    const size_case cases[] = {
        {PLAT_CAPTURE_YUYV, 63, 48, 0}, {PLAT_CAPTURE_YUYV, 64, 47, 0}, {PLAT_CAPTURE_YU12, 66, 48, 0},
        {PLAT_CAPTURE_YU12, 68, 48, 1}, {PLAT_CAPTURE_UYVY, 2, 2, 1},   {PLAT_CAPTURE_BGR24, 0, 48, 0},
        {PLAT_CAPTURE_XBGR32, 8194, 2, 0},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        capture_fake_scope dev(c.code, c.w, c.h);
        EXPECT_EQ(open(), c.ok);
        // The expected result also serves as the expected device state: a refused size must leave
        // the device neither streaming nor open.
        EXPECT_EQ(dev.fake.streaming, c.ok);
        EXPECT_EQ(dev.fake.open, c.ok);
        capture_close();
    }
}

TEST_F(CaptureDriver, EveryFailureAfterConnectingClosesTheDevice)
{
    {
        capture_fake_scope dev(PLAT_CAPTURE_YUYV, 64, 48);
        // The device connects but refuses to have its format set, the earlier of the two failures
        // tried here.
        dev.fake.refuse_set = 1;
        LogCapture log;
        EXPECT_EQ(open(), 0);
        EXPECT_EQ(dev.fake.open, 0);
        const std::vector<std::string> lines = log.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "capture unsupported video format"), lines.end());
    }
    capture_fake_scope dev(PLAT_CAPTURE_YUYV, 64, 48);
    // Here the format is accepted and only the start of streaming fails, so the close has to
    // happen on this later path too.
    dev.fake.refuse_stream = 1;
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(dev.fake.open, 0);
}

// The V4L2 operations on a node folder of the test's own.
struct CaptureV4l2 : CaptureDriver {
    char saved[256];
    void SetUp() override
    {
        CaptureDriver::SetUp();
        // The node folder is a global buffer; its old content is kept so that it can be put back
        // afterwards.
        memcpy(saved, plat_capture_node_folder, sizeof saved);
        std::filesystem::create_directory("nodes");
        // Built from the current directory as a full path, it points to the folder just created
        // whatever the working directory is later.
        snprintf(plat_capture_node_folder, sizeof plat_capture_node_folder, "%s/nodes",
                 std::filesystem::current_path().c_str());
    }
    void TearDown() override
    {
        // Put back before the base class cleans up, or later tests would look for devices in this
        // test's folder.
        memcpy(plat_capture_node_folder, saved, sizeof saved);
        CaptureDriver::TearDown();
    }
};

TEST_F(CaptureV4l2, NoNodeOrOneThatIsNoCaptureDeviceFailsToConnect)
{
    // The first pass finds no node at all; the second finds video0, but as an ordinary text file.
    // No fake device is installed here, so the open goes through the V4L2 operations, and both
    // passes must end in the same logged error.
    for (int with_file = 0; with_file < 2; with_file++) {
        if (with_file)
            std::ofstream("nodes/video0") << "not a device";
        LogCapture log;
        EXPECT_EQ(open(), 0);
        const std::vector<std::string> lines = log.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "error driver connect"), lines.end());
    }
}

}  // namespace
