// The block swap kernel: the grid, count and partner range of the listed
// sizes, the generator, and the shuffled frames (whole blocks moved, partial
// blocks kept in their column or row, partners in the chosen direction).
#include <set>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_block_swap.h"

namespace {

struct BlockSwapTest : KernelTest {
    kframe list;
    void size(int w, int h)
    {
        KernelTest::size(w, h);
        list.assign((size_t)w * (h + 1), 0xDEADBEEFu);
    }
    // Each pixel names its own place: x in the low 16 bits, y above.
    static kframe places()
    {
        kframe f((size_t)frame_width * (frame_height + 1));
        for (int y = 0; y <= frame_height; y++)
            for (int x = 0; x < frame_width; x++)
                f[(size_t)y * frame_width + x] = (uint32_t)y << 16 | (uint32_t)x;
        return f;
    }
    kframe swap(const kframe& src, int shape, int sz, int amount, int dir, int seed, int fit = 0)
    {
        kframe dst = random();
        pfx_k_block_swap(dst.data(), src.data(), list.data(), shape, sz, fit, amount, dir, seed);
        return dst;
    }
    // The grid block (column, row) each destination block came from, after
    // checking that it holds one whole source block of its own size.
    std::vector<std::pair<int, int>> sources(const kframe& dst, const pfx_bswap_grid& g)
    {
        std::vector<std::pair<int, int>> out;
        for (int r = 0; r < g.rows; r++)
            for (int c = 0; c < g.cols; c++) {
                const int bw = c == g.cols - 1 && g.rx ? g.rx : g.bw;
                const int bh = r == g.rows - 1 && g.ry ? g.ry : g.bh;
                const uint32_t first = at(dst.data(), c * g.bw, r * g.bh);
                const int sx = (int)(first & 0xFFFF), sy = (int)(first >> 16);
                EXPECT_EQ(sx % g.bw, 0);
                EXPECT_EQ(sy % g.bh, 0);
                for (int y = 0; y < bh; y++)
                    for (int x = 0; x < bw; x++)
                        if (at(dst.data(), c * g.bw + x, r * g.bh + y) != ((uint32_t)(sy + y) << 16 | (uint32_t)(sx + x))) {
                            ADD_FAILURE() << "block " << c << "," << r << " not whole";
                            return out;
                        }
                out.push_back({sx / g.bw, sy / g.bh});
            }
        return out;
    }
};

TEST_F(BlockSwapTest, Grids)
{
    size(640, 480);
    struct {
        int shape, size, fit, amount;
        int32_t size_out, cols, rows, rx, ry;
        int64_t n, count, range, half;
    } cases[] = {
        {PFX_BSWAP_SQR, 64, 0, 256, 64, 10, 8, 0, 32, 80, 80, 66, 33},
        {PFX_BSWAP_SQR, 16, 0, 1, 16, 40, 30, 0, 0, 1200, 4, 2, 1},
        {PFX_BSWAP_HOR, 32, 0, 256, 32, 20, 480, 0, 0, 9600, 19200, 34, 17},
        {PFX_BSWAP_VER, 100, 0, 128, 100, 640, 5, 0, 80, 3200, 6 * 1600, 52, 26},
        {PFX_BSWAP_SQR, 50, 1, 0, 80, 8, 6, 0, 0, 48, 0, 2, 1},
        {PFX_BSWAP_SQR, 50, 0, 512, 50, 13, 10, 40, 30, 130, 260, 102, 51},
        {PFX_BSWAP_SQR, 700, 1, 10, 700, 1, 1, 640, 480, 1, 0, 29, 14},   // fit stops below 512
        {PFX_BSWAP_SQR, 0, 0, 600, 1, 640, 480, 0, 0, 307200, 614400, 4, 2},   // size 1, amount 512
    };
    for (auto& c : cases) {
        pfx_bswap_grid g = pfx_k_block_swap_grid(c.shape, c.size, c.fit, c.amount);
        EXPECT_EQ(g.size, c.size_out) << c.size;
        EXPECT_EQ(g.cols, c.cols) << c.size;
        EXPECT_EQ(g.rows, c.rows) << c.size;
        EXPECT_EQ(g.rx, c.rx) << c.size;
        EXPECT_EQ(g.ry, c.ry) << c.size;
        EXPECT_EQ(g.n, c.n) << c.size;
        EXPECT_EQ(g.count, c.count) << c.size;
        EXPECT_EQ(g.range, c.range) << c.size;
        EXPECT_EQ(g.half, c.half) << c.size;
    }
}

TEST_F(BlockSwapTest, Generator)
{
    pfx_bswap_rng g = pfx_k_block_swap_seed(23);
    EXPECT_EQ(pfx_k_block_swap_draw(&g) % 80, 16u);
    g = pfx_k_block_swap_seed(0);
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(pfx_k_block_swap_draw(&g) % 65536, 0u) << i;
    pfx_bswap_rng a = pfx_k_block_swap_seed(5), b = pfx_k_block_swap_seed(6);
    EXPECT_NE(pfx_k_block_swap_draw(&a), pfx_k_block_swap_draw(&b));
}

TEST_F(BlockSwapTest, AmountZeroCopies)
{
    size(100, 70);
    kframe src = random();
    for (int shape = 0; shape < 3; shape++) {
        kframe dst = swap(src, shape, 16, 0, PFX_BSWAP_RAND_ALL, 23);
        EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + (long)pixels(), src.begin())) << shape;
    }
}

