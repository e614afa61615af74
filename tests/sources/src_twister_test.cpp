// The twister source: its tables, the phase, gathering and list pictures,
// the tunnel at 1280 x 720 against a golden hash and clipped to other frame
// sizes, the spectrum push, keys, lines and the panel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "sources/pictures2/src_twister.h"
#include "tests/log_capture.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

uint32_t texel(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t)(y & 1023) << 10 | (uint32_t)(x & 1023);
}

struct TwisterTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&twister_pics);
        twister_phase = 0.0f;
        twister_phase_int = 0;
        memset(engine_spectrum(), 0, ENGINE_SPECTRUM_LEVELS * sizeof(float));
    }
    void TearDown() override
    {
        memset(engine_spectrum(), 0, ENGINE_SPECTRUM_LEVELS * sizeof(float));
        SourceTest::TearDown();
    }
    // One texture in the cache (its pixel tells its row and column) and,
    // when bumped, a d.tga of the right kind and size.
    void begin(bool bumped = true)
    {
        cache_pic32("pics\\tex.tga", 1024, 1024, texel);
        if (bumped)
            put_tga8("dat/twister/d.tga", 1536, 1536, [](int32_t x, int32_t y) { return (uint32_t)((x ^ y) & 63); });
        start(src_twister_proc, "twister");
        place(src_twister_proc, 0);
    }
    twister_state* st() { return state<twister_state>(0); }
    std::vector<uint32_t> out() { return std::vector<uint32_t>(frame(0), frame(0) + width() * height()); }
};

TEST_F(TwisterTest, TablesFollowTheirFormulas)
{
    begin();
    EXPECT_EQ(twister_centre_x(0), 640);
    EXPECT_EQ(twister_centre_y(0), 488);
    EXPECT_EQ(twister_centre_x(256), 768);
    EXPECT_EQ(twister_centre_y(256), 360);
    EXPECT_EQ(twister_centre_x(768), 512);
    EXPECT_EQ(twister_depth(0), 1023);
    EXPECT_EQ(twister_depth(7), 1023 - 31);   // sqrt(1 x 1023)
    EXPECT_EQ(twister_depth(2047), 1023 - 723);   // sqrt(511 x 1023)
    EXPECT_EQ(twister_step(0), 0);
    EXPECT_EQ(twister_step(512), 128 + 256);
    EXPECT_EQ(twister_step(1), 0);
    // The bump: the picture's byte plus half the distance.
    EXPECT_EQ(twister_bump(0, 0), 0);
    EXPECT_EQ(twister_bump(3, 4), (3 ^ 4) + 2);
    EXPECT_EQ(twister_bump(768, 0), (768 & 63) + 384);
    // Angles round the grid's middle.
    EXPECT_EQ(twister_angle(768 + 100, 768), engine_angle1024(768, 768, 868, 768));
    EXPECT_EQ(twister_angle(768, 768 - 100), engine_angle1024(768, 768, 768, 668));
}

TEST_F(TwisterTest, ABumpPictureOfAnotherKindOrSizeLeavesTheDistanceTermOnly)
{
    for (int kind = 0; kind < 3; kind++) {
        SCOPED_TRACE(kind);
        if (kind == 1)
            put_tga8("dat/twister/d.tga", 1535, 1536, [](int32_t, int32_t) { return 200u; });
        if (kind == 2)
            put_tga32("dat/twister/d.tga", 1536, 1536, [](int32_t, int32_t) { return 0xFFC8C8C8u; });
        begin(false);
        EXPECT_EQ(twister_bump(3, 4), 2);
        EXPECT_EQ(twister_bump(1535, 1535), 1085);
        src_pics_forget(&twister_pics);
    }
}

TEST_F(TwisterTest, ThePhaseWrapsAt1023AndTheRenderUsesItsWholePart)
{
    begin();
    twister_phase = 1021.5f;
    tick(src_twister_proc, 0, 10);
    EXPECT_EQ(twister_phase, 0.5f);
    EXPECT_EQ(twister_phase_int, 0);
    tick(src_twister_proc, 0, 255);
    EXPECT_FLOAT_EQ(twister_phase, 51.5f);
    EXPECT_EQ(twister_phase_int, 51);
}

