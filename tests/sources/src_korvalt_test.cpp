// The maker-logo source with the show's own assets: loading them, the tick,
// the credits, golden frames at the page size and at full HD, where the
// results lie among the frame and the two scratch frames, what is left out
// without an asset or room, and the restart from the command word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/about_texts.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/engine_workers.h"
#include "gfx/gfx_fill.h"
#include "gfx/scalers.h"
#include "modules/compositor.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "posteffects/kernels/pfx_k_row.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "records/script_exec.h"
#include "sources/generative/src_korvalt.h"
#include "tests/config/pack_test_util.h"
#include "tests/sources/source_harness.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"

namespace {

int32_t other_face(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}

struct KorvaltTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        // The show's assets of the screen in a pack of their own.
        std::filesystem::create_directories("pack/zelvane");
        std::filesystem::copy(std::string(test_source_dir()) + "/assets/zelvane/korvalt", "pack/zelvane/korvalt");
        load_test_pack(dir, "pack");
    }
    void TearDown() override
    {
        korvalt_block = {};
        memset(&dpack_directory, 0, sizeof dpack_directory);
        SourceTest::TearDown();
    }
    // Command 0 at the render size, then command 1.
    void begin(int32_t w, int32_t h)
    {
        size(w, h);
        call(src_korvalt_proc, MOD_CMD_INIT, -1);
        call(src_korvalt_proc, MOD_CMD_RESET, -1);
    }
    // As the compositor runs it: a tick of elapsed ms, then the render.
    void frame_step(uint8_t elapsed, bool draw = true)
    {
        tick(src_korvalt_proc, 0, elapsed);
        if (draw)
            render(src_korvalt_proc, 0);
    }
    bool all_zero(const uint32_t* f)
    {
        for (int32_t i = 0; i < width() * height(); i++)
            if (f[i])
                return false;
        return true;
    }
};

TEST_F(KorvaltTest, LoadsItsFourAssetsWithoutAFailureLine)
{
    LogCapture log;
    begin(640, 360);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(korvalt_texture_ok + korvalt_model_ok + korvalt_font_ok + korvalt_logo_ok, 4);
    EXPECT_EQ(korvalt_texture.width, 256);
    EXPECT_EQ(korvalt_texture.height, 128);
    EXPECT_EQ(pic_px32(&korvalt_texture), korvalt_texture_base);
    EXPECT_EQ(korvalt_font.kind, PIC_8BIT);
    EXPECT_EQ(korvalt_logo.kind, PIC_32BIT);
    EXPECT_GT(korvalt_model.objects[0].face_count, 0);
    ASSERT_NE(korvalt_trail, nullptr);
}

TEST_F(KorvaltTest, ResetStartsFromZeroWithTheCameraAt200)
{
    begin(640, 360);
    const korvalt_state& s = korvalt_block;
    EXPECT_EQ(s.spin + s.tilt + s.phase + s.pulse, 0.0f);
    EXPECT_EQ(s.beat, 0);
    EXPECT_EQ(s.tex_row, 0);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(s.view_matrix.m[r][c], r == 3 && c == 2 ? -200.0f : (r == c ? 1.0f : 0.0f)) << r << c;
}

TEST_F(KorvaltTest, TickZeroMovesOnlyTheBeatAndTheTextureWraps)
{
    korvalt_state s{};
    s.spin = 1.5f;
    s.tilt = -2.0f;
    s.phase = 0.25f;
    s.pulse = 3.0f;
    s.tex_row = 77;
    korvalt_state before = s;
    korvalt_tick(&s, 0);
    EXPECT_EQ(s.beat, 1);
    s.beat = 0;
    EXPECT_EQ(memcmp(&s, &before, sizeof s), 0);

    s.tex_row = 127;
    korvalt_tick(&s, 1);
    EXPECT_EQ(s.tex_row, 0);
    s.tex_row = 100;
    korvalt_tick(&s, 255);
    EXPECT_EQ(s.tex_row, (100 + 255) % 128);
    korvalt_tick(&s, 40);
    EXPECT_FLOAT_EQ(s.spin, 1.5f + 0.005f * 296);
    EXPECT_FLOAT_EQ(s.pulse, (float)(3.0 + 0.0245436926015625 * 296));

    // The beat wraps at 32 and the dotted step runs 2..17..2.
    std::vector<int32_t> steps;
    s.beat = 0;
    for (int i = 0; i < 32; i++) {
        steps.push_back(korvalt_dot_step(s.beat));
        korvalt_tick(&s, 20);
    }
    EXPECT_EQ(s.beat, 0);
    std::vector<int32_t> want;
    for (int i = 2; i <= 17; i++)
        want.push_back(i);
    for (int i = 17; i >= 2; i--)
        want.push_back(i);
    EXPECT_EQ(steps, want);
}

