// The tq-3d source's entry: defaults, the kept background, textures at
// start-up, the release of the layer reads and the frame.
#include <gtest/gtest.h>

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/imgcache.h"
#include "gui/tool_colors.h"
#include "mixer/mixer.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_list.h"
#include "sources/view3d/tq3d_panel.h"
#include "tests/gui/gui_fixture.h"
#include "tests/log_capture.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// Drives the source through the harness the way the engine would: start runs its start-up, place
// creates an instance in a slot, and call, key or render send it a command, a key or a frame.
// Effects are read from the slot's tq3d_state, from the texture table and from the shared frames
// and mixer state. The panel works on tq3d_block instead of a slot's state, so the panel tests
// look there. Texture table, model list and block are globals that outlive a test, so they are
// cleared at the end of each one.
struct TqEntryTest : SourceTest {
    void TearDown() override
    {
        tq3d_tables_clear();
        tq3d_block = {};
        SourceTest::TearDown();
    }
};

TEST_F(TqEntryTest, ANewInstanceDrawsModelOneAsAWhiteWireframe)
{
    start(src_tq_3d_proc, "tq-3d");
    place(src_tq_3d_proc, 0);
    const tq3d_state* st = state<tq3d_state>(0);
    EXPECT_EQ(st->model_on, 1);
    EXPECT_EQ(st->model2_on, 0);
    EXPECT_EQ(st->clear_bg, 1);
    EXPECT_EQ(st->keep_bg, 0);
    EXPECT_EQ(st->levels, 255);
    // Reads the colours as one run of bytes starting at col1_r, so the colour fields must stay
    // next to each other in tq3d_state.
    const uint8_t* c = &st->col1_r;
    for (int32_t i = 0; i < TQ3D_COLOUR_BYTES; i++)
        EXPECT_EQ(c[i], 255) << i;
    EXPECT_EQ(st->scale, 2048);
    EXPECT_EQ(st->scale2, 2048);
    EXPECT_EQ(st->hor_e2, 1000);
    EXPECT_EQ(st->pos_zs2, 1);
    EXPECT_EQ(st->rot_ys, 1);
    EXPECT_EQ(st->model2_dots_alfa, 16);
    EXPECT_EQ(st->distort2_component, 7);
    EXPECT_EQ(st->obj2_morph_speed, 2000);
    EXPECT_EQ(st->master_morph_start, -1);
    EXPECT_EQ(st->master_obj2_on, 1);
    EXPECT_EQ(st->fft_floor, 64);
    EXPECT_EQ(st->scale_time, 0);
    EXPECT_EQ(st->rot_xadd, 0);
}

TEST_F(TqEntryTest, ANewInstanceClearsItsSlotsKeptFrameOnly)
{
    start(src_tq_3d_proc, "tq-3d");
    // The marker in all four kept frames shows which slot was cleared. Looking at the last pixel
    // proves that the clearing reached the end of the frame.
    for (int32_t s = 0; s < 4; s++)
        fill(keep_frames[s], 0x00123456);
    place(src_tq_3d_proc, 2);
    for (int32_t s = 0; s < 4; s++)
        EXPECT_EQ(keep_frames[s][width() * height() - 1], s == 2 ? 0u : 0x00123456u) << s;
    EXPECT_EQ(fx_frames[2][0], 0u);
}

TEST_F(TqEntryTest, TheFrameIsDrawnForLayerSlotsOnly)
{
    start(src_tq_3d_proc, "tq-3d");
    place(src_tq_3d_proc, 1);
    // White beforehand, so a pixel that the render leaves alone changes the hash.
    fill(frame(1), 0xFFFFFFFF);
    render(src_tq_3d_proc, 1);
    EXPECT_EQ(hash(frame(1)), hash(std::vector<uint32_t>((size_t)width() * height(), 0).data()));
}

