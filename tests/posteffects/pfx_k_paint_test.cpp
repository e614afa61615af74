// The brush-stroke painter: random numbers drawn, records handed over, the
// strokes drawn by type, and a golden frame at the AVI player's settings.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "posteffects/kernels/pfx_k_paint.h"
#include "r3d/r3d_tri_flat.h"
#include "tests/posteffects/pfx_k_paint_recs.h"
#include "tests/posteffects/pfx_kernel_fixture.h"

namespace {

using paint_test::record;
using paint_test::recs;
using paint_test::StrokeRec;

// The painter's settings, the AVI player's by default.
struct Paint {
    int32_t slot = 0, steps = 400, walk_steps = 75, shader = GPF_SHADER_WALK, alfa = 255, fill = 1,
            start = 8, dist = 16, angle = 0, angle_rand = 360, arc = 360, similar = 10, fade = 0;
};

struct PaintTest : KernelTest {
    kframe src, dst;
    void make(int w, int h, uint32_t colour)
    {
        size(w, h);
        src = uniform(colour);
        dst = uniform(0);
        recs.clear();
    }
    // The candidates tested.
    int64_t paint(const Paint& p, bool with_fn = true, int64_t probe_max = -1)
    {
        return img_paint_strokes(dst.data(), p.slot, src.data(), p.steps, p.walk_steps, p.shader, p.alfa, p.fill,
                                 p.start, p.dist, p.angle, p.angle_rand, p.arc, p.similar, p.fade,
                                 with_fn ? record : nullptr, probe_max);
    }
    // The walk segments recs drawn in order on a black frame.
    static kframe walk_lines(const std::vector<StrokeRec>& rs)
    {
        kframe f = uniform(0);
        for (auto& r : rs) {
            const uint8_t rgb[3] = {r.r, r.g, r.b};
            gfx_line_aa(f.data(), r.x1, r.y1, r.x2, r.y2, rgb, 255, 0);
        }
        return f;
    }
    // The generator's state after n draws from seed 77 (the tests seed 77).
    static int next_after(int n)
    {
        crt_srand(77);
        for (int i = 0; i < n; i++)
            crt_rand();
        return crt_rand();
    }
    bool blank() const
    {
        for (size_t i = 0; i < pixels(); i++)
            if (dst[i])
                return false;
        return true;
    }
};

TEST_F(PaintTest, RandomNumbersOfStrokesThatDrawNothing)
{
    make(50, 40, 0x00336699u);
    const struct {
        int steps, shader, start, dist, arc, draws;
    } cases[] = {
        {0, GPF_SHADER_WALK, 8, 16, 360, 0},     // no strokes: no numbers
        {-3, GPF_SHADER_LINE, 8, 16, 360, 0},
        {7, GPF_SHADER_WALK, 9, 8, 360, 14},     // start beyond the end: two a stroke
        {7, GPF_SHADER_TRIANGLE, 17, 16, 360, 14},
        {3, GPF_SHADER_WALK, 2, 5, 0, 3 * (2 + 4)},   // arc 0: one a distance, every search fails
        {3, GPF_SHADER_LINE, 0, 0, 0, 3 * (2 + 1)},
        {2, GPF_SHADER_TRIANGLE, 1, 3, 0, 2 * (2 + 3)},   // the first search fails: no second
    };
    for (auto& k : cases) {
        Paint p;
        p.steps = k.steps;
        p.shader = k.shader;
        p.start = k.start;
        p.dist = k.dist;
        p.arc = k.arc;
        dst = uniform(0);
        recs.clear();
        crt_srand(77);
        paint(p);
        const int got = crt_rand();
        EXPECT_EQ(got, next_after(k.draws)) << k.steps << " " << k.shader;
        EXPECT_TRUE(blank());
        EXPECT_TRUE(recs.empty());
    }
}

TEST_F(PaintTest, TypesFromFiveSearchAndDrawNothing)
{
    make(50, 40, 0x00336699u);
    for (int shader : {5, 6, 255, -1}) {
        Paint p;
        p.shader = shader;
        p.steps = 20;
        paint(p);
        EXPECT_TRUE(blank()) << shader;
        EXPECT_TRUE(recs.empty());
    }
}

TEST_F(PaintTest, WalkFromDistanceZeroStaysAtTheStartPixel)
{
    make(50, 40, 0x00336699u);
    for (int walk : {75, 1, 0, -4}) {
        recs.clear();
        Paint p;
        p.steps = 1;
        p.walk_steps = walk;
        p.start = 0;
        crt_srand(77);
        const int x0 = crt_rand() % 50, y0 = crt_rand() % 40;
        crt_srand(77);
        paint(p);
        ASSERT_EQ(recs.size(), (size_t)(walk < 1 ? 1 : walk)) << walk;
        for (auto& r : recs)
            ASSERT_EQ(r, (StrokeRec{VEC_REC_STROKE, x0, y0, x0, y0, 0, 0, 0x33, 0x66, 0x99, 255}));
    }
}

TEST_F(PaintTest, WalkSegmentsChainDownTheFrame)
{
    // One start angle (0, down the rows), a flat source: every search takes
    // its first candidate, 3 pixels below, until that lies outside.
    make(30, 40, 0x00102030u);
    Paint p;
    p.steps = 1;
    p.start = p.dist = 3;
    p.angle_rand = 1;
    crt_srand(77);
    const int x0 = crt_rand() % 30, y0 = crt_rand() % 40;
    crt_srand(77);
    paint(p);
    const int n = (39 - y0) / 3;
    ASSERT_EQ(recs.size(), (size_t)std::min(n, 75));
    kframe want = uniform(0);
    for (int i = 0; i < (int)recs.size(); i++) {
        const int y = y0 + 3 * i;
        EXPECT_EQ(recs[i], (StrokeRec{VEC_REC_STROKE, x0, y, x0, y + 3, 0, 0, 0x10, 0x20, 0x30, 255}));
        gfx_line_aa(want.data(), x0, y0 + 3 * i, x0, y0 + 3 * i + 3, (const uint8_t*)"\x10\x20\x30", 255, 0);
    }
    EXPECT_EQ(dst, want);
    // Without a callback the same picture.
    dst = uniform(0);
    crt_srand(77);
    paint(p, false);
    EXPECT_EQ(dst, want);
}

TEST_F(PaintTest, StrokeTypesOnAFlatSource)
{
    make(40, 30, 0x00102030u);
    const uint8_t rgb[3] = {0x10, 0x20, 0x30};
    Paint p;
    p.steps = 1;
    p.start = p.dist = 5;
    p.angle_rand = 1;
    // Angle 0: the first candidate lies 5 pixels down; a start pixel in
    // the upper part, so it is inside.
    uint32_t seed = 1;
    int x0 = 0, y0 = 0;
    for (;; seed++) {
        crt_srand(seed);
        x0 = crt_rand() % 40;
        y0 = crt_rand() % 30;
        if (y0 + 5 < 30)
            break;
    }
    const struct {
        int shader, fill;
    } cases[] = {{GPF_SHADER_LINE, 0}, {GPF_SHADER_TRIANGLE, 1}, {GPF_SHADER_TRIANGLE, 0},
                 {GPF_SHADER_RECT, 0}, {GPF_SHADER_CIRCLE, 0}};
    for (auto& k : cases) {
        p.shader = k.shader;
        p.fill = k.fill;
        dst = uniform(0);
        recs.clear();
        crt_srand(seed);
        paint(p);
        kframe want = uniform(0);
        const int y1 = y0 + 5;
        // dist_fade 0 and alfa 255: outlines at opacity 100.
        switch (k.shader) {
        case GPF_SHADER_LINE:
            gfx_line_aa(want.data(), x0, y0, x0, y1, rgb, 255, 0);
            break;
        case GPF_SHADER_TRIANGLE:
            if (k.fill) {
                // Both searches find the same point: a triangle with no area
                // still passes the check and is recorded (S, P2, P1).
                ASSERT_EQ(recs.size(), 1u);
                EXPECT_EQ(recs[0], (StrokeRec{VEC_REC_TRIANGLE, x0, y0, x0, y1, x0, y1, 0x10, 0x20, 0x30, 255}));
                want = dst;
            } else {
                gfx_line_aa(want.data(), x0, y0, x0, y1, rgb, 100, 0);
                gfx_line_aa(want.data(), x0, y1, x0, y1, rgb, 100, 0);
                gfx_line_aa(want.data(), x0, y1, x0, y0, rgb, 100, 0);
            }
            break;
        case GPF_SHADER_RECT:
            gfx_rect_aa(want.data(), x0, y0, x0, y1, rgb, 100);
            break;
        case GPF_SHADER_CIRCLE:
            gfx_circle(want.data(), x0, (y0 + y1) / 2, 6, rgb, 100);   // sqrt(1^2 + 6^2)
            break;
        }
        EXPECT_EQ(dst, want) << k.shader << " " << k.fill;
        if (!(k.shader == GPF_SHADER_TRIANGLE && k.fill))
            EXPECT_TRUE(recs.empty());
        EXPECT_FALSE(blank() && k.shader != GPF_SHADER_TRIANGLE);
    }
}

TEST_F(PaintTest, FilledTrianglesAreRecordedWithTheirCorners)
{
    make(64, 48, 0x00405060u);
    Paint p;
    p.shader = GPF_SHADER_TRIANGLE;
    p.steps = 30;
    crt_srand(77);
    paint(p);
    ASSERT_EQ(recs.size(), 30u);
    for (auto& r : recs) {
        EXPECT_EQ(r.kind, VEC_REC_TRIANGLE);
        for (int32_t v : {r.x1, r.x2, r.x3})
            EXPECT_TRUE(v >= 0 && v < 64);
        for (int32_t v : {r.y1, r.y2, r.y3})
            EXPECT_TRUE(v >= 0 && v < 48);
        const int d2 = (r.x2 - r.x1) * (r.x2 - r.x1) + (r.y2 - r.y1) * (r.y2 - r.y1);
        EXPECT_TRUE(d2 >= 49 && d2 <= 17 * 17) << d2;   // 8..16 pixels, truncated
        EXPECT_EQ(r.r, 0x40);
        EXPECT_EQ(r.value, 255);
    }
    // The picture is the recorded triangles filled in order.
    kframe want = uniform(0);
    for (auto& r : recs) {
        model3d_vertex v[3];
        model3d_face face;
        const int32_t xy[3][2] = {{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}};
        for (int i = 0; i < 3; i++) {
            v[i].sx = xy[i][0];
            v[i].sy = xy[i][1];
            face.v[i] = &v[i];
        }
        const uint8_t rgb[3] = {r.r, r.g, r.b};
        r3d_tri_flat(want.data(), 0, &face, rgb);
    }
    EXPECT_EQ(dst, want);
    EXPECT_FALSE(blank());
}

TEST_F(PaintTest, NoiseEndsWithinTheRetries)
{
    // Two colours at random: searches find a pixel of the start's colour,
    // but hardly a triangle or line passes its check.
    make(120, 90, 0);
    for (size_t i = 0; i < pixels(); i++)
        src[i] = (crt_rand() & 1) ? 0x00FFFFFFu : 0;
    for (int shader : {GPF_SHADER_TRIANGLE, GPF_SHADER_LINE}) {
        Paint p;
        p.shader = shader;
        p.similar = 0;
        p.steps = 200;
        dst = uniform(0);
        recs.clear();
        paint(p);
        EXPECT_LE(recs.size(), 200u);
    }
}

TEST_F(PaintTest, ColourCheckSamples)
{
    // The 20 single-precision parameters stop before 1.
    float t = 0;
    int n = 0;
    while (t <= 1.0f) {
        n++;
        t = (float)(t + 0.05);
    }
    EXPECT_EQ(n, 20);
    // Lines 20 pixels to the right over columns of another colour: half
    // of them white rejects every line (after the call's 10 x steps picks
    // the strokes count undrawn); every fifth white lets most lines pass.
    for (int period : {4, 5}) {
        make(60, 30, 0x00102030u);
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 60; x++)
                if (x % period == 1 || (period == 4 && x % 4 == 2))
                    at(src, x, y) = 0x00FFFFFFu;
        Paint p;
        p.shader = GPF_SHADER_LINE;
        p.steps = 5;
        p.start = p.dist = 20;
        p.angle_rand = 1;
        p.angle = 90;
        paint(p);
        EXPECT_EQ(blank(), period == 4) << period;
    }
}

