// The luma grid: points from the frame's brightness, the net's lines in
// order, opacity and clearing.
#include <cstdint>
#include <vector>

#include "gfx/gfx_line.h"
#include "posteffects/kernels/pfx_k_luma_grid.h"
#include "posteffects/kernels/pfx_k_luma_grid_points.h"
#include "tests/posteffects/pfx_kernel_fixture.h"

namespace {

// Checks a net of lines whose points are shifted by the brightness of the frame beneath them. The
// point builder fills a lattice of corners and one of cell centres; the line kernel derives the
// same points from the frame and joins them. One test swaps the drawing routine for a recorder
// through a global hook to compare the lines and their order, and others compare points or
// finished pixels. The kernel has to read the frame before it clears or draws, since both would
// change the brightness.
struct GridLine {
    int32_t x0, y0, x1, y1;
    uint8_t opacity, skip;
};
// The hook is a plain function without a context argument, so the recorder stores its lines at
// file level; a test clears them before recording.
std::vector<GridLine> lines;

void record_line(uint32_t*, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb, uint8_t opacity, uint8_t skip)
{
    lines.push_back({x0, y0, x1, y1, opacity, skip});
}

struct LumaGridTest : KernelTest {
    img_luma_grid g;
    void TearDown() override
    {
        // The hook is global, so it is reset here even after a failed assertion, or later tests
        // would record lines instead of drawing them.
        img_luma_grid_line_hook = nullptr;
        KernelTest::TearDown();
    }
    // Corners lie 65 to a row, one more than the 64 centres, because they bound the cells on both
    // sides.
    const img_grid_point& corner(int i, int j) const { return g.corners[i * 65 + j]; }
    const img_grid_point& centre(int i, int j) const { return g.centres[i * 64 + j]; }
};

TEST_F(LumaGridTest, LevelsZeroGiveTheRegularLattice)
{
    size(200, 150);
    kframe f = random();
    img_luma_grid_points(&g, f.data(), 7, -3, 0, 0, 11, 13, 0, 0);
    for (int i = 0; i <= 48; i++)
        for (int j = 0; j <= 64; j++) {
            // The last lattice point lands on the last pixel: j = 64 gives 12799 / 64 = 199 in a
            // width of 200. For j = 0, -1 / 64 is cut to 0.
            ASSERT_EQ(corner(i, j).x, 7 + (j * 200 - 1) / 64) << i << " " << j;
            ASSERT_EQ(corner(i, j).y, -3 + (i * 150 - 1) / 48) << i << " " << j;
            if (i < 48 && j < 64) {
                ASSERT_EQ(centre(i, j).x, 11 + (j * 200 - 1) / 64);
                ASSERT_EQ(centre(i, j).y, 13 + (i * 150 - 1) / 48);
            }
        }
}

TEST_F(LumaGridTest, BrightnessMovesThePoints)
{
    size(130, 97);
    // Black: d = -19 everywhere; white: 19; B + G + R = 380: 0.
    const struct {
        uint32_t pixel;
        int d;
    } cases[] = {{0xFF000000u, -19}, {0x00FFFFFFu, 19}, {0x00807C80u, 0}, {0x00141414u, -16}};
    // The four values fit (B + G + R - 380) / 20 cut toward zero: white gives 385 / 20 = 19, and
    // 0x141414 gives -320 / 20 = -16. The top byte differs between black and white and doesn't
    // count.
    for (auto& k : cases) {
        kframe f = uniform(k.pixel);
        img_luma_grid_points(&g, f.data(), 0, 0, 100, -300, 5, 5, 1000, 7);
        for (int i = 0; i <= 48; i += 6)
            for (int j = 0; j <= 64; j += 8) {
                // The shift is also cut toward zero: level 100 with d = -19 gives -1900 / 256 =
                // -7.
                EXPECT_EQ(corner(i, j).x, (j * 130 - 1) / 64 + 100 * k.d / 256) << k.pixel;
                EXPECT_EQ(corner(i, j).y, (i * 97 - 1) / 48 + -300 * k.d / 256) << k.pixel;
                if (i < 48 && j < 64) {
                    EXPECT_EQ(centre(i, j).x, 5 + (j * 130 - 1) / 64 + 1000 * k.d / 256);
                    EXPECT_EQ(centre(i, j).y, 5 + (i * 97 - 1) / 48 + 7 * k.d / 256);
                }
            }
    }
    // Corners read the pixel at their base; centres the middle of the cell.
    kframe f = uniform(0);
    // For cell row 5, column 3 the corner reads pixel (6, 10) and the centre reads (7, 11), so one
    // white pixel each is enough. Level 256 makes the shift equal to d.
    at(f, (3 * 129) / 64, (5 * 96) / 48) = 0x00FFFFFFu;
    at(f, 130 / 128 + (3 * 129) / 64, 97 / 96 + (5 * 96) / 48) = 0x00FFFFFFu;
    img_luma_grid_points(&g, f.data(), 0, 0, 256, 0, 0, 0, 0, 256);
    EXPECT_EQ(corner(5, 3).x, (3 * 130 - 1) / 64 + 19);
    EXPECT_EQ(corner(5, 4).x, (4 * 130 - 1) / 64 - 19);
    EXPECT_EQ(centre(5, 3).y, (5 * 97 - 1) / 48 + 19);
    EXPECT_EQ(centre(5, 2).y, (5 * 97 - 1) / 48 - 19);
}

TEST_F(LumaGridTest, TheNetsLinesInOrder)
{
    size(160, 120);
    kframe f = smooth();
    img_luma_grid_points(&g, f.data(), 1, 2, 30, 40, 3, 4, 50, 60);
    lines.clear();
    img_luma_grid_line_hook = record_line;
    const uint8_t colour[3] = {10, 20, 30};
    img_luma_grid_lines(f.data(), 0, 1, 2, 30, 40, 3, 4, 50, 60, colour, 0x1C8);
    // 48 rows of 63 inner corner columns with 4 lines each. The outermost corner columns, 0 and
    // 64, carry no line.
    ASSERT_EQ(lines.size(), 12096u);
    size_t n = 0;
    for (int i = 0; i < 48; i++)
        for (int k = 0; k < 63; k++) {
            // The four lines form a diamond from one corner to the corner below it, by way of the
            // centre on the left and then the one on the right.
            const img_grid_point* ends[4][2] = {{&corner(i, k + 1), &centre(i, k)},
                                                {&centre(i, k), &corner(i + 1, k + 1)},
                                                {&corner(i, k + 1), &centre(i, k + 1)},
                                                {&centre(i, k + 1), &corner(i + 1, k + 1)}};
            for (auto& e : ends) {
                const GridLine& l = lines[n++];
                ASSERT_EQ(l.x0, e[0]->x);
                ASSERT_EQ(l.y0, e[0]->y);
                ASSERT_EQ(l.x1, e[1]->x);
                ASSERT_EQ(l.y1, e[1]->y);
                // Only the low byte of the opacity 0x1C8 reaches the line routine.
                ASSERT_EQ(l.opacity, 0xC8);
                ASSERT_EQ(l.skip, 0);
            }
        }
}

TEST_F(LumaGridTest, PixelsOpacityAndClear)
{
    size(96, 72);
    kframe f = smooth(), before = f;
    const uint8_t colour[3] = {255, 128, 0};
    // 0x100 has a low byte of 0, so it draws nothing rather than being held to 255.
    img_luma_grid_lines(f.data(), 0, 0, 0, 500, 500, 2, 2, -500, 500, colour, 0x100);
    EXPECT_EQ(f, before);
    // Drawn by hand with gfx_line_aa from the points over the same frame.
    kframe want = before;
    // The points come from the untouched frame. Level 500 can shift one by 500 x 19 / 256 = 37
    // pixels, so lines may run past the edges.
    img_luma_grid_points(&g, before.data(), 0, 0, 500, 500, 2, 2, -500, 500);
    auto line = [&](const img_grid_point& p, const img_grid_point& q) {
        gfx_line_aa(want.data(), p.x, p.y, q.x, q.y, colour, 200, 0);
    };
    // The order follows the recorded one, since crossing lines at opacity 200 may mix differently
    // in another order.
    for (int i = 0; i < 48; i++)
        for (int k = 0; k < 63; k++) {
            line(corner(i, k + 1), centre(i, k));
            line(centre(i, k), corner(i + 1, k + 1));
            line(corner(i, k + 1), centre(i, k + 1));
            line(centre(i, k + 1), corner(i + 1, k + 1));
        }
    img_luma_grid_lines(f.data(), 0, 0, 0, 500, 500, 2, 2, -500, 500, colour, 200);
    EXPECT_EQ(f, want);
    // Cleared after sampling: the same points over black; opacity 0 leaves
    // the black frame.
    f = before;
    img_luma_grid_lines(f.data(), 1, 0, 0, 500, 500, 2, 2, -500, 500, colour, 0);
    for (size_t i = 0; i < pixels(); i++)
        ASSERT_EQ(f[i], 0u);
    // Clearing stops at the frame's end; the pixel after it keeps its value.
    EXPECT_EQ(f[pixels()], before[pixels()]);
    uint64_t sum = 0;
    // The call before blackened the frame, and its brightness is needed again for the points.
    f = before;
    img_luma_grid_lines(f.data(), 1, 0, 0, 500, 500, 2, 2, -500, 500, colour, 255);
    for (size_t i = 0; i < pixels(); i++)
        sum += (f[i] & 0xFF) + (f[i] >> 8 & 0xFF) + (f[i] >> 16 & 0xFF) + (f[i] >> 24);
    // A fixed total over all four bytes. Clearing before sampling would give d = -19 at every
    // point, a different net. A change to the points, the line drawing or the smooth test frame
    // can alter it.
    EXPECT_EQ(sum, 2275837u);
}

}  // namespace