// The tunnel as the rules give it, pixel by pixel over the whole field.
std::vector<uint32_t> reference(int32_t p, int32_t o)
{
    std::vector<uint32_t> f((size_t)TWISTER_FIELD_W * TWISTER_FIELD_H);
    int32_t k0 = 0;
    for (int32_t y = 0; y < TWISTER_FIELD_H; y++)
        for (int32_t x = 0; x < TWISTER_FIELD_W; x++) {
            int32_t k = k0 + p;
            int32_t dx = x - twister_centre_x(k), dy = y - twister_centre_y(k);
            int32_t b = twister_bump(std::abs(dx), std::abs(dy));
            int32_t a = twister_angle(dx + 768, dy + 768);
            f[(size_t)y * TWISTER_FIELD_W + x] = texel((o + twister_depth(b)) & 1023, a);
            k0 = twister_step(b);
        }
    return f;
}

TEST_F(TwisterTest, TheTunnelAt1280x720)
{
    size(1280, 720);
    begin();
    twister_phase_int = 37;
    render(src_twister_proc, 0);
    EXPECT_EQ(out(), reference(37, 0));
    expect_hash("twister", "tunnel_1280x720_phase37", frame(0));
    twister_phase_int = 0;
    render(src_twister_proc, 0);
    expect_hash("twister", "tunnel_1280x720_phase0", frame(0));
}

TEST_F(TwisterTest, OtherFrameSizesGetTheFieldClippedAndTheRestCleared)
{
    // At 1280 x 720 once, for the reference.
    size(1280, 720);
    begin();
    twister_phase_int = 200;
    render(src_twister_proc, 0);
    std::vector<uint32_t> full = out();
    struct {
        int32_t w, h;
    } sizes[] = {{640, 480}, {1920, 1080}, {1281, 719}, {64, 48}};
    for (auto s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        size(s.w, s.h);
        fill(frame(0), 0x12345678);
        render(src_twister_proc, 0);
        for (int32_t y = 0; y < s.h; y++)
            for (int32_t x = 0; x < s.w; x++) {
                uint32_t want = x < TWISTER_FIELD_W && y < TWISTER_FIELD_H ? full[(size_t)y * TWISTER_FIELD_W + x] : 0;
                ASSERT_EQ(pixel(0, x, y), want) << x << "," << y;
            }
        EXPECT_EQ(frame(0)[(size_t)s.w * s.h], 0u) << "the row past the frame is untouched";
    }
}

// Walking rows side by side draws what the one walk down the field draws:
// groups of several sizes (with rows left over at the bottom), guessed
// walks kept over their whole row, a few pixels or none (then every wrong
// guess is walked again to the row's end), with and without the bump
// picture, at several phases, pushes and frame sizes.
TEST_F(TwisterTest, BandsSideBySideDrawWhatOneWalkDraws)
{
    struct {
        int32_t w, h;
    } sizes[] = {{1280, 720}, {640, 37}, {64, 48}, {1280, 1}};
    for (bool bumped : {false, true}) {   // d.tga stays once written
        size(1280, 720);
        begin(bumped);
        ASSERT_EQ(twister_bump(3, 4), bumped ? (3 ^ 4) + 2 : 2);
        for (auto s : sizes) {
            size(s.w, s.h);
            const size_t n = (size_t)s.w * s.h;
            std::vector<uint32_t> want(n), got(n);
            // The whole field once (the walks are long), the short ones more.
            std::vector<std::pair<int32_t, int32_t>> phases = {{37, 1}};
            if (s.h < 100)
                phases.push_back({1023, 0});
            for (auto [phase, fft] : phases) {
                twister_phase_int = phase;
                st()->fft = (uint8_t)fft;
                st()->hi = 77;
                engine_spectrum()[3] = 1.25f;
                twister_render_bands(st(), want.data(), 1, TWISTER_FIELD_W);
                for (auto [bands, kept] : std::vector<std::pair<int32_t, int32_t>>{
                         {2, TWISTER_FIELD_W}, {3, 5}, {7, 0}, {8, TWISTER_FIELD_W}, {16, 0}, {40, TWISTER_FIELD_W}}) {
                    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " bumped " + std::to_string(bumped) +
                                 " phase " + std::to_string(phase) + " bands " + std::to_string(bands) + " kept " +
                                 std::to_string(kept));
                    std::fill(got.begin(), got.end(), 0x12345678u);
                    twister_render_bands(st(), got.data(), bands, kept);
                    ASSERT_EQ(got, want);
                }
            }
        }
        src_pics_forget(&twister_pics);
    }
}

