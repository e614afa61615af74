// The crypto puzzle's picture: the whole frame against its golden, the code
// cells and the bands they keep clear around the M figure, the group
// columns, the bars, the snapshot document, and a small frame that walks
// the whole sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx_line.h"
#include "sources/crypto/crypto_render.h"
#include "sources/crypto/crypto_svg.h"
#include "sources/crypto/src_crypto.h"
#include "tests/sources/source_harness.h"

namespace {

// The M figure's midlines worked out here from the picture's description:
// point i halfway between point i of the two outlines, mapped at three
// quarters onto a w x h frame and moved up 16 pixels; the distance from
// (x, y) to the nearest of the six lines through consecutive points, each
// taken as infinite.
float reference_distance(int32_t x, int32_t y, int32_t w, int32_t h)
{
    static const int32_t a[7][2] = {{614, 662}, {731, 662}, {731, 334}, {985, 588},
                                    {1239, 334}, {1239, 662}, {1357, 662}};
    static const int32_t b[7][2] = {{651, 740}, {814, 740}, {814, 533}, {984, 704},
                                    {1155, 531}, {1155, 740}, {1320, 740}};
    int64_t px[7], py[7];
    for (int i = 0; i < 7; i++) {
        const int32_t mx = (a[i][0] + b[i][0]) >> 1, my = (a[i][1] + b[i][1]) >> 1;
        px[i] = ((mx * 192 - 960 * 192) >> 8) + (w >> 1);
        py[i] = ((my * 192 - 540 * 192) >> 8) + (h >> 1) - 16;
    }
    double d = 1111111.0;
    for (int k = 0; k < 6; k++) {
        const int64_t dx = px[k + 1] - px[k], dy = py[k + 1] - py[k];
        const int64_t n = x * dy - y * dx + px[k + 1] * py[k] - py[k + 1] * px[k];
        d = std::min(d, std::fabs((double)n) / std::sqrt((double)(dx * dx + dy * dy)));
    }
    return (float)d;
}

struct CryptoRender : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        size(1920, 1080);
        start(src_crypto_proc, "crypto");
        place(src_crypto_proc, 0);
    }
    src_crypto_state* st() { return state<src_crypto_state>(0); }
    size_t lit(const uint32_t* f)
    {
        size_t n = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            n += (f[i] & 0xFFFFFF) != 0;
        return n;
    }
    bool lit_at(int32_t x, int32_t y)
    {
        return x >= 0 && y >= 0 && x < width() && y < height() && (pixel(0, x, y) & 0xFFFFFF) != 0;
    }
};

TEST_F(CryptoRender, TheFrameMatchesItsGolden)
{
    fill(frame(0), 0x12345678u);
    render(src_crypto_proc, 0);
    expect_hash("crypto", "puzzle_1920x1080", frame(0));
    // White only: every lit pixel has equal B, G and R.
    for (size_t i = 0; i < (size_t)width() * height(); i++) {
        const uint32_t p = frame(0)[i];
        ASSERT_TRUE((p & 0xFF) == (p >> 8 & 0xFF) && (p & 0xFF) == (p >> 16 & 0xFF)) << i;
    }
}

