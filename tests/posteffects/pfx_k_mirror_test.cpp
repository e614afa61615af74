// The border mirror fills: the listed bands, odd and even widths, whole
// pixels, and the widths a frame cannot hold.
#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_mirror.h"

namespace {

struct MirrorTest : KernelTest {
    // Every pixel distinct, alpha included.
    static kframe numbered()
    {
        kframe f((size_t)frame_width * (frame_height + 1));
        for (size_t i = 0; i < f.size(); i++)
            f[i] = 0x80000000u | (uint32_t)i * 0x10001u;
        return f;
    }
    // in with the listed copies (to, from) of every row's pixels, or of
    // whole rows, made one after the other.
    static kframe cols(const kframe& in, std::initializer_list<std::pair<int, int>> moves)
    {
        kframe f = in;
        for (int y = 0; y < frame_height; y++)
            for (auto& m : moves)
                at(f, m.first, y) = at(f, m.second, y);
        return f;
    }
    static kframe rows(const kframe& in, std::initializer_list<std::pair<int, int>> moves)
    {
        kframe f = in;
        for (auto& m : moves)
            for (int x = 0; x < frame_width; x++)
                at(f, x, m.first) = at(f, x, m.second);
        return f;
    }
};

TEST_F(MirrorTest, ColumnBands)
{
    size(16, 5);
    const int W = 16;
    kframe in = numbered(), f = in;
    pfx_k_mirror_cols(f.data(), 5);
    EXPECT_EQ(f, cols(in, {{1, 2}, {0, 3}, {W - 3, W - 4}, {W - 2, W - 5}, {W - 1, W - 6}}));
    f = in;
    pfx_k_mirror_cols(f.data(), 4);   // h 2 as for 5: the same bands
    EXPECT_EQ(f, cols(in, {{1, 2}, {0, 3}, {W - 3, W - 4}, {W - 2, W - 5}, {W - 1, W - 6}}));
    for (int n : {0, 1}) {
        f = in;
        pfx_k_mirror_cols(f.data(), n);
        EXPECT_EQ(f, cols(in, {{W - 1, W - 2}})) << n;
    }
    f = in;
    pfx_k_mirror_cols(f.data(), 3);
    EXPECT_EQ(f, cols(in, {{0, 1}, {W - 2, W - 3}, {W - 1, W - 4}}));
}

TEST_F(MirrorTest, RowBands)
{
    size(3, 12);
    const int H = 12;
    kframe in = numbered(), f = in;
    pfx_k_mirror_rows(f.data(), 5);
    EXPECT_EQ(f, rows(in, {{0, 4}, {1, 3}, {H - 1, H - 6}, {H - 2, H - 5}, {H - 3, H - 4}}));
    // Even widths: the top axis between rows h - 1 and h, the last bottom
    // step copies a row onto itself.
    f = in;
    pfx_k_mirror_rows(f.data(), 4);
    EXPECT_EQ(f, rows(in, {{0, 3}, {1, 2}, {H - 1, H - 5}, {H - 2, H - 4}}));
    for (int n : {0, 1}) {
        f = in;
        pfx_k_mirror_rows(f.data(), n);
        EXPECT_EQ(f, rows(in, {{H - 1, H - 1 - n}})) << n;
    }
    f = in;
    pfx_k_mirror_rows(f.data(), 3);
    EXPECT_EQ(f, rows(in, {{0, 2}, {H - 1, H - 4}, {H - 2, H - 3}}));
}

// The smallest frames a width needs (W 2h + 2, H n + 1) are filled; one
// smaller, a negative width or a null frame change nothing.
TEST_F(MirrorTest, WidthsTheFrameCannotHold)
{
    size(12, 12);
    kframe in = numbered(), f = in;
    // h 5: the right band reads back into the left band, filled first.
    pfx_k_mirror_cols(f.data(), 11);
    EXPECT_EQ(f, cols(in, {{4, 5}, {3, 6}, {2, 7}, {1, 8}, {0, 9},
                           {6, 5}, {7, 4}, {8, 3}, {9, 2}, {10, 1}, {11, 0}}));
    f = in;
    pfx_k_mirror_rows(f.data(), 11);
    EXPECT_EQ(f, rows(in, {{0, 10}, {1, 9}, {2, 8}, {3, 7}, {4, 6},
                           {11, 0}, {10, 1}, {9, 2}, {8, 3}, {7, 4}, {6, 5}}));
    size(11, 11);
    in = numbered();
    f = in;
    pfx_k_mirror_cols(f.data(), 11);
    pfx_k_mirror_rows(f.data(), 11);
    pfx_k_mirror_cols(f.data(), -1);
    pfx_k_mirror_rows(f.data(), -3);
    pfx_k_mirror_cols(nullptr, 3);
    pfx_k_mirror_rows(nullptr, 3);
    EXPECT_EQ(f, in);
    pfx_k_mirror_rows(f.data(), 10);
    EXPECT_NE(f, in);
}

}  // namespace
