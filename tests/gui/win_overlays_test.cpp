// The overlay views: the structure diagram's four layouts, its focus marks
// and node texts, the menu's actions and ranges, the about view's engine
// lines, and golden pictures of each view.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/confman.h"
#include "gui/win_upbar.h"
#include "gui/windows/win_overlays.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_proc.h"
#include "posteffects/pfx_record.h"
#include "records/rec_settings.h"
#include "tests/gui/win_main_fixture.h"

namespace {

void fake_proc(uint8_t, module_ctx*)
{
}

struct WinOverlays : MainScreenFixture {
    module_desc rows[3] = {};
    module_desc* saved_table = nullptr;
    int32_t saved_modules[MOD_SLOTS] = {};
    uint8_t saved_fx = 0, saved_last = 0;
    int32_t saved_focus = 0, saved_w = 0, saved_h = 0;
    int64_t saved_bytes = 0;
    std::unique_ptr<mixer_state_rec> saved_mixer = std::make_unique<mixer_state_rec>(mixer_state);

    void SetUp() override
    {
        MainScreenFixture::SetUp();
        saved_table = mod_table;
        rows[0] = module_desc{fake_proc, "plasma", "plasma", 1, 1, nullptr, nullptr, nullptr, 0};
        rows[1] = module_desc{fake_proc, "noise", "noise", 1, 1, nullptr, nullptr, nullptr, 0};
        mod_table = rows;
        for (int32_t s = 0; s < MOD_SLOTS; s++) {
            saved_modules[s] = mod_slots[s].module;
            mod_slots[s].module = MOD_NONE;
        }
        saved_fx = master_with_fx;
        saved_last = master_last;
        saved_focus = mod_key_focus;
        mod_key_focus = -1;
        master_with_fx = master_last = 0;
        // What the views show, whatever ran before.
        saved_w = frame_width;
        saved_h = frame_height;
        frame_width = 1280;
        frame_height = 720;
        saved_bytes = loaded_bytes.load();
        loaded_bytes.store((int64_t)5 << 20);
        fps_sum = 0;
        fps_frames = 0;
        snprintf(mixer_state.fader_type_name, MIXER_NAME, "%s", "alfa");
        snprintf(mixer_state.fader2_type_name, MIXER_NAME, "%s", "add");
        snprintf(mixer_state.fader3_type_name, MIXER_NAME, "%s", "lumakey");
        win_menu_build();
        win_structure_build();
        win_about_build();
        keep(&win_menu_window);
        keep(&win_structure_window);
        keep(&win_about_window);
    }
    void TearDown() override
    {
        win_menu_open = win_structure_open = win_about_open = 0;
        for (int32_t s = 0; s < MOD_SLOTS; s++)
            mod_slots[s].module = saved_modules[s];
        mod_table = saved_table;
        master_with_fx = saved_fx;
        master_last = saved_last;
        mod_key_focus = saved_focus;
        frame_width = saved_w;
        frame_height = saved_h;
        loaded_bytes.store(saved_bytes);
        mixer_state = *saved_mixer;
        MainScreenFixture::TearDown();
    }
    // The view shown and painted, as the top bar opens it.
    void open(gui_window* w)
    {
        gui_window_show(w);
        passes();
    }
    // The diagram alone on a black region.
    void diagram(int32_t layout)
    {
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 640; x++)
                at(x, y) = 0;
        win_structure_diagram(48, 160, layout);
    }
    const structure_node* node(int32_t layout, int32_t id)
    {
        for (const structure_node* n = win_structure_nodes(layout); n->id != -1; n++)
            if (n->id == id)
                return n;
        return nullptr;
    }
    // A pixel of the node's colour anywhere on the row 3 pixels above it.
    bool marked(int32_t layout, int32_t id)
    {
        const structure_node* n = node(layout, id);
        const uint32_t c = (uint32_t)n->colour[0] << 16 | (uint32_t)n->colour[1] << 8 | n->colour[2];
        for (int32_t x = n->x - 3; x < n->x + 55; x++)
            if (px(x, n->y - 3) == c)
                return true;
        return false;
    }
};