// On a 1920 x 1080 frame with every bit a dash: the first row's cells stand
// at x = 8, 24, .., 1896 (119 of them), each clear of the midlines holding a
// dash and nothing between or after them; the next cell is (8, 32).
TEST_F(CryptoRender, ARowHolds119Cells)
{
    for (int32_t e = 0; e < st()->sequence_len; e++)
        st()->sequence[e] = 0x7FF;
    ASSERT_GT(st()->sequence_len * 11, 2 * 119);
    fill(frame(0), 0);
    src_crypto_draw_codes(frame(0), st());
    ASSERT_GT(reference_distance(1896, 16, 1920, 1080), 50.0f) << "the last cell of the row takes a bit";
    ASSERT_GT(reference_distance(8, 32, 1920, 1080), 50.0f) << "the first cell of the next row takes a bit";
    int32_t cells = 0, dashes = 0;
    for (int32_t x = 8; x < 1920; x += 16) {
        const bool clear = reference_distance(x, 16, 1920, 1080) > 50.0f;
        EXPECT_EQ(lit_at(x, 16), clear && x <= 1896) << "cell " << x;
        EXPECT_FALSE(lit_at(x + 8, 16)) << "between cells at " << x + 8;
        cells += x <= 1896;
        dashes += clear && x <= 1896;
    }
    EXPECT_EQ(cells, 119);
    EXPECT_GT(dashes, 60);
    for (int32_t y = 8; y <= 24; y++)
        for (int32_t x = 1901; x < 1920; x++)
            ASSERT_FALSE(lit_at(x, y)) << "past the last cell at " << x << "," << y;
    EXPECT_TRUE(lit_at(8, 32));
}

// Every cell the codes walk: within 50.0 of a midline it stays empty,
// beyond it shows the next bit, a dash for 1 and a dot for 0 (the walk and
// the distances from the reference above, not from the render's own).
TEST_F(CryptoRender, CellsNearTheMidlinesStayEmptyAndTheOthersCarryTheBits)
{
    fill(frame(0), 0);
    const int32_t drawn = src_crypto_draw_codes(frame(0), st());
    ASSERT_EQ(drawn, 11 * st()->sequence_len);
    int32_t x = 8, y = 16, empty = 0, bits = 0;
    for (int32_t e = 0; e < st()->sequence_len; e++)
        for (int32_t b = 0; b < 11;) {
            const float d = reference_distance(x, y, width(), height());
            bool any = false;
            for (int32_t dy = -4; dy <= 4; dy++)
                for (int32_t dx = -4; dx <= 4; dx++)
                    any |= lit_at(x + dx, y + dy);
            if (d <= 50.0f) {
                ASSERT_FALSE(any) << "cell " << x << "," << y << " at " << d;
                empty++;
            } else {
                const bool one = st()->sequence[e] >> b & 1;
                ASSERT_EQ(lit_at(x, y), one) << "cell " << x << "," << y;
                ASSERT_TRUE(lit_at(x + 4, y) != one && lit_at(x - 4, y) != one) << "cell " << x << "," << y;
                b++;
                bits++;
            }
            x += 16;
            if (x > width() - 16) {
                x = 8;
                y += 16;
            }
        }
    EXPECT_EQ(bits, drawn);
    EXPECT_GT(empty, 119) << "bands cross the grid";
}

TEST_F(CryptoRender, ColumnsStandCentredOn580WithTheDiscOnThePosition)
{
    fill(frame(0), 0);
    src_crypto_draw_columns(frame(0), st());
    size_t rings = 0;
    for (int32_t g = 0; g < 25; g++) {
        const src_crypto_group& gr = st()->groups[g];
        SCOPED_TRACE("group " + std::to_string(g));
        const int32_t cx = 178 + 40 * g;
        const int32_t top = 500 + (200 - 40 * gr.size) / 2, bottom = top + 40 * (gr.size - 1);
        EXPECT_EQ(top + bottom, 2 * 580);
        for (int32_t j = 0; j < gr.size; j++) {
            const int32_t cy = top + 40 * j;
            EXPECT_TRUE(lit_at(cx, cy - 10) && lit_at(cx, cy + 10) && lit_at(cx - 10, cy) && lit_at(cx + 10, cy));
            EXPECT_EQ(lit_at(cx, cy), j == gr.position) << j;
            EXPECT_FALSE(lit_at(cx, cy - 7)) << j;
            rings++;
        }
        EXPECT_FALSE(lit_at(cx, top - 20));
        EXPECT_FALSE(lit_at(cx, bottom + 20));
    }
    EXPECT_EQ(rings, (size_t)st()->sequence_len);
}