TEST_F(KorvaltTest, UnknownStylesLeaveAnEmptyLineAndKeepThePlaces)
{
    begin(640, 360);
    std::vector<uint32_t> a((size_t)width() * (height() + 1)), b(a.size());
    const char* const with_unknown[] = {"_first", "*hidden", "!second", "=third", "-fourth", nullptr};
    const char* const with_empty[] = {"_first", "_", "!second", "=third", "-fourth", nullptr};
    korvalt_draw_credits(a.data(), with_unknown);
    korvalt_draw_credits(b.data(), with_empty);
    EXPECT_EQ(a, b);
    // Line i is drawn from y 10 + 15 i in its colour: amber on line 2.
    bool amber = false;
    for (int32_t y = 40; y < 52; y++)
        for (int32_t x = 10; x < 80; x++)
            amber = amber || (a[(size_t)y * width() + x] & 0xFFFFFF) == 0xFFC000u;
    EXPECT_TRUE(amber);
    for (int32_t y = 25; y < 40; y++)
        for (int32_t x = 0; x < width(); x++)
            ASSERT_EQ(a[(size_t)y * width() + x], 0u) << x << "," << y;
}

// Every line of the credits is empty or one of the program's own texts, the
// ones the about view and the show window's title are made of: all of them,
// each once and in their order, the product with its version and the makers
// with the year on the first two lines, as the about view shows them. A name
// that is none of the program's own, put into a line or on a line of its
// own, shows here. The libraries the texts name are ones the build links, the
// heading and the greeting name nobody, and no line holds a mail or web
// address or a version but the program's.
TEST_F(KorvaltTest, TheCreditsSayWhatTheAboutViewSays)
{
    std::vector<std::string> own, said;
    for (const char* const* t = about_texts; *t; t++)
        own.push_back(*t);
    std::string all;
    int32_t line = 0;
    for (const char* const* c = korvalt_credits; *c; c++, line++) {
        ASSERT_NE(**c, 0) << "credits line " << line << " has no style character";
        const std::string words = *c + 1;
        if (words.empty())
            continue;
        EXPECT_TRUE(std::find(own.begin(), own.end(), words) != own.end())
            << "credits line " << line << " is none of the program's own texts: \"" << words << "\"";
        said.push_back(words);
        all += words + "\n";
    }
    EXPECT_EQ(said, own) << "the credits say each of the program's own texts once, in their order";
    ASSERT_GE(line, 2);
    EXPECT_EQ(std::string(korvalt_credits[0] + 1), "KORVALT ZELVANE " BUILD_VERSION);
    EXPECT_EQ(std::string(korvalt_credits[1] + 1), "THE ZELVANE DEVELOPERS, 2026");

    std::string build;
    for (const char* file : {"/CMakeLists.txt", "/cmake/deps.cmake"}) {
        const std::vector<uint8_t> text = test_read_file(std::string(test_source_dir()) + file);
        ASSERT_FALSE(text.empty()) << file;
        for (uint8_t ch : text)
            build += (char)tolower(ch);
    }
    for (const char* libraries : {ABOUT_LIBRARIES_LINE, ABOUT_GRAPHICS_LINE}) {
        std::string name;
        for (const char* p = libraries;; p++) {
            if (isalnum((unsigned char)*p) || *p == '_') {
                name += (char)tolower((unsigned char)*p);
                continue;
            }
            if (!name.empty() && name != "and" && name != "through") {
                EXPECT_TRUE(build.find(name) != std::string::npos) << name << ": not a library the build links";
            }
            name.clear();
            if (!*p)
                break;
        }
    }
    // The heading and the greeting name nobody: no capital letter in them.
    for (const char* plain : {ABOUT_USES_LINE, ABOUT_GREETING_LINE})
        for (const char* p = plain; *p; p++)
            EXPECT_FALSE(isupper((unsigned char)*p)) << plain;

    for (const char* address : {"@", "://", "www.", ".example", ".com", ".org", ".net"})
        EXPECT_EQ(all.find(address), std::string::npos) << address;
    std::string rest = all;
    for (size_t at; (at = rest.find(BUILD_VERSION)) != std::string::npos;)
        rest.erase(at, strlen(BUILD_VERSION));
    for (size_t i = 1; i + 1 < rest.size(); i++)
        EXPECT_FALSE(rest[i] == '.' && isdigit((unsigned char)rest[i - 1]) && isdigit((unsigned char)rest[i + 1]))
            << "a version of its own: " << rest.substr(i - 1, 3);
}

