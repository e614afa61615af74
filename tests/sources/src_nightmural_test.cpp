// The nightmural source: the layers' scroll, wrap and drift by the tick, the
// pan, and what a render draws of a layer picture made in the test's "dat/"
// (the other layers missing, so not drawn); started through its row on the
// program's own pack, the six layers it carries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <filesystem>

#include "config/confman.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "modules/mod_table.h"
#include "sources/generative/src_nightmural.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_row.h"
#include "tests/sources/source_panel_check.h"
#include "tests/test_paths.h"

namespace {

// The sky: 1900 x 420, opaque except a transparent band of columns 20..29;
// each pixel tells its place.
const int32_t kSkyW = 1900, kSkyH = 420;
uint32_t sky(int32_t x, int32_t y)
{
    if (x >= 20 && x < 30)
        return 0x00FFFFFFu;
    return 0xFF000000u | (uint32_t)x | (uint32_t)y << 11 | 0x800000u;
}

struct NightmuralTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        put_tga32("dat/nightmural/00-obloha.tga", kSkyW, kSkyH, sky);
        start(src_nightmural_proc, "nightmural");
        place(src_nightmural_proc, 0);
    }
    void TearDown() override
    {
        for (picture& p : nightmural_layer)
            dpack_picture_release(&p);
        SourceTest::TearDown();
    }
    nightmural_state* st() { return state<nightmural_state>(0); }
    // The frame shows the sky from its (dx, dy) on, the frame's fill where
    // the sky is transparent or absent.
    void expect_sky_at(int32_t dx, int32_t dy, uint32_t fill_value)
    {
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++) {
                const int32_t sx = x + dx, sy = y + dy;
                const bool on = sx >= 0 && sx < kSkyW && sy >= 0 && sy < kSkyH;
                uint32_t want = on ? sky(sx, sy) : 0;
                if (!on || want >> 24 == 0)
                    want = fill_value;
                ASSERT_EQ(pixel(0, x, y) & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
            }
    }
};

TEST_F(NightmuralTest, StartLoadsOnlyThePicturesThere)
{
    EXPECT_EQ(nightmural_layer[0].width, kSkyW);
    EXPECT_EQ(nightmural_layer[0].kind, PIC_32BIT);
    for (int32_t i = 1; i < NIGHTMURAL_LAYERS; i++)
        EXPECT_EQ(nightmural_layer[i].pixels, nullptr) << i;
    const int32_t base[6] = {0, 0, 0, -420, -440, -400};
    EXPECT_EQ(0, memcmp(st()->base_y, base, sizeof base));
    for (int32_t i = 0; i < 6; i++)
        EXPECT_EQ(st()->x[i] + st()->y[i], 0.0f);
    EXPECT_EQ(st()->pan_x + st()->pan_y, 0);
    EXPECT_TRUE(save(src_nightmural_proc, 0).empty());
}

TEST_F(NightmuralTest, TicksScrollAndDrift)
{
    nightmural_state before = *st();
    tick(src_nightmural_proc, 0, 0);
    EXPECT_EQ(0, memcmp(&before, st(), sizeof before)) << "a tick of 0 changes nothing";
    tick(src_nightmural_proc, 0, 200);
    const float want_x[6] = {-3.0f, -0.1f, -1.0f, -5.0f, -10.0f, -15.0f};
    for (int32_t i = 0; i < 6; i++)
        EXPECT_FLOAT_EQ(st()->x[i], want_x[i]) << i;
    EXPECT_FLOAT_EQ(st()->y[0], -0.4f);
    EXPECT_EQ(st()->y[1], 0.0f);
    EXPECT_FLOAT_EQ(st()->y[2], -0.4f);
    EXPECT_EQ(st()->y[3] + st()->y[4], 0.0f);
    EXPECT_FLOAT_EQ(st()->y[5], -0.2f);
    // Ten minutes in steps of 250 ms (200 ms are already gone).
    nightmural_reset(st());
    for (int32_t k = 1; k <= 2400; k++) {
        tick(src_nightmural_proc, 0, 250);
        if (k == 160)
            EXPECT_EQ(st()->y[5], -40.0f) << "the rock stops after 40 s";
        if (k == 799)
            EXPECT_EQ(st()->y[0], -399.5f);
        if (k == 800)
            EXPECT_EQ(st()->y[0], -400.0f) << "the sky stops after 200 s";
    }
    EXPECT_EQ(st()->y[0], -400.0f);
    EXPECT_EQ(st()->y[5], -40.0f);
    EXPECT_EQ(st()->y[2], -1200.0f) << "the moon keeps rising";
    for (int32_t i = 0; i < 6; i++) {
        EXPECT_LE(st()->x[i], 0.0f);
        EXPECT_GE(st()->x[i], -(float)nightmural_period(i)) << i;
    }
}

TEST_F(NightmuralTest, OffsetsWrapByTheirRemainder)
{
    st()->x[0] = -1900.5f;
    st()->x[5] = -2300.25f;
    st()->x[3] = -1.0e9f;
    st()->x[4] = NAN;
    tick(src_nightmural_proc, 0, 0);
    EXPECT_EQ(st()->x[0], -0.5f);
    EXPECT_EQ(st()->x[5], -0.25f);
    EXPECT_GT(st()->x[3], -1900.0f);
    EXPECT_LE(st()->x[3], 0.0f);
    EXPECT_EQ(st()->x[4], 0.0f);
    // -0.5 truncates to column 0.
    fill(frame(0), 0x123456);
    render(src_nightmural_proc, 0);
    expect_sky_at(0, 0, 0x123456);
}