// Segment 0 with its three groups: a phrase word in first place has no
// bar, a later place a longer one inside its own third of the segment.
TEST_F(CryptoRender, BarsGrowWithThePositionAndPositionZeroHasNone)
{
    std::vector<uint32_t> line((size_t)width() * height());
    uint32_t* lf = line.data();
    const crypto_point p0 = src_crypto_map(src_crypto_midline(0), 192, -1, -8);
    const crypto_point p1 = src_crypto_map(src_crypto_midline(1), 192, -1, -8);
    static const uint8_t white[3] = {255, 255, 255};
    gfx_line_aa(lf, p0.x, p0.y, p1.x, p1.y, white, 255, 0);
    const struct {
        int32_t positions[3];
    } cases[] = {{{0, 0, 0}}, {{0, 2, 0}}, {{0, 5, 0}}, {{3, 0, 0}}, {{0, 0, 6}}};
    size_t bar_pixels[5] = {};
    for (int32_t c = 0; c < 5; c++) {
        for (int32_t g = 0; g < 3; g++)
            st()->groups[g].position = cases[c].positions[g];
        fill(frame(0), 0);
        src_crypto_draw_segment(frame(0), st(), 0, 0, 3, -1, -8, 192);
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            bar_pixels[c] += (frame(0)[i] & 0xFFFFFF) != (line[i] & 0xFFFFFF);
        // Nothing outside the segment's box, 5 pixels each side.
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                if (x < std::min(p0.x, p1.x) - 6 || x > std::max(p0.x, p1.x) + 6 || y < std::min(p0.y, p1.y) - 6 ||
                    y > std::max(p0.y, p1.y) + 6)
                    ASSERT_FALSE(lit_at(x, y)) << c << " " << x << "," << y;
    }
    EXPECT_EQ(bar_pixels[0], 0u);
    EXPECT_GT(bar_pixels[1], 0u);
    EXPECT_GT(bar_pixels[2], bar_pixels[1]);
    EXPECT_GT(bar_pixels[4], bar_pixels[2]);
    // Position 3 in the first third and 6 in the last: a bar of half and of
    // all its cell, 10 pixels across.
    const float len = std::sqrt((float)((p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y)));
    EXPECT_NEAR((double)bar_pixels[3], 10.0 * len / 6, 10.0 * len / 6 * 0.2);
    EXPECT_NEAR((double)bar_pixels[4], 10.0 * len / 3, 10.0 * len / 3 * 0.2);
}

TEST_F(CryptoRender, TheSnapshotIsTheHeaderWhileAskedForElseEmpty)
{
    char header[1024];
    src_crypto_svg_start(header, 1920, 1080);
    strcpy(st()->snap_svg, "left over");
    render(src_crypto_proc, 0);
    EXPECT_EQ(st()->snap_svg[0], 0);
    st()->snap_request = 1;
    for (int i = 0; i < 2; i++) {
        src_crypto_svg_line(st()->snap_svg, 1, 2, 3, 4, "black");
        render(src_crypto_proc, 0);
        EXPECT_STREQ(st()->snap_svg, header);
    }
    st()->snap_request = 0;
    render(src_crypto_proc, 0);
    EXPECT_EQ(st()->snap_svg[0], 0);
}

// At 64 x 48 the codes run far below the frame; every bit is still walked
// and what falls outside is clipped.
TEST_F(CryptoRender, ASmallFrameWalksTheWholeSequence)
{
    size(64, 48);
    place(src_crypto_proc, 0);
    EXPECT_EQ(src_crypto_draw_codes(frame(0), st()), 11 * st()->sequence_len);
    render(src_crypto_proc, 0);
    expect_hash("crypto", "puzzle_64x48", frame(0));
    // Frames narrower than a cell: one cell a row, still walked to the end.
    size(8, 8);
    place(src_crypto_proc, 0);
    EXPECT_EQ(src_crypto_draw_codes(frame(0), st()), 11 * st()->sequence_len);
    render(src_crypto_proc, 0);
}

}  // namespace
