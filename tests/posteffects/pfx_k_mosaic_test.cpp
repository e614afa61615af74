// The mosaic kernels: runs and squares of any size, whole 8 and 16 cells,
// and the shading kernels against the weights by hand.
#include <array>
#include <functional>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/cells/pfx_k_mosaic.h"
#include "posteffects/kernels/pfx_k_tables.h"

namespace {

// Runs the mosaic kernels on copies of a picture and compares whole frames, the spare row below
// the picture included, with ones built by simple loops. The plain kernels repeat a cell's first
// pixel. The shading kernels blend four values per cell through pfx_mosaic_weights and exchange
// the frame with a scratch frame, so tests that call several of them in turn put the scratch
// frames back in between.
struct MosaicTest : KernelTest {
    void SetUp() override
    {
        KernelTest::SetUp();
        // shaded() reads the same weight table as its source of truth, so it has to be filled
        // before a test body runs.
        pfx_k_mosaic_weights_init();
    }
    // Runs a kernel on a copy of src: the result as the frame pointer holds it.
    static kframe run(const kframe& src, const std::function<void(uint32_t**)>& kernel)
    {
        // Static because a shading kernel leaves the address of f in fx_frames, and that storage
        // must outlive this call.
        static kframe f;
        f = src;
        uint32_t* p = f.data();
        kernel(&p);
        // Read through p, which may now point at a scratch frame. The extra row makes a write just
        // below the picture visible.
        return kframe(p, p + frame_width * (frame_height + 1));
    }
};

TEST_F(MosaicTest, RunsAndSquaresTakeTheirCellsFirstPixel)
{
    for (auto sz : {std::pair{40, 30}, {7, 5}, {33, 17}})
        for (int type = 0; type < 3; type++)
            for (int s : {1, 2, 3, 5, 8, 31, 40, 255}) {
                size(sz.first, sz.second);
                kframe src = random(), want = src;
                for (int y = 0; y < frame_height; y++)
                    for (int x = 0; x < frame_width; x++) {
                        // Each direction snaps one coordinate and leaves the other alone, and the
                        // square type snaps both. With s 5, column 13 reads column 10.
                        int cx = type == PFX_MOSAIC_VER ? x : x - x % s;
                        int cy = type == PFX_MOSAIC_HOR ? y : y - y % s;
                        at(want, x, y) = at(src, cx, cy);
                    }
                kframe got = run(src, [&](uint32_t** f) { pfx_k_mosaic(f, type, s); });
                ASSERT_EQ(got, want) << "type " << type << " size " << s << " at " << sz.first;
                if (s == 1)
                    EXPECT_EQ(got, src);
            }
}

TEST_F(MosaicTest, TheIssuesCasesOfTheRunKernel)
{
    size(7, 1);
    // Seven pixels and a spare row of seven zeros. Runs of 3 start at columns 0, 3 and 6, and the
    // last is cut to one pixel.
    kframe row = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 0, 0, 0, 0, 0, 0};
    kframe got = run(row, [](uint32_t** f) { pfx_k_mosaic(f, PFX_MOSAIC_HOR, 3); });
    EXPECT_EQ(kframe(got.begin(), got.begin() + 7), (kframe{'a', 'a', 'a', 'd', 'd', 'd', 'g'}));
    // A square as large as the frame: pixel (0, 0) everywhere.
    size(40, 30);
    kframe src = random();
    got = run(src, [](uint32_t** f) { pfx_k_mosaic(f, PFX_MOSAIC_SQR, 40); });
    for (size_t i = 0; i < pixels(); i++)
        ASSERT_EQ(got[i], src[0]);
    // Other types and sizes below 1 change nothing.
    for (auto [type, s] : {std::pair{3, 4}, {-1, 4}, {0, 0}, {1, -3}})
        EXPECT_EQ(run(src, [&](uint32_t** f) { pfx_k_mosaic(f, type, s); }), src);
}

