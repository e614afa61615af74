/*
 * Draws small pictures through the gui_blit functions and checks the surface pixels, the
 * rectangles reported as changed and, for clipping, how many pixels differ from the blank surface.
 * Most 32-bit pictures carry their own coordinates in each pixel, so one read of the surface tells
 * which source pixel landed there. reports() hands over what was reported since its last call, so
 * the order of the checks matters, and start() gives a blank surface with the clip reset between
 * cases.
 */
#include "app/log.h"
#include "gui/kit/core/gui_blit.h"
#include "tests/config/pack_test_util.h"
#include "tests/gui/gui_fixture.h"

namespace {

using GuiBlit = GuiFixture;

// A 32-bit picture whose pixel (x, y) is 0xAB000000 | x << 8 | y.
struct test_pic {
    // The pixels belong to this struct and are freed with it. A copy would share the pointer and
    // free it twice, so keep it a local and pass &pic.
    picture pic{};
    test_pic(int32_t w, int32_t h)
    {
        gfx_pic_create32(&pic, w, h);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                pic_px32(&pic)[y * w + x] = 0xAB000000u | (uint32_t)x << 8 | (uint32_t)y;
    }
    ~test_pic() { free(pic.pixels); }
};

// Holds only while y stays below 256, since a larger y would spill into the bits of x. The 0xAB on
// top shows whether the fourth byte was copied too.
uint32_t pic_word(int32_t x, int32_t y)
{
    return 0xAB000000u | (uint32_t)x << 8 | (uint32_t)y;
}

// The surface pixels that changed: their count and bounding box.
struct change {
    int count = 0;
    // The box starts inside out, so the first changed pixel sets all four bounds; with no change
    // x1 stays below x0.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
};

change changed(GuiFixture& f)
{
    change c;
    for (int32_t y = 0; y < f.height; y++)
        for (int32_t x = 0; x < f.width; x++)
            if (f.at(x, y) != GuiFixture::kBlank) {
                c.count++;
                c.x0 = std::min(c.x0, x);
                c.y0 = std::min(c.y0, y);
                c.x1 = std::max(c.x1, x);
                c.y1 = std::max(c.y1, y);
            }
    return c;
}

TEST_F(GuiBlit, ClippedRegions)
{
    test_pic p10(10, 10);
    // A size of -1 takes the rest of the picture. Three columns fall off the left edge, so source
    // column 3 lands at x 0 and 7 x 10 = 70 pixels remain.
    gui_blit(-3, 10, -1, -1, &p10.pic, 0, 0);
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{0, 10, 7, 10}}));
    EXPECT_EQ(at(0, 10), pic_word(3, 0));
    EXPECT_EQ(at(6, 19), pic_word(9, 9));
    EXPECT_EQ(changed(*this).count, 70);

    start(960, 296);
    test_pic p33(33, 11);
    gui_surface.clip_x0 = 160;
    gui_surface.clip_x1 = 799;
    gui_surface.clip_y1 = 479;  // beyond the surface: the surface holds
    // The clip cuts 5 columns (155 to 159) and the surface cuts 2 rows, so the source start moves
    // from (11, 0) to (16, 2) and 11 x 11 shrinks to 6 x 9 = 54 pixels.
    gui_blit(155, -2, 11, 11, &p33.pic, 11, 0);
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{160, 0, 6, 9}}));
    EXPECT_EQ(at(160, 0), pic_word(16, 2));
    EXPECT_EQ(at(165, 8), pic_word(21, 10));
    EXPECT_EQ(changed(*this).count, 54);

    start(960, 296);
    test_pic p20(20, 20);
    gui_blit(950, 290, -1, -1, &p20.pic, 0, 0);
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{950, 290, 10, 6}}));
    EXPECT_EQ(changed(*this).count, 60);

    // Nothing left: sx at the picture's width, or ending left of the clip.
    start(960, 296);
    gui_blit(0, 0, -1, -1, &p20.pic, 20, 0);
    gui_blit(0, 0, 5, 5, &p20.pic, 0, 20);
    gui_surface.clip_x0 = 100;
    // Covers columns 90 to 98, all left of the clip.
    gui_blit(90, 0, 9, 5, &p20.pic, 0, 0);
    // Only -1 stands for the rest of the picture; -2 draws nothing.
    gui_blit(0, 0, -2, 5, &p20.pic, 0, 0);
    picture empty{};
    gui_blit(0, 0, -1, -1, &empty, 0, 0);
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(changed(*this).count, 0);
    // The clip's right edge itself is drawn.
    gui_blit(90, 0, 11, 1, &p20.pic, 0, 0);
    // Columns 90 to 100 were asked for and the clip bounds are inclusive, so only column 100 is
    // left, from source column 10.
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{100, 0, 1, 1}}));
    EXPECT_EQ(at(100, 0), pic_word(10, 0));
}