TEST_F(TqEntryTest, TexturesAreTheFirst256CachePicturesOf32Bits)
{
    cache_pic32("a", 4, 4, [](int32_t, int32_t) { return 1u; });
    // An 8-bit picture between two of 32 bits: it is passed over without leaving a gap, so b
    // becomes texture 1 and not 2.
    picture* grey = make_pic8(4, 4, [](int32_t, int32_t) { return 1u; });
    ASSERT_EQ(gfx_imgcache_add(grey, "grey", "test"), 1);
    picture* b = cache_pic32("b", 4, 4, [](int32_t, int32_t) { return 2u; });
    start(src_tq_3d_proc, "tq-3d");
    ASSERT_EQ(tq3d_texture_count, 2);
    EXPECT_EQ(tq3d_textures[1], b);

    // The limit counts cache pictures looked at, not textures taken. The first 256 are a, grey, b
    // and 253 of these, which makes 255 textures. The second start builds the table anew.
    for (int32_t i = 0; i < 300; i++)
        cache_pic32("p" + std::to_string(i), 1, 1, [](int32_t, int32_t) { return 3u; });
    start(src_tq_3d_proc, "tq-3d");
    EXPECT_EQ(tq3d_texture_count, TQ3D_TEXTURES - 1);  // the grey picture is among the first 256
}

TEST_F(TqEntryTest, LeavingTheSlotClearsItsLayerReads)
{
    start(src_tq_3d_proc, "tq-3d");
    place(src_tq_3d_proc, 1);
    // Marks the reads of all four slots, so the loop can tell that the release clears row 1 and
    // leaves the others. The mixer state is global and is therefore zeroed again at the end.
    memset(mixer_state.layer_reads, 1, sizeof mixer_state.layer_reads);
    call(src_tq_3d_proc, MOD_CMD_RELEASE, 1);
    for (int32_t s = 0; s < 4; s++)
        for (int32_t k = 0; k < 4; k++)
            EXPECT_EQ(mixer_state.layer_reads[s][k], s == 1 ? 0 : 1) << s << " " << k;
    memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
}

// Ten entries that hold no model (the keys only count them).
void ten_entries()
{
    // An empty line counts as an entry too, so ten line feeds give the numbers 0 to 9.
    std::string text(10, '\n');
    tq3d_list_parse(text.data(), (int32_t)text.size(), &tq3d_file_loaders);
}

// Gives each input test a fresh instance in slot 0 and sends keys and knob turns to it through the
// shared env.
struct TqInputTest : TqEntryTest {
    void SetUp() override
    {
        TqEntryTest::SetUp();
        start(src_tq_3d_proc, "tq-3d");
        place(src_tq_3d_proc, 0);
    }
    tq3d_state* st() { return state<tq3d_state>(0); }
    // Control goes in as an argument, Left Alt through env. Alt is put back to 0 after the key, so
    // it does not reach the next one.
    void press(uint8_t k, uint8_t ctrl = 0, uint8_t alt_left = 0)
    {
        env.alt_left = alt_left;
        key(src_tq_3d_proc, 0, k, ctrl);
        env.alt_left = 0;
    }
    // Knobs 1 to 3 of slot 0 turned by a, b, c (0: not moved).
    void knobs(int8_t a, int8_t b, int8_t c)
    {
        int8_t d[3] = {a, b, c};
        for (int32_t k = 0; k < 3; k++) {
            env.knob_delta[k] = d[k];
            env.knob_changed[k] = d[k] != 0;
        }
        env.kind = MOD_EVENT_MIDI_CC;
        call(src_tq_3d_proc, MOD_CMD_INPUT, 0);
        env.kind = MOD_EVENT_NONE;
        memset(env.knob_changed, 0, sizeof env.knob_changed);
    }
};