// One exchange on 80 blocks: the first draw picks the block (block 16, row
// 1, column 6, for seed 23), which trades places with a partner at most one
// block away, or stays when the partner is itself; nothing else moves.
TEST_F(BlockSwapTest, OneExchange)
{
    size(640, 480);
    kframe src = places();
    pfx_bswap_grid g = pfx_k_block_swap_grid(PFX_BSWAP_SQR, 64, 0, 4);
    ASSERT_EQ(g.count, 1);
    ASSERT_EQ(g.half, 1);
    int exchanged = 0;
    for (int seed : {23, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        pfx_bswap_rng rng = pfx_k_block_swap_seed(seed);
        const int k1 = (int)(pfx_k_block_swap_draw(&rng) % 80);
        auto from = sources(swap(src, PFX_BSWAP_SQR, 64, 4, PFX_BSWAP_RAND_ALL, seed), g);
        std::vector<int> moved;
        for (int k = 0; k < 80; k++)
            if (from[k] != std::make_pair(k % 10, k / 10))
                moved.push_back(k);
        if (moved.empty())
            continue;
        exchanged++;
        ASSERT_EQ(moved.size(), 2u) << seed;
        ASSERT_TRUE(moved[0] == k1 || moved[1] == k1) << seed;
        int partner = moved[0] == k1 ? moved[1] : moved[0];
        EXPECT_LE(std::abs(partner % 10 - k1 % 10), 1) << seed;
        EXPECT_LE(std::abs(partner / 10 - k1 / 10), 1) << seed;
        EXPECT_EQ(from[k1], std::make_pair(partner % 10, partner / 10)) << seed;
    }
    EXPECT_GE(exchanged, 5);
}

// Every destination block is a whole source block, each used once; partial
// blocks stay in the partial column or row; "hor" partners stay in the grid
// row, "ver" partners in the grid column; seed 0 moves only blocks whose
// draws are multiples of 65536.
TEST_F(BlockSwapTest, ShuffledBlocks)
{
    struct {
        int w, h, shape, size, amount, dir, seed;
    } cases[] = {
        {640, 480, PFX_BSWAP_SQR, 64, 256, PFX_BSWAP_RAND_ALL, 23},
        {650, 470, PFX_BSWAP_SQR, 64, 512, PFX_BSWAP_RAND_ALL, 7},
        {650, 470, PFX_BSWAP_SQR, 16, 300, PFX_BSWAP_RAND_HOR, 99},
        {650, 470, PFX_BSWAP_SQR, 16, 300, PFX_BSWAP_RAND_VER, 256},
        {650, 470, PFX_BSWAP_HOR, 48, 100, PFX_BSWAP_RAND_ALL, 3},
        {650, 470, PFX_BSWAP_VER, 48, 100, PFX_BSWAP_RAND_ALL, 0},
        {97, 61, PFX_BSWAP_SQR, 40, 512, PFX_BSWAP_RAND_ALL, 1},
        {97, 61, PFX_BSWAP_SQR, 20, 512, PFX_BSWAP_RAND_ALL, 0},
    };
    for (auto& c : cases) {
        size(c.w, c.h);
        kframe src = places();
        pfx_bswap_grid g = pfx_k_block_swap_grid(c.shape, c.size, 0, c.amount);
        kframe dst = swap(src, c.shape, c.size, c.amount, c.dir, c.seed);
        auto from = sources(dst, g);
        ASSERT_EQ((int64_t)from.size(), g.n) << c.w << " " << c.size;
        std::set<std::pair<int, int>> used(from.begin(), from.end());
        EXPECT_EQ((int64_t)used.size(), g.n) << c.w << " " << c.size;
        int moved = 0;
        for (int r = 0; r < g.rows; r++)
            for (int col = 0; col < g.cols; col++) {
                auto f = from[(size_t)r * g.cols + col];
                moved += f != std::make_pair(col, r);
                if (g.rx) {
                    EXPECT_EQ(col == g.cols - 1, f.first == g.cols - 1);
                }
                if (g.ry) {
                    EXPECT_EQ(r == g.rows - 1, f.second == g.rows - 1);
                }
                if (c.dir == PFX_BSWAP_RAND_HOR) {
                    EXPECT_EQ(f.second, r);
                }
                if (c.dir == PFX_BSWAP_RAND_VER) {
                    EXPECT_EQ(f.first, col);
                }
            }
        EXPECT_GT(moved, 0) << c.w << " " << c.size;
    }
}

TEST_F(BlockSwapTest, SeedZeroChoosesBlocksOfItsDraws)
{
    // 80 blocks: k1 = 65536 m mod 80 is a multiple of 16 (blocks 0, 16, 32,
    // 48, 64 in rows 0, 1, 3, 4, 6). With the partner in the same grid row
    // ("hor"), only blocks of those rows can change.
    size(640, 480);
    kframe src = places();
    pfx_bswap_grid g = pfx_k_block_swap_grid(PFX_BSWAP_SQR, 64, 0, 4 * 20);
    ASSERT_EQ(g.half, 11);
    auto from = sources(swap(src, PFX_BSWAP_SQR, 64, 20 * 4, PFX_BSWAP_RAND_HOR, 0), g);
    for (int k = 0; k < 80; k++)
        if (from[k] != std::make_pair(k % 10, k / 10)) {
            EXPECT_TRUE(k / 10 == 0 || k / 10 == 1 || k / 10 == 3 || k / 10 == 4 || k / 10 == 6) << k;
        }
}

TEST_F(BlockSwapTest, EqualArgumentsEqualOutput)
{
    size(200, 150);
    kframe src = random();
    kframe a = swap(src, PFX_BSWAP_SQR, 16, 200, PFX_BSWAP_RAND_ALL, 23);
    kframe b = swap(src, PFX_BSWAP_SQR, 16, 200, PFX_BSWAP_RAND_ALL, 23);
    kframe c = swap(src, PFX_BSWAP_SQR, 16, 200, PFX_BSWAP_RAND_ALL, 24);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + (long)pixels(), b.begin()));
    EXPECT_FALSE(std::equal(a.begin(), a.begin() + (long)pixels(), c.begin()));
    // fit 1 turns 50 into 80 here as well: the output equals size 80's.
    size(640, 480);
    src = random();
    a = swap(src, PFX_BSWAP_SQR, 50, 256, PFX_BSWAP_RAND_ALL, 5, 1);
    b = swap(src, PFX_BSWAP_SQR, 80, 256, PFX_BSWAP_RAND_ALL, 5);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + (long)pixels(), b.begin()));
}

TEST_F(BlockSwapTest, SharedOrMissingBuffersChangeNothing)
{
    size(64, 48);
    kframe src = random(), keep = src, dst = random(), dst_keep = dst;
    pfx_k_block_swap(src.data(), src.data(), list.data(), 0, 16, 0, 256, 0, 23);
    pfx_k_block_swap(dst.data(), src.data(), src.data(), 0, 16, 0, 256, 0, 23);
    pfx_k_block_swap(dst.data(), src.data(), dst.data(), 0, 16, 0, 256, 0, 23);
    pfx_k_block_swap(nullptr, src.data(), list.data(), 0, 16, 0, 256, 0, 23);
    pfx_k_block_swap(dst.data(), nullptr, list.data(), 0, 16, 0, 256, 0, 23);
    pfx_k_block_swap(dst.data(), src.data(), nullptr, 0, 16, 0, 256, 0, 23);
    EXPECT_EQ(src, keep);
    EXPECT_EQ(dst, dst_keep);
}

}  // namespace
