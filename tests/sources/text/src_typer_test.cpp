// The typer source: the two lines and their line break, the font from the
// configuration, the size's bounds, the centred and placed drawing, and the
// panel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/confman.h"
#include "gfx/gfx_blit.h"
#include "gui/kit/elements/gui_entry.h"
#include "sources/frame/src_panel.h"
#include "sources/generative/src_typer.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/tools/tool_panel_area.h"
#include "tests/sources/text/text_fixture.h"

namespace {

struct PanelGui : GuiFixture {
    void TestBody() override {}
};

struct TyperTest : TextSourceTest {
    void SetUp() override
    {
        TextSourceTest::SetUp();
        confman_clear();
        start(src_typer_proc, "typer");
    }
    void TearDown() override
    {
        free(typer_pic.pixels);
        typer_pic = picture{};
        confman_clear();
        TextSourceTest::TearDown();
    }
    typer_state* st(int32_t slot = 0) { return state<typer_state>(slot); }
    picture rendered(const char* text, const char* font, int32_t size)
    {
        picture p{};
        EXPECT_EQ(font_ttf_render((const uint8_t*)text, 0, -1, font, (uint8_t)size, 1.0f, 1.3f, &p, 0, 0, 0, 0), 0);
        return p;
    }
};

TEST_F(TyperTest, ABarEndsTheFirstLine)
{
    EXPECT_EQ(typer_block.size, 32);
    EXPECT_EQ(typer_pic.pixels, nullptr);
    strcpy(typer_line1, "a|");
    strcpy(typer_line2, "b");
    typer_make_text();
    picture want = rendered("a\nb", "fonts\\default.ttf", 32);
    picture one = rendered("ab", "fonts\\default.ttf", 32);
    ASSERT_NE(typer_pic.pixels, nullptr);
    EXPECT_EQ(typer_pic.width, want.width);
    EXPECT_EQ(typer_pic.height, want.height);
    EXPECT_GT(want.height, one.height);
    EXPECT_EQ(memcmp(typer_pic.pixels, want.pixels, (size_t)want.width * want.height), 0);
    free(want.pixels);
    free(one.pixels);
}

TEST_F(TyperTest, TheFontComesFromTheConfigurationWhenItStaysInTheData)
{
    char font[256];
    typer_font(font, sizeof font);
    EXPECT_STREQ(font, "fonts\\default.ttf");
    confman_set_line("typer_font=arial.ttf");
    typer_font(font, sizeof font);
    EXPECT_STREQ(font, "fonts\\arial.ttf");
    confman_clear();
    confman_set_line("typer_font=../../secret.ttf");
    typer_font(font, sizeof font);
    EXPECT_STREQ(font, "fonts\\default.ttf");
    // A font that cannot be read leaves no picture.
    confman_clear();
    confman_set_line("typer_font=none.ttf");
    strcpy(typer_line1, "x");
    typer_make_text();
    EXPECT_EQ(typer_pic.pixels, nullptr);
}

TEST_F(TyperTest, TheSizeIsHeldFrom8To128)
{
    strcpy(typer_line1, "size");
    typer_size_set(200);
    EXPECT_EQ(typer_size_get(), 128);
    picture big = rendered("size", "fonts\\default.ttf", 128);
    EXPECT_EQ(typer_pic.height, big.height);
    free(big.pixels);
    typer_size_set(3);
    EXPECT_EQ(typer_size_get(), 8);
}

TEST_F(TyperTest, CentredOrAtEachInstancesPlace)
{
    size(1280, 720);
    gfx_pic_create8(&typer_pic, 200, 50);
    for (int32_t i = 0; i < 200 * 50; i++)
        pic_px8(&typer_pic)[i] = (uint8_t)(1 + i % 250);
    place(src_typer_proc, 0);
    place(src_typer_proc, 1);
    st(0)->center = 1;
    st(1)->x = 1200;
    st(1)->y = 700;
    render(src_typer_proc, 0);
    render(src_typer_proc, 1);
    EXPECT_EQ(pixel(0, 540, 335) & 0xFFFFFF, 0x010101u);
    EXPECT_EQ(pixel(0, 539, 335) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel(0, 540, 334) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel(0, 739, 384) & 0xFFFFFF, (uint32_t)(1 + (49 * 200 + 199) % 250) * 0x010101u);
    // Clipped at the frame's edge.
    EXPECT_EQ(pixel(1, 1200, 700) & 0xFFFFFF, 0x010101u);
    EXPECT_EQ(pixel(1, 1279, 719) & 0xFFFFFF, (uint32_t)(1 + (19 * 200 + 79) % 250) * 0x010101u);
    EXPECT_EQ(pixel(1, 1199, 700) & 0xFFFFFF, 0u);
    // Without a picture: a cleared frame.
    free(typer_pic.pixels);
    typer_pic = picture{};
    fill(frame(0), 0x123456);
    render(src_typer_proc, 0);
    EXPECT_EQ(pixel(0, 540, 335), 0u);
}

TEST_F(TyperTest, ThePanel)
{
    size(640, 360);
    module_ctx ctx{};
    call(src_typer_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    ASSERT_NE(ctx.panel1, nullptr);
    EXPECT_EQ(ctx.panel2, nullptr);
    EXPECT_STREQ(ctx.panel1->name, "TYPER");
    EXPECT_EQ(ctx.panel1->private_items, 0);
    const int32_t want[][3] = {{0, 0, GUI_KIND_CUSTOM},     {1, 1, GUI_KIND_TEXT_EDIT}, {1, 2, GUI_KIND_TEXT_EDIT},
                               {1, 4, GUI_KIND_XY_PAD},     {10, 4, GUI_KIND_NUMBER_FN}, {10, 5, GUI_KIND_TOGGLE}};
    const gui_element* e = ctx.panel1->elements;
    for (const auto& w : want) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->col, w[0]);
        EXPECT_EQ(e->row, w[1]);
        EXPECT_EQ(e->kind, w[2]);
        if (e->kind == GUI_KIND_TEXT_EDIT) {
            const gui_text_edit* t = (const gui_text_edit*)e->item;
            EXPECT_EQ(t->max_len, 43);
            EXPECT_EQ(t->on_done, typer_make_text);
            EXPECT_STREQ(t->help, "^HELP^");
        } else if (e->kind == GUI_KIND_XY_PAD) {
            const gui_xy_pad* p = (const gui_xy_pad*)e->item;
            EXPECT_EQ(p->w, 64);
            EXPECT_EQ(p->h, 48);
            EXPECT_EQ(p->x_max, 639);
            EXPECT_EQ(p->y_max, 359);
            EXPECT_EQ(p->x_default, 320);
            EXPECT_EQ(p->y_default, 180);
            EXPECT_EQ(p->x, &typer_block.x);
        } else if (e->kind == GUI_KIND_NUMBER_FN) {
            const gui_number_fn* n = (const gui_number_fn*)e->item;
            EXPECT_STREQ(n->label, "~169~size");
            EXPECT_EQ(n->min, 8);
            EXPECT_EQ(n->max, 128);
            EXPECT_EQ(n->set, typer_size_set);
        } else if (e->kind == GUI_KIND_TOGGLE) {
            const gui_toggle* t = (const gui_toggle*)e->item;
            EXPECT_STREQ(t->off.text, "center~166~~160~~161~");
            EXPECT_STREQ(t->on.text, "center~166~~162~~163~");
            EXPECT_EQ(t->value, &typer_block.center);
        }
        e = e->next;
    }
    EXPECT_EQ(e, nullptr);
}