TEST_F(TqInputTest, ModelAndTextureStepsWrap)
{
    // Nothing to step through.
    press('W');
    press('Q');
    press('A');
    EXPECT_EQ(st()->model, 0);
    EXPECT_EQ(st()->model2, 0);

    ten_entries();
    // W and S step forward, Q and A back, over 0 to 9: 9 goes to 0 and 0 goes back to 9.
    st()->model = 9;
    press('W');
    EXPECT_EQ(st()->model, 0);
    press('Q');
    EXPECT_EQ(st()->model, 9);
    press('A');
    EXPECT_EQ(st()->model2, 9);
    press('S');
    EXPECT_EQ(st()->model2, 0);

    // The steps need the count alone, so no pictures are loaded. Numbers below 0 are no textures:
    // a step back from -3 lands on the last texture, 2, and a step forward from -1 on the first,
    // 0.
    tq3d_texture_count = 3;
    st()->model_txt = -3;
    press('E');
    EXPECT_EQ(st()->model_txt, 2);
    st()->model_txt = -1;
    press('R');
    EXPECT_EQ(st()->model_txt, 0);
    st()->model2_txt = 2;
    press('F');
    EXPECT_EQ(st()->model2_txt, 0);
    press('D');
    EXPECT_EQ(st()->model2_txt, 2);
}

TEST_F(TqInputTest, SwitchesAndTheBuildUp)
{
    const struct {
        uint8_t key;
        size_t offset;
    } toggles[] = {{'U', offsetof(tq3d_state, model_on)},   {'Y', offsetof(tq3d_state, model_flat)},
                   {'T', offsetof(tq3d_state, model_tmap)}, {'J', offsetof(tq3d_state, model2_on)},
                   {'H', offsetof(tq3d_state, model2_flat)}, {'G', offsetof(tq3d_state, model2_tmap)},
                   {'M', offsetof(tq3d_state, merge_on)}};
    for (auto t : toggles) {
        uint8_t* b = (uint8_t*)st() + t.offset;
        // Some switches start on and some off, so the check goes by the value found and not by a
        // fixed one.
        uint8_t was = *b;
        press(t.key);
        EXPECT_EQ(*b, was ? 0 : 1) << t.key;
        press(t.key);
        EXPECT_EQ(*b, was) << t.key;
    }
    // The build-up records the engine time of the key press as its start. The clock is a global
    // and goes back to 0 at the end.
    engine_time_ms = 1234;
    press('P');
    EXPECT_EQ(st()->show_effect_obj1, 1);
    EXPECT_EQ(st()->show_effect_obj1_time, 1000);
    EXPECT_EQ(st()->show_effect_obj1_start, 1234);
    press('L');
    EXPECT_EQ(st()->show_effect_obj2_start, 1234);
    engine_time_ms = 0;
}

TEST_F(TqInputTest, ControlKeysSetTheDeformationOfModelOneLeftAltOfModelTwo)
{
    press('7', 1);
    EXPECT_EQ(st()->distort_level, 64);
    press('9', 1, 1);
    EXPECT_EQ(st()->distort2_level, 255);
    EXPECT_EQ(st()->distort_level, 64);
    press('A', 1);
    EXPECT_EQ(st()->distort_style, 4);
    press('R', 1);
    EXPECT_EQ(st()->distort_type, 3);
    press('B', 1);
    EXPECT_EQ(st()->distort_component, 3);
    press('K', 1, 1);
    EXPECT_EQ(st()->distort2_dir, 2);
    press('I', 1);
    EXPECT_EQ(st()->distort_style + st()->distort_type + st()->distort_dir, 0);
    EXPECT_EQ(st()->distort_component, 7);
    EXPECT_EQ(st()->distort2_dir, 2);
    press('I', 1, 1);
    EXPECT_EQ(st()->distort2_dir, 0);
    // Without Control the same letters are the plain keys.
    EXPECT_EQ(st()->model_tmap, 0);

    // Two presses for model one log two lines and end at 0. The press for model two switches
    // fft2_distort on but logs nothing.
    LogCapture log;
    press('D', 1);
    press('D', 1);
    press('D', 1, 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"fft distort: 1", "fft distort: 0"}));
    EXPECT_EQ(st()->fft_distort, 0);
    EXPECT_EQ(st()->fft2_distort, 1);

    // Switching the morph on stores the time. Switching it off at 900 leaves the start at 500.
    engine_time_ms = 500;
    press('T', 1);
    EXPECT_EQ(st()->obj_morph, 1);
    EXPECT_EQ(st()->obj_morph_start, 500);
    engine_time_ms = 900;
    press('T', 1);
    EXPECT_EQ(st()->obj_morph, 0);
    EXPECT_EQ(st()->obj_morph_start, 500);
    press('T', 1, 1);
    EXPECT_EQ(st()->obj2_morph_start, 900);
    engine_time_ms = 0;
}

