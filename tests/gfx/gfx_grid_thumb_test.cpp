/*
 * Checks the 36 by 27 grid thumbnails: the tables of sample positions, the thumbnail scaled from a
 * full frame, and the one picked out of an 80 by 60 picture. Tests that scale a frame must first
 * build the bilinear weights. Thumbnails made from a frame get their own pixel buffer, which is
 * counted in loaded_bytes and released with dpack_picture_free, while the sampling test wraps
 * vectors it already owns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "gfx/gfx_grid.h"
#include "gfx/scalers.h"

namespace {

TEST(GfxGridThumb, TablesOfTellingSizes)
{
    std::vector<int32_t> t(GFX_GRID_POINTS);
    gfx_grid_table_frame(t.data(), 36, 27, 0);
    // With a frame exactly the size of the grid, each grid point samples its own pixel, so the
    // table counts up from 0.
    for (int i = 0; i < GFX_GRID_POINTS; i++)
        ASSERT_EQ(t[i], i);
    gfx_grid_table_frame(t.data(), 36, 27, 1);
    // Flipped, the first entry is the start of the last row: 26 x 36 = 936.
    EXPECT_EQ(t[0], 936);
    for (int gy = 0; gy < 27; gy++)
        for (int gx = 0; gx < 36; gx++)
            ASSERT_EQ(t[gy * 36 + gx], (26 - gy) * 36 + gx);
    gfx_grid_table_thumb80(t.data());
    EXPECT_EQ(t[0], 0);
    // The grid's corners fall on the source's corners: column 79, row 59 at 59 x 80 = 4720, and
    // 4799 for the last pixel.
    EXPECT_EQ(t[35], 79);
    EXPECT_EQ(t[936], 4720);
    EXPECT_EQ(t[971], 4799);
}

TEST(GfxGridThumb, FromFrameReplacesTheBuffer)
{
    img_bilinear_weights_init();
    std::vector<uint32_t> frame(72 * 54);
    // The multiplier scatters the colours so that a wrong sample shows. The top byte is masked to
    // 0, so the 255 found in the result must come from the scaler.
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = (uint32_t)(i * 2654435761u) & 0x00FFFFFFu;
    std::vector<uint32_t> want(GFX_GRID_POINTS);
    img_scale_bilinear32(want.data(), 36, 27, frame.data(), 72, 54, 72);
    picture thumb{};
    // The byte counter is shared by the whole program, so only its change is checked.
    int64_t before = loaded_bytes.load();
    gfx_grid_from_frame(frame.data(), 72, 54, &thumb, 0);
    gfx_grid_from_frame(frame.data(), 72, 54, &thumb, 0);
    // Two calls add just one buffer of 972 x 4 bytes, so the second call must have given back what
    // the first one took.
    EXPECT_EQ(loaded_bytes.load() - before, 3888);
    ASSERT_NE(thumb.pixels, nullptr);
    EXPECT_EQ(thumb.kind, PIC_32BIT);
    EXPECT_EQ(thumb.width, 36);
    EXPECT_EQ(thumb.height, 27);
    for (int i = 0; i < GFX_GRID_POINTS; i++)
        EXPECT_EQ(pic_px32(&thumb)[i], want[i]) << i;
    EXPECT_EQ(want[0] >> 24, 255u);

    // A thumbnail that held an 8-bit picture of another size.
    picture other{};
    ASSERT_TRUE(gfx_pic_create8(&other, 50, 10));
    before = loaded_bytes.load();
    gfx_grid_from_frame(frame.data(), 72, 54, &other, 0);
    // The old picture's 50 x 10 bytes are taken off as the new 3888 are added.
    EXPECT_EQ(loaded_bytes.load() - before, 3888 - 500);
    EXPECT_EQ(other.kind, PIC_32BIT);
    EXPECT_EQ(other.width * other.height, GFX_GRID_POINTS);
    dpack_picture_free(&thumb);
    dpack_picture_free(&other);
}

TEST(GfxGridThumb, FlipTurnsRowsOver)
{
    img_bilinear_weights_init();
    // Every source row its own colour, so the thumbnail's rows differ.
    std::vector<uint32_t> frame(90 * 81);
    for (int y = 0; y < 81; y++)
        for (int x = 0; x < 90; x++)
            frame[y * 90 + x] = (uint32_t)(y * 3) << 16 | (uint32_t)x;
    picture up{}, down{};
    gfx_grid_from_frame(frame.data(), 90, 81, &up, 0);
    gfx_grid_from_frame(frame.data(), 90, 81, &down, 1);
    for (int r = 0; r < 27; r++)
        for (int x = 0; x < 36; x++)
            ASSERT_EQ(pic_px32(&down)[r * 36 + x], pic_px32(&up)[(26 - r) * 36 + x]) << r;
    // If all rows were alike the loop above would pass without any flip, so the first and last row
    // must differ.
    EXPECT_NE(pic_px32(&up)[0], pic_px32(&up)[26 * 36]);
    dpack_picture_free(&up);
    dpack_picture_free(&down);
}

TEST(GfxGridThumb, FromThumb80SamplesTheGrid)
{
    std::vector<uint32_t> src(80 * 60), dst(GFX_GRID_POINTS, 0);
    // Each source pixel holds its own index, so a thumbnail pixel shows where it was sampled.
    for (int i = 0; i < 80 * 60; i++)
        src[i] = 0xAB000000u | (uint32_t)i;
    picture source{PIC_32BIT, 80, 60, src.data(), nullptr, nullptr, 0};
    picture thumb{PIC_32BIT, 36, 27, dst.data(), nullptr, nullptr, 0};

    // With and without the library's table.
    std::vector<int32_t> table(GFX_GRID_POINTS);
    gfx_grid_table_thumb80(table.data());
    // Without a table the positions must come out the same as with one.
    for (int32_t* library : {(int32_t*)nullptr, table.data()}) {
        int32_t* saved = gfx_grid_tables[GFX_GRID_THUMB80];
        gfx_grid_tables[GFX_GRID_THUMB80] = library;
        std::fill(dst.begin(), dst.end(), 0u);
        gfx_grid_from_thumb80(&thumb, &source);
        // The global table is restored before any check, because a failed ASSERT leaves the test
        // at once.
        gfx_grid_tables[GFX_GRID_THUMB80] = saved;
        for (int gy = 0; gy < 27; gy++)
            for (int gx = 0; gx < 36; gx++)
                ASSERT_EQ(dst[gy * 36 + gx], 0xAB000000u | (uint32_t)((gy * 59 / 26) * 80 + gx * 79 / 35));
        EXPECT_EQ(dst[971], 0xAB000000u | 4799u);
    }

    // Pictures of other kinds or sizes are left alone.
    std::fill(dst.begin(), dst.end(), 7u);
    picture small{PIC_32BIT, 40, 30, src.data(), nullptr, nullptr, 0};
    picture grey{PIC_8BIT, 80, 60, src.data(), nullptr, nullptr, 0};
    picture wide{PIC_32BIT, 36, 20, dst.data(), nullptr, nullptr, 0};
    picture empty{};
    // The first two calls have an unsuitable source, the next two an unsuitable destination, and
    // the last no source. A copied pixel would carry 0xAB in its top byte and could not pass for
    // 7.
    gfx_grid_from_thumb80(&thumb, &small);
    gfx_grid_from_thumb80(&thumb, &grey);
    gfx_grid_from_thumb80(&wide, &source);
    gfx_grid_from_thumb80(&empty, &source);
    gfx_grid_from_thumb80(&thumb, nullptr);
    for (uint32_t v : dst)
        ASSERT_EQ(v, 7u);
}

}  // namespace
