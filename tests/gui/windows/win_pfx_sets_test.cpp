// The set panels' callbacks and pictures: radios that show no selection for
// values from outside, the picture selectors' wheel, the gamma exponent and
// curve, block adjust, the zoom-2x map and pick, the position resets, the
// snapshot and screenshot requests, the font labels, the 3D plane's angle,
// the lens/twirl selector, the generator panels, and golden pictures.
#include <cmath>

#include "gui/win_mixer.h"
#include "tests/gui/windows/pfx_sets_fixture.h"

namespace {

// The element of a panel at a cell.
gui_element* element_at(gui_window* w, int32_t col, int32_t row)
{
    for (gui_element* e = w->elements; e; e = e->next)
        if (e->col == col && e->row == row)
            return e;
    return nullptr;
}

// Cells of a panel row (absolute row = panel row + 1, column + 1) as text.
std::string panel_text(int32_t col, int32_t row, int32_t count)
{
    return GuiFixture::glyph_text(col + 1, row + 1, count);
}

TEST_F(PfxSets, BlurRadioShowsNoSelectionOutsideItsRangeAndOptionFourSetsFive)
{
    show(0);
    // The radio at (37, 12): options in two columns of three rows.
    auto marks = [] {
        int32_t n = 0;
        for (int32_t r = 12; r < 15; r++)
            for (int32_t c = 37; c < 45; c++)
                n += GuiFixture::glyph(c + 1, r + 1) == 251;
        return n;
    };
    EXPECT_EQ(marks(), 1);
    for (int32_t size : {0, 7, -3}) {
        records[0].blur_size = size;
        display_pass();
        display_pass();
        EXPECT_EQ(marks(), 0) << size;
    }
    // Option 4 ("4") at (0, 2).
    mouse(px(37), kOy + 8 * 14 + 4, 1, 1);
    mouse(px(37), kOy + 8 * 14 + 4);
    EXPECT_EQ(records[0].blur_size, 5);
    display_pass();
    EXPECT_EQ(marks(), 1);
}

TEST_F(PfxSets, EmbossAndDifferenceRadiosIgnoreTypesAboveTwo)
{
    gui_window* p = show(0);
    for (int32_t row : {18, 30}) {
        gui_element* e = element_at(p, 33, row);
        ASSERT_TRUE(e && e->kind == GUI_KIND_RADIO);
        gui_radio* r = (gui_radio*)e->item;
        uint8_t* field = row == 18 ? &pfx_work.emboss_type : &pfx_work.difference_type;
        *field = 1;
        r->select(3);
        r->select(200);
        EXPECT_EQ(*field, 1);
        r->select(2);
        EXPECT_EQ(*field, 2);
        *field = 3;
        EXPECT_EQ(r->get(), 3);   // outside the options: no selection shown
    }
    records[0].emboss_type = 3;
    records[0].difference_type = 9;
    display_pass();
    display_pass();
    for (int32_t r = 18; r < 21; r++)
        EXPECT_EQ(panel_text(33, r, 9).find("<251>"), std::string::npos) << r;
    for (int32_t r = 30; r < 33; r++)
        EXPECT_EQ(panel_text(33, r, 13).find("<251>"), std::string::npos) << r;
}

TEST_F(PfxSets, CyclesShowNothingForValuesFromOutsideAndStepBackIntoRange)
{
    // The mosaic type at (25, 29) and the feedback mix at (37, 40), drawn
    // with values from outside their labels.
    records[0].mosaic_type = 9;
    records[0].feedback_fader = 200;
    show(0);
    EXPECT_EQ(panel_text(25, 29, 7), ".......");
    EXPECT_EQ(panel_text(37, 40, 7), ".......");
    mouse(px(25) + 16, kOy + 8 * 29 + 4, 0, 0, 1);
    EXPECT_LT(records[0].mosaic_type, 3);
    mouse(px(37) + 16, kOy + 8 * 40 + 4, 0, 0, 1);
    EXPECT_LT(records[0].feedback_fader, 10);
    display_pass();
    const char* labels[3] = {"SQR", "HOR", "VER"};
    EXPECT_NE(panel_text(25, 29, 7).find(labels[records[0].mosaic_type]), std::string::npos);
}

TEST_F(PfxSets, PictureSelectorsWrapTheWheelAndDoNothingOnAnEmptyList)
{
    show(0);
    // The offset map at (5, 41): index 1 of 5 maps, wheel -3 gives 3.
    records[0].offset_map = 1;
    mouse(px(5), kOy + 8 * 41 + 4, 0, 0, -3);
    EXPECT_EQ(records[0].offset_map, 3);
    mouse(px(5), kOy + 8 * 41 + 4, 0, 0, 3);
    EXPECT_EQ(records[0].offset_map, 1);
    // Outside the picture nothing happens.
    mouse(px(5) + 40, kOy + 8 * 41 + 4, 0, 0, 1);
    EXPECT_EQ(records[0].offset_map, 1);
    // A value from a state far outside the list is brought into it.
    records[0].offset_map = -7;
    mouse(px(5), kOy + 8 * 41 + 4, 0, 0, 1);
    EXPECT_EQ(records[0].offset_map, 4);
    pfx_offset_count = 0;
    records[0].offset_map = 2;
    mouse(px(5), kOy + 8 * 41 + 4, 0, 0, 1);
    EXPECT_EQ(records[0].offset_map, 2);
    display_pass();
}

TEST_F(PfxSets, GammaExponentTextAndCurve)
{
    struct want {
        int32_t level;
        const char* text;
    };
    show(1);
    for (const want& w : {want{128, "=1.000"}, want{255, "=2.984"}, want{0, "=0.000"}, want{64, "=0.500"}}) {
        SCOPED_TRACE(w.level);
        records[1].gamma_level = w.level;
        pfx_gui_channel = 1;
        display_pass();
        display_pass();
        EXPECT_EQ(panel_text(37, 16, 7), "<231>" + std::string(w.text));
        const uint8_t* px8 = pic_px8(&pfx_gamma_curve_pic);
        auto at = [&](int32_t x, int32_t y) { return px8[y * PFX_GAMMA_SIDE + x]; };
        if (w.level == 128) {
            // The diagonal: row 23 - k in column k, nothing else marked.
            for (int32_t k = 0; k < PFX_GAMMA_SIDE; k++)
                for (int32_t y = 0; y < PFX_GAMMA_SIDE; y++)
                    EXPECT_EQ(at(k, y) == PFX_MAP_MARK, y == 23 - k) << k << "," << y;
        }
        if (w.level == 0) {
            // The bottom row in every column but the last, which is filled.
            for (int32_t k = 0; k < PFX_GAMMA_SIDE - 1; k++)
                for (int32_t y = 0; y < PFX_GAMMA_SIDE; y++)
                    EXPECT_EQ(at(k, y) == PFX_MAP_MARK, y == 23) << k << "," << y;
            for (int32_t y = 0; y < PFX_GAMMA_SIDE; y++)
                EXPECT_EQ(at(23, y), PFX_MAP_MARK) << y;
        }
        if (w.level == 255) {
            // An unbroken curve: every column marked, neighbours within a row
            // or joined by a filled run.
            for (int32_t k = 0; k < PFX_GAMMA_SIDE; k++) {
                int32_t marked = 0;
                for (int32_t y = 0; y < PFX_GAMMA_SIDE; y++)
                    marked += at(k, y) == PFX_MAP_MARK;
                EXPECT_GE(marked, 1) << k;
            }
            EXPECT_EQ(at(0, 23), PFX_MAP_MARK);
            EXPECT_EQ(at(23, 0), PFX_MAP_MARK);
        }
    }
    EXPECT_NEAR(win_pfx_gamma_exponent(192), 2.0, 1e-6);
}

TEST_F(PfxSets, BlockAdjustLowersTheSizeUntilItDividesAndStopsAtSixteen)
{
    struct row {
        int32_t w, h, size;
        uint8_t type;
        int32_t want;
    };
    const row rows[] = {
        {640, 480, 100, 0, 80},   // SQR: both sides
        {640, 480, 64, 0, 40},
        {640, 480, 100, 1, 80},   // HOR: the width alone
        {640, 480, 100, 2, 96},   // VER: the height alone
        {650, 490, 17, 0, 16},    // neither 17 nor 16 divides: stops at 16
        {653, 487, 500, 0, 16},
        {640, 480, 16, 0, 16},
        {640, 480, 12, 0, 12},    // below 16 stays
        {640, 480, 100, 3, 100},  // another type does nothing
        {640, 480, 0, 0, 0},
    };
    for (const row& r : rows) {
        frame_width = r.w;
        frame_height = r.h;
        pfx_work.block_swap_size = r.size;
        pfx_work.block_swap_type = r.type;
        win_pfx_block_adjust();
        EXPECT_EQ(pfx_work.block_swap_size, r.want) << r.w << "x" << r.h << " " << r.size << " type " << (int)r.type;
    }
    // The button of SET 3 at (37, 42).
    frame_width = 640;
    frame_height = 480;
    records[2].block_swap_size = 100;
    pfx_gui_channel = 2;
    show(2);
    mouse(px(37), kOy + 8 * 42 + 4, 1, 1);
    mouse(px(37), kOy + 8 * 42 + 4);
    EXPECT_EQ(records[2].block_swap_size, 80);
}

TEST_F(PfxSets, ZoomTwoXPickAndMap)
{
    show(0);
    // The map at (1, 12), 32 x 24 pixels; the mouse switch is on by default.
    const int32_t x0 = px(1, 0), y0 = kOy + 8 * 12;
    mouse(x0 + 31, y0 + 23, 1, 1);
    mouse(x0 + 31, y0 + 23);
    EXPECT_EQ(records[0].zoom2x_pos_x, 320);
    records[0].zoom2x_mouse = 0;
    mouse(x0 + 31, y0 + 23, 1, 1);
    EXPECT_EQ(records[0].zoom2x_pos_x, 639);
    EXPECT_EQ(records[0].zoom2x_pos_y, 479);
    mouse(x0, y0, 1);   // dragged with the button held
    EXPECT_EQ(records[0].zoom2x_pos_x, 0);
    EXPECT_EQ(records[0].zoom2x_pos_y, 0);
    mouse(x0 + 16, y0 + 12, 0);   // released: no change
    EXPECT_EQ(records[0].zoom2x_pos_x, 0);
    // The map marks the position and two pixels around it, inside only.
    display_pass();
    const uint8_t* m = pic_px8(&pfx_zoom2x_map_pic);
    auto marked = [&](int32_t x, int32_t y) { return m[y * PFX_ZOOM2X_MAP_W + x] == PFX_MAP_MARK; };
    int32_t count = 0;
    for (int32_t i = 0; i < PFX_ZOOM2X_MAP_W * PFX_ZOOM2X_MAP_H; i++)
        count += m[i] == PFX_MAP_MARK;
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(marked(0, 0) && marked(2, 0) && marked(0, 2));
    records[0].zoom2x_pos_x = 320;
    records[0].zoom2x_pos_y = 240;
    display_pass();
    count = 0;
    for (int32_t i = 0; i < PFX_ZOOM2X_MAP_W * PFX_ZOOM2X_MAP_H; i++)
        count += m[i] == PFX_MAP_MARK;
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(marked(15, 11) && marked(13, 11) && marked(17, 11) && marked(15, 9) && marked(15, 13));
    // A position far outside the frame (from a state) marks the edge.
    records[0].zoom2x_pos_x = 100000;
    records[0].zoom2x_pos_y = -5000;
    display_pass();
    EXPECT_TRUE(marked(31, 0));
}

TEST_F(PfxSets, PositionResetLinks)
{
    show(0);
    // Links at (25, 17) and, relative to it, (3, 2), (3, 3), (2, 8), (2, 9).
    const int32_t cells[5][2] = {{25, 17}, {28, 19}, {28, 20}, {27, 25}, {27, 26}};
    const int32_t want[5][4] = {{0, 0, 0, 0}, {0, 2, 3, 4}, {1, 0, 3, 4}, {1, 2, 0, 4}, {1, 2, 3, 0}};
    for (int32_t i = 0; i < 5; i++) {
        pfx_record& r = records[0];
        r.pos_x = 1;
        r.pos_y = 2;
        r.shift_x = 3;
        r.shift_y = 4;
        mouse(px(cells[i][0]), kOy + 8 * cells[i][1] + 4, 1, 1);
        mouse(px(cells[i][0]), kOy + 8 * cells[i][1] + 4);
        EXPECT_EQ(r.pos_x, want[i][0]) << i;
        EXPECT_EQ(r.pos_y, want[i][1]) << i;
        EXPECT_EQ(r.shift_x, want[i][2]) << i;
        EXPECT_EQ(r.shift_y, want[i][3]) << i;
    }
}

TEST_F(PfxSets, SnapshotAndScreenshotRequests)
{
    int32_t shown0[3];
    memcpy(shown0, fader_map_shown, sizeof shown0);
    fader_map_shown[0] = fader_map_shown[1] = fader_map_shown[2] = 3;
    show(0);
    mouse(px(17), kOy + 8 * 43 + 4, 1, 1);
    mouse(px(17), kOy + 8 * 43 + 4);
    EXPECT_EQ(records[0].fader_snap, 1);
    for (int32_t s : fader_map_shown)
        EXPECT_EQ(s, -1);
    memcpy(fader_map_shown, shown0, sizeof shown0);
    // SCREENSHOT: on asks for a shot; while one is held it shows on, and
    // off lets it go.
    mouse(px(17), kOy + 8 * 45 + 4, 1, 1);
    mouse(px(17), kOy + 8 * 45 + 4);
    EXPECT_EQ(records[0].screenshot_take, 1);
    EXPECT_EQ(records[0].screenshot_held, 0);
    records[0].screenshot_take = 0;
    records[0].screenshot_held = 1;
    display_pass();
    display_pass();
    EXPECT_EQ(panel_text(17, 45, 13), "SCREENSHOT<166><162><163>");
    mouse(px(17), kOy + 8 * 45 + 4, 1, 1);
    mouse(px(17), kOy + 8 * 45 + 4);
    EXPECT_EQ(records[0].screenshot_held, 0);
    EXPECT_EQ(records[0].screenshot_take, 0);
}

TEST_F(PfxSets, FontLabelsAreCentredTextOnly)
{
    EXPECT_EQ(std::string(win_pfx_font_text(0)), "#0a#~183~#00#ASCII#0a#~183~~182~");
    EXPECT_EQ(std::string(win_pfx_font_text(1)), "#0a#~183~#00#BLOCKS#0a#~182~");
    // Markup characters of a name are written as their glyphs.
    EXPECT_EQ(std::string(win_pfx_font_text(2)), "#0a#~183~~182~#00#C~35~~126~~94~#0a#~183~~182~");
    EXPECT_EQ(std::string(win_pfx_font_text(3)), "");
    EXPECT_EQ(std::string(win_pfx_font_text(-1)), "");
    // A name of eight characters or more fills the label; longer ones are cut.
    memcpy(pfx_fonts[0].name, "ABCDEFGHIJKLMNOP", 16);
    EXPECT_EQ(std::string(win_pfx_font_text(0)), "#0a##00#ABCDEFGH#0a#");
    show(0);
    EXPECT_NE(panel_text(17, 41, 20).find("ABCDEFGH"), std::string::npos);
}

TEST_F(PfxSets, PlaneAngleFollowsTheControlAndLensTwirlTheSelector)
{
    pfx_work._3dplane_angle_x = 1;
    pfx_work._3dplane_angle_y = 2;
    pfx_work._3dplane_angle_z = 3;
    for (uint8_t c : {0, 1, 2}) {
        pfx_work._3dplane_angle_control = c;
        EXPECT_EQ(win_pfx_plane_angle_get(), c + 1);
        win_pfx_plane_angle_set(100 + c);
    }
    EXPECT_EQ(pfx_work._3dplane_angle_x + pfx_work._3dplane_angle_y + pfx_work._3dplane_angle_z, 303);
    pfx_work._3dplane_angle_control = 7;
    EXPECT_EQ(win_pfx_plane_angle_get(), 0);
    win_pfx_plane_angle_set(5);
    EXPECT_EQ(pfx_work._3dplane_angle_x + pfx_work._3dplane_angle_y + pfx_work._3dplane_angle_z, 303);

    // With the twirl chosen, the LENS/TWRL slider edits the twirl level.
    records[1].twirl = 1;
    pfx_gui_channel = 1;
    show(1);
    mouse(px(1), kOy + 8 * 25 + 4, 0, 0, 1);
    EXPECT_EQ(pfx_twirl_level, 33);
    EXPECT_EQ(pfx_lens_level, 64);
    records[1].twirl = 0;
    display_pass();
    mouse(px(1), kOy + 8 * 25 + 4, 0, 0, 1);
    EXPECT_EQ(pfx_lens_level, 65);
    win_pfx_lens_twirl_set(4);
    EXPECT_EQ(pfx_work.twirl, 0);
}

TEST_F(PfxSets, GeneratorPanelsShowTheirGeneratorsAndStepTheWave)
{
    pfx_gui_channel = 2;
    show(2);
    // SET 3 holds generators 5 and 6; the second at column 21.
    EXPECT_EQ(panel_text(9, 47, 4), "GN<5><241>");
    EXPECT_EQ(panel_text(21 + 8, 47, 4), "GN<6><241>");
    const char* waves[] = {"sin", "saw", "sqr", "trg", "sin"};
    records[2].gens[5].wave = 0;
    display_pass();
    for (int32_t i = 0; i < 5; i++) {
        display_pass();
        EXPECT_EQ(panel_text(21 + 12, 49, 3), waves[i]) << i;
        mouse(px(33), kOy + 8 * 49 + 4, 1, 1);
        mouse(px(33), kOy + 8 * 49 + 4);
    }
    // A wave from outside shows as trg and steps into range.
    records[2].gens[5].wave = 9;
    display_pass();
    display_pass();
    EXPECT_EQ(panel_text(33, 49, 3), "trg");
    mouse(px(33), kOy + 8 * 49 + 4, 1, 1);
    EXPECT_EQ(records[2].gens[5].wave, 2);
    // The switches follow show_len and show_off.
    records[2].gens[4].show_len = 1;
    records[2].gens[4].len = 77;
    records[2].gens[4].rand = 11;
    display_pass();
    display_pass();
    EXPECT_EQ(panel_text(9, 48, 7), "077<169>len");
}

TEST_F(PfxSets, BoundsFollowTheRenderSizeAndTheLists)
{
    win_pfx_ranges = {799, 599, 2, 9, 5, 11};
    win_pfx_sets_apply_ranges();
    EXPECT_EQ(pfx_zoom2x_x.max + pfx_pos_x.max + pfx_pos_pad.x_max, 3 * 799);
    EXPECT_EQ(pfx_zoom2x_y.max + pfx_pos_y.max + pfx_pos_pad.y_max, 3 * 599);
    EXPECT_EQ(pfx_offset_map_number.max, 2);
    EXPECT_EQ(pfx_grad_map_number.max + pfx_vgrad_number.max, 18);
    EXPECT_EQ(pfx_overlay_number.max, 11);
    EXPECT_EQ(pfx_font_face.count, 5);
    // Through the kit: the zoom-2x x number stops at the new bound.
    frame_width = 800;
    frame_height = 600;
    records[0].zoom2x_pos_x = 798;
    show(0);
    mouse(px(6), kOy + 8 * 12 + 4, 0, 0, 5);
    EXPECT_EQ(records[0].zoom2x_pos_x, 799);
}

// Golden pictures of each set in channel 0 and in the master channel (the
// channels' tints and pattern bands).
TEST_F(PfxSets, PanelPictures)
{
    for (int32_t channel : {0, 3}) {
        for (int32_t s = 0; s < 3; s++) {
            SCOPED_TRACE(std::to_string(s) + " in " + std::to_string(channel));
            pfx_gui_channel = channel;
            gui_set_fg_colour(14, channel == 0 ? 0xFFD8D8 : 0xC8C8C8);
            show(s);
            expect_golden("pfx_set" + std::to_string(s + 1) + "_channel" + std::to_string(channel), 0, 0, 8 * 49,
                          8 * 56);
            hide_shown();
        }
    }
}

}   // namespace
