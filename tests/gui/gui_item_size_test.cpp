// Item sizes by kind, and private windows that share their item records.
#include <cstddef>

#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_knob.h"
#include "gui/kit/elements/gui_menu.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/elements/gui_slider.h"
#include "gui/kit/elements/gui_time.h"
#include "gui/kit/elements/gui_timeline.h"
#include "mixer/colour_tables.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

int32_t size_of(int32_t kind, void* item)
{
    gui_element e{kind, 0, 0, 1, item, nullptr, 0, nullptr};
    return gui_item_size(&e);
}

TEST(GuiItemSize, RowsCountedByTheFirstFieldForTabsAndIcons)
{
    gui_tabs_of<5> tabs{};
    tabs.head.count = 5;
    const int32_t tab_head = (int32_t)offsetof(gui_tabs_of<1>, tabs);
    EXPECT_EQ(size_of(GUI_KIND_PICTURE_TABS, &tabs), tab_head + 5 * (int32_t)sizeof(gui_tab));
    EXPECT_EQ(size_of(GUI_KIND_PICTURE_TABS, &tabs), (int32_t)sizeof tabs);
    tabs.head.count = 2;
    EXPECT_EQ(size_of(GUI_KIND_PICTURE_TABS, &tabs), tab_head + 2 * (int32_t)sizeof(gui_tab));
    tabs.head.count = -3;   // a negative count counts as none
    EXPECT_EQ(size_of(GUI_KIND_PICTURE_TABS, &tabs), tab_head);
    gui_icon_group_of<10> icons{};
    icons.head.count = 10;
    EXPECT_EQ(size_of(GUI_KIND_ICON_GROUP, &icons),
              (int32_t)offsetof(gui_icon_group_of<1>, icons) + 10 * (int32_t)sizeof(gui_icon));
    EXPECT_EQ(size_of(GUI_KIND_ICON_GROUP, &icons), (int32_t)sizeof icons);
    icons.head.count = INT32_MIN;
    EXPECT_EQ(size_of(GUI_KIND_ICON_GROUP, &icons), (int32_t)offsetof(gui_icon_group_of<1>, icons));
    // A count that no record could hold gives no copy at all.
    icons.head.count = INT32_MAX;
    EXPECT_EQ(size_of(GUI_KIND_ICON_GROUP, &icons), 0);
}