TEST_F(WinOverlays, TheFourLayoutsPlaceTheOutputByTheSwitches)
{
    EXPECT_EQ(win_structure_layout(0, 0), 0);
    EXPECT_EQ(win_structure_layout(1, 0), 1);
    EXPECT_EQ(win_structure_layout(0, 1), 2);
    EXPECT_EQ(win_structure_layout(1, 1), 3);
    const int32_t out_stage[4] = {7, 6, 7, 6};
    const char* names[4] = {"structure_plain", "structure_with_fx", "structure_last", "structure_both"};
    for (int32_t l = 0; l < 4; l++) {
        EXPECT_EQ(node(l, 12)->stage, out_stage[l]) << l;
        diagram(l);
        EXPECT_EQ(node(l, 12)->x, 48 + 68 * out_stage[l]);
        EXPECT_EQ(node(l, 3)->y, 160) << "source 4 on top";
        EXPECT_EQ(node(l, 0)->y, 160 + 3 * 48);
        expect_golden(names[l], 0, 120, 640, 260);
    }
    // With neither switch the output follows P4, which follows the final
    // colour correction; with "master with fx" M3 mixes P4 in.
    EXPECT_EQ(node(0, 12)->input1, 7);
    EXPECT_EQ(node(0, 7)->input1, 11);
    EXPECT_EQ(node(1, 10)->input1, 7);
    EXPECT_EQ(node(1, 12)->input1, 11);
}

TEST_F(WinOverlays, FocusOnMix2MarksMix2AndTheFinalNode)
{
    mod_key_focus = 6;
    diagram(0);
    EXPECT_TRUE(marked(0, 9));
    EXPECT_TRUE(marked(0, 11));
    EXPECT_FALSE(marked(0, 8));
    EXPECT_FALSE(marked(0, 10));
    mod_key_focus = 1;
    diagram(0);
    EXPECT_TRUE(marked(0, 1));
    EXPECT_TRUE(marked(0, 5));
    EXPECT_FALSE(marked(0, 11));
}

TEST_F(WinOverlays, SourceNodesNameTheirModule)
{
    char text[64];
    win_structure_second_line(0, text, sizeof text);
    EXPECT_STREQ(text, "\n<none>");
    mod_slots[2].module = 1;
    win_structure_second_line(2, text, sizeof text);
    EXPECT_STREQ(text, "\nNOISE");
    win_structure_second_line(9, text, sizeof text);
    EXPECT_STREQ(text, "\nadd");
    win_structure_second_line(11, text, sizeof text);
    EXPECT_STREQ(text, "");
    win_structure_second_line(12, text, sizeof text);
    EXPECT_STREQ(text, "");
}

