// One element of each option, selector, entry, grid and marker kind in one
// window, drawn and painted twice, against a golden picture.
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/elements/gui_mod_select.h"
#include "gui/kit/elements/gui_option.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

// The getters return fixed indices and ignore drops a new choice, so the callback elements look
// the same in every run. Index 1 of mode_label is "hard"; index 2 of cycle_fn is "c" followed by
// the glyph of code 1.
int32_t one()
{
    return 1;
}
int32_t two()
{
    return 2;
}
void ignore(int32_t) {}
const char* mode_label(int32_t i)
{
    return i ? "#0C#hard" : "#0C#soft";
}
int32_t all_cells(int32_t)
{
    return 1;
}
int32_t never(int32_t, int32_t, int32_t)
{
    return 0;
}
// Odd and even indices get different colours, so a box drawn for the wrong neighbour changes the
// picture. The 14 x 6 size is 2 pixels less each way than the 16 x 8 the grid is built with.
void cell_box(int32_t i, int32_t, int32_t x, int32_t y, int32_t)
{
    static const uint8_t colours[2][3] = {{0x40, 0x90, 0xE0}, {0xE0, 0x60, 0x20}};
    gui_rect(x, y, 14, 6, colours[i & 1]);
}
int32_t marker_pos(int32_t)
{
    return 20;
}
void marker_set(int32_t, int32_t) {}
void marker_tick(int32_t x, int32_t y)
{
    static const uint8_t white[3] = {0xFF, 0xFF, 0xFF};
    gui_line(x, y, x, y + 7, white);
}
int32_t marker_hit(int32_t, int32_t)
{
    return 0;
}

TEST_F(GuiElementFixture, OptionSelectorEntryGridAndMarkerKindsMatchTheirGoldenPicture)
{
    // A sheet of 4 x 4 checks in two colours per band of 8 rows.
    static picture sheet{};
    ASSERT_EQ(gfx_pic_create32(&sheet, 40, 48), 1);
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 40; x++) {
            // band runs from 0 to 5. Band 0 has 0x00203040 and 0x00F0C000, band 1 has 0x00406080
            // and 0x00786000, so a piece copied from the wrong rows of the sheet shows up as a
            // difference.
            const uint32_t band = (uint32_t)(y / 8);
            pic_px32(&sheet)[y * 40 + x] = ((x / 4 + y / 4) & 1) ? 0x00203040u * (band + 1) : 0x00F0C000u >> band;
        }
    // These values pick what is shown: fade = 1 is "fade" in the cycle, list_value = 0 is "one" in
    // the list.
    static uint8_t fade = 1, list_value = 0, mod = 3, axis = 0;
    static const char* list_names[2] = {"#0D#one", "#0D#two"};
    static gui_cycle_of<3> cycle{{3, &fade, -1}, {{"#0E#cut", ""}, {"#0E#fade", ""}, {"#0E#wipe", ""}}};
    static gui_cycle_fn_of<3> cycle_fn{{3, two, ignore, -1}, {{"a", ""}, {"b", ""}, {"#0B#c~1~", ""}}};
    static gui_cycle_labelfn cycle_labelfn{2, nullptr, -1, mode_label, one, ignore};
    static gui_cycle_list cycle_list{2, &list_value, -1, {&list_names[0], &list_names[1]}};
    static gui_radio_of<3> radio{{0, 3, -1, two, ignore, 0x2E, 0x01},
                                 {{0, 0, "lin", ""}, {5, 0, "exp1", ""}, {11, 0, "log2", ""}}};
    static gui_links_rows<3> links{{3, nullptr},
                                   {{0, 0, "#29#~175~RESET~134~", ""}, {9, 0, "#0a#~17~", ""}, {10, 0, "#0a#~16~", ""}}};
    static gui_mod_select mod_select{3, 4, &mod, "", 0, 0, -1, -1};
    static gui_axis_select axis_select{"#03#lfo", "#03#env", 1, 2, &axis, "", 0, 0, -1, -1};
    // 14 bytes hold the 13 characters the entry is built with and the closing zero.
    static char name[14] = "combo 1";
    static gui_text_edit entry{"#03#name ", name, 13, 13, 0, nullptr, "", nullptr, 0, 0};
    static gui_tabs_of<3> tabs{{3, 0, 1, &sheet, 8, 1, nullptr, 0},
                               {{0, 0, 11, 5, ""}, {12, 0, 23, 5, ""}, {24, 0, 35, 5, ""}}};
    static gui_icon_group_of<2> icons{{2, 0, 1, &sheet, 10, -1, nullptr, nullptr, nullptr},
                                      {{0, 16, 8, 5, 0, 0, "", -1, 0}, {8, 16, 8, 5, 10, 0, "", -1, 0}}};
    static gui_grid grid{3, 2, 0, 0, all_cells, 16, 8, cell_box, nullptr, never, "", 0, 0, 0};
    static gui_marker marker{60, marker_pos, marker_set, marker_tick, marker_hit, nullptr, "", 0, 0, 0};

    place_all("OPTIONS", 50, 10, {
        {0, 0, &cycle, GUI_KIND_CYCLE},
        {12, 0, &cycle_fn, GUI_KIND_CYCLE_FN},
        {22, 0, &cycle_labelfn, GUI_KIND_CYCLE_LABELFN},
        {32, 0, &cycle_list, GUI_KIND_CYCLE_LIST},
        {0, 2, &radio, GUI_KIND_RADIO},
        {20, 2, &links, GUI_KIND_LINKS},
        {0, 4, &mod_select, GUI_KIND_MOD_SELECT},
        {10, 4, &axis_select, GUI_KIND_AXIS_SELECT},
        {20, 4, &entry, GUI_KIND_TEXT_EDIT},
        {0, 6, &tabs, GUI_KIND_PICTURE_TABS},
        {6, 7, &icons, GUI_KIND_ICON_GROUP},
        {12, 6, &grid, GUI_KIND_GRID},
        {20, 6, &marker, GUI_KIND_MARKER},
    });
    pass();
    // Starts one cell in from the corner of the surface and covers the 50 x 10 cells, 400 x 80
    // pixels.
    expect_golden("option_selector_entry_kinds", 8, 8, 50 * 8, 10 * 8);
    EXPECT_TRUE(guard_intact());
    // The undo memory is released here by the test. entry is static, so its pointer is cleared as
    // well and does not go on pointing at freed memory.
    free(entry.undo);
    entry.undo = nullptr;
    free(sheet.pixels);
}

}  // namespace
