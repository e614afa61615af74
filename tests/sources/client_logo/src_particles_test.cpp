// The particles source through its entry at 64 x 48: lines and unknown
// commands change nothing, the sliders only their fields, resets repeat
// the flock, the panel; and the render at twice the size on pictures made
// here: the intro over white, the intro's and the reveal's timing, the
// render size kept, wrong pictures or no working frame drawn safely, and a
// working frame of one band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "sources/client_logo/particles_data.h"
#include "sources/client_logo/particles_motion.h"
#include "sources/client_logo/particles_render.h"
#include "sources/client_logo/particles_shapes.h"
#include "sources/client_logo/src_particles.h"
#include "tests/log_capture.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

const int32_t W = 64, H = 48;

// Replaces one of the module's pictures, as a load does: the reveal's
// alpha is written anew at the next frame.
void make(picture* p, uint8_t kind, int32_t w, int32_t h, uint32_t value)
{
    particles_reveal_forget();
    dpack_picture_release(p);
    p->kind = kind;
    p->width = w;
    p->height = h;
    const size_t n = (size_t)w * h;
    if (kind == PIC_32BIT) {
        uint32_t* px = (uint32_t*)malloc(n * 4 + 4);
        for (size_t i = 0; i < n; i++)
            px[i] = value;
        p->pixels = px;
    } else {
        uint8_t* px = (uint8_t*)malloc(n + 1);
        memset(px, (int)value, n);
        p->pixels = px;
    }
}

struct ParticlesTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        size(W, H);
        // The module's pictures, made here: a red intro, a map with the
        // logo (green) on the left half, a blue reveal, a mask rising to
        // the right, a grey palette.
        make(&particles_pic_intro, PIC_32BIT, 2 * W, 2 * H, 0xFFFF0000u);
        make(&particles_pic_map, PIC_32BIT, 2 * W, 2 * H, 0xFFFFFFFFu);
        for (int32_t y = 0; y < 2 * H; y++)
            for (int32_t x = 0; x < W; x++)
                pic_px32(&particles_pic_map)[(size_t)y * 2 * W + x] = 0xFF00FF00u;
        make(&particles_pic_reveal, PIC_32BIT, 2 * W, 2 * H, 0xFF0000FFu);
        make(&particles_pic_mask, PIC_8BIT, 2 * W, 2 * H, 0);
        for (int32_t y = 0; y < 2 * H; y++)
            for (int32_t x = 0; x < 2 * W; x++)
                ((uint8_t*)particles_pic_mask.pixels)[(size_t)y * 2 * W + x] = (uint8_t)(x * 2);
        make(&particles_pic_palette, PIC_32BIT, 4, 1, 0xFF808080u);
        free(particles_work_frame);
        particles_work_frame = (uint32_t*)calloc((size_t)4 * W * H, 4);
        particles_work_width = 2 * W;
        particles_work_height = 2 * H;
    }
    void TearDown() override
    {
        for (picture* p : {&particles_pic_intro, &particles_pic_map, &particles_pic_reveal, &particles_pic_mask,
                           &particles_pic_palette})
            dpack_picture_release(p);
        free(particles_work_frame);
        particles_work_frame = nullptr;
        particles_work_width = particles_work_height = 0;
        memset(particles_flock, 0, sizeof particles_flock);
        memset(particles_dissolve, 0, sizeof particles_dissolve);
        memset(&particles_block, 0, sizeof particles_block);
        SourceTest::TearDown();
    }
    std::vector<uint32_t> draw(int32_t t)
    {
        engine_time_ms = 100000;
        particles_block.start_ms = 100000 - t;
        particles_state st = particles_block;
        module_ctx ctx{};
        ctx.instance = &st;
        uint32_t* target = frame(0);
        ctx.target = &target;
        src_particles_proc(MOD_CMD_RENDER, &ctx);
        return std::vector<uint32_t>(frame(0), frame(0) + (size_t)W * H);
    }
    size_t count(const std::vector<uint32_t>& f, uint32_t rgb)
    {
        size_t n = 0;
        for (uint32_t v : f)
            n += (v & 0xFFFFFF) == rgb;
        return n;
    }
};

