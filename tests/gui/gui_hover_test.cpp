// Every element kind that lights under the pointer (icon group, timeline
// ruler marker, grid cell, also inside an embedded window) looks exactly as
// its plain paint once the pointer has left it: to another window, to no
// window, or to a gap of its own window. The kit sends mouse events only to
// the windows under the pointer, so the first two ways reach the element by
// no event at all.
#include <functional>
#include <string>
#include <vector>

#include "gui/kit/core/gui_draw.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/elements/gui_timeline.h"
#include "tests/gui/gui_fixture.h"

namespace {

// The element's window: cells (1, 1) to (41, 21), pixels 8..327 x 8..167.
constexpr int32_t kWinCol = 1, kWinRow = 1, kWinW = 40, kWinH = 20;
// The element at cell (2, 2) of its window: pixel origin (24, 24).
constexpr int32_t kEx = 24, kEy = 24;

// ---- the grid's owner: 3 cells of 16 x 16, 20 pixels apart ----

int32_t grid_enabled(int32_t)
{
    return 1;
}
void grid_draw(int32_t, int32_t, int32_t x, int32_t y, int32_t highlight)
{
    static const uint8_t plain[3] = {40, 80, 120}, lit[3] = {250, 250, 250};
    gui_fill_rect(x, y, 16, 16, highlight ? lit : plain);
}
int32_t grid_hit(int32_t, int32_t x, int32_t y)
{
    return gui_mouse_in(x, y, x + 15, y + 15);
}

// ---- the ruler's owner: one 10 x 10 marker at time 0 ----

int32_t ruler_duration = 600000, ruler_scale = 16, ruler_position = 0;
picture ruler_marker_pic;
int32_t ruler_count()
{
    return 1;
}
void ruler_get(int32_t, gui_timeline_marker* m)
{
    *m = gui_timeline_marker{5, 0, &ruler_marker_pic};
}
void ruler_move(int32_t, int32_t) {}

struct GuiHover : GuiFixture {
    picture sheet{};   // four looks of one 11 x 11 icon, stacked 11 apart
    gui_icon_group_of<1> icons{};
    gui_grid grid{};
    gui_timeline ruler{};
    gui_window panel{};          // an embedded window, not registered
    gui_window_item panel_item{};

    void SetUp() override
    {
        GuiFixture::SetUp();
        ASSERT_EQ(gfx_pic_create32(&sheet, 11, 44), 1);
        for (int32_t y = 0; y < 44; y++)
            for (int32_t x = 0; x < 11; x++)
                pic_px32(&sheet)[y * 11 + x] = 0x00203040u + (uint32_t)(y / 11) * 0x00402000u + (uint32_t)x;
        ASSERT_EQ(gfx_pic_create32(&ruler_marker_pic, 10, 10), 1);
        for (int32_t i = 0; i < 100; i++)
            pic_px32(&ruler_marker_pic)[i] = 0x00123456u;
    }
    void TearDown() override
    {
        if (panel.elements) {
            free(panel.elements);
            free(panel.name);
            panel = gui_window{};
        }
        gui_pic_release(&ruler.label_pic);
        GuiFixture::TearDown();
        free(sheet.pixels);
        free(ruler_marker_pic.pixels);
        ruler_marker_pic = picture{};
    }

    // A fresh kit with the element's window and a second window "OTHER" at
    // pixels 640..799 x 16..95, both shown.
    gui_window* fresh()
    {
        release_panel();
        gui_pic_release(&ruler.label_pic);
        start(960, 296);
        gui_window* w = window("E", kWinCol, kWinRow, kWinW, kWinH);
        gui_window* other = window("OTHER", 80, 2, 20, 10);
        gui_window_show(other);
        return w;
    }
    void release_panel()
    {
        if (!panel.elements)
            return;
        free(panel.elements);
        free(panel.name);
        panel = gui_window{};
    }
    void icon_group()
    {
        icons = gui_icon_group_of<1>{{1, 0, 0, &sheet, 11, -1, nullptr, nullptr, nullptr},
                                     {{0, 0, 11, 11, -1, 0, "", -1, 0}}};
    }
    void show(gui_window* w, void* item, int32_t kind)
    {
        gui_window_add(w, kEx / 8 - kWinCol, kEy / 8 - kWinRow, item, kind);
        gui_window_layout(w);
        gui_window_show(w);
    }

