// The picblur panel: its elements, the preview of the slot the GUI shows,
// which the slot's renders fill, and the links and wheel through the bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "gui/gui_input.h"
#include "gui/gui_kit.h"
#include "gui/win_sources.h"
#include "tests/sources/picblur_fixture.h"
#include "tests/sources/source_panel_check.h"
#include "tests/show_words.h"

namespace {

// Checks the panel against a small bank read from disk: entries 0 to 2 in bank 0 and entry 3 in
// bank 1. SetUp writes the pictures and lists, starts the source and has it build its panel; the
// tests then compare the elements with the fields of the static block, or take an element's item
// and call its functions directly, with the mouse, wheel and area set by hand in the GUI globals.
// Renders are checked by making the expected thumbnail from the slot's own frame. The GUI globals
// are shared by the whole program, so TearDown puts them back.
struct PicblurPanel : PicblurTest {
    module_ctx panels{};
    uint8_t gui_was = 0;
    gui_area_state_rec areas{};
    void SetUp() override
    {
        PicblurTest::SetUp();
        gui_was = gui_shown;
        areas = gui_area_state;
        pic("one.tga", 64, 48);
        // The folder line adds entry 3 right behind entry 2, so a step that ignored the bank's end
        // would land on it.
        list("", "a one.tga\r\nb one.tga\r\nc one.tga\r\nbank,1,other\r\n");
        pic("other/one.tga", 64, 48);
        list("other/", "d one.tga\r\n");
        // The lists and pictures must be written by now, as the entries are made from them here.
        begin();
        call(src_picblur_proc, MOD_CMD_BUILD_GUI, -1, &panels);
    }
    void TearDown() override
    {
        gui_shown = gui_was;
        gui_area_state = areas;
        // Cleared, not restored: a wheel turn or mouse place set by one test must not reach the
        // next.
        gui_input_state = gui_input_state_rec{};
        PicblurTest::TearDown();
    }
    // The first element of the kind in the first window.
    void* item_of(int32_t kind)
    {
        // Walks the linked elements in build order. The item comes back untyped, so the caller's
        // cast must match the kind it asked for; null means no such element.
        for (const gui_element* e = panels.panel1->elements; e; e = e->next)
            if (e->kind == kind)
                return e->item;
        return nullptr;
    }
};

panel_row no_help(panel_row r)
{
    r.help = "";
    return r;
}

TEST_F(PicblurPanel, ElementsAreBoundToTheStaticBlock)
{
    picblur_state& b = picblur_block;
    struct num {
        int32_t row;
        const char* label;
        int32_t lo, hi;
        // The address, not the value: the panel must be bound to this very field.
        const int32_t* field;
    };
    const num numbers[] = {{3, "~169~~167~~167~~170~blur", 0, 127, &b.blur},
                           {12, "~169~~167~~167~~170~rand size", 0, 999, &b.rand_size},
                           {14, "~169~~167~~167~~170~rot size", 0, 999, &b.rot_size},
                           {15, "~169~~167~~167~~170~rot speed", 0, 999, &b.rot_speed},
                           {17, "~169~~167~~167~~170~shift", -99, 99, &b.shift_size},
                           {19, "~169~~167~~167~~170~color cut", 0, 7, &b.color_cut},
                           {20, "~169~~167~~167~~170~cut type", 0, 2, &b.color_cut_type}};
    // The index is the place in the table above. Row 0 is expected before the colour toggles and
    // rows 1 to 6 after them, so moving a table line changes the expected order.
    auto number = [&](int i) { return no_help(panel_number_labelled(15, numbers[i].row, numbers[i].label, numbers[i].lo, numbers[i].hi, numbers[i].field)); };
    panel_row links = panel_links(12, 1, "~175~prev~134~,~175~next~134~", src_picblur_step);
    links.help = "^HELP^";
    links.second_col = 7;
    expect_panel(panels, "PICBLUR",
                 {panel_background(),
                  panel_slider_sized(30, 1, "SCL", 3, 4, 0, 255, &b.scale),
                  panel_slider_sized(34, 1, "scT", 3, 4, 2, 10000, &b.scale_anim_time),
                  panel_slider_sized(38, 1, "scM", 3, 4, 0, 255, &b.scale_anim_min),
                  panel_slider_sized(42, 1, "gif", 3, 4, 0, 255, &b.gif_speed),
                  panel_slider_sized(1, 10, "rot", 3, 4, 0, 512, &b.rot_speed),
                  panel_hook(0, 0, 2),
                  panel_picture(1, 0, "^HELP^"),
                  links,
                  number(0),
                  panel_toggle(15, 5, "fire", &b.fire),
                  panel_toggle(15, 6, "flash", &b.flash),
                  panel_toggle(15, 8, "red", &b.red),
                  panel_toggle(15, 9, "green", &b.green),
                  panel_toggle(15, 10, "blue", &b.blue),
                  number(1),
                  number(2),
                  number(3),
                  number(4),
                  number(5),
                  number(6),
                  panel_toggle(15, 21, "cut rand", &b.color_cut_rand),
                  panel_toggle(34, 7, "sc anim", &b.scale_anim)});
    // Built once.
    module_ctx again{};
    call(src_picblur_proc, MOD_CMD_BUILD_GUI, -1, &again);
    // The same pointer from a fresh context: a second build hands out the panel already made.
    EXPECT_EQ(again.panel1, panels.panel1);
}

TEST_F(PicblurPanel, ThePreviewShowsTheThumbnailOfTheShownSlotsLastRender)
{
    for (const picture& p : picblur_preview) {
        EXPECT_EQ(p.width, 80);
        EXPECT_EQ(p.height, 60);
        ASSERT_NE(p.pixels, nullptr);
    }
    // Renders leave their thumbnail only while the GUI is shown.
    place(src_picblur_proc, 2);
    gui_shown = 0;
    draw(2);
    EXPECT_EQ(pic_px32(&picblur_preview[2])[0], 0u);
    gui_shown = 1;
    draw(2);
    std::vector<uint32_t> thumb(80 * 60);
    gfx_thumb80x60(thumb.data(), frame(2));
    EXPECT_EQ(std::vector<uint32_t>(pic_px32(&picblur_preview[2]), pic_px32(&picblur_preview[2]) + 80 * 60), thumb);
    // The middle pixel, column 40 of row 30, must be lit; otherwise two black pictures would pass
    // as equal.
    EXPECT_NE(thumb[80 * 30 + 40], 0u);
    // The hook picks the slot of the area being run; the picture shows it on
    // every pass.
    gui_area_state.current_area = 1;
    gui_area_state.selected_slot[1] = 2;
    gui_hook* hook = (gui_hook*)item_of(GUI_KIND_HOOK);
    gui_picture_item* preview = (gui_picture_item*)item_of(GUI_KIND_PICTURE);
    ASSERT_NE(hook, nullptr);
    ASSERT_NE(preview, nullptr);
    // The hook goes first: the refresh shows the slot that the hook has picked, here 2 through
    // area 1.
    hook->fn(2);
    preview->refresh(preview);
    EXPECT_EQ(preview->picture, &picblur_preview[2]);
    EXPECT_EQ(preview->repaint, gui_repaint_count);
}

// The windowed show has the GUI in its window: renders fill the preview as
// for a GUI display. The full-screen words put no GUI anywhere and leave it.
TEST_F(PicblurPanel, TheWindowedShowsRendersFillThePreview)
{
    struct {
        const char* word;
        bool filled;
    } cases[] = {{"fs", false}, {"2", false}, {"win", true}};
    place(src_picblur_proc, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Blackened for each word, so a thumbnail left by an earlier render cannot count as this
        // one's.
        std::fill(pic_px32(&picblur_preview[2]), pic_px32(&picblur_preview[2]) + 80 * 60, 0u);
        // Lives to the end of the loop body, so the draw below runs under this word.
        show_word_roles roles(c.word);
        draw(2);
        std::vector<uint32_t> want(80 * 60, 0u);
        if (c.filled)
            gfx_thumb80x60(want.data(), frame(2));
        EXPECT_EQ(std::vector<uint32_t>(pic_px32(&picblur_preview[2]), pic_px32(&picblur_preview[2]) + 80 * 60), want);
        // Ties the expected picture itself to the case: lit in the middle when filled, black when
        // left alone.
        EXPECT_EQ(want[80 * 30 + 40] != 0u, c.filled);
    }
}

TEST_F(PicblurPanel, LinksAndTheWheelStepThroughTheBankWithoutWrapping)
{
    picblur_state& b = picblur_block;
    src_picblur_select(&b, 0);
    src_picblur_step(1);
    EXPECT_EQ(b.entry, 1);
    src_picblur_step(1);
    // One step more than the bank has: from 1 the first goes to 2, the second stays there.
    src_picblur_step(1);
    EXPECT_EQ(b.entry, 2);
    src_picblur_step(0);
    EXPECT_EQ(b.entry, 1);
    gui_picture_item* preview = (gui_picture_item*)item_of(GUI_KIND_PICTURE);
    ASSERT_NE(preview, nullptr);
    gui_input_state.mouse_x = 40;
    gui_input_state.mouse_y = 30;
    // Three back from entry 1 would be -2 and is held at 0; the 5 forward below is held at 2, the
    // last entry of bank 0.
    gui_input_state.wheel = -3;
    preview->input(preview);
    EXPECT_EQ(b.entry, 0);
    gui_input_state.wheel = 5;
    preview->input(preview);
    EXPECT_EQ(b.entry, 2);
    // Outside the picture the wheel does nothing.
    gui_input_state.mouse_x = 80;
    // Column 80 is the first one past a picture 80 wide, whose columns are 0 to 79. The row is
    // still 30, so the column alone puts the mouse outside; inside, this turn would give entry 1.
    gui_input_state.wheel = -1;
    preview->input(preview);
    EXPECT_EQ(b.entry, 2);
}

}  // namespace