TEST_F(ParticlesTest, LinesAndOtherCommandsChangeNothingAndReturnTheBlock)
{
    engine_time_ms = 500;
    module_ctx reset{};
    src_particles_proc(MOD_CMD_RESET, &reset);
    particles_block.r = 3;
    const particles_state before = particles_block;
    const std::vector<particle> flock(particles_flock, particles_flock + PARTICLES_COUNT);
    for (const char* line : {"r,7", "", "type,3", "a,b,c,d"}) {
        module_ctx ctx{};
        ctx.line = line;
        src_particles_proc(MOD_CMD_LOAD_LINE, &ctx);
        EXPECT_EQ(ctx.state_block, &particles_block);
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(particles_state));
    }
    for (int cmd : {(int)MOD_CMD_INPUT, (int)MOD_CMD_SAVE, (int)MOD_CMD_RELEASE, (int)MOD_CMD_12, 7, 16,
                    200}) {
        module_ctx ctx{};
        src_particles_proc((uint8_t)cmd, &ctx);
        EXPECT_EQ(ctx.state_block, &particles_block);
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(particles_state));
    }
    EXPECT_EQ(memcmp(&before, &particles_block, sizeof before), 0);
    EXPECT_EQ(memcmp(flock.data(), particles_flock, sizeof particles_flock), 0);
}

TEST_F(ParticlesTest, TwoResetsGiveTheSameFlockAndOnlyTheStartTimeDiffers)
{
    module_ctx ctx{};
    engine_time_ms = 100;
    src_particles_proc(MOD_CMD_RESET, &ctx);
    const std::vector<particle> first(particles_flock, particles_flock + PARTICLES_COUNT);
    EXPECT_EQ(particles_block.start_ms, 100);
    engine_time_ms = 900;
    src_particles_proc(MOD_CMD_RESET, &ctx);
    EXPECT_EQ(memcmp(first.data(), particles_flock, sizeof particles_flock), 0);
    EXPECT_EQ(particles_block.start_ms, 900);
}

TEST_F(ParticlesTest, ThePanelsAreTwoWindowsOfThreeSliders)
{
    module_ctx ctx{};
    src_particles_proc(MOD_CMD_BUILD_GUI, &ctx);
    expect_panel(ctx, "PARTICLES",
                 {panel_background(), panel_slider(1, 0, "  r", 5, 0, 255, &particles_block.r),
                  panel_slider(7, 0, "  g", 5, 0, 255, &particles_block.g),
                  panel_slider(13, 0, "  b", 5, 0, 255, &particles_block.b)});
    // A slider's field is the block's, and the picture does not read it.
    memset(particles_flock, 0, sizeof particles_flock);
    const std::vector<uint32_t> plain = draw(0);
    particles_block.g = 200;
    EXPECT_EQ(draw(0), plain);
    EXPECT_EQ(particles_block.r, 0);
    EXPECT_EQ(particles_block.b, 0);
}

TEST_F(ParticlesTest, TheIntroCoversTheFrameAndFadesBetweenFourAndFiveSeconds)
{
    EXPECT_EQ(particles_intro_level(0), 255);
    EXPECT_EQ(particles_intro_level(4000), 255);
    EXPECT_EQ(particles_intro_level(4500), 128);
    EXPECT_EQ(particles_intro_level(5000), 0);
    // The flock waits outside the frame: at 0 the frame is the red intro,
    // mixed at weight 127 over white, and the render size is kept.
    engine_time_ms = 0;
    module_ctx ctx{};
    src_particles_proc(MOD_CMD_RESET, &ctx);
    const std::vector<uint32_t> f = draw(0);
    EXPECT_EQ(frame_width, W);
    EXPECT_EQ(frame_height, H);
    const uint32_t first = f[0] & 0xFFFFFF;
    EXPECT_EQ(count(f, first), (size_t)W * H);
    EXPECT_GT(first >> 16, 0xF0u);
    EXPECT_LT(first & 0xFFFF, 0x0404u);
    // After 5000 the intro and the squares are gone: all white.
    EXPECT_EQ(count(draw(5001), 0xFFFFFF), (size_t)W * H);
}

TEST_F(ParticlesTest, TheRevealTableFallsOneLevelEvery30Ms)
{
    uint8_t t[256];
    particles_reveal_table(13001, t);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(t[i], 0) << i;
    particles_reveal_table(13030, t);
    EXPECT_EQ(t[254], 0);
    EXPECT_EQ(t[255], 17);
    particles_reveal_table(13450, t);
    EXPECT_EQ(t[255], 255);
    particles_reveal_table(100000, t);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 255);
    // Revealed at 20 s the blue logo shows where the mask is bright.
    memset(particles_flock, 0, sizeof particles_flock);
    for (particle& p : particles_flock)
        p.pos = {-1000, -1000, 0};
    const std::vector<uint32_t> f = draw(20000);
    EXPECT_EQ(f[W - 1] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(f[0] & 0xFFFFFF, 0xFFFFFFu);
}