// Golden frames: command 1, then 20 frames of 40 ms as the compositor runs
// them (at full HD the ticks alone, then one frame).
TEST_F(KorvaltTest, GoldenFramesAtThePageSizeAndFullHd)
{
    begin(640, 360);
    for (int i = 0; i < 20; i++)
        frame_step(40);
    expect_golden("korvalt_640x360", frame(0));
    expect_hash("korvalt", "page_640x360", frame(0));

    begin(1920, 1080);
    for (int i = 0; i < 19; i++)
        frame_step(40, false);
    frame_step(40);
    expect_hash("korvalt", "frame_1920x1080", frame(0));
}

// Six frames in a row (the trail carries from one to the next), each
// against the hash of the frame as the screen drew it on the engine thread
// alone; then the same six with the three render workers of a four-core
// show taking parts of the frame: the same bytes. At full HD and at the page
// size, where the logo crosses the wobble's probe column, so the rows move
// by different amounts.
TEST_F(KorvaltTest, FramesAreTheSameWithAndWithoutTheRenderWorkers)
{
    const struct {
        int32_t w, h;
        const char* name;
    } sizes[] = {{1920, 1080, "fullhd_run_"}, {640, 360, "page_run_"}};
    for (const auto& sz : sizes)
        for (uint8_t cores : {0, 4}) {
            SCOPED_TRACE(std::string(sz.name) + " cores " + std::to_string(cores));
            begin(sz.w, sz.h);
            engine_workers_start(cores);
            ASSERT_EQ(engine_workers_count(), cores ? 3 : 0);
            crt_srand(7);
            for (int i = 0; i < 6; i++) {
                frame_step(i % 2 ? 33 : 17);
                expect_hash("korvalt", sz.name + std::to_string(i), frame(0));
            }
            engine_workers_stop();
        }
}

