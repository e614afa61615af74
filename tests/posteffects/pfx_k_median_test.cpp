// The median kernel against a plain model (each window gathered and sorted,
// zeros beyond the filtered range, the bands mirrored as listed), and the
// listed cases.
#include <algorithm>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_median.h"

namespace {

struct MedianTest : KernelTest {
    // The filter along lines of n pixels `step` apart, `lines` of them
    // `pitch` apart, then the bands as listed.
    static kframe model(const kframe& in, int L, int type)
    {
        const int w = frame_width, h = frame_height;
        const int n = type ? h : w, lines = type ? w : h;
        const long step = type ? w : 1, pitch = type ? 1 : w;
        kframe out = in;
        for (int l = 0; l < lines; l++) {
            const uint32_t* s = in.data() + l * pitch;
            uint32_t* d = out.data() + l * pitch;
            for (int x = L; x <= n - L - 2; x++) {
                uint32_t p = 0;
                for (int c = 0; c < 4; c++) {
                    std::vector<int> v;
                    for (int i = x - L; i <= x + L; i++)
                        v.push_back(i < L || i > n - L - 2 ? 0 : byte(s[i * step], c));
                    std::sort(v.begin(), v.end());
                    p |= (uint32_t)v[L] << (8 * c);
                }
                d[x * step] = p;
            }
            // The left band repeats column L; the top band mirrors about row
            // L without repeating it.
            for (int k = 0; k < L; k++)
                d[(L - 1 - k) * step] = d[(L + k + type) * step];
            for (int k = 0; k <= L; k++)
                d[(n - L - 1 + k) * step] = d[(n - L - 2 - k) * step];
        }
        return out;
    }
    static kframe run(const kframe& in, int level, int type)
    {
        kframe src = in, dst = random();
        pfx_k_median(dst.data(), src.data(), level, type);
        dst.resize(pixels());
        return dst;
    }
};

// Random frames and frames of few values, both directions, every path
// (networks, sorted windows, histograms; straight or on the turned frame),
// levels held to (dimension - 2) / 3.
TEST_F(MedianTest, MatchesTheModel)
{
    struct {
        int w, h;
        std::vector<int> levels;
    } runs[] = {{40, 30, {1, 2, 3, 9, 127}}, {17, 53, {1, 2, 5, 16}}, {261, 5, {1, 2, 3, 33, 86}},
                {7, 120, {32, 38}}};
    for (auto& r : runs) {
        size(r.w, r.h);
        for (int few = 0; few < 2; few++) {
            kframe in = few ? smooth() : random();
            if (few)
                for (auto& p : in)
                    p &= 0xE0F0F8FCu;
            for (int level : r.levels)
                for (int type : {PFX_MEDIAN_HOR, PFX_MEDIAN_VER}) {
                    const int n = type ? r.h : r.w;
                    const int L = std::min({level, 127, (n - 2) / 3});
                    kframe want = model(in, L, type);
                    if (L < 1)
                        want = in;
                    want.resize(pixels());
                    ASSERT_EQ(run(in, level, type), want) << r.w << " x " << r.h << " level " << level << " type " << type;
                }
        }
    }
}

TEST_F(MedianTest, LevelOneEdges)
{
    size(24, 20);
    kframe in = random();
    kframe f = run(in, 1, PFX_MEDIAN_HOR);
    for (int y = 0; y < 20; y++) {
        EXPECT_EQ(at(f.data(), 0, y), at(f.data(), 1, y));
        EXPECT_EQ(at(f.data(), 22, y), at(f.data(), 21, y));
        EXPECT_EQ(at(f.data(), 23, y), at(f.data(), 20, y));
    }
    f = run(in, 1, PFX_MEDIAN_VER);
    for (int x = 0; x < 24; x++) {
        EXPECT_EQ(at(f.data(), x, 0), at(f.data(), x, 2));
        EXPECT_EQ(at(f.data(), x, 18), at(f.data(), x, 17));
        EXPECT_EQ(at(f.data(), x, 19), at(f.data(), x, 16));
    }
}

TEST_F(MedianTest, UniformFrameUnchanged)
{
    size(390, 390);
    kframe in = uniform(0xC8407F21u);
    for (int level : {1, 2, 16, 127})
        for (int type : {PFX_MEDIAN_HOR, PFX_MEDIAN_VER}) {
            kframe f = run(in, level, type);
            ASSERT_TRUE(std::all_of(f.begin(), f.end(), [](uint32_t p) { return p == 0xC8407F21u; }))
                << level << " " << type;
        }
}

// Level 2 on rows falling left to right: columns 2 and 3 count columns 0
// and 1 as 0, column 4 is the plain median of columns 2..6, columns 0 and 1
// are the mirrored band: all c4.
TEST_F(MedianTest, LevelTwoOnAFallingRow)
{
    size(30, 4);
    kframe in(pixels() + 30);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 30; x++)
            at(in, x, y) = 0x01010101u * (uint32_t)(240 - 7 * x - y);
    kframe f = run(in, 2, PFX_MEDIAN_HOR);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x <= 4; x++)
            EXPECT_EQ(at(f.data(), x, y), at(in, 4, y)) << x << "," << y;
}

TEST_F(MedianTest, LevelsBelowOneCopyAndBadFramesChangeNothing)
{
    size(20, 20);
    kframe in = random(), src = in, dst = random(), keep = dst;
    pfx_k_median(dst.data(), src.data(), 0, PFX_MEDIAN_HOR);
    EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + (long)pixels(), in.begin()));
    dst = keep;
    pfx_k_median(dst.data(), src.data(), -5, PFX_MEDIAN_VER);
    EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + (long)pixels(), in.begin()));
    dst = keep;
    pfx_k_median(dst.data(), dst.data(), 1, PFX_MEDIAN_HOR);
    pfx_k_median(nullptr, src.data(), 1, PFX_MEDIAN_HOR);
    pfx_k_median(dst.data(), nullptr, 1, PFX_MEDIAN_VER);
    EXPECT_EQ(dst, keep);
    EXPECT_EQ(src, in);
    // Four rows hold no level-1 median along the columns: a copy.
    size(20, 4);
    in = random();
    src = in;
    dst = random();
    pfx_k_median(dst.data(), src.data(), 1, PFX_MEDIAN_VER);
    EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + (long)pixels(), in.begin()));
}

}  // namespace
