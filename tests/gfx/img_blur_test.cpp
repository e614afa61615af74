#include <gtest/gtest.h>

#include "frames.h"
#include "gfx/img_blur.h"

namespace {

uint32_t mean(const uint32_t* p, size_t step, int n)
{
    uint32_t r = 0;
    for (int c = 0; c < 3; c++) {
        int sum = 0;
        for (int k = 0; k < n; k++)
            sum += (p[k * step] >> (8 * c)) & 0xFF;
        r |= (uint32_t)(sum / n) << (8 * c);
    }
    return r;
}

// The horizontal blur from its definition: each written pixel the plain mean
// of its window (alpha from the scratch frame), then the margin copies.
frame_buf model_h(const frame_buf& s, const frame_buf& scratch, int w, int h, int n)
{
    frame_buf f = scratch;
    for (int r = 0; r < h; r++) {
        uint32_t* row = &f[(size_t)r * w];
        for (int p = n / 2; p < n / 2 + w - n; p++)
            row[p] = (row[p] & 0xFF000000u) | mean(&s[(size_t)r * w + p - n / 2], 1, n);
        for (int k = 0; k < n / 2; k++)
            row[k] = row[2 * (n / 2) - 1 - k];
        for (int t = 0; t <= n / 2; t++)
            row[w - n / 2 - 1 + t] = row[w - n / 2 - 2 - t];
    }
    return f;
}

frame_buf model_v(const frame_buf& s, const frame_buf& scratch, int w, int h, int n)
{
    frame_buf f = scratch;
    for (int x = 0; x < w; x++)
        for (int p = n / 2; p < n / 2 + h - n; p++) {
            uint32_t& o = f[(size_t)p * w + x];
            o = (o & 0xFF000000u) | mean(&s[(size_t)(p - n / 2) * w + x], w, n);
        }
    auto row = [&](int y) { return f.begin() + (ptrdiff_t)y * w; };
    for (int k = 0; k < n / 2; k++)
        std::copy(row(n - 1 - k), row(n - k), row(k));
    for (int e = 0; e <= n / 2; e++)
        std::copy(row(h - n - 1 + e), row(h - n + e), row(h - 1 - e));
    return f;
}

struct Blur : ::testing::Test {
    void SetUp() override { crt_srand(11); }
};

// Blurs a copy of `in` through channel ch's zeroed scratch frame and returns
// the picture; the channel's scratch entry is put back.
frame_buf run_blur(void (*fn)(uint32_t**, uint8_t, int), const frame_buf& in, int n, RenderSize& size, int ch)
{
    frame_buf f = in;
    size.scratch[ch].assign(size.scratch[ch].size(), 0);
    uint32_t* p = f.data();
    fn(&p, (uint8_t)n, ch);
    frame_buf r(p, p + (size_t)frame_width * frame_height);
    fx_frames[ch] = size.scratch[ch].data();
    return r;
}

TEST_F(Blur, HorizontalAndVerticalMatchTheirDefinitions)
{
    struct {
        int w, h;
        std::vector<int> boxes;
    } runs[] = {{1366, 768, {2, 7}}, {37, 29, {1, 2, 3, 4, 7, 16, 28}}};
    for (auto& run : runs) {
        RenderSize size(run.w, run.h);
        int w = run.w, h = run.h;
        for (int n : run.boxes) {
            frame_buf s = random_frame();
            uint32_t* frame = s.data();
            uint32_t* old_scratch = fx_frames[2];
            frame_buf scratch = size.scratch[2];

            frame_buf expect = model_h(s, scratch, w, h, n);
            img_box_blur_h(&frame, (uint8_t)n, 2);
            ASSERT_EQ(frame, old_scratch);
            ASSERT_EQ(fx_frames[2], s.data());
            ASSERT_EQ(0, memcmp(frame, expect.data(), 4 * (size_t)w * h)) << w << " h n " << n;

            frame_buf hs(frame, frame + (size_t)w * (h + 1)), hscratch = s;
            expect = model_v(hs, hscratch, w, h, n);
            img_box_blur_v(&frame, (uint8_t)n, 2);
            ASSERT_EQ(frame, s.data());
            ASSERT_EQ(fx_frames[2], old_scratch);
            ASSERT_EQ(0, memcmp(frame, expect.data(), 4 * (size_t)w * h)) << w << " v n " << n;
        }
    }
}

TEST_F(Blur, BothDirectionsEndInTheCallersBuffer)
{
    RenderSize size(64, 40);
    frame_buf s = random_frame(), scratch0 = size.scratch[0];
    frame_buf h = model_h(s, scratch0, 64, 40, 5);
    frame_buf expect = model_v(h, s, 64, 40, 5);
    uint32_t* frame = s.data();
    uint32_t* scratch = fx_frames[0];
    img_box_blur_hv(&frame, 5, 0);
    EXPECT_EQ(frame, s.data());
    EXPECT_EQ(fx_frames[0], scratch);
    EXPECT_EQ(0, memcmp(s.data(), expect.data(), 4 * 64 * 40));
    // The scratch frame holds the horizontally blurred frame. (The vertical
    // pass wrote into the caller's buffer, so its interior pixels keep the
    // alpha the frame had at the call: model_v's second frame.)
    EXPECT_EQ(0, memcmp(scratch, h.data(), 4 * 64 * 40));
}

// The listed margins, in a row of distinct pixels.
TEST_F(Blur, SmallBoxMargins)
{
    const int w = 16, h = 16;
    RenderSize size(w, h);
    frame_buf s(w * (h + 1));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            s[y * w + x] = (uint32_t)(x * 8 + 1) | (uint32_t)(y * 8 + 1) << 8;
    auto px = [&](const uint32_t* f, int x, int y) { return f[y * w + x] & 0xFFFFFF; };
    auto blur = [&](void (*fn)(uint32_t**, uint8_t, int), int n) { return run_blur(fn, s, n, size, 1); };
    // n = 1 keeps pixels 0..W-2; pixel W-1 repeats W-2 (rows likewise).
    frame_buf a = blur(img_box_blur_h, 1);
    for (int x = 0; x < w - 1; x++)
        EXPECT_EQ(px(a.data(), x, 3), px(s.data(), x, 3));
    EXPECT_EQ(px(a.data(), w - 1, 3), px(s.data(), w - 2, 3));
    a = blur(img_box_blur_v, 1);
    EXPECT_EQ(px(a.data(), 3, h - 2), px(s.data(), 3, h - 2));
    EXPECT_EQ(px(a.data(), 3, h - 1), px(s.data(), 3, h - 2));

    // n = 2: p averages p - 1 and p; 0 repeats 1, W-2 repeats W-3, W-1 W-4.
    a = blur(img_box_blur_h, 2);
    for (int x = 1; x <= w - 3; x++)
        EXPECT_EQ(px(a.data(), x, 0) & 0xFF, (uint32_t)(x * 8 - 3)) << x;
    EXPECT_EQ(px(a.data(), 0, 0), px(a.data(), 1, 0));
    EXPECT_EQ(px(a.data(), w - 2, 0), px(a.data(), w - 3, 0));
    EXPECT_EQ(px(a.data(), w - 1, 0), px(a.data(), w - 4, 0));
    a = blur(img_box_blur_v, 2);
    for (int y = 1; y <= h - 2; y++)
        EXPECT_EQ(px(a.data(), 0, y) >> 8, (uint32_t)(y * 8 - 3)) << y;
    EXPECT_EQ(px(a.data(), 0, 0), px(a.data(), 0, 1));
    EXPECT_EQ(px(a.data(), 0, h - 1), px(a.data(), 0, h - 3));

    // n = 3: p averages p - 1..p + 1; 0 repeats 1 (rows: row 0 repeats row 2).
    a = blur(img_box_blur_h, 3);
    for (int x = 1; x <= w - 3; x++)
        EXPECT_EQ(px(a.data(), x, 0) & 0xFF, (uint32_t)(x * 8 + 1)) << x;
    EXPECT_EQ(px(a.data(), 0, 0), px(a.data(), 1, 0));
    EXPECT_EQ(px(a.data(), w - 2, 0), px(a.data(), w - 3, 0));
    EXPECT_EQ(px(a.data(), w - 1, 0), px(a.data(), w - 4, 0));
    a = blur(img_box_blur_v, 3);
    EXPECT_EQ(px(a.data(), 0, 0), px(a.data(), 0, 2));
    EXPECT_EQ(px(a.data(), 0, h - 2), px(a.data(), 0, h - 3));
    EXPECT_EQ(px(a.data(), 0, h - 1), px(a.data(), 0, h - 4));
}

TEST_F(Blur, LastSourcePixelAndRowNeverCount)
{
    RenderSize size(40, 30);
    frame_buf s = random_frame(), last_column = s, last_row = s;
    for (int y = 0; y < 30; y++)
        last_column[y * 40 + 39] ^= 0x00FFFFFF;
    for (int x = 0; x < 40; x++)
        last_row[29 * 40 + x] ^= 0x00FFFFFF;
    for (int n : {1, 2, 5}) {
        EXPECT_EQ(run_blur(img_box_blur_h, s, n, size, 0), run_blur(img_box_blur_h, last_column, n, size, 0)) << n;
        EXPECT_EQ(run_blur(img_box_blur_v, s, n, size, 0), run_blur(img_box_blur_v, last_row, n, size, 0)) << n;
    }
}

TEST_F(Blur, UniformStaysUniform)
{
    RenderSize size(50, 20);
    frame_buf s = frame_of(0x12C0FF01);
    uint32_t* p = s.data();
    img_box_blur_hv(&p, 9, 3);
    for (int i = 0; i < 50 * 20; i++)
        ASSERT_EQ(s[i] & 0xFFFFFF, 0xC0FF01u) << i;
}

TEST_F(Blur, SizesTheFrameCannotHoldChangeNothing)
{
    RenderSize size(20, 16);
    frame_buf s = random_frame(), keep = s;
    uint32_t* p = s.data();
    uint32_t* scratch = fx_frames[0];
    img_box_blur_h(&p, 0, 0);
    img_box_blur_h(&p, 20, 0);
    img_box_blur_v(&p, 16, 0);
    img_box_blur_hv(&p, 17, 0);
    img_box_blur_hv(&p, 255, 0);
    img_box_blur_h(&p, 3, -1);
    img_box_blur_h(&p, 3, FX_FRAME_COUNT);
    img_box_blur_h(nullptr, 3, 0);
    EXPECT_EQ(p, s.data());
    EXPECT_EQ(fx_frames[0], scratch);
    EXPECT_EQ(s, keep);

    // The largest boxes a row holds: odd n one narrower than the row, even n
    // two narrower (the fill of its right margin reads back to W - n - 2).
    RenderSize odd(21, 16);
    frame_buf o = random_frame(), o_keep = o;
    p = o.data();
    img_box_blur_h(&p, 20, 0);
    EXPECT_EQ(p, o.data());
    EXPECT_EQ(o, o_keep);
    img_box_blur_h(&p, 19, 0);
    EXPECT_EQ(p, odd.scratch[0].data());
    RenderSize even(22, 16);
    o = random_frame();
    p = o.data();
    img_box_blur_h(&p, 20, 0);
    EXPECT_EQ(p, even.scratch[0].data());
}

}  // namespace
