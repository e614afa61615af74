// The zoom's resize: its windows, nothing read outside them, a smooth
// gradient against a plain double-precision filter of the same kind, exact
// identity and uniform frames, and the windows too small to filter.
#include <cmath>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_resize.h"

namespace {

// Runs the zoom kernel on generated frames and checks it against listed windows, a
// double-precision Lanczos filter and exact copies. A test first sets the frame's dimensions with
// size(), since the kernel is passed no width or height, then run() scales a frame and reference()
// filters the same window one channel at a time. The output starts as random pixels, so a pixel
// left unwritten is likely to show, and it is cut to pixels() entries before it is compared.
struct ResizeTest : KernelTest {
    static kframe run(const kframe& in, int size)
    {
        kframe dst = random();
        pfx_k_zoom_resize(dst.data(), in.data(), size);
        dst.resize(pixels());
        return dst;
    }
    static double lanczos3(double x)
    {
        x = std::fabs(x);
        // The formula below is 0 / 0 here; its limit is 1.
        if (x == 0)
            return 1;
        return x < 3 ? 3 * std::sin(M_PI * x) * std::sin(M_PI * x / 3) / (M_PI * M_PI * x * x) : 0;
    }
    // Channel c of the window (x0, y0, cw, ch) scaled to the frame: pixel
    // centres mapped, six taps around each, weights normalised, the window's
    // edge pixels repeated.
    static std::vector<double> reference(const kframe& in, const pfx_zoom_window& win, int c)
    {
        const int w = frame_width, h = frame_height;
        auto taps = [](int d, int dn, int sn, int* first, double* wt) {
            // Scaling 440 columns to 640 puts column 0 at 0.5 * 440 / 640 - 0.5 = -0.156, so first
            // is -1 - 2 = -3 and the taps are -3..2; clamp turns the negative ones into column 0.
            double sx = (d + 0.5) * sn / dn - 0.5, sum = 0;
            *first = (int)std::floor(sx) - 2;
            for (int k = 0; k < 6; k++)
                sum += wt[k] = lanczos3(sx - (*first + k));
            // Six samples of the curve do not add up to exactly 1; undivided, flat areas would
            // change brightness with the pixel's position.
            for (int k = 0; k < 6; k++)
                wt[k] /= sum;
        };
        auto clamp = [](int v, int n) { return v < 0 ? 0 : v >= n ? n - 1 : v; };
        // Horizontal pass first, for the window's rows alone, then the vertical one. Nothing is
        // rounded or limited in between, so overshoot survives until the caller limits it.
        std::vector<double> rows((size_t)win.ch * w), out((size_t)w * h);
        for (int y = 0; y < win.ch; y++)
            for (int x = 0; x < w; x++) {
                int first;
                double wt[6], v = 0;
                taps(x, w, win.cw, &first, wt);
                for (int k = 0; k < 6; k++)
                    v += wt[k] * byte(in[(size_t)(win.y0 + y) * w + win.x0 + clamp(first + k, win.cw)], c);
                rows[(size_t)y * w + x] = v;
            }
        for (int y = 0; y < h; y++) {
            int first;
            double wt[6];
            taps(y, h, win.ch, &first, wt);
            for (int x = 0; x < w; x++) {
                double v = 0;
                for (int k = 0; k < 6; k++)
                    v += wt[k] * rows[(size_t)clamp(first + k, win.ch) * w + x];
                out[(size_t)y * w + x] = v;
            }
        }
        return out;
    }
};

TEST_F(ResizeTest, Windows)
{
    size(640, 480);
    struct {
        int size, x0, y0, cw, ch;
    } cases[] = {{100, 100, 75, 440, 330}, {315, 315, 236, 10, 8}, {316, 315, 236, 10, 8},
                 {320, 315, 236, 10, 8},   {5000, 315, 236, 10, 8}, {0, 0, 0, 640, 480},
                 {-7, 0, 0, 640, 480},     {1, 1, 0, 638, 479}};
    // Heights follow the window's width, a half going up: amount 1 leaves 638 columns and 638 *
    // 480 / 640 = 478.5, expected as 479. From 315 upwards the window stays 10 wide.
    for (auto& c : cases) {
        pfx_zoom_window win = pfx_k_zoom_window(c.size);
        EXPECT_EQ(win.x0, c.x0) << c.size;
        EXPECT_EQ(win.y0, c.y0) << c.size;
        EXPECT_EQ(win.cw, c.cw) << c.size;
        EXPECT_EQ(win.ch, c.ch) << c.size;
    }
    size(1280, 720);
    pfx_zoom_window win = pfx_k_zoom_window(640);
    EXPECT_EQ(win.cw, 10);
    EXPECT_EQ(win.ch, 6);
}

TEST_F(ResizeTest, NothingOutsideTheWindowCounts)
{
    size(640, 480);
    for (int amount : {100, 315, 1}) {
        pfx_zoom_window win = pfx_k_zoom_window(amount);
        kframe in = random(), other = random();
        for (int y = win.y0; y < win.y0 + win.ch; y++)
            for (int x = win.x0; x < win.x0 + win.cw; x++)
                at(other, x, y) = at(in, x, y);
        // Each call fills its own random destination, so equality also means that no old pixel
        // shows through.
        EXPECT_EQ(run(in, amount), run(other, amount)) << amount;
        // A kernel that ignored its input would pass the check above but not this one.
        EXPECT_NE(run(in, amount), run(random(), amount)) << amount;
    }
}

// Within one step of the plain filter on smooth slopes, every channel.
TEST_F(ResizeTest, SmoothGradientMatchesThePlainFilter)
{
    size(640, 480);
    kframe in((size_t)640 * 481);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            at(in, x, y) = (uint32_t)(x * 255 / 639) | (uint32_t)(y * 255 / 479) << 8 |
                           (uint32_t)(128 + 100 * std::sin(x / 40.0 + y / 70.0)) << 16 | (uint32_t)((x + y) / 5) << 24;
    for (int amount : {100, 315, 37}) {
        kframe f = run(in, amount);
        pfx_zoom_window win = pfx_k_zoom_window(amount);
        for (int c = 0; c < 4; c++) {
            std::vector<double> want = reference(in, win, c);
            int worst = 0;
            for (size_t i = 0; i < pixels(); i++) {
                // The filter's negative lobes can carry a sum past 0 or 255, so it is limited
                // before rounding, as a byte must be.
                int v = (int)std::lround(std::min(255.0, std::max(0.0, want[i])));
                worst = std::max(worst, std::abs(byte(f[i], c) - v));
            }
            EXPECT_LE(worst, 1) << "amount " << amount << " channel " << c;
        }
    }
}

TEST_F(ResizeTest, WholeFrameAndUniformFramesExact)
{
    size(65, 49);
    kframe in = random();
    EXPECT_EQ(run(in, 0), kframe(in.begin(), in.begin() + (long)pixels()));
    // Its bytes include 0x00 and 0xFF: weights summing to slightly under one would turn 0xFF into
    // 0xFE.
    kframe flat = uniform(0x7F00FF31u);
    for (int amount : {1, 7, 27})
        EXPECT_EQ(run(flat, amount), kframe(pixels(), 0x7F00FF31u)) << amount;
}

// A window under 6 rows (40 x 16: 10 x 4) leaves the frame as it is.
TEST_F(ResizeTest, SmallWindowsCopy)
{
    size(40, 16);
    kframe in = random();
    EXPECT_EQ(run(in, 15), kframe(in.begin(), in.begin() + (long)pixels()));
    kframe dst = random(), keep = dst;
    // Amount 3 leaves 34 columns, a window large enough to filter, so here the frame stays because
    // source and destination are the same or one of them is null.
    pfx_k_zoom_resize(dst.data(), dst.data(), 3);
    pfx_k_zoom_resize(nullptr, in.data(), 3);
    pfx_k_zoom_resize(dst.data(), nullptr, 3);
    EXPECT_EQ(dst, keep);
}

}  // namespace