TEST(GuiItemSize, HeadsOnlyWhereTheRowsAreShared)
{
    gui_radio_of<3> radio{};
    gui_choice_of<4> choice{};
    gui_links_rows<2> links{};
    gui_cycle_of<3> cycle{};
    gui_cycle_fn_of<3> cycle_fn{};
    gui_menu_of<3> menu{};
    radio.head.count = choice.head.count = links.head.count = cycle.head.count = cycle_fn.head.count = 3;
    EXPECT_EQ(size_of(GUI_KIND_RADIO, &radio), (int32_t)sizeof(gui_radio));
    EXPECT_EQ(size_of(GUI_KIND_CHOICE, &choice), (int32_t)sizeof(gui_choice));
    EXPECT_EQ(size_of(GUI_KIND_LINKS, &links), (int32_t)sizeof(gui_links));
    EXPECT_EQ(size_of(GUI_KIND_CYCLE, &cycle), (int32_t)sizeof(gui_cycle));
    EXPECT_EQ(size_of(GUI_KIND_CYCLE_FN, &cycle_fn), (int32_t)sizeof(gui_cycle_fn));
    EXPECT_EQ(size_of(GUI_KIND_MENU, &menu), (int32_t)offsetof(gui_menu_of<1>, entries));
    EXPECT_LT(size_of(GUI_KIND_RADIO, &radio), (int32_t)sizeof radio);
    // Whole records, buffers and pictures included.
    EXPECT_EQ(size_of(GUI_KIND_TEXT_FN, nullptr), (int32_t)sizeof(gui_text_fn));
    EXPECT_GE(size_of(GUI_KIND_TEXT_FN, nullptr), GUI_TEXT_FN_SIZE);
    EXPECT_EQ(size_of(GUI_KIND_CYCLE_LIST, nullptr), (int32_t)sizeof(gui_cycle_list));
    EXPECT_EQ(size_of(GUI_KIND_TIMELINE, nullptr), (int32_t)sizeof(gui_timeline));
    EXPECT_EQ(size_of(GUI_KIND_SLIDER, nullptr), (int32_t)sizeof(gui_slider));
    EXPECT_EQ(size_of(GUI_KIND_KNOB_FN, nullptr), (int32_t)sizeof(gui_knob_fn));
    EXPECT_EQ(size_of(GUI_KIND_TIME, nullptr), (int32_t)sizeof(gui_time));
    EXPECT_EQ(size_of(GUI_KIND_CHOICE_SWITCH, nullptr), (int32_t)sizeof(gui_choice_switch));
    // Nothing for the unused kind and kinds outside the table.
    for (int32_t kind : {(int32_t)GUI_KIND_UNUSED, (int32_t)GUI_KIND_COUNT, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(size_of(kind, &radio), 0) << kind;
    // Every kind in the table but the unused one copies something.
    alignas(8) unsigned char zeros[64] = {};
    for (int32_t kind = 0; kind < GUI_KIND_COUNT; kind++)
        if (kind != GUI_KIND_UNUSED)
            EXPECT_GT(size_of(kind, zeros), 0) << kind;
}

// Two private windows over one palette record and one time record.
struct GuiPrivate : GuiElementFixture {
    int32_t r = 255, g = 0, b = 0, ms = 1000;
    gui_palette palette{&r, &g, &b, -1, 0, {}, 0, 0};
    gui_time time{&ms, "", -1, -1, 0, nullptr, "", -1, 0, 0, 0, 0};
    gui_window* a = nullptr;
    gui_window* b_win = nullptr;

    gui_window* panel(int32_t y)
    {
        gui_window* w = window("P", 1, y, 20, 8);
        gui_window_add(w, 0, 0, &palette, GUI_KIND_PALETTE);
        gui_window_add(w, 6, 0, &time, GUI_KIND_TIME);
        gui_window_layout(w);
        gui_window_make_private(w);
        return w;
    }
    void TearDown() override
    {
        // Each window's own picture is in its copy: free it from there.
        for (gui_window* w : {a, b_win}) {
            if (!w)
                continue;
            gui_window_load_private(w);
            gui_window_free(w);
            for (gui_element* e = w->elements; e; e = e->next)
                free(e->private_copy);
        }
        GuiElementFixture::TearDown();
    }
    static const gui_palette& palette_of(const gui_window* w) { return *(const gui_palette*)w->elements->private_copy; }
    static const gui_time& time_of(const gui_window* w) { return *(const gui_time*)w->elements->next->private_copy; }
};

TEST_F(GuiPrivate, EachWindowKeepsItsElementStateApart)
{
    a = panel(1);
    b_win = panel(10);
    ASSERT_NE(a->elements->private_copy, nullptr);
    EXPECT_EQ(a->private_items, 1);
    EXPECT_EQ(a->elements->private_size, (int32_t)sizeof(gui_palette));
    EXPECT_EQ(a->elements->next->private_size, (int32_t)sizeof(gui_time));
    // Each window laid out its own picture.
    EXPECT_NE(palette_of(a).pic.pixels, palette_of(b_win).pic.pixels);
    gui_window_show(a);
    gui_window_show(b_win);
    pass();
    EXPECT_EQ(cell_text(1, 7, 12), "00:00:01.000");
    EXPECT_EQ(cell_text(10, 7, 12), "00:00:01.000");
    // A hue wheel notch over the first window's palette and one over the
    // second's time: each copy keeps its own.
    mouse(8 + 5, 8 + 5, 0, 0, -1);
    mouse(8 + 6 * 8 + 50, 80 + 3, 0, 0, 1);
    EXPECT_EQ(ms, 2000);
    pass();
    pass();
    EXPECT_EQ(palette_of(a).index, 251);
    EXPECT_EQ(palette_of(b_win).index, 0);
    EXPECT_EQ(time_of(a).seconds, 2);   // both draw the owner's new value
    EXPECT_EQ(time_of(b_win).seconds, 2);
    // The shading areas show the two hues.
    const uint8_t* hue = hue_palette[251];
    EXPECT_EQ(at(8 + 31, 8), (uint32_t)(hue[0] * 255 / 256) << 16 | (uint32_t)(hue[1] * 255 / 256) << 8 |
                                 (uint32_t)(hue[2] * 255 / 256));
    EXPECT_EQ(at(8 + 31, 80), 0x00FE0000u);
}

}  // namespace
