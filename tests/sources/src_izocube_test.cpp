// The isometric cubes source: its lines, the background alone, the size
// wave's halved amplitude, the drift that wraps both ways, golden cubes, the
// same frame for the same time, its panel and two slots at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "platform/plat_rand.h"
#include "sources/data/src_izocube.h"
#include "sources/frame/src_lines.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_extremes.h"

namespace {

// Coloured faces over a grey background; every wave still.
const std::vector<std::string> coloured = {
    "col1,200,40,40", "col2,40,200,40", "col3,40,40,200", "col4,30,30,30",
    "sizeA,2000,0,0,0", "sizeX,2000,0,0,0", "sizeY,2000,0,0,0", "sizeZ,2000,0,0,0",
    "moveX,2000,0,0,0", "moveY,2000,0,0,0",
};

// Fixture for the cube source. Its tests describe a scene by the same text lines a saved show
// uses, draw it at a chosen clock time, and compare frames by hash.
struct IzocubeTest : SourceTest {
    izocube_state* st(int32_t slot = 0) { return state<izocube_state>(slot); }
    // Lines load in order and a later line replaces an earlier one with the same key, so `more`
    // overrides `lines`: sizeA from `more` replaces the still sizeA in `coloured`.
    void setup(const std::vector<std::string>& lines, const std::vector<std::string>& more = {})
    {
        place(src_izocube_proc, 0);
        for (const std::string& l : lines)
            load(src_izocube_proc, 0, l);
        for (const std::string& l : more)
            load(src_izocube_proc, 0, l);
    }
    // Sets the clock directly and sends no tick, so tests may jump forwards, backwards or below
    // zero. The hash must then follow from the settings and the time alone.
    uint64_t render_at(int32_t t)
    {
        engine_time_ms = t;
        render(src_izocube_proc, 0);
        return hash(frame(0));
    }
};

TEST_F(IzocubeTest, DefaultsSaveInOrder)
{
    place(src_izocube_proc, 0);
    // The default sizeA has amplitude 128, so cubes pulse unless a test overrides it. The other
    // waves start with amplitude 0.
    const std::vector<std::string> want = {
        "num,999", "size,16", "mov,4,0", "col1,0,0,0", "col2,0,0,0", "col3,0,0,0", "col4,0,0,0",
        "sizeA,2000,32,1,128", "sizeX,2000,32,1,0", "sizeY,2000,32,1,0", "sizeZ,2000,32,1,0",
        "moveX,2000,0,1,0", "moveY,2000,0,1,0",
    };
    EXPECT_EQ(save(src_izocube_proc, 0), want);
    // What was saved loads back to the same block.
    izocube_state before = *st();
    // Spoil every byte first: a field that no saved line restores would keep 0x5A and fail the
    // whole-block comparison.
    memset(st(), 0x5A, sizeof(izocube_state));
    for (const std::string& l : want)
        load(src_izocube_proc, 0, l);
    EXPECT_EQ(memcmp(st(), &before, sizeof before), 0);
}

TEST_F(IzocubeTest, LinesHoldCountPeriodsAndColours)
{
    place(src_izocube_proc, 0);
    izocube_state* s = st();
    load(src_izocube_proc, 0, "sizea,5000");
    EXPECT_EQ(s->size_a.pr, 5000);
    EXPECT_EQ(s->size_a.ml + s->size_a.of + s->size_a.am, 0) << "missing fields read 0";
    // 4000000000 does not fit in 32 bits. Cut to an int32_t it would be negative and end at 0, so
    // reading 1024 shows the value is clamped before it is narrowed.
    load(src_izocube_proc, 0, "num,4000000000");
    EXPECT_EQ(s->num, 1024);
    load(src_izocube_proc, 0, "num,-5");
    EXPECT_EQ(s->num, 0);
    load(src_izocube_proc, 0, "sizea,0,1,1,1");
    EXPECT_EQ(s->size_a.pr, 1);
    // Only the period is raised, to its minimum of 1. The other three fields keep negative values
    // and values beyond the panel's sliders, and the key matches in any case.
    load(src_izocube_proc, 0, "MoveY,-9,-2000,70000,-3");
    EXPECT_EQ(s->move_y.pr, 1);
    EXPECT_EQ(s->move_y.ml, -2000);
    EXPECT_EQ(s->move_y.of, 70000);
    EXPECT_EQ(s->move_y.am, -3);
    load(src_izocube_proc, 0, "size,-100");
    EXPECT_EQ(s->size, -100);
    load(src_izocube_proc, 0, "mov,-70,80");
    EXPECT_EQ(s->mov[0], -70);
    EXPECT_EQ(s->mov[1], 80);
    // Colours are stored in reverse order: the first number goes to index 2, the last to index 0,
    // each held to 0..255. Here 300 becomes 255 and -2 becomes 0.
    load(src_izocube_proc, 0, "col3,300,-2,7");
    EXPECT_EQ(s->col3[2], 255);
    EXPECT_EQ(s->col3[1], 0);
    EXPECT_EQ(s->col3[0], 7);
    izocube_state kept = *s;
    // Near misses of real keys: a key must match as a whole, so neither "nums" nor "col" without
    // its digit may change the block.
    for (const char* l : {"col5,1,1,1", "col,1,1,1", "sizew,1,1,1,1", "nums,3", ""})
        load(src_izocube_proc, 0, l);
    EXPECT_EQ(memcmp(s, &kept, sizeof kept), 0) << "other keys are ignored";
}

TEST_F(IzocubeTest, NoCubesDrawOnlyTheBackground)
{
    size(64, 48);
    setup(coloured, {"num,0"});
    render_at(777);
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(frame(0)[i], 0x1E1E1Eu);
}

TEST_F(IzocubeTest, SizeWaveSwingsByHalfItsAmplitude)
{
    size(160, 120);
    const std::vector<std::string> base = {"num,60", "mov,0,0", "size,16"};
    // Am 1 halves to 0: no swing at any time.
    setup(coloured, base);
    const uint64_t plain = render_at(500);
    setup(coloured, {"num,60", "mov,0,0", "size,16", "sizeA,2000,0,0,1"});
    EXPECT_EQ(render_at(500), plain);
    EXPECT_EQ(render_at(1000), plain);
    // Am 3: size + 1 at phase 0, size + 2 a quarter period later.
    setup(coloured, {"num,60", "mov,0,0", "size,17"});
    // All waves and the drift are still here, so the time does not matter and these frames can
    // stand for sizes 17 and 18 at any time.
    const uint64_t plus1 = render_at(0);
    setup(coloured, {"num,60", "mov,0,0", "size,18"});
    const uint64_t plus2 = render_at(0);
    // 3 halves to 1, and the swing runs upwards from the base size: 16 + 1 at time 0, then 16 + 2
    // at 500 ms, a quarter of the 2000 ms period.
    setup(coloured, {"num,60", "mov,0,0", "size,16", "sizeA,2000,0,0,3"});
    EXPECT_EQ(render_at(0), plus1);
    EXPECT_EQ(render_at(500), plus2);
    // Without this the equalities above would also hold if size had no effect on the picture.
    EXPECT_NE(plus1, plain);
}

TEST_F(IzocubeTest, StillCubesStayAndDriftWrapsBothWays)
{
    size(64, 48);
    setup(coloured, {"num,200", "mov,0,0"});
    const uint64_t still = render_at(0);
    // 123457 leaves 1457 after whole periods of 2000 ms, so a wave that still moved would show.
    EXPECT_EQ(render_at(123457), still);
    // Drifting left and up: one pass of the field (576 x 560 pixels) later
    // every cube is back where it started, never at a negative place.
    setup(coloured, {"num,200", "mov,-64,-64"});
    const uint64_t start = render_at(0);
    EXPECT_EQ(start, still);
    EXPECT_NE(render_at(288), start);
    // 40320 is 70 times 576 and 72 times 560, so both axes complete whole passes together. 288 is
    // a multiple of neither.
    EXPECT_EQ(render_at(40320), start);
    EXPECT_EQ(render_at(-40320), start);
    setup(coloured, {"num,200", "mov,64,64"});
    EXPECT_EQ(render_at(40320), start);
}

TEST_F(IzocubeTest, GoldenFiftyCubes)
{
    size(160, 120);
    setup({"num,50", "size,20", "col1,220,60,20", "col2,30,140,220", "col3,240,230,90", "col4,10,0,40",
           "sizeX,1500,40,3,8", "moveY,3000,10,5,12"});
    render_at(2500);
    expect_golden("izocube_fifty", frame(0));
    // A copy is needed because the next render draws into the same frame.
    std::vector<uint32_t> first(frame(0), frame(0) + 160 * 120);
    // The same time and settings: the same frame, whatever ran before.
    crt_srand(5);
    // Reseeding and drawing a number disturbs the shared generator. Cube places that depended on
    // its current state would change the second frame.
    crt_rand();
    render_at(2500);
    EXPECT_EQ(memcmp(first.data(), frame(0), first.size() * 4), 0);
    size(1920, 1080);
    setup({"num,1024", "size,64", "col1,220,60,20", "col2,30,140,220", "col3,240,230,90"});
    render_at(2500);
    expect_hash("izocube", "full_1024x64", frame(0));
}

TEST_F(IzocubeTest, ExtremeSettingsDrawSafely)
{
    size(64, 48);
    setup(coloured, {"num,1024", "size,2147483647", "sizeA,1,2147483647,2147483647,2147483647",
                     "sizeX,1,-2147483648,2147483647,-2147483648", "mov,-2147483648,2147483647",
                     "moveX,7,2147483647,-2147483648,2147483647"});
    // No pixels are compared for these two frames; they only have to finish with the clock at
    // either end of its range.
    render_at(INT32_MAX);
    render_at(INT32_MIN);
    // Cubes far larger than the frame: past the frame's allowance the rest
    // are left out, so 200 of them draw what 1024 do.
    const std::vector<std::string> giant = {"size,4000", "mov,0,0", "col1,200,40,40", "col2,40,200,40",
                                            "col3,40,40,200", "sizeA,2000,0,0,0"};
    setup(giant, {"num,200"});
    const uint64_t first200 = render_at(100);
    setup(giant, {"num,1024"});
    EXPECT_EQ(render_at(100), first200);
    // A single cube must look different, otherwise the match between 200 and 1024 could come from
    // the first cube hiding all the others.
    setup(giant, {"num,1"});
    EXPECT_NE(render_at(100), first200);
}

TEST_F(IzocubeTest, PanelOneWindow)
{
    module_ctx ctx{};
    // Slot -1 builds the panel without a slot; its controls are bound to the shared izocube_block,
    // whose addresses the expected rows name.
    call(src_izocube_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    izocube_state& b = izocube_block;
    // The sliders are narrower than the lines: num starts at 1 here though a line may load 0, and
    // size at 16 though a line may load -100.
    std::vector<panel_row> rows = {panel_background(), panel_slider(1, 0, "##", 1, 1, 1024, &b.num),
                                   panel_slider(3, 0, "S", 1, 16, 512, &b.size)};
    // Places one wave's group of four sliders by its first column and row; the other three follow
    // at steps of two columns.
    struct wave_at {
        int32_t col, row;
        izocube_wave* w;
    };
    for (wave_at w : {wave_at{5, 0, &b.size_a}, {15, 0, &b.size_x}, {24, 0, &b.size_y}, {33, 0, &b.size_z},
                      {15, 6, &b.move_x}, {24, 6, &b.move_y}}) {
        rows.push_back(panel_slider_sized(w.col, w.row, "Pr", 2, 4, 1, 40000, &w.w->pr));
        rows.push_back(panel_slider_sized(w.col + 2, w.row, "Ml", 2, 4, 0, 1000, &w.w->ml));
        rows.push_back(panel_slider_sized(w.col + 4, w.row, "Of", 2, 4, 0, 512, &w.w->of));
        rows.push_back(panel_slider_sized(w.col + 6, w.row, "Am", 2, 4, 0, 1024, &w.w->am));
    }
    int32_t* cols[4] = {b.col1, b.col2, b.col3, b.col4};
    const int32_t at[4] = {1, 7, 13, 20};
    // The palette takes the components from index 2 down to 0, the same order in which a colour
    // line fills them.
    for (int k = 0; k < 4; k++)
        rows.push_back(panel_palette(at[k], 12, &cols[k][2], &cols[k][1], &cols[k][0]));
    gui_xy_pad pad = SRC_PAD(65, 65, -64, 64, -64, 64, 0, 0, &b.mov[0], &b.mov[1], izocube_pad_cross);
    rows.push_back(panel_pad(27, 12, pad));
    expect_panel(ctx, "BLACK", rows, 1);
}

TEST_F(IzocubeTest, ThreadTwoSlotsRenderAsTheyDoAlone)
{
    size(160, 120);
    start(src_izocube_proc, "izocube");
    const std::vector<std::string> lines[2] = {
        {"num,300", "col1,200,40,40", "col2,40,200,40", "col3,40,40,200"},
        {"num,80", "size,40", "mov,-20,9", "col1,9,90,200", "col3,250,250,0", "col4,0,0,60"},
    };
    // Count, size, drift and colours differ between the slots, so state leaking from one to the
    // other would change a hash.
    two_slot_hashes h = render_two_slots(src_izocube_proc, lines, 20);
    for (int k = 0; k < 2; k++)
        EXPECT_EQ(h.together[k], h.alone[k]) << "slot " << k;
    // Two equal pictures would hide a mix-up of the slots.
    EXPECT_NE(h.alone[0], h.alone[1]);
}

}  // namespace

// Every saved line far past its range, at both ends of the clock: sizes,
// drifts, amplitudes, steps and times load as their bounds.
TEST_F(IzocubeTest, SavedLinesAtFarValuesLoadAsTheirBounds)
{
    size(64, 48);
    const src_extremes_seen seen = src_play_extremes(*this, src_izocube_proc, 0);
    src_expect_held(seen, {{0, "size", SRC_POS_HI},
                           {1, "mov", SRC_POS_LO},
                           {0, "sizeA", IZOCUBE_TIME_MAX},
                           {0, "num", IZOCUBE_MAX}});
    // The fields after the first, through the state.
    place(src_izocube_proc, 0);
    // The second and third numbers exceed 32 bits and must stop at their own field's bound, not
    // wrap. The period 5 is in range.
    load(src_izocube_proc, 0, "moveX,5,512666666666,-99999999999,2147483647");
    EXPECT_EQ(st()->move_x.ml, IZOCUBE_STEP_MAX);
    EXPECT_EQ(st()->move_x.of, -IZOCUBE_TIME_MAX);
    EXPECT_EQ(st()->move_x.am, SRC_POS_HI);
    // The first number is ordinary, so this shows that the second is bounded on its own.
    load(src_izocube_proc, 0, "mov,1,-2147483648");
    EXPECT_EQ(st()->mov[1], SRC_POS_LO);
}