TEST_F(PaintTest, AviPlayerSettingsGolden)
{
    size(160, 120);
    src = smooth();
    dst = uniform(0);
    recs.clear();
    crt_srand(4242);
    // Drawn whole: the call stays within its allowance of candidates.
    const int64_t probes = paint(Paint{});
    EXPECT_EQ(probes, 1549424);
    EXPECT_LT(probes, PAINT_PROBE_ALLOWANCE);
    uint64_t sum = 0, rsum = 0;
    for (size_t i = 0; i < pixels(); i++)
        sum += (uint64_t)dst[i] * (i % 251 + 1);
    for (auto& r : recs) {
        ASSERT_EQ(r.kind, VEC_REC_STROKE);
        rsum += r.x1 + 3 * r.y1 + 5 * r.x2 + 7 * r.y2 + r.r + r.g + r.b;
    }
    EXPECT_EQ(recs.size(), 13485u);
    EXPECT_EQ(rsum, 20268613u);
    EXPECT_EQ(sum, 5098164839346u);
    // Consecutive segments of a walk share their points.
    size_t shared = 0;
    for (size_t i = 1; i < recs.size(); i++)
        shared += recs[i].x1 == recs[i - 1].x2 && recs[i].y1 == recs[i - 1].y2;
    EXPECT_GT(shared, recs.size() / 2);
}