// A channel with three active effects lists their names in one column; one
// with six in two columns of three, every name cut to its column: the box,
// its border and the gap below it keep clear of the names and their shadows.
TEST_F(WinOverlays, AChannelsEffectNamesStayInsideItsBox)
{
    pfx_record* saved[MOD_CHANNELS];
    memcpy(saved, mod_pfx_channel, sizeof saved);
    pfx_defaults(1);
    pfx_record channel = pfx_work;
    mod_pfx_channel[1] = &channel;
    const struct {
        const char* golden;
        int32_t active;
    } cases[] = {{"structure_pfx_three", 3}, {"structure_pfx_six", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // The shift row is active by default; blur and nega make three.
        channel.blur = channel.nega = 1;
        channel.hologram = channel.saturation = channel.grad_map = c.active == 6;
        channel.saturation_level = 65;
        ASSERT_EQ(pfx_count_active(1), c.active);
        char text[256];
        win_structure_second_line(5, text, sizeof text);
        EXPECT_EQ(std::count(text, text + strlen(text), '\n'), c.active) << text;
        diagram(0);
        const structure_node* n = node(0, 5);
        const uint32_t green = 0x00FF00;
        for (int32_t i = 0; i < 52; i++) {
            EXPECT_EQ(px(n->x + i, n->y + 31), green) << "bottom edge at " << i;
            if (i < 32) {
                EXPECT_EQ(px(n->x + 51, n->y + i), green) << "right edge at " << i;
            }
        }
        for (int32_t y = n->y + 32; y < n->y + 46; y++)
            for (int32_t x = n->x; x < n->x + 52; x++)
                ASSERT_EQ(px(x, y), 0u) << "below the box at " << x - n->x << "," << y - n->y;
        expect_golden(c.golden, n->x - 4, n->y - 4, 60, 52);
    }
    memcpy(mod_pfx_channel, saved, sizeof saved);
}

TEST_F(WinOverlays, TheStructureViewDrawsOnEveryRefreshWhileShown)
{
    master_with_fx = 1;
    open(&win_structure_window);
    const structure_node* out = node(1, 12);
    EXPECT_EQ(out->x, 48 + 68 * 6);
    at(out->x + 52, out->y + 10) = 0;
    pass();
    EXPECT_EQ(px(out->x + 52, out->y + 10), 0xFFFFFFu) << "drawn again";
    expect_golden("structure_view", 0, 0, 640, 480);
    // The switches are the toggles at (55, 39) and (58, 41).
    click(55 * 8 + 2, 39 * 8 + 2);
    EXPECT_EQ(master_with_fx, 0);
    click(58 * 8 + 2, 41 * 8 + 2);
    EXPECT_EQ(master_last, 1);
}

// Switching "master last" (or any text the diagram shows) draws the new
// diagram on a clean background: the view then looks exactly as it does
// opened afresh in that state.
TEST_F(WinOverlays, TheStructureViewRedrawsCleanWhenItChanges)
{
    open(&win_structure_window);
    expect_golden("structure_before_switch", 40, 144, 560, 208);
    // The view painted anew from its cells, as on opening.
    auto afresh = [&] {
        std::vector<uint32_t> now(640 * 480);
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 640; x++) {
                now[(size_t)y * 640 + x] = px(x, y);
                at(x, y) = 0;
            }
        gui_cells_invalidate(0, 0, 80, 60);
        passes();
        int32_t differ = 0;
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 640; x++)
                differ += px(x, y) != now[(size_t)y * 640 + x];
        return differ;
    };
    click(58 * 8 + 2, 41 * 8 + 2);
    ASSERT_EQ(master_last, 1);
    passes();
    expect_golden("structure_after_switch", 40, 144, 560, 208);
    EXPECT_EQ(afresh(), 0) << "master last on";
    click(55 * 8 + 2, 39 * 8 + 2);
    ASSERT_EQ(master_with_fx, 1);
    passes();
    EXPECT_EQ(afresh(), 0) << "both switches on";
    // A shorter fader name and another focus: no trace of the old texts.
    snprintf(mixer_state.fader2_type_name, MIXER_NAME, "%s", "x");
    mod_key_focus = 6;
    passes();
    EXPECT_EQ(afresh(), 0) << "texts and focus changed";
}

TEST_F(WinOverlays, AboutShowsOneCoreForNone)
{
    render_cores = 0;
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "%s", "zelvane.ini");
    open(&win_about_window);
    EXPECT_EQ(cell_text(28, 49, 2), "1?") << cell_text(28, 40, 30);
    const std::string size = std::to_string(frame_width) + "x" + std::to_string(frame_height);
    EXPECT_EQ(cell_text(28, 23, (int32_t)size.size()), size);
    EXPECT_EQ(cell_text(32, 31, 8), "built in") << "whatever file name the store holds";
    expect_golden("about_view", 0, 0, 640, 480);
    render_cores = 4;
    open(&win_about_window);
    EXPECT_EQ(cell_text(28, 49, 1), "4");
}