TEST_F(MosaicTest, WholeCellsTakeTheirTopLeftPixelAndTheStripsStay)
{
    // 600 rows hold 37 cells of 16 and leave 8 rows over; a picture 7 wide holds no whole cell, so
    // nothing in it may change.
    for (auto sz : {std::pair{800, 600}, {37, 29}, {7, 20}})
        for (int c : {8, 16}) {
            size(sz.first, sz.second);
            kframe src = random(), want = src;
            for (int y = 0; y < frame_height / c * c; y++)
                for (int x = 0; x < frame_width / c * c; x++)
                    at(want, x, y) = at(src, x - x % c, y - y % c);
            kframe got = run(src, [&](uint32_t** f) { c == 8 ? pfx_k_mosaic8(f) : pfx_k_mosaic16(f); });
            ASSERT_EQ(got, want) << c << " at " << sz.first << " x " << sz.second;
            if (sz.first == 800 && c == 16)   // rows 592..599 as they were
                EXPECT_EQ(kframe(got.begin() + 592 * 800, got.end()), kframe(src.begin() + 592 * 800, src.end()));
        }
}

// The shading by hand: B, G, R of every whole cell from its corners and the
// weights, alpha from the scratch frame; part cells copied whole.
kframe shaded(const kframe& src, uint32_t scratch_fill, int c, bool smooth)
{
    // The weights are laid out for a 16 x 16 cell, and a cell of 8 uses every second entry in both
    // directions.
    const int w = frame_width, h = frame_height, step = 16 / c;
    // The result lives in the scratch frame, so its spare row still has the scratch fill while the
    // picture's rows are set below.
    kframe want((size_t)w * (h + 1), scratch_fill);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            want[(size_t)y * w + x] = src[(size_t)y * w + x];
    for (int y0 = 0; y0 + c <= h; y0 += c)
        for (int x0 = 0; x0 + c <= w; x0 += c)
            for (int k = 0; k < 3; k++) {
                int v[4];
                if (smooth) {
                    // The smooth kernels use the mean of each quarter of the cell, rounded down. n
                    // % 2 picks the right half and n / 2 the lower one, so for a cell of 8, n 3
                    // starts at (4, 4).
                    const int q = c / 2;
                    for (int n = 0; n < 4; n++) {
                        int sum = 0;
                        for (int y = 0; y < q; y++)
                            for (int x = 0; x < q; x++)
                                sum += KernelTest::byte(src[(size_t)(y0 + y + n / 2 * q) * w + x0 + x + n % 2 * q], k);
                        v[n] = sum / (q * q);
                    }
                } else {
                    // The other corners are the first pixels of the next cells, held to the frame:
                    // at width 40 the cell at 32 reads column 39 in place of 40.
                    int x1 = std::min(x0 + c, w - 1), y1 = std::min(y0 + c, h - 1);
                    v[0] = KernelTest::byte(src[(size_t)y0 * w + x0], k);
                    v[1] = KernelTest::byte(src[(size_t)y0 * w + x1], k);
                    v[2] = KernelTest::byte(src[(size_t)y1 * w + x0], k);
                    v[3] = KernelTest::byte(src[(size_t)y1 * w + x1], k);
                }
                for (int dy = 0; dy < c; dy++)
                    for (int dx = 0; dx < c; dx++) {
                        // With a cell of 8, dx 3 and dy 2 give 16 * 2 * 2 + 2 * 3 = 70, which is
                        // row 4, column 6 of the table.
                        int i = 16 * step * dy + step * dx, s = 0;
                        for (int n = 0; n < 4; n++)
                            s += v[n] * pfx_mosaic_weights[n][i];
                        uint32_t& p = want[(size_t)(y0 + dy) * w + x0 + dx];
                        // The pixel still holds the copied source, so the first channel clears it
                        // to the scratch alpha before the bytes are merged in.
                        if (k == 0)
                            p = scratch_fill & 0xFF000000u;
                        p |= (uint32_t)(s >> 8) << (8 * k);
                    }
            }
    return want;
}

struct ShadeKernel {
    const char* name;
    void (*fn)(uint32_t**, uint8_t);
    int cell;
    bool smooth;
};
const ShadeKernel shade_kernels[] = {
    {"8_interpol", pfx_k_mosaic8_interpol, 8, false},
    {"8_smooth", pfx_k_mosaic8_smooth, 8, true},
    {"16_interpol", pfx_k_mosaic16_interpol, 16, false},
    {"16_smooth", pfx_k_mosaic16_smooth, 16, true},
};