// The reveal's alpha is written only when its table or pictures change:
// frames drawn in any order of times (repeats, steps back, past the last
// change at 21.1 s) match frames drawn with the alpha always written anew,
// byte for byte, and the alpha is the mask through the table.
TEST_F(ParticlesTest, TheRevealAlphaKeptBetweenFramesGivesTheSameFrames)
{
    for (particle& p : particles_flock)
        p.pos = {-1000, -1000, 0};
    // A mask with every level, so that each step of the table shows.
    for (int32_t i = 0; i < 4 * W * H; i++)
        pic_px8(&particles_pic_mask)[i] = (uint8_t)(i * 7);
    const int32_t times[] = {13000, 13030, 13030, 13045, 13060, 13020, 15000, 15000, 15010,
                             21100, 21130, 30000, 30000, 14000, 13001, 40000};
    for (int32_t t : times) {
        const std::vector<uint32_t> kept = draw(t);
        uint8_t table[256];
        particles_reveal_table(t, table);
        if (t > 13000) {
            for (int32_t i = 0; i < 4 * W * H; i++)
                ASSERT_EQ(pic_px32(&particles_pic_reveal)[i] >> 24, table[pic_px8(&particles_pic_mask)[i]])
                    << t << " " << i;
        }
        particles_reveal_forget();
        EXPECT_EQ(draw(t), kept) << t;
    }
    // A replaced mask with the same table is written anew.
    draw(30000);
    make(&particles_pic_mask, PIC_8BIT, 2 * W, 2 * H, 0);
    const std::vector<uint32_t> none = draw(30000);
    EXPECT_EQ(count(none, 0x0000FF), 0u);
    EXPECT_EQ(count(none, 0xFFFFFF), (size_t)W * H);
    make(&particles_pic_mask, PIC_8BIT, 2 * W, 2 * H, 1);
    EXPECT_EQ(count(draw(30000), 0x0000FF), (size_t)W * H);
}

TEST_F(ParticlesTest, ASmallTileOnTheLogoSticksAfterFourSecondsOnly)
{
    memset(particles_flock, 0, sizeof particles_flock);
    for (particle& p : particles_flock)
        p.pos = {-1000, -1000, 0};
    particle& p = particles_flock[1];
    p.pos = {30, 40, 0};   // size 10, on the logo half
    p.countdown = 2;
    draw(4000);
    EXPECT_EQ(p.countdown, 2);
    EXPECT_EQ(p.stuck, 0);
    draw(4001);
    EXPECT_EQ(p.countdown, 1);
    draw(4002);
    EXPECT_EQ(p.stuck, 1);
    EXPECT_EQ(p.stick_ms, 100000);
    EXPECT_EQ(p.logo_rgb[1], 255);
    // A tile of size 25 (drawn in both passes) never sticks.
    particle& q = particles_flock[2];
    q.pos = {40, 40, 15};
    q.countdown = 1;
    draw(14000);
    EXPECT_EQ(q.stuck, 0);
}

// After 13 s the shapes larger than 20 are drawn again over the revealed
// logo and those larger than 30 only there; the others stay under it. Three
// tiles over the right quarter, where the blue logo is fully shown at
// 14.5 s: of size 35 (only over the logo), 25 (under and over) and 15 (only
// under, so hidden there). The grey of the palette (0x6E6E6E at 220/255)
// shows in that quarter only from the second pass, pixel counts exact.
TEST_F(ParticlesTest, LargeShapesAreDrawnOverTheRevealAndSmallOnesUnderIt)
{
    memset(particles_flock, 0, sizeof particles_flock);
    for (particle& p : particles_flock)
        p.pos = {-1000, -1000, 0};
    struct tile_case {
        float z;
        size_t grey_right;  // grey output pixels right of column 56
    };
    const tile_case cases[] = {{25.0f, 244}, {15.0f, 172}, {5.0f, 0}};
    for (const tile_case& c : cases) {
        particles_flock[1].pos = {118, 48, c.z};
        const std::vector<uint32_t> f = draw(14500);
        size_t grey = 0;
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 56; x < W; x++)
                grey += (f[(size_t)y * W + x] & 0xFFFFFF) == 0x6E6E6Eu;
        EXPECT_EQ(grey, c.grey_right) << "size " << 10 + c.z;
    }
}