TEST_F(NightmuralTest, RenderDrawsOverTheFrame)
{
    // At rest the sky's corner sits at the frame's; its transparent band
    // keeps the frame.
    fill(frame(0), 0x123456);
    render(src_nightmural_proc, 0);
    expect_sky_at(0, 0, 0x123456);
    // A second later: 15 pixels left, 2 up.
    for (int k = 0; k < 4; k++)
        tick(src_nightmural_proc, 0, 250);
    fill(frame(0), 0x654321);
    render(src_nightmural_proc, 0);
    expect_sky_at(15, 2, 0x654321);
    // The pan moves it 640 further left and 360 higher.
    st()->pan_x = 640;
    st()->pan_y = 360;
    fill(frame(0), 0x111111);
    render(src_nightmural_proc, 0);
    expect_sky_at(655, 362, 0x111111);
    // Panned below the picture: the frame shows through.
    st()->y[0] = -400.0f;
    fill(frame(0), 0x111111);
    render(src_nightmural_proc, 0);
    expect_sky_at(655, 760, 0x111111);
}

TEST_F(NightmuralTest, TilesRepeatTheLayer)
{
    size(2000, 8);
    place(src_nightmural_proc, 0);
    st()->x[0] = -1850.0f;
    fill(frame(0), 0);
    render(src_nightmural_proc, 0);
    // Tile 0 covers columns 0..49, tile 1 from 50 on.
    EXPECT_EQ(pixel(0, 0, 3) & 0xFFFFFF, sky(1850, 3) & 0xFFFFFF);
    EXPECT_EQ(pixel(0, 50, 3) & 0xFFFFFF, sky(0, 3) & 0xFFFFFF);
    // Tile 2 from column 1950 on.
    EXPECT_EQ(pixel(0, 1999, 3) & 0xFFFFFF, sky(49, 3) & 0xFFFFFF);
}

TEST_F(NightmuralTest, PanelAsBuilt)
{
    module_ctx ctx{};
    call(src_nightmural_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    const gui_xy_pad want = SRC_PAD(65, 65, 0, 640, 0, 360, 0, 0, &nightmural_block.pan_x,
                                    &nightmural_block.pan_y, nullptr);
    expect_panel(ctx, "BLACK", {panel_background(), panel_pad(1, 0, want)}, 1);
}

// Started through its row, with its key, on the program's pack (no loose
// files): the six layers come from the pack, none is missing, and each
// draws into a night scene that lights the whole 1920 x 1080 frame.
struct NightmuralPack : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        std::filesystem::remove_all("dat");
        ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
        confman_clear();
    }
    void TearDown() override
    {
        for (picture& p : nightmural_layer)
            dpack_picture_release(&p);
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        SourceTest::TearDown();
    }
    int64_t lit()
    {
        int64_t n = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            n += (frame(0)[i] & 0xFFFFFF) != 0;
        return n;
    }
    std::vector<uint32_t> drawn()
    {
        fill(frame(0), 0);
        render(src_nightmural_proc, 0);
        return std::vector<uint32_t>(frame(0), frame(0) + (size_t)width() * height());
    }
};

TEST_F(NightmuralPack, ItsRowDrawsTheSixLayersFromTheProgramsPack)
{
    size(1920, 1080);
    const std::string log = start_row_by_key(*this, "nightmural");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(source_row("nightmural")->proc, src_nightmural_proc);
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    for (int32_t i = 0; i < NIGHTMURAL_LAYERS; i++) {
        const picture& p = nightmural_layer[i];
        ASSERT_NE(p.pixels, nullptr) << nightmural_files[i];
        EXPECT_EQ(p.kind, PIC_32BIT) << nightmural_files[i];
        EXPECT_EQ(p.width, nightmural_period(i)) << nightmural_files[i] << ": one repeat period wide";
    }
    // Ten seconds in: the rock has come in from the right, the moon risen.
    place(src_nightmural_proc, 0);
    for (int k = 0; k < 40; k++)
        tick(src_nightmural_proc, 0, 250);
    const std::vector<uint32_t> all = drawn();
    EXPECT_GE(lit() * 2, (int64_t)width() * height()) << "at least half the frame lit";
    // Each layer shows: the frame without it differs.
    for (int32_t i = 0; i < NIGHTMURAL_LAYERS; i++) {
        void* kept = nightmural_layer[i].pixels;
        nightmural_layer[i].pixels = nullptr;
        const std::vector<uint32_t> without = drawn();
        nightmural_layer[i].pixels = kept;
        EXPECT_NE(without, all) << nightmural_files[i] << " draws nothing";
    }
}

// It saves no lines and takes none: lines far off change nothing, and its
// layers scroll at both ends of the clock.
TEST_F(NightmuralTest, LinesFarOffAreHeldWhereRead)
{
    const src_extremes_seen seen =
        src_play_extremes(*this, src_nightmural_proc, 0, {"x,512666666666", "speed,-99999999999"});
    for (const std::vector<std::string>& saved : seen.saved)
        EXPECT_TRUE(saved.empty());
}

}  // namespace