TEST_F(MosaicTest, ShadingKernelsFollowTheWeights)
{
    for (auto sz : {std::pair{40, 30}, {64, 48}, {37, 29}, {16, 16}, {20, 9}})
        for (const ShadeKernel& k : shade_kernels) {
            // The fill has an alpha and colours of its own, so both the kept alpha and a pixel
            // left unwritten can be recognised.
            size(sz.first, sz.second, 0x5A123456u);
            kframe src = random();
            kframe got = run(src, [&](uint32_t** f) { k.fn(f, 1); });
            ASSERT_EQ(got, shaded(src, 0x5A123456u, k.cell, k.smooth)) << k.name << " at " << sz.first;
            // The kernel left the scratch entry pointing at run()'s frame, which the next run
            // fills again.
            reset_scratch();
        }
}

TEST_F(MosaicTest, UniformFramesThroughTheShading)
{
    size(64, 48, 0x7F000000u);
    for (const ShadeKernel& k : shade_kernels)
        for (auto [v, tl, edge, inner] : {std::array{255, 254, 253, 251}, {1, 0, 0, 0}, {2, 1, 1, 1}}) {
            kframe src = uniform(0xFF000000u | (uint32_t)v * 0x010101u);
            kframe got = run(src, [&](uint32_t** f) { k.fn(f, 2); });
            reset_scratch();
            // Interpolated cells read their neighbours: the last column and
            // row of cells reads the frame's edge, still inside the picture.
            for (int y = 0; y < 48; y++)
                for (int x = 0; x < 64; x++) {
                    int dx = x % k.cell, dy = y % k.cell;
                    // With four equal values only the sum of the weights counts: 255 at the cell's
                    // corner, 254 along its first row and column, 252 inside. For v 255 that gives
                    // 65025 >> 8 = 254, then 253 and 251.
                    int want = dx == 0 && dy == 0 ? tl : dx == 0 || dy == 0 ? edge : inner;
                    uint32_t p = got[(size_t)y * 64 + x];
                    ASSERT_EQ(p, 0x7F000000u | (uint32_t)want * 0x010101u)
                        << k.name << " v " << v << " at " << x << ", " << y;
                }
        }
}

TEST_F(MosaicTest, InterpolTopLeftLosesOneStep)
{
    size(48, 32);
    kframe src = random();
    for (auto fn : {pfx_k_mosaic8_interpol, pfx_k_mosaic16_interpol}) {
        const int c = fn == pfx_k_mosaic8_interpol ? 8 : 16;
        kframe got = run(src, [&](uint32_t** f) { fn(f, 0); });
        reset_scratch();
        for (int y = 0; y < 32; y += c)
            for (int x = 0; x < 48; x += c)
                for (int k = 0; k < 3; k++) {
                    int v = byte(at(src, x, y), k);
                    // The corner pixel has weight 255 on its own value and none on the others, so
                    // 200 gives 51000 >> 8 = 199, while 0 has nothing to lose.
                    ASSERT_EQ(byte(at(got, x, y), k), v ? v - 1 : 0);
                }
    }
}

TEST_F(MosaicTest, ShadingExchangesWithTheScratchFrame)
{
    kframe src = random();
    uint32_t* p = src.data();
    // Noted before the call, since the kernel replaces this entry with the caller's frame.
    uint32_t* scratch = fx_frames[3];
    pfx_k_mosaic16_smooth(&p, 3);
    EXPECT_EQ(p, scratch);
    EXPECT_EQ(fx_frames[3], src.data());
    // A channel outside the work frames, or the frame as its own scratch,
    // changes nothing.
    kframe before = src;
    p = src.data();
    pfx_k_mosaic8_interpol(&p, 6);
    EXPECT_EQ(p, src.data());
    fx_frames[2] = src.data();
    pfx_k_mosaic8_smooth(&p, 2);
    EXPECT_EQ(p, src.data());
    EXPECT_EQ(src, before);
}

}  // namespace