TEST_F(GuiBlit, PixelRules)
{
    picture p32{};
    gfx_pic_create32(&p32, 3, 1);
    pic_px32(&p32)[0] = 0xFF000000u;  // key 0 with its top byte 255: skipped
    pic_px32(&p32)[1] = 0x00000000u;  // black with top byte 0: copied
    pic_px32(&p32)[2] = 0x7F102030u;
    gui_blit_key(0, 0, -1, -1, &p32, 0, 0, 0);
    EXPECT_EQ(at(0, 0), kBlank);
    EXPECT_EQ(at(1, 0), 0u);
    EXPECT_EQ(at(2, 0), 0x7F102030u);
    gui_blit(0, 1, -1, -1, &p32, 0, 0);
    EXPECT_EQ(at(0, 1), 0xFF000000u);

    picture p8{};
    gfx_pic_create8(&p8, 4, 1);
    const uint8_t values[4] = {255, 128, 0, 7};
    for (int i = 0; i < 4; i++)
        pic_px8(&p8)[i] = values[i];
    const uint8_t orange[3] = {255, 128, 0};
    // Each channel is scaled by the pixel value: 128 with green 128 gives 128 * 128 / 255 = 64, or
    // 0x40. Value 0 is drawn as black, not skipped.
    gui_blit8_tint(0, 2, -1, -1, &p8, 0, 0, orange);
    EXPECT_EQ(at(0, 2), 0x00FF8000u);
    EXPECT_EQ(at(1, 2), 0x00804000u);
    EXPECT_EQ(at(2, 2), 0u);

    const uint8_t red[3] = {255, 0, 0};
    gui_blit8_key_recolour(0, 3, -1, -1, &p8, 0, 0, 0, 255, red);
    EXPECT_EQ(at(0, 3), 0x00FF0000u);
    EXPECT_EQ(at(1, 3), 0x00808080u);
    EXPECT_EQ(at(2, 3), kBlank);
    EXPECT_EQ(at(3, 3), 0x00070707u);
    // When the key and the recoloured value are equal, the key wins: 7 is skipped, not painted
    // red.
    gui_blit8_key_recolour(0, 4, -1, -1, &p8, 0, 0, 7, 7, red);
    EXPECT_EQ(at(3, 4), kBlank);
    EXPECT_EQ(at(2, 4), 0u);

    gui_blit8_grey(0, 5, -1, -1, &p8, 0, 0);
    EXPECT_EQ(at(1, 5), 0x00808080u);
    EXPECT_EQ(at(2, 5), 0u);
    gui_blit8_key(0, 6, -1, -1, &p8, 0, 0, 128);
    EXPECT_EQ(at(0, 6), 0x00FFFFFFu);
    EXPECT_EQ(at(1, 6), kBlank);
    EXPECT_EQ(reports().size(), 7u);
    free(p32.pixels);
    free(p8.pixels);
}

TEST_F(GuiBlit, CellCopiesAndMissingPictures)
{
    test_pic p(3, 2);
    gui_draw_context.origin_col = 2;
    gui_draw_context.origin_row = 1;
    // The cell is added to the context's origin: (2 + 1, 1 + 1) = cell (3, 2), at 8 pixels a cell
    // pixel (24, 16).
    gui_blit_cell(1, 1, &p.pic);
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{24, 16, 3, 2}}));
    EXPECT_EQ(at(26, 17), pic_word(2, 1));

    picture g{};
    gfx_pic_create8(&g, 2, 2);
    pic_px8(&g)[3] = 9;
    // Negative cells are fine while the sum is not: this lands on cell (0, 0), so pixel 3 of the 2
    // x 2 picture is at (1, 1).
    gui_blit_cell(-2, -1, &g);
    EXPECT_EQ(at(1, 1), 0x00090909u);
    EXPECT_EQ(reports().size(), 1u);

    picture none{};
    none.width = none.height = 4;
    gui_blit_cell(0, 0, &none);  // kind 0: never created
    EXPECT_TRUE(reports().empty());

    LogCapture log;
    gui_blit(0, 0, -1, -1, nullptr, 0, 0);
    const uint8_t grey[3] = {9, 9, 9};
    gui_blit8_tint(0, 0, -1, -1, nullptr, 0, 0, grey);
    auto lines = log.lines();
    EXPECT_EQ(lines.size(), 2u) << "NULLPIC, once a copy";
    EXPECT_EQ(lines_with(lines, "NULLPIC"), 2);
    EXPECT_TRUE(reports().empty());

    // A picture whose pixels failed to allocate draws nothing.
    picture failed{PIC_32BIT, 8, 8, nullptr, nullptr, nullptr, 0};
    gui_blit(0, 0, -1, -1, &failed, 0, 0);
    EXPECT_TRUE(reports().empty());
    free(g.pixels);
}

TEST_F(GuiBlit, RegionsAcrossEveryEdgeStayOnTheSurface)
{
    test_pic p(40, 30);
    picture p8{};
    gfx_pic_create8(&p8, 40, 30);
    gui_surface.clip_x0 = -100;
    gui_surface.clip_y0 = -100;
    gui_surface.clip_x1 = 5000;
    gui_surface.clip_y1 = 5000;
    const uint8_t c[3] = {1, 2, 3};
    // A 40 wide picture ends just left of the surface at -40 and leaves one column at -39. The
    // extreme values would overflow a plain 32-bit x + width.
    const int32_t xs[] = {INT32_MIN, -41, -40, -39, -1, 0, 930, 959, 960, INT32_MAX};
    const int32_t ys[] = {INT32_MIN, -31, -30, -29, -1, 0, 270, 295, 296, INT32_MAX};
    for (int32_t x : xs)
        for (int32_t y : ys) {
            gui_blit(x, y, -1, -1, &p.pic, 0, 0);
            gui_blit_key(x, y, 100, 100, &p.pic, 3, 4, 0);
            gui_blit8_grey(x, y, -1, -1, &p8, 0, 0);
            gui_blit8_tint(x, y, 39, 29, &p8, 1, 1, c);
            gui_blit8_key(x, y, -1, -1, &p8, 39, 29, 0);
            gui_blit8_key_recolour(x, y, INT32_MAX, INT32_MAX, &p8, 0, 0, 0, 1, c);
            gui_blit_cell(x, y, &p.pic);
            // Drops the reports of this round, so they do not pile up over the 100 positions.
            app_dirty_count = 0;
        }
    EXPECT_TRUE(guard_intact());
    free(p8.pixels);
}

}  // namespace