// A call with an allowance of candidates draws the segments it found
// within it, in order, and ends there; from the whole call's count on it
// draws whole, random numbers included.
TEST_F(PaintTest, AllowanceEndsTheCallAtItsLastCandidate)
{
    const struct {
        const char* name;
        int w, h;
        int32_t steps, walk_steps, start, dist, similar, angle_rand, arc;
        bool last_found;   // the call's last candidate finds a segment
    } cases[] = {
        {"flat", 40, 30, 12, 6, 3, 6, 10, 360, 360, true},
        {"stripes", 48, 36, 10, 8, 2, 5, 10, 360, 360, true},
        {"slopes", 48, 36, 8, 10, 4, 9, 12, 360, 360, false},
        // Sweeps that start past the table's rows, and ones longer than a
        // row, work their angles out as they go.
        {"stripes", 48, 36, 10, 8, 2, 5, 10, 1000, 360, true},
        {"slopes", 48, 36, 6, 6, 4, 9, 12, 360, 720, false},
    };
    for (auto& k : cases) {
        make(k.w, k.h, 0x00336699u);
        const std::string name = k.name;
        if (name == "slopes")
            src = smooth();
        else if (name == "stripes")
            for (int y = 0; y < k.h; y++)
                for (int x = 0; x < k.w; x++)
                    at(src, x, y) = (x / 3 + y / 4) % 3 == 0 ? 0x00D02010u : 0x00203040u;
        Paint p;
        p.steps = k.steps;
        p.walk_steps = k.walk_steps;
        p.start = k.start;
        p.dist = k.dist;
        p.similar = k.similar;
        p.angle_rand = k.angle_rand;
        p.arc = k.arc;
        crt_srand(77);
        const int64_t all = paint(p, true, INT64_MAX);
        const std::vector<StrokeRec> whole = recs;
        const kframe whole_frame = dst;
        const int next = crt_rand();
        ASSERT_GT(whole.size(), 4u) << k.name;
        ASSERT_EQ(whole_frame, walk_lines(whole)) << k.name;
        size_t drawn = 0;
        for (int64_t a = 0; a <= all + 1; a++) {
            dst = uniform(0);
            recs.clear();
            crt_srand(77);
            ASSERT_EQ(paint(p, true, a), std::min(a, all)) << k.name << " " << a;
            // The records found so far, one more at most for each candidate.
            ASSERT_LE(recs.size(), whole.size()) << k.name << " " << a;
            ASSERT_TRUE(std::equal(recs.begin(), recs.end(), whole.begin())) << k.name << " " << a;
            ASSERT_GE(recs.size(), drawn) << k.name << " " << a;
            ASSERT_LE(recs.size(), drawn + 1) << k.name << " " << a;
            drawn = recs.size();
            ASSERT_EQ(dst, walk_lines(recs)) << k.name << " " << a;
            if (a >= all) {
                EXPECT_EQ(recs.size(), whole.size()) << k.name << " " << a;
                EXPECT_EQ(crt_rand(), next) << k.name << " " << a;
            }
        }
        // One candidate short of the whole call: the last segment, when
        // the call's last candidate found it, is not drawn.
        dst = uniform(0);
        recs.clear();
        crt_srand(77);
        paint(p, true, all - 1);
        EXPECT_EQ(recs.size() + (k.last_found ? 1 : 0), whole.size()) << k.name;
    }
}