TEST_F(TwisterTest, TheSpectrumPushesTheDepthOnlyWhileSwitchedOn)
{
    size(1280, 720);
    begin();
    render(src_twister_proc, 0);
    std::vector<uint32_t> still = out();
    engine_spectrum()[0] = 0.5f;
    engine_spectrum()[1023] = 0.5f;
    engine_spectrum()[1024] = 100.0f;   // past the summed levels
    render(src_twister_proc, 0);
    EXPECT_EQ(out(), still) << "fft off";
    key(src_twister_proc, 0, 'F');
    EXPECT_EQ(st()->fft, 1);
    render(src_twister_proc, 0);
    EXPECT_EQ(out(), reference(0, 255));
    st()->hi = 256;   // 256 x 1.0 is a whole turn of the depth
    render(src_twister_proc, 0);
    EXPECT_EQ(out(), still);
    st()->hi = -3;
    render(src_twister_proc, 0);
    EXPECT_EQ(out(), reference(0, 253));
    key(src_twister_proc, 0, 'F');
    EXPECT_EQ(st()->fft, 0);
}

TEST_F(TwisterTest, OnlyTexturesOf1024SquareAndThirtyTwoBitsAreTaken)
{
    put_text("dat/twister/list.txt", "a.tga\r\nsmall.tga\r\n\r\ngrey.tga\r\n");
    put_tga32("dat/twister/a.tga", 1024, 1024, [](int32_t x, int32_t y) { return texel(x, y); });
    put_tga32("dat/twister/small.tga", 512, 512, [](int32_t, int32_t) { return 0xFF0000FFu; });
    put_tga8("dat/twister/grey.tga", 1024, 1024, [](int32_t, int32_t) { return 7u; });
    cache_pic32("pics\\half.tga", 512, 512, [](int32_t, int32_t) { return 0xFF00FF00u; });
    cache_pic32("pics\\wide.tga", 1024, 1023, [](int32_t, int32_t) { return 0xFF00FF00u; });
    cache_pic32("pics\\tex.tga", 1024, 1024, texel);
    LogCapture log;
    start(src_twister_proc, "twister");
    std::vector<std::string> got = log.lines();
    ASSERT_EQ(src_pics_count(&twister_pics), 2) << "a.tga and the cache's tex.tga";
    EXPECT_EQ(twister_pics.pics[0]->width, 1024);
    // The empty line names the folder itself, which fails like a missing file.
    bool empty_line = false;
    for (auto& l : got)
        empty_line |= l.find("error loading twister picture twister\\") != std::string::npos;
    EXPECT_TRUE(empty_line);
    place(src_twister_proc, 0);
    EXPECT_EQ(st()->hi, 255);
    EXPECT_EQ(st()->fft, 0);
    key(src_twister_proc, 0, 'W');
    EXPECT_EQ(st()->pic, 1);
    key(src_twister_proc, 0, 'W');
    EXPECT_EQ(st()->pic, 0);
    key(src_twister_proc, 0, 'Q');
    EXPECT_EQ(st()->pic, 1);
}

TEST_F(TwisterTest, LinesAndAnEmptyTable)
{
    begin();
    EXPECT_EQ(save(src_twister_proc, 0), std::vector<std::string>{"pic,pics\\tex.tga"});
    load(src_twister_proc, 0, "fft,0");
    EXPECT_EQ(st()->fft, 1) << "whatever the value";
    load(src_twister_proc, 0, "hi,3");
    EXPECT_EQ(st()->hi, 255) << "not a line of the source";
    load(src_twister_proc, 0, "pic,5");
    EXPECT_EQ(st()->pic, 0);
    load(src_twister_proc, 0, "pic,0");
    EXPECT_EQ(st()->pic, 0);
    // A reset leaves the picture.
    st()->pic = 0;
    src_pics_forget(&twister_pics);
    fill(frame(0), 0x12345678);
    render(src_twister_proc, 0);
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_EQ(frame(0)[i], 0u);
}

TEST_F(TwisterTest, PanelHasTheGainSliderInOneWindow)
{
    begin();
    module_ctx ctx{};
    call(src_twister_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    expect_panel(ctx, "BLACK", {panel_background(), panel_slider(38, 0, "hi", 2, 0, 255, &twister_block.hi)}, 1);
}

// Its lines name a texture, so only the clock can be far off: with the
// spectrum switch on, ticked and rendered at both ends of the clock, the
// tunnel draws and the texture stays chosen.
TEST_F(TwisterTest, LinesFarOffAreHeldWhereRead)
{
    begin();
    const src_extremes_seen seen = src_play_extremes(*this, src_twister_proc, 0, {"fft", "pic,0"});
    for (const std::vector<std::string>& saved : seen.saved)
        EXPECT_EQ(saved, (std::vector<std::string>{"pic,pics\\tex.tga"}));
}

}  // namespace