TEST_F(ParticlesTest, WrongPicturesAndNoWorkingFrameStayInBounds)
{
    engine_time_ms = 0;
    module_ctx ctx{};
    src_particles_proc(MOD_CMD_RESET, &ctx);
    make(&particles_pic_map, PIC_8BIT, 2 * W, 2 * H, 0);
    make(&particles_pic_mask, PIC_8BIT, 2 * W, 3, 255);
    make(&particles_pic_palette, PIC_32BIT, 0, 1, 0);
    for (int32_t t : {0, 3000, 4500, 9000, 15000})
        draw(t);
    make(&particles_pic_map, PIC_32BIT, W, 2 * H, 0);
    make(&particles_pic_intro, PIC_8BIT, 2 * W, 2 * H, 0);
    draw(6000);
    free(particles_work_frame);
    particles_work_frame = nullptr;
    EXPECT_EQ(count(draw(3000), 0xFFFFFF), (size_t)W * H);
    particles_work_frame = (uint32_t*)calloc((size_t)4 * W * H, 4);
    size(W + 2, H);
    std::vector<uint32_t> f(frame(0), frame(0) + (size_t)(W + 2) * H);
    (void)f;
    engine_time_ms = 100000;
    particles_state st = particles_block;
    module_ctx r{};
    r.instance = &st;
    uint32_t* target = frame(0);
    r.target = &target;
    src_particles_proc(MOD_CMD_RENDER, &r);
    for (size_t i = 0; i < (size_t)(W + 2) * H; i++)
        ASSERT_EQ(frame(0)[i] & 0xFFFFFF, 0xFFFFFFu);
}

// The working frame holds one band of rows: the start-up allocates just
// that, a frame drawn in it has the same bytes as one drawn with a whole
// working frame (and writes nothing past the band, which ASan sees), and a
// frame one row short of a band draws white.
TEST_F(ParticlesTest, AWorkingFrameOfOneBandDrawsTheSameFrames)
{
    const int32_t rows = std::min(PARTICLES_BAND_ROWS, 2 * H);
    engine_time_ms = 0;
    module_ctx reset{};
    src_particles_proc(MOD_CMD_RESET, &reset);
    engine_time_ms = 4000;
    particles_step_all(50, 0);
    const std::vector<particle> flock(particles_flock, particles_flock + PARTICLES_COUNT);
    for (int32_t t : {3000, 4500, 15000}) {
        std::copy(flock.begin(), flock.end(), particles_flock);
        const std::vector<uint32_t> whole = draw(t);
        free(particles_work_frame);
        particles_work_frame = (uint32_t*)malloc((size_t)2 * W * rows * 4);
        particles_work_height = rows;
        std::copy(flock.begin(), flock.end(), particles_flock);
        EXPECT_EQ(draw(t), whole) << "at " << t << " ms";
        particles_work_height = rows - 1;
        EXPECT_EQ(count(draw(t), 0xFFFFFF), (size_t)W * H) << "at " << t << " ms";
        free(particles_work_frame);
        particles_work_frame = (uint32_t*)calloc((size_t)4 * W * H, 4);
        particles_work_height = 2 * H;
    }
    module_ctx init{};
    init.name = "particles";
    {
        LogCapture quiet;  // no pack here: the pictures' loads fail
        src_particles_proc(MOD_CMD_INIT, &init);
    }
    ASSERT_NE(particles_work_frame, nullptr);
    EXPECT_EQ(particles_work_width, 2 * W);
    EXPECT_EQ(particles_work_height, rows);
}

// The draw order against a stable sort by depth, far first: ties (0 and -0
// among them), infinities, tiny and huge depths, and one byte shared by all
// keys (a pass that changes nothing).
TEST(ParticlesDepthOrder, FarthestFirstAndEqualDepthsInIndexOrder)
{
    const float inf = INFINITY;
    std::vector<std::vector<float>> tables = {
        {},
        {5.0f},
        {1.0f, 2.0f, 1.0f, 0.0f, -0.0f, 0.0f, -1.0f, 2.0f, -inf, inf, -inf, 1e-45f, -1e-45f, 3e38f, -3e38f},
        {7.0f, 7.0f, 7.0f, 7.0f},
        {1.0f, 1.5f, 1.25f, 1.75f, 1.0f},
    };
    uint32_t seed = 99;
    for (int32_t n : {100, 3000, PARTICLES_COUNT}) {
        std::vector<float> d((size_t)n);
        for (float& z : d) {
            seed = seed * 1664525u + 1013904223u;
            // A few hundred distinct depths over both signs, many repeated.
            z = (float)((int32_t)(seed >> 20) - 2048) / 8.0f;
        }
        tables.push_back(d);
    }
    for (const std::vector<float>& d : tables) {
        const int32_t n = (int32_t)d.size();
        std::vector<int32_t> want((size_t)n), got((size_t)n + 1, -7);
        for (int32_t i = 0; i < n; i++)
            want[i] = i;
        std::stable_sort(want.begin(), want.end(), [&](int32_t a, int32_t b) { return d[a] > d[b]; });
        particles_depth_order(d.data(), n, got.data());
        EXPECT_EQ(std::vector<int32_t>(got.begin(), got.begin() + n), want) << n;
        EXPECT_EQ(got[n], -7);
    }
}

}  // namespace