// Without an allowance of its own a call takes PAINT_PROBE_ALLOWANCE
// candidates at most: a noise picture that needs more is cut there, as it
// is at that allowance and not one below or above it.
TEST_F(PaintTest, TheCallsAllowanceBoundsANoisePicture)
{
    size(64, 48);
    src = random();
    Paint p;
    p.steps = 1200;
    const struct {
        int64_t probe_max, probes;
        bool same;   // as the call without an allowance of its own
    } cases[] = {
        {-1, PAINT_PROBE_ALLOWANCE, true},
        {PAINT_PROBE_ALLOWANCE - 1, PAINT_PROBE_ALLOWANCE - 1, false},
        {PAINT_PROBE_ALLOWANCE, PAINT_PROBE_ALLOWANCE, true},
        {PAINT_PROBE_ALLOWANCE + 1, PAINT_PROBE_ALLOWANCE + 1, false},
    };
    // The whole call, past the allowance.
    dst = uniform(0);
    recs.clear();
    crt_srand(77);
    ASSERT_GT(paint(p, true, INT64_MAX), PAINT_PROBE_ALLOWANCE + 1);
    const std::vector<StrokeRec> whole = recs;
    recs.clear();
    dst = uniform(0);
    crt_srand(77);
    paint(p);
    const kframe bounded = dst;
    const std::vector<StrokeRec> bounded_recs = recs;
    const int next = crt_rand();
    // Strokes past the allowance are not drawn.
    EXPECT_LT(bounded_recs.size(), whole.size());
    for (auto& k : cases) {
        dst = uniform(0);
        recs.clear();
        crt_srand(77);
        EXPECT_EQ(paint(p, true, k.probe_max), k.probes) << k.probe_max;
        if (k.same) {
            EXPECT_EQ(dst, bounded) << k.probe_max;
            EXPECT_EQ(recs, bounded_recs) << k.probe_max;
            EXPECT_EQ(crt_rand(), next) << k.probe_max;
        }
        EXPECT_TRUE(recs.size() <= whole.size() && std::equal(recs.begin(), recs.end(), whole.begin()))
            << k.probe_max;
        EXPECT_EQ(dst, walk_lines(recs)) << k.probe_max;
    }
}

}  // namespace
