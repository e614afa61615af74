// Row lane rotation and shift, the random block shuffle and the block
// division tables.
#include <algorithm>
#include <cstdlib>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_block_div.h"
#include "posteffects/kernels/pfx_k_raster.h"
#include "posteffects/kernels/pfx_k_row.h"

namespace {

// Checks three groups of kernels: the rotation and shift of one byte lane in a row, the shuffle of
// pixels inside square blocks, and the lookup tables that replace a division by the block's area.
// The row tests fill src and dst through rows(), call a kernel through lane() and compare the lane
// with positions worked out from src. The shuffle tests number the pixels, so each output value
// tells where it came from. Shuffles draw from the generator seeded by crt_srand, and the division
// tables are globals that outlive a test.
struct RowTest : KernelTest {
    kframe src, dst;
    // Two rows of width w: random source, random destination.
    void rows(int w)
    {
        // The row kernels get no width argument, so the frame's width has to be set before one is
        // called.
        size(w, 2);
        src = kframe((size_t)w);
        dst = kframe((size_t)w);
        for (auto& p : src)
            p = rand_pixel();
        for (auto& p : dst)
            p = rand_pixel();
    }
    // Calls fn on lane k; checks that every other byte of dst stayed, and
    // returns the lane.
    std::vector<int> lane(void (*fn)(const uint8_t*, uint8_t*, int32_t), int k, int32_t n)
    {
        const kframe before = dst;
        // The pointers start at byte k of the first pixel; from there the kernel must step four
        // bytes at a time to stay in its lane. The loop uses EXPECT because ASSERT cannot be used
        // in a function that returns a value.
        fn((const uint8_t*)src.data() + k, (uint8_t*)dst.data() + k, n);
        std::vector<int> out;
        for (size_t i = 0; i < dst.size(); i++) {
            for (int b = 0; b < 4; b++)
                if (b != k)
                    EXPECT_EQ(byte(dst[i], b), byte(before[i], b)) << "pixel " << i << " byte " << b;
            out.push_back(byte(dst[i], k));
        }
        return out;
    }
    // Byte k counts from the low end, which on a little-endian machine is the byte at offset k,
    // the same lane that the pointers in lane() select.
    static int byte(uint32_t p, int k) { return (int)(p >> (8 * k) & 0xFF); }
    int s(int i, int k) const { return byte(src[(size_t)i], k); }
};

TEST_F(RowTest, RotateTurnsTheLaneLeftByTheAmountModuloTheWidth)
{
    for (int w : {1, 2, 7, 16, 33}) {
        rows(w);
        for (int32_t n : {0, 1, -1, w, -w, 3 * w, 3 * w + 1, 5, -5, 2 * w - 1, 1000003, -1000003, INT32_MIN, INT32_MAX})
            for (int k = 0; k < 3; k++) {
                const std::vector<int> got = lane(pfx_k_row_rotate, k, n);
                // The remainder takes the sign of n, hence the added w and second modulo: for w 7,
                // -1 gives -1 + 7 = 6, so pixel 0 takes pixel 6; 1 gives 8 % 7 = 1.
                const int m = (int)(((int64_t)n % w + w) % w);
                for (int i = 0; i < w; i++)
                    ASSERT_EQ(got[(size_t)i], s((i + m) % w, k)) << "w " << w << " n " << n << " i " << i;
            }
    }
}

TEST_F(RowTest, RotateListedCases)
{
    const int w = 10;
    rows(w);
    std::vector<int> a = lane(pfx_k_row_rotate, 1, -1);
    EXPECT_EQ(a[0], s(w - 1, 1));
    for (int i = 1; i < w; i++)
        EXPECT_EQ(a[(size_t)i], s(i - 1, 1));
    a = lane(pfx_k_row_rotate, 2, 3 * w + 1);
    EXPECT_EQ(a, lane(pfx_k_row_rotate, 2, 1));
    // Whole turns move nothing, yet the lane must still be copied, as dst starts with random bytes
    // of its own.
    for (int32_t n : {0, w, -w, 3 * w}) {
        a = lane(pfx_k_row_rotate, 0, n);
        for (int i = 0; i < w; i++)
            EXPECT_EQ(a[(size_t)i], s(i, 0));
    }
}

TEST_F(RowTest, ShiftMovesWithoutWrapping)
{
    const int w = 12;
    rows(w);
    struct Case {
        int32_t n;
        int left;   // content moves left by this (negative: right)
    } cases[] = {{0, 0}, {1, 1}, {-1, -1}, {w / 2, -w / 2}, {w / 2 - 1, w / 2 - 1}, {-5, -5}, {5, 5},
                 {w, 0},  {-w, 0}, {2 * w - 1, -1}};
    // The amount is taken modulo 12; results below 6 move left, the rest move right by what is
    // missing to 12. So 5 moves left by 5, 6 moves right by 6, and 23 becomes 11 and moves right
    // by 1.
    for (const Case& c : cases)
        for (int k = 0; k < 3; k++) {
            const std::vector<int> got = lane(img_row_shift_lane, k, c.n);
            for (int i = 0; i < w; i++) {
                // Places whose source falls outside the row become 0: moved right by 5, pixels 0
                // to 4 are cleared and pixel 5 takes pixel 0.
                const int from = i + c.left;
                const int want = from >= 0 && from < w ? s(from, k) : 0;
                ASSERT_EQ(got[(size_t)i], want) << "n " << c.n << " i " << i;
            }
        }
}

TEST_F(RowTest, ShiftAmountsBeyondTheCallersRangeAreReducedAsTheRotation)
{
    const int w = 9;
    rows(w);
    for (int32_t n : {-w - 1, -3 * w + 2, 2 * w, 5 * w + 3, INT32_MIN, INT32_MAX}) {
        // For w 9, -10 gives -1 + 9 = 8, so shifting by -10 and by 8 must write the same lane.
        const int32_t m = (int32_t)(((int64_t)n % w + w) % w);
        EXPECT_EQ(lane(img_row_shift_lane, 1, n), lane(img_row_shift_lane, 1, m)) << n;
    }
}

struct ShuffleTest : KernelTest {
    // Pixel value names its place.
    static kframe numbered()
    {
        // The row after the frame keeps a value that is no pixel number, so a read from it would
        // stand out.
        kframe f((size_t)frame_width * (frame_height + 1), 0xDEADBEEFu);
        for (size_t i = 0; i < pixels(); i++)
            f[i] = (uint32_t)i;
        return f;
    }
};

TEST_F(ShuffleTest, EveryBlockIsRearrangedAlikeAndKeepsItsOwnPixels)
{
    // 640 x 480 divides evenly by both sizes; 43 x 21 leaves a strip on the right and at the
    // bottom for both, and 36 x 20 does so for 8.
    for (int n : {4, 8})
        for (auto wh : {std::pair{640, 480}, std::pair{36, 20}, std::pair{43, 21}}) {
            size(wh.first, wh.second);
            const int w = frame_width, h = frame_height;
            const kframe src = numbered();
            // This value is far above the highest pixel number, so a block pixel left unwritten
            // fails the range check below.
            kframe dst = uniform(0x12345678u);
            pfx_k_raster_shuffle(dst.data(), src.data(), n);
            int blocks = 0;
            std::vector<int> first;   // the source place within its block, per destination place
            for (int by = 0; by + n <= h; by += n)
                for (int bx = 0; bx + n <= w; bx += n) {
                    blocks++;
                    std::vector<int> perm;
                    for (int r = 0; r < n; r++)
                        for (int c = 0; c < n; c++) {
                            const uint32_t v = dst[(size_t)(by + r) * w + bx + c];
                            // Undoes the numbering: at width 36 the value 77 is column 5, row 2,
                            // which in the 4 x 4 block at (4, 0) is place 2 * 4 + 1 = 9.
                            const int sx = (int)(v % (uint32_t)w), sy = (int)(v / (uint32_t)w);
                            ASSERT_TRUE(sx >= bx && sx < bx + n && sy >= by && sy < by + n) << "from another block";
                            perm.push_back((sy - by) * n + sx - bx);
                        }
                    // Sorted, the places must read 0, 1, 2 and so on, which rules out a pixel used
                    // twice or lost.
                    std::vector<int> sorted = perm;
                    std::sort(sorted.begin(), sorted.end());
                    for (int i = 0; i < n * n; i++)
                        ASSERT_EQ(sorted[(size_t)i], i);
                    if (first.empty())
                        first = perm;
                    else
                        ASSERT_EQ(perm, first);
                }
            // The count comes from the loops above, so this guards against the test passing
            // because it visited too few blocks.
            EXPECT_EQ(blocks, (h / n) * (w / n));
            if (w == 640)
                EXPECT_EQ(blocks, n == 4 ? 160 * 120 : 80 * 60);
            // Beyond the whole blocks dst keeps what it held.
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    if (x >= w / n * n || y >= h / n * n)
                        ASSERT_EQ(dst[(size_t)y * w + x], 0x12345678u);
        }
}

TEST_F(ShuffleTest, DrawsAFreshArrangementFromTheThreadsGenerator)
{
    size(16, 16);
    const kframe src = numbered();
    kframe a = uniform(0), b = uniform(0), c = uniform(0);
    crt_srand(3);
    pfx_k_raster_shuffle(a.data(), src.data(), 4);
    // No new seed here: the generator carries on from the first shuffle, so b gets another
    // arrangement, while c repeats a's from the same seed.
    pfx_k_raster_shuffle(b.data(), src.data(), 4);
    crt_srand(3);
    pfx_k_raster_shuffle(c.data(), src.data(), 4);
    EXPECT_EQ(a, c);
    EXPECT_NE(a, b);
    // The draw itself: distinct positions, rand() % 16 with repeats drawn again.
    crt_srand(9);
    int32_t pos[16];
    pfx_k_raster_draw(pos, 4);
    crt_srand(9);
    std::vector<int> want;
    // Repeats use up a draw without storing anything, so the kernel must take and reject numbers
    // in this same order to match.
    while (want.size() < 16) {
        const int v = crt_rand() % 16;
        if (std::find(want.begin(), want.end(), v) == want.end())
            want.push_back(v);
    }
    EXPECT_EQ(std::vector<int>(pos, pos + 16), want);
}

TEST_F(ShuffleTest, OneColourFrameAndRefusedArgumentsLeaveThingsAlone)
{
    size(24, 16);
    const kframe one = uniform(0xFF336699u);
    for (int n : {4, 8}) {
        kframe dst = uniform(0xFF336699u);
        pfx_k_raster_shuffle(dst.data(), one.data(), n);
        EXPECT_EQ(dst, one);
    }
    const kframe src = numbered();
    // Block sizes other than 4 and 8 are refused, including 2 and 16, which would divide this
    // frame's height evenly.
    for (int n : {0, 2, 5, 16, -4}) {
        kframe dst = uniform(7);
        pfx_k_raster_shuffle(dst.data(), src.data(), n);
        EXPECT_EQ(dst, uniform(7)) << n;
    }
    // Source and destination are the same here; the frame must come back unshuffled.
    kframe same = numbered();
    pfx_k_raster_shuffle(same.data(), same.data(), 4);
    EXPECT_EQ(same, numbered());
}

TEST(BlockDivTables, EntriesAreTheFlooredMeans)
{
    pfx_k_block_div_tables();
    EXPECT_EQ(pfx_block_div_table[0], nullptr);
    size_t total = 0;
    for (int s = 1; s <= PFX_BLOCK_DIV_TABLES; s++) {
        const uint8_t* t = pfx_block_div_table[s];
        ASSERT_NE(t, nullptr) << s;
        // Table s is indexed by a sum of 4 * s * s bytes. The largest sum is 255 * 4 * s * s,
        // which stays below 1024 * s * s, so a sum of that many bytes cannot run past the end.
        const int count = 1024 * s * s;
        total += (size_t)count;
        for (int j = 0; j < count; j++)
            ASSERT_EQ(t[j], j / (4 * s * s)) << "table " << s << " entry " << j;
        ASSERT_EQ(t[count - 1], 255);
    }
    EXPECT_EQ(total, 1531904u);
    EXPECT_EQ(pfx_block_div_table[1][3], 0);
    EXPECT_EQ(pfx_block_div_table[1][4], 1);
    EXPECT_EQ(pfx_block_div_table[16][1023], 0);
    EXPECT_EQ(pfx_block_div_table[16][1024], 1);
}

TEST(BlockDivTables, AFailedTableStaysAbsentAndIsBuiltByALaterCall)
{
    pfx_k_block_div_tables();
    // The old table is held here because clearing its slot drops the pointer; it is freed at the
    // end, once a new one has taken its place.
    uint8_t* keep = pfx_block_div_table[3];
    pfx_block_div_table[3] = nullptr;
    // Makes the next allocation fail. The other tables are already built, so the one that fails is
    // table 3's.
    mem_fail_countdown = 1;
    pfx_k_block_div_tables();
    mem_fail_countdown = 0;
    // Clears the error state so that the forced failure does not carry over into later tests.
    error_flag = 0;
    EXPECT_EQ(pfx_block_div_table[3], nullptr);
    EXPECT_NE(pfx_block_div_table[4], nullptr);
    pfx_k_block_div_tables();
    ASSERT_NE(pfx_block_div_table[3], nullptr);
    // Table 3 divides by 4 * 3 * 3 = 36, so entry 180 holds 5.
    EXPECT_EQ(pfx_block_div_table[3][36 * 5], 5);
    free(keep);
}

}   // namespace