TEST_F(KorvaltTest, TheFrameHoldsTheResultK1TheScaledPageK2ThePage)
{
    begin(640, 360);
    for (int i = 0; i < 6; i++)
        frame_step(40);
    const int32_t w = width(), h = height();
    uint32_t* f = frame(0);
    uint32_t* k1 = fx_frames[0];
    uint32_t* k2 = tmp_frames[0];
    ASSERT_TRUE(f != k1 && f != k2 && k1 != k2);
    std::vector<uint32_t> scaled((size_t)w * (h + 1));
    memcpy(scaled.data(), k1, scaled.size() * 4);
    gfx_scale_bilinear32(scaled.data(), w, h, k2, 640, 360, w, w);
    EXPECT_EQ(memcmp(scaled.data(), k1, (size_t)w * h * 4), 0) << "K1 is K2's page scaled";
    // Where the scaled page is bright the frame shows it; next to it black.
    int32_t bright = 0;
    for (int32_t y = 1; y < h - 1; y++)
        for (int32_t x = 1; x < w - 1; x++) {
            const uint32_t p = k1[(size_t)y * w + x];
            const int32_t sum = (int32_t)((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF));
            if (sum > 15) {
                ASSERT_EQ(f[(size_t)y * w + x], p) << x << "," << y;
                bright++;
            }
        }
    EXPECT_GT(bright, w * h / 50);
    // The credits' first line is on the page.
    bool white = false;
    for (int32_t y = 10; y < 22; y++)
        for (int32_t x = 10; x < 200; x++)
            white = white || (k2[(size_t)y * w + x] & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_TRUE(white);
}

TEST_F(KorvaltTest, ASmallFrameOrNoModelOnlyClears)
{
    for (auto [w, h] : {std::pair{639, 360}, std::pair{640, 359}, std::pair{200, 100}}) {
        begin(w, h);
        fill(frame(0), 0x12345678);
        fill(fx_frames[0], 0x0BADF00D);
        frame_step(40);
        EXPECT_TRUE(all_zero(frame(0))) << w << "x" << h;
        EXPECT_EQ(fx_frames[0][0], 0x0BADF00Du);
    }
    begin(640, 360);
    korvalt_model_ok = 0;
    fill(frame(0), 0x12345678);
    frame_step(40);
    EXPECT_TRUE(all_zero(frame(0)));
}

TEST_F(KorvaltTest, MissingAssetsLeaveTheirPassOutAndEveryDrawRestoresWhatItChanged)
{
    const char* names[] = {"texture", "font", "logo"};
    std::vector<uint64_t> hashes;
    for (int leave_out = -1; leave_out < 3; leave_out++) {
        SCOPED_TRACE(leave_out);
        begin(640, 360);
        uint8_t* flags[] = {&korvalt_texture_ok, &korvalt_font_ok, &korvalt_logo_ok};
        if (leave_out >= 0)
            *flags[leave_out] = 0;
        r3d_set_face_callback(0, other_face);
        r3d_set_near_clip(0, 500);
        r3d_set_far_clip(0, 2000);
        for (int i = 0; i < 3; i++)
            frame_step(40);
        EXPECT_EQ(r3d_face_cb[0], other_face);
        EXPECT_EQ(r3d_near_dist[0], 500);
        EXPECT_EQ(r3d_far_dist[0], 2000);
        EXPECT_EQ(pic_px32(&korvalt_texture), korvalt_texture_base);
        hashes.push_back(hash(frame(0)));
        if (leave_out >= 0) {
            EXPECT_NE(hashes.back(), hashes[0]) << names[leave_out] << " left out";
        }
    }
    r3d_set_face_callback(0, nullptr);
}

TEST_F(KorvaltTest, TheCommandWordOffAndOnRestartsFromZero)
{
    begin(640, 360);
    module_desc table[] = {
        {src_korvalt_proc, "korvalt", "korvalt", MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0},
        {},
    };
    module_desc* saved_table = mod_table;
    const uint8_t saved_screen = logo_screen;
    mod_table = table;
    logo_screen = 0;
    const script_word* word = script_word_find("korvalt");
    ASSERT_NE(word, nullptr);
    word->fn(nullptr, word->arg);
    ASSERT_EQ(logo_screen, 1);
    crt_srand(1);
    for (int i = 0; i < 5; i++)
        frame_step(40);
    const uint64_t first = hash(frame(0));
    word->fn(nullptr, word->arg);
    EXPECT_EQ(logo_screen, 0);
    EXPECT_GT(korvalt_block.spin, 0.0f) << "switching off keeps the state";
    word->fn(nullptr, word->arg);
    EXPECT_EQ(logo_screen, 1);
    EXPECT_EQ(korvalt_block.spin, 0.0f);
    EXPECT_EQ(korvalt_block.beat, 0);
    // The same five frames again, from an empty trail.
    crt_srand(1);
    begin(640, 360);
    for (int i = 0; i < 5; i++)
        frame_step(40);
    const uint64_t fresh = hash(frame(0));
    word->fn(nullptr, word->arg);
    word->fn(nullptr, word->arg);
    crt_srand(1);
    for (int i = 0; i < 5; i++)
        frame_step(40);
    EXPECT_EQ(hash(frame(0)), fresh);
    EXPECT_EQ(first, fresh);
    mod_table = saved_table;
    logo_screen = saved_screen;
}

// The lane shift of the wobble: left for positive amounts, right for
// negative ones, zeros entering, other lanes untouched; and the wobble's
// shift of the three colour lanes at once.
TEST_F(KorvaltTest, RowLaneShiftMovesOneLaneWithZeroFill)
{
    size(8, 2);
    std::vector<uint32_t> src(8), dst(8);
    for (int i = 0; i < 8; i++)
        src[i] = 0xA0B0C000u + (uint32_t)i + 1;
    struct {
        int32_t n;
        uint8_t want[8];
    } cases[] = {
        {1, {2, 3, 4, 5, 6, 7, 8, 0}},
        {-1, {0, 1, 2, 3, 4, 5, 6, 7}},
        {4, {0, 0, 0, 0, 1, 2, 3, 4}},
        {3, {4, 5, 6, 7, 8, 0, 0, 0}},
        {0, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        std::fill(dst.begin(), dst.end(), 0x11223344u);
        img_row_shift_lane((const uint8_t*)src.data(), (uint8_t*)dst.data(), c.n);
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(dst[i] & 0xFF, c.want[i]) << c.n << " at " << i;
            EXPECT_EQ(dst[i] & 0xFFFFFF00u, 0x11223300u);
        }
        // The three colour lanes at once: the same bytes as three lane
        // calls, the fourth byte kept.
        std::vector<uint32_t> lanes(8, 0x11223344u), rgb(8, 0x11223344u);
        for (int lane = 0; lane < 3; lane++)
            img_row_shift_lane((const uint8_t*)src.data() + lane, (uint8_t*)lanes.data() + lane, c.n);
        img_row_shift_rgb(src.data(), rgb.data(), c.n);
        EXPECT_EQ(rgb, lanes) << c.n;
    }
}

}  // namespace