// The panel worked as an operator works it, through the kit's elements: the
// panel sits at pixel (8, 8) of a source area, a cell 8 pixels a side. Typing
// a first line and Enter makes the picture of that text; a wheel notch on the
// size makes it again one size larger; a click on the switch centres the
// text; a click on the pad places it. Each picture is the font's own.
TEST_F(TyperTest, ThePanelWorksThroughTheKit)
{
    size(640, 360);
    place(src_typer_proc, 0);
    module_ctx ctx{};
    call(src_typer_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    ASSERT_NE(ctx.panel1, nullptr);
    PanelGui gui;
    gui.SetUp();
    gui.start(400, 200);
    tool_panel_area(gui, ctx.panel1);
    auto at_cell = [](int32_t col, int32_t row, int32_t dx = 4, int32_t dy = 4) {
        return std::pair<int32_t, int32_t>{8 + col * 8 + dx, 8 + row * 8 + dy};
    };
    auto type = [](uint8_t ch, uint8_t scan) {
        gui_input_state.kind = GUI_EVENT_CHAR;
        gui_input_state.character = ch;
        gui_input_state.scan = scan;
        gui_input();
    };
    auto same_as = [&](const char* text, int32_t size) {
        picture want = rendered(text, "fonts\\default.ttf", size);
        const bool same = typer_pic.pixels && typer_pic.width == want.width && typer_pic.height == want.height &&
                          memcmp(typer_pic.pixels, want.pixels, (size_t)want.width * want.height) == 0;
        free(want.pixels);
        return same;
    };

    // The first line: a click on its field, "Hi|yo", Enter; the next pass
    // runs the line's done hook.
    auto [lx, ly] = at_cell(1, 1);
    gui.mouse(lx, ly, 1, 1);
    gui.mouse(lx, ly, 0, 0);
    for (char c : std::string("Hi|yo"))
        type((uint8_t)c, 30);
    type(13, 28);
    gui.pass();
    EXPECT_STREQ(typer_line1, "Hi|yo");
    EXPECT_TRUE(same_as("Hi\nyo", 32));

    // The size: a wheel notch up on its number.
    auto [nx, ny] = at_cell(10, 4, 12);
    gui.mouse(nx, ny, 0, 0, 1);
    gui.pass();
    EXPECT_EQ(typer_block.size, 33);
    EXPECT_TRUE(same_as("Hi\nyo", 33));

    // The centring switch, clicked.
    const uint8_t was = typer_block.center;
    auto [cx, cy] = at_cell(10, 5);
    gui.mouse(cx, cy, 1, 1);
    gui.mouse(cx, cy, 0, 0);
    gui.pass();
    EXPECT_EQ(typer_block.center, was ? 0 : 1);

    // The pad: a press at its pixel (20, 12) of 64 x 48 places the text at
    // that share of the frame.
    auto [px, py] = at_cell(1, 4, 20, 12);
    gui.mouse(px, py, 1, 1);
    gui.mouse(px, py, 0, 0);
    gui.pass();
    EXPECT_NE(typer_block.x, 0);
    EXPECT_NE(typer_block.y, 0);
    EXPECT_EQ(typer_block.x, 20 * 639 / 63);
    EXPECT_EQ(typer_block.y, 12 * 359 / 47);
    gui.TearDown();
}

}  // namespace