// The about view speaks of this show: its makers and year, where to read
// about it and how to run it, and that its configuration is built in; no
// placeholder is left anywhere in the view.
TEST_F(WinOverlays, AboutShowsOurOwnTexts)
{
    config_store.config_file_name[0] = 0;
    open(&win_about_window);
    const struct {
        int32_t row, col;
        const char* text;
    } lines[] = {
        {19, 24, "KORVALT ZELVANE " BUILD_VERSION},
        {22, 27, "THE ZELVANE DEVELOPERS, 2026"},
        {36, 22, "READ: README.md, docs/architecture.md"},
        {38, 22, "RUN:  scripts/run [words]"},
        {32, 23, "CONFIG: built in"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(cell_text(l.row, l.col, (int32_t)strlen(l.text)), l.text) << cell_text(l.row);
    for (int32_t r = 0; r < OVERLAY_H; r++) {
        const std::string row = cell_text(r);
        for (const char* placeholder : {"MAKERS", "YEAR", "(contact)", "(web site)"})
            EXPECT_EQ(row.find(placeholder), std::string::npos) << placeholder << " in row " << r << ": " << row;
        if (row.find("CONFIG:") != std::string::npos) {
            EXPECT_NE(row.find("CONFIG: built in"), std::string::npos) << row;
        }
    }
}

TEST_F(WinOverlays, ResetAllEmptiesTheSlotsThenResetsTheMixer)
{
    for (int32_t s = 0; s < 4; s++)
        mod_slots[s].module = s % 2;
    mod_slots[4].module = 1;
    monoscope = 1;
    mixer_state.brightness = 200;
    win_menu_links(1);
    for (int32_t s = 0; s < 4; s++)
        EXPECT_EQ(mod_slots[s].module, MOD_NONE) << s;
    EXPECT_EQ(mod_slots[4].module, 1) << "the tool slot stays";
    EXPECT_EQ(monoscope, 0);
    EXPECT_NE(mixer_state.brightness, 200);
    mod_slots[4].module = MOD_NONE;
    // MIXER RESET alone leaves the slots.
    mod_slots[0].module = 0;
    monoscope = 1;
    win_menu_links(0);
    EXPECT_EQ(mod_slots[0].module, 0);
    EXPECT_EQ(monoscope, 0);
    win_menu_links(7);
    EXPECT_EQ(mod_slots[0].module, 0);
}

TEST_F(WinOverlays, TheMenuAsDrawnWithItsRanges)
{
    fps_max = 60;
    fps_nolimit = 1;
    log_switch = 1;
    engine_snap_period = 4;
    engine_snap_auto = 0;
    fps_video = 25;
    mixer_state.output_scanline_blank = 1;
    mixer_state.output_scanline_blank_top_hei = 12;
    mixer_state.output_scanline_blank_bottom_hei = 30;
    output_shift_x = 3;
    output_shift_y = 0;
    scanline_start = 0;
    scanline_end = 719;
    const rec_saveavi_rec saved = rec_saveavi;
    snprintf(rec_saveavi.avi_dir, REC_DIR_SIZE, "%s", "/media/show/avi/");
    snprintf(rec_saveavi.snap_dir, REC_DIR_SIZE, "%s", "snaps");
    snprintf(rec_saveavi.state_dir, REC_DIR_SIZE, "%s", "states");
    open(&win_menu_window);
    EXPECT_EQ(cell_text(17, 5 + 29, 13), "RUNTIME SETUP");
    expect_golden("menu_view", 0, 0, 640, 480);
    EXPECT_EQ(cell_text(20, 67, 3), "log");
    // The log switch at (67, 20) flips its byte.
    click(67 * 8 + 2, 20 * 8 + 2);
    EXPECT_EQ(log_switch, 0);
    click(67 * 8 + 2, 20 * 8 + 2);
    EXPECT_EQ(log_switch, 1);
    log_switch = 0;
    rec_saveavi = saved;
    fps_nolimit = 0;
    output_shift_x = 0;
    // The ranges follow the render size: a wheel step up from the top stays.
    mixer_state.output_scanline_blank_top_hei = 360;
    output_shift_x = 1279;
    passes();
    mouse(30 * 8 + 2, 36 * 8 + 2, 0, 0, 1);
    mouse(7 * 8 + 2, 39 * 8 + 2, 0, 0, 1);
    EXPECT_EQ(mixer_state.output_scanline_blank_top_hei, 360);
    EXPECT_EQ(output_shift_x, 1279);
    mouse(7 * 8 + 2, 39 * 8 + 2, 0, 0, -1);
    EXPECT_EQ(output_shift_x, 1278);
    output_shift_x = 0;
    mixer_state.output_scanline_blank = 0;
}

}  // namespace