    // The surface region (x, y, w, h), colour bytes only.
    std::vector<uint32_t> region(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        std::vector<uint32_t> out;
        for (int32_t r = y; r < y + h; r++)
            for (int32_t c = x; c < x + w; c++)
                out.push_back(at(c, r) & 0x00FFFFFFu);
        return out;
    }
    void passes()
    {
        for (int32_t i = 0; i < 3; i++)
            pass();
    }
};

// One kind that lights: how to place it, a point that lights it and the
// region its highlight changes (absolute pixels).
struct lit_case {
    const char* name;
    std::function<void(GuiHover*, gui_window*)> place;
    int32_t on_x, on_y;
    int32_t rx, ry, rw, rh;
};

struct leave_way {
    const char* name;
    int32_t x, y;
};

TEST_F(GuiHover, ALitElementLooksAsItsPlainPaintOnceThePointerHasLeftIt)
{
    const lit_case kinds[] = {
        {"icon group",
         [](GuiHover* t, gui_window* w) {
             t->icon_group();
             t->show(w, &t->icons, GUI_KIND_ICON_GROUP);
         },
         kEx + 5, kEy + 5, kEx, kEy, 11, 11},
        {"icon group in an embedded window",
         [](GuiHover* t, gui_window* w) {
             t->icon_group();
             gui_window_init(&t->panel, "PANEL", 0, 0, 10, 10);
             gui_window_add(&t->panel, 0, 0, &t->icons, GUI_KIND_ICON_GROUP);
             gui_window_layout(&t->panel);
             t->panel_item.window = &t->panel;
             t->show(w, &t->panel_item, GUI_KIND_WINDOW);
         },
         kEx + 5, kEy + 5, kEx, kEy, 11, 11},
        {"timeline ruler marker",
         [](GuiHover* t, gui_window* w) {
             t->ruler = gui_timeline{30, 8, &ruler_duration, &ruler_scale, &ruler_position, ruler_count, ruler_get,
                                     ruler_move, nullptr, nullptr, "", 0, 0, 0, 0, 0, 0, 0, {}};
             t->show(w, &t->ruler, GUI_KIND_TIMELINE);
         },
         kEx + 3, kEy + 20, kEx, kEy + 16, 40, 40},
        {"grid cell",
         [](GuiHover* t, gui_window* w) {
             t->grid = gui_grid{3, 1, 0, 0, grid_enabled, 20, 0, grid_draw, nullptr, grid_hit, "", 0, 0, 0};
             t->show(w, &t->grid, GUI_KIND_GRID);
         },
         kEx + 25, kEy + 5, kEx, kEy, 56, 16},
    };
    const leave_way ways[] = {
        {"to another window", 700, 50},
        {"to no window", 900, 280},
        {"to a gap of its own window", 300, 150},
    };
    for (const lit_case& k : kinds)
        for (const leave_way& way : ways) {
            SCOPED_TRACE(std::string(k.name) + ", " + way.name);
            gui_window* w = fresh();
            k.place(this, w);
            mouse(900, 280);
            passes();
            const std::vector<uint32_t> plain = region(k.rx, k.ry, k.rw, k.rh);
            mouse(k.on_x, k.on_y);
            passes();
            if (region(k.rx, k.ry, k.rw, k.rh) == plain) {
                ADD_FAILURE() << "not lit under the pointer";
                continue;
            }
            mouse(way.x, way.y);
            passes();
            EXPECT_EQ(region(k.rx, k.ry, k.rw, k.rh), plain);
            EXPECT_TRUE(guard_intact());
        }
}

// A marker dragged and let go with the pointer outside the ruler's window
// keeps its frame only while it is dragged.
TEST_F(GuiHover, ADraggedMarkerLetGoOutsideTheWindowLosesItsFrame)
{
    gui_window* w = fresh();
    ruler = gui_timeline{30, 8, &ruler_duration, &ruler_scale, &ruler_position, ruler_count, ruler_get, ruler_move,
                         nullptr, nullptr, "", 0, 0, 0, 0, 0, 0, 0, {}};
    show(w, &ruler, GUI_KIND_TIMELINE);
    mouse(900, 280);
    passes();
    const std::vector<uint32_t> plain = region(kEx, kEy + 16, 40, 40);
    mouse(kEx + 3, kEy + 20);
    mouse(kEx + 3, kEy + 20, 1, 1);
    mouse(kEx + 3, 250, 1, 0);
    passes();
    EXPECT_NE(region(kEx, kEy + 16, 40, 40), plain) << "framed while dragged";
    mouse(kEx + 3, 250, 0, 0);
    passes();
    EXPECT_EQ(ruler.selected, -1);
    EXPECT_EQ(region(kEx, kEy + 16, 40, 40), plain);
}

}  // namespace