TEST_F(TqInputTest, KnobsTurnSpinsPositionsAndTheSpectrum)
{
    // A knob step is worth 100 for the spins, or 1000 with Control: 200 + 2 x 1000 = 2200. Two
    // turns of 127 would go far beyond the range and stop at 40000.
    knobs(2, -1, 0);
    EXPECT_EQ(st()->rot_xadd, 200);
    EXPECT_EQ(st()->rot_yadd, -100);
    EXPECT_EQ(st()->rot_zadd, 0);
    env.ctrl_left = 1;
    knobs(2, 0, 0);
    EXPECT_EQ(st()->rot_xadd, 2200);
    knobs(127, 0, 0);
    knobs(127, 0, 0);
    EXPECT_EQ(st()->rot_xadd, 40000);
    env.ctrl_left = 0;

    // With Shift the knobs move the position by 10 a step, or by 100 with Control as well: 30 + 3
    // x 100 = 330.
    env.shift = 1;
    knobs(3, 0, -1);
    EXPECT_EQ(st()->pos_x, 30);
    EXPECT_EQ(st()->pos_z, -10);
    env.ctrl_left = 1;
    knobs(3, 0, 0);
    EXPECT_EQ(st()->pos_x, 330);
    env.ctrl_left = 0;

    // Left Alt with Shift: nothing.
    env.alt_left = 1;
    // Compares the whole state, so a change to any field would show, not just to those the knobs
    // usually turn.
    tq3d_state before = *st();
    knobs(5, 5, 5);
    EXPECT_EQ(memcmp(&before, st(), sizeof before), 0);
    env.shift = 0;
    // Left Alt alone turns the spectrum settings. The gain stops at 1 and the floor at 0, where 64
    // - 100 would be negative.
    knobs(-100, 100, -100);
    EXPECT_EQ(st()->fft_gain, 1);
    EXPECT_EQ(st()->fft_bins, 164);
    EXPECT_EQ(st()->fft_floor, 0);
    env.alt_left = 0;
    EXPECT_EQ(st()->pos_x, 330);
}

TEST_F(TqEntryTest, ThePanelsElements)
{
    // These two settings fix the ranges expected below: model numbers end at 9, the last of ten
    // entries, and texture numbers at -1 because there are no textures.
    tq3d_texture_count = 0;
    ten_entries();
    module_ctx ctx{};
    call(src_tq_3d_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    tq3d_state& b = tq3d_block;
    std::vector<panel_row> rows = {panel_background()};
    for (int32_t m = 0; m < 2; m++) {
        // The motion sliders of model two sit 11 rows below those of model one, in the same
        // columns.
        int32_t r = m * 11;
        // The 21 fields are addressed by index from the first, so both runs must keep the same
        // order without gaps: three for each position, then four for each rotation. Index 12, for
        // example, is rot_xadd, the slider from -40000 to 40000.
        int32_t* f = m ? &b.pos_x2 : &b.pos_x;   // pos_x .. rot_zadd in a row
        const struct {
            int32_t col;
            const char* label;
            int32_t lo, hi, index;
        } motion[] = {{1, "posx", -10000, 10000, 0}, {3, "", 1, 20000, 1},     {4, "", 0, 500, 2},
                      {6, "posy", -10000, 10000, 3}, {8, "", 1, 20000, 4},     {9, "", 0, 500, 5},
                      {11, "posz", -10000, 10000, 6}, {13, "", 1, 20000, 7},   {14, "", 0, 500, 8},
                      {16, "rotxa", 0, 1024, 9},     {18, "", 1, 20000, 10},   {19, "", 0, 500, 11},
                      {20, "", -40000, 40000, 12},   {22, "rotya", 0, 1024, 13}, {24, "", 1, 20000, 14},
                      {25, "", 0, 500, 15},          {26, "", -40000, 40000, 16}, {28, "rotza", 0, 1024, 17},
                      {30, "", 1, 20000, 18},        {31, "", 0, 500, 19},     {32, "", -40000, 40000, 20}};
        for (auto c : motion)
            rows.push_back(panel_slider(c.col, r, c.label, 1, c.lo, c.hi, f + c.index));
        rows.push_back(panel_slider(34, r, "hs", 1, 0, 2000, m ? &b.hor_s2 : &b.hor_s));
        rows.push_back(panel_slider(37, r, "he", 1, 0, 2000, m ? &b.hor_e2 : &b.hor_e));
        rows.push_back(panel_slider(40, r, "sc", 1, 1, 4096, m ? &b.scale2 : &b.scale));
        rows.push_back(panel_slider(42, r, "t", 1, 1, 20000, m ? &b.scale_time2 : &b.scale_time));
        rows.push_back(panel_slider(43, r, "a", 1, 1, 4096, m ? &b.scale_amp2 : &b.scale_amp));
        rows.push_back(panel_slider(45, r, "a", 1, 0, 255, m ? &b.model2_alfa : &b.model_alfa));
    }
    panel_row reset = panel_button(28, 10, TQ3D_RESET_LABEL, tq3d_reset_spins);
    reset.help = "^HELP^";
    panel_row reset2 = panel_button(28, 20, TQ3D_RESET_LABEL, tq3d_reset_spins2);
    reset2.help = "^HELP^";
    // Written out for both models, because the rows are not shifted evenly: most go down by 11,
    // but the flat level bar goes from row 10 to row 22.
    std::vector<panel_row> rest = {
        panel_toggle(1, 9, "o", &b.model_on),      panel_toggle(11, 9, "t", &b.model_tmap),
        panel_toggle(17, 10, "f", &b.model_flat),  panel_toggle(6, 10, "*", &b.model_dots),
        panel_number_labelled(6, 9, "", 0, 9, &b.model), panel_number_labelled(16, 9, "", -4, -1, &b.model_txt),
        panel_bar(2, 10, "l", 3, 1, 128, &b.model_line), panel_bar(22, 10, "l", 5, 0, 255, &b.model_flat_level),
        panel_bar(12, 10, "a", 4, 0, 255, &b.model_dots_alfa), panel_toggle(21, 9, "m", &b.merge_on),
        panel_toggle(26, 9, "d", &b.merge_dir),   panel_toggle(30, 10, "*", &b.merge_dots),
        panel_bar(36, 9, "a", 4, 0, 255, &b.merge_alfa), panel_bar(42, 9, "s", 4, 0, 96, &b.merge_skip),
        panel_bar(42, 10, "l", 4, 1, 128, &b.merge_line), panel_bar(36, 10, "a", 4, 0, 255, &b.merge_dots_alfa),
        reset,                                     panel_toggle(1, 20, "o", &b.model2_on),
        panel_toggle(11, 20, "t", &b.model2_tmap), panel_toggle(17, 21, "f", &b.model2_flat),
        panel_toggle(6, 21, "*", &b.model2_dots),  panel_number_labelled(6, 20, "", 0, 9, &b.model2),
        panel_number_labelled(16, 20, "", -4, -1, &b.model2_txt),
        panel_bar(2, 21, "l", 3, 1, 128, &b.model2_line), panel_bar(22, 22, "l", 5, 0, 255, &b.model2_flat_level),
        panel_bar(12, 21, "a", 4, 0, 255, &b.model2_dots_alfa), reset2,
        panel_toggle(21, 21, "kb", &b.keep_bg),    panel_toggle(27, 21, "cb", &b.clear_bg),
        panel_bar(34, 21, "l", 8, 0, 255, &b.levels), panel_button(43, 21, "col", tq3d_take_colours),
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    expect_panel(ctx, "BLACK", rows);
}

TEST_F(TqEntryTest, PanelButtons)
{
    // Different values for the two models show that the first reset leaves model two alone.
    tq3d_block.rot_xadd = tq3d_block.rot_yadd = tq3d_block.rot_zadd = 5;
    tq3d_block.rot_xadd2 = tq3d_block.rot_yadd2 = tq3d_block.rot_zadd2 = 6;
    tq3d_reset_spins();
    EXPECT_EQ(tq3d_block.rot_xadd + tq3d_block.rot_yadd + tq3d_block.rot_zadd, 0);
    EXPECT_EQ(tq3d_block.rot_zadd2, 6);
    tq3d_reset_spins2();
    EXPECT_EQ(tq3d_block.rot_xadd2 + tq3d_block.rot_yadd2 + tq3d_block.rot_zadd2, 0);

    // The palette is shared with the rest of the GUI, so it is saved here and put back right after
    // the call, before the checks.
    int32_t saved[COLORS_PALETTE_COLOURS][3];
    memcpy(saved, colors_palette, sizeof saved);
    for (int32_t i = 0; i < COLORS_PALETTE_COLOURS; i++)
        for (int32_t c = 0; c < 3; c++)
            colors_palette[i][c] = 10 * i + c;   // blue, green, red
    tq3d_take_colours();
    memcpy(colors_palette, saved, sizeof saved);
    const uint8_t* col = &tq3d_block.col1_r;
    // The palette holds blue first, the block red first, so the order is turned round: colour 2 is
    // 20, 21, 22 in the palette and 22, 21, 20 in the block.
    for (int32_t i = 0; i < COLORS_PALETTE_COLOURS; i++) {
        EXPECT_EQ(col[3 * i], 10 * i + 2);
        EXPECT_EQ(col[3 * i + 1], 10 * i + 1);
        EXPECT_EQ(col[3 * i + 2], 10 * i);
    }
}

// A fixture has an abstract TestBody, so the empty one is needed to create the GUI fixture as a
// plain object inside another test. GoogleTest does not run it, which is why SetUp and TearDown
// are called by hand.
struct PanelGui : GuiFixture {
    void TestBody() override {}
};

// The first window on the GUI kit's surface, with ten models and no
// textures (the texture numbers at -4 .. -1).
TEST_F(TqEntryTest, ThePanelAsDrawn)
{
    tq3d_texture_count = 0;
    ten_entries();
    PanelGui gui;
    gui.SetUp();
    gui.start(400, 200);
    std::vector<uint32_t> output(400 * 201, 0x00334455u);
    uint32_t* cur_was = cur_frame;
    // The window is drawn over a frame of one known colour. The buffer is local, so the old
    // pointer has to be put back before the test ends.
    cur_frame = output.data();
    start(src_tq_3d_proc, "tq-3d");
    place(src_tq_3d_proc, 0);
    module_ctx ctx{};
    call(src_tq_3d_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    ASSERT_NE(ctx.panel1, nullptr);
    gui_window* w = ctx.panel1;
    w->x = 0;
    w->y = 1;
    w->w = 48;
    w->h = 24;
    // The elements point into tq3d_block, so it takes the instance's start values, and a few are
    // then changed to give the picture some numbers and bars off their defaults.
    tq3d_block = *state<tq3d_state>(0);
    tq3d_block.model = 7;
    tq3d_block.model2_txt = -3;
    tq3d_block.pos_x = 5000;
    tq3d_block.levels = 128;
    gui_window_register(w);
    gui_window_bracket(w, [](gui_window* win, void*) { gui_window_show(win); }, nullptr);
    // The box and bars drawn, then the cells that hold a glyph over them.
    gui.pass();
    gui.pass();
    for (int32_t row = 0; row < 25; row++) {
        std::string text = gui.cell_text(row, 0, 48);
        // Cells reported as '.' are left out, so bars without text over them are not touched
        // again. The 25 rows are the empty row 0 and the window's 24.
        for (int32_t col = 0; col < 48; col++)
            if (text[col] != '.')
                gui_cells_invalidate(col, row, 1, 1);
    }
    gui.paint();
    gui.expect_golden("tq3d_panel", 0, 0, 400, 200);
    w->visible = 0;
    cur_frame = cur_was;
    gui.TearDown();
}

}  // namespace
