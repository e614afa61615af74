// Catmull-Rom curves: evaluation on loops and open curves, the tracks, the
// polygon length, resampling, smoothing, the curve file and containment.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "config/file_save.h"
#include "demokit/curves/kit3d_curve.h"
#include "tests/temp_dir.h"

using namespace kit3d;

namespace {

// The flag is 1 by default because that is what interpolated results carry; other values mark
// points that must come back as stored.
flagged_vec3 fv(float x, float y, float z, int32_t flag = 1)
{
    return flagged_vec3{flag, x, y, z};
}

// count is kept apart from the size of points, so it has to be set along with them. Several tests
// below set the two apart on purpose.
kit3d_curve curve_of(std::vector<flagged_vec3> pts, uint8_t closed = 1)
{
    kit3d_curve c;
    c.points = std::move(pts);
    c.count = (int32_t)c.points.size();
    c.closed = closed;
    return c;
}

// Point i at (i, 0, 0).
kit3d_curve line_curve(int32_t n, uint8_t closed = 1)
{
    // Since x equals the index, the x of an evaluated point reads directly as the curve parameter
    // wherever the neighbouring points are evenly spaced.
    std::vector<flagged_vec3> pts;
    for (int32_t i = 0; i < n; i++)
        pts.push_back(fv((float)i, 0, 0));
    return curve_of(pts, closed);
}

kit3d_curve unit_square()
{
    // The side from the last corner back to the first is not stored; whether it exists depends on
    // closed.
    return curve_of({fv(0, 0, 0), fv(1, 0, 0), fv(1, 1, 0), fv(0, 1, 0)});
}

flagged_vec3 at(const kit3d_curve& c, float t)
{
    // Starts from values no test expects, so an eval that writes nothing is noticed.
    flagged_vec3 out{1, -7, -7, -7};
    c.eval(t, out);
    return out;
}

void expect_same(const flagged_vec3& v, const flagged_vec3& want)
{
    EXPECT_EQ(v.flag, want.flag);
    EXPECT_EQ(v.x, want.x);
    EXPECT_EQ(v.y, want.y);
    EXPECT_EQ(v.z, want.z);
}

std::string read_file(const std::string& name)
{
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

kit3d_curve loaded_from(const std::string& text)
{
    kit3d_curve c;
    // The cast is harmless as the stream is opened for reading only. fmemopen may return null for
    // an empty text, in which case load_stream is given null and there is nothing to close.
    FILE* f = fmemopen((void*)text.data(), text.size(), "r");
    c.load_stream(f);
    if (f)
        fclose(f);
    return c;
}

}  // namespace

TEST(Kit3dCurve, StartsEmptyAsALoopOfThreeTracks)
{
    kit3d_curve c;
    EXPECT_TRUE(c.points.empty() && c.attrib.empty() && c.attrib2.empty());
    EXPECT_EQ(c.count, 0);
    EXPECT_EQ(c.polygon_length, 0.0);
    EXPECT_EQ(c.track_count, 3);
    EXPECT_EQ(c.closed, 1);
}

// Multiples of 16 keep the half-way value exact: (-a + 9b + 9c - d) / 16.
TEST(Kit3dCurve, LoopWrapsAroundItsEnds)
{
    // With five points, t = 5 is one full round and t = 10 two, and both land on point 0.
    kit3d_curve c = curve_of({fv(0, 0, 0), fv(16, 0, 0), fv(32, 16, 0), fv(16, 32, 16), fv(-16, 16, 0)});
    expect_same(at(c, 5.0f), fv(0, 0, 0));
    expect_same(at(c, 10.0f), fv(0, 0, 0));
    expect_same(at(c, 3.0f), fv(16, 32, 16));
    // Half-way along the closing span from point 4 to point 0.
    float x = (-16.0f + 9 * -16.0f + 9 * 0.0f - 16.0f) / 16.0f;
    // Half-way on the closing span the four points are 3, 4, 0 and 1. For y that is (-32 + 144 + 0
    // - 0) / 16 = 7, and the whole point is (-11, 7, -1).
    float y = (-32.0f + 9 * 16.0f + 9 * 0.0f - 0.0f) / 16.0f;
    float z = (-16.0f + 0.0f + 0.0f - 0.0f) / 16.0f;
    expect_same(at(c, -0.5f), fv(x, y, z));
    expect_same(at(c, 4.5f), fv(x, y, z));
}

// Outside 2..n-2 the shift by n x 10000 is added in single precision.
TEST(Kit3dCurve, LoopOfAHundredPointsResolvesSixteenthsNearItsEnds)
{
    // For 100 points the shift is 1000000, where neighbouring floats are 1/16 apart. So 1.03
    // becomes 1000001 and reads as 1, while 1.04 is nearer to 1000001.0625 and reads as 1.0625.
    kit3d_curve c = line_curve(100);
    // t and the parameter it resolves to.
    struct {
        float t, same_as;
    } steps[] = {
        {1.03f, 1.0f}, {1.04f, 1.0625f}, {-0.03f, 0.0f}, {98.03f, 98.0f}, {98.1f, 98.125f}, {99.95f, 99.9375f},
    };
    for (const auto& k : steps)
        expect_same(at(c, k.t), at(c, k.same_as));
    EXPECT_EQ(at(c, 1.03f).x, 1.0f);
    EXPECT_EQ(at(c, 1.04f).x, 1.0625f);
    EXPECT_EQ(at(c, 98.03f).x, 98.0f);
    // Between 2 and 98 the float's own fraction applies (the spans there
    // are straight: x = t).
    for (float t : {2.01f, 50.03f, 97.99f}) {
        flagged_vec3 v = at(c, t);
        EXPECT_FLOAT_EQ(v.x, t) << t;
        EXPECT_EQ(v.y, 0.0f) << t;
        // Makes sure the chosen values are not themselves sixteenths; a shift applied here as well
        // would round them and be caught.
        EXPECT_NE(v.x, std::round(t * 16.0f) / 16.0f) << t;
    }
}

TEST(Kit3dCurve, OpenCurveHoldsItsEnds)
{
    // The end points carry the flags 2 and 0. Getting those back, and not 1, shows that outside
    // the curve the stored point is copied whole and not interpolated.
    kit3d_curve c = curve_of({fv(0, 0, 0, 2), fv(4, 0, 0), fv(8, 4, 0), fv(12, 4, 0, 0)}, 0);
    expect_same(at(c, -0.25f), fv(0, 0, 0, 2));
    expect_same(at(c, -100.0f), fv(0, 0, 0, 2));
    expect_same(at(c, 4.5f), fv(12, 4, 0, 0));
    expect_same(at(c, 1e30f), fv(12, 4, 0, 0));
    // At count itself f = 1 and the clamped span gives the last point.
    EXPECT_EQ(at(c, 4.0f).x, 12.0f);
    EXPECT_EQ(at(c, 0.0f).x, 0.0f);
    // Past the last point: it leaves by m1 f (1 - f)^2, m1 half the last chord.
    for (float f : {0.25f, 0.5f, 0.75f}) {
        // The point after the last is taken to be the last again, so m1 = (12 - 8) / 2 = 2. At f =
        // 0.5 the curve is at 12 + 2 * 0.5 * 0.25 = 12.25, and it is back at 12 when f reaches 1.
        // In y the last two points are level, so nothing moves.
        flagged_vec3 v = at(c, 3.0f + f);
        EXPECT_FLOAT_EQ(v.x, 12.0f + 2.0f * f * (1 - f) * (1 - f)) << f;
        EXPECT_FLOAT_EQ(v.y, 4.0f) << f;
        EXPECT_EQ(v.flag, 1) << f;
    }
}

TEST(Kit3dCurve, ShortOrBrokenCurvesStayInsideTheirPoints)
{
    // The largest values do not fit in an int, so t must be brought into range before it is turned
    // into an index.
    const float ts[] = {-3.5f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f, 2.5f, 7.25f, -1e9f, 1e9f, 3e38f, -3e38f};
    // One and two points, loop and open: every value is a mix of the points.
    for (uint8_t closed : {0, 1}) {
        // All four neighbours are the same point and their weights add up to 1, so the result is
        // that point up to rounding.
        kit3d_curve one = curve_of({fv(3, 4, 5)}, closed);
        for (float t : ts) {
            flagged_vec3 v = at(one, t);
            EXPECT_FLOAT_EQ(v.x, 3.0f) << t;
            EXPECT_FLOAT_EQ(v.y, 4.0f) << t;
        }
        kit3d_curve two = curve_of({fv(0, 0, 0), fv(2, 0, 0)}, closed);
        for (float t : ts) {
            flagged_vec3 v = at(two, t);
            // A Catmull-Rom curve may swing past its points, so the range allowed is a little
            // wider than 0 to 2.
            EXPECT_TRUE(v.x >= -0.5f && v.x <= 2.5f) << t << " " << v.x;
            EXPECT_EQ(v.y, 0.0f) << t;
        }
    }
    // Nothing in use, or fewer points than count: (1, 0, 0, 0).
    kit3d_curve none = line_curve(4);
    none.count = 0;
    expect_same(at(none, 1.5f), fv(0, 0, 0));
    none.count = -3;
    expect_same(at(none, 1.5f), fv(0, 0, 0));
    kit3d_curve short_of = line_curve(4);
    // count claims one point more than the array holds. Evaluation must refuse as a whole, even
    // though t = 1.5 needs only points that exist.
    short_of.count = 5;
    expect_same(at(short_of, 1.5f), fv(0, 0, 0));
    flagged_vec3 p{1, 9, 9, 9}, a{1, 9, 9, 9}, b{1, 9, 9, 9};
    short_of.frame_at(1.5f, p, a, b);
    expect_same(p, fv(0, 0, 0));
    // The extra tracks are empty, so their outputs keep what the caller put in, while the position
    // is still written.
    expect_same(a, fv(9, 9, 9));
    // A parameter that is not finite counts as 0.
    kit3d_curve c = line_curve(6);
    for (float t : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        expect_same(at(c, t), at(c, 0.0f));
        // Each value is tried on the loop and on the open curve. The flag is set back afterwards
        // so the next value starts from a loop again.
        c.closed = 0;
        expect_same(at(c, t), at(c, 0.0f));
        c.closed = 1;
    }
}

TEST(Kit3dCurve, FrameAtInterpolatesTheTracksItIsAskedFor)
{
    flagged_vec3 p{1, 9, 9, 9}, a{1, 9, 9, 9}, b{1, 9, 9, 9};
    kit3d_curve empty;
    // A count of 3 with no points at all. frame_at answers this with (100, 0, 0) in all three
    // outputs, unlike eval, which gives zeros.
    empty.count = 3;
    empty.frame_at(1.5f, p, a, b);
    for (const flagged_vec3* v : {&p, &a, &b})
        expect_same(*v, fv(100, 0, 0));

    kit3d_curve one = curve_of({fv(1, 2, 3)});
    p = a = b = fv(9, 9, 9);
    // With a single point frame_at writes nothing, so the caller's own values remain; they need to
    // be set before the call.
    one.frame_at(0.0f, p, a, b);
    for (const flagged_vec3* v : {&p, &a, &b})
        expect_same(*v, fv(9, 9, 9));

    // Tracks: attrib = 2 x points, attrib2 = 3 x points; an open curve
    // still wraps here.
    kit3d_curve c = curve_of({fv(0, 0, 0), fv(16, 0, 0), fv(32, 16, 0), fv(16, 32, 16), fv(-16, 16, 0)}, 0);
    // The interpolation is linear in the points, so a track of doubled points must give exactly
    // double the position. A track read from the wrong array would show at once.
    for (const flagged_vec3& q : c.points) {
        c.attrib.push_back(fv(2 * q.x, 2 * q.y, 2 * q.z));
        c.attrib2.push_back(fv(3 * q.x, 3 * q.y, 3 * q.z));
    }
    // Closed only while the reference is taken with eval. The curve is open again for frame_at,
    // which must give the loop's value all the same.
    c.closed = 1;
    flagged_vec3 loop = at(c, -0.5f);
    c.closed = 0;
    c.frame_at(-0.5f, p, a, b);
    expect_same(p, loop);
    expect_same(a, fv(2 * loop.x, 2 * loop.y, 2 * loop.z));
    expect_same(b, fv(3 * loop.x, 3 * loop.y, 3 * loop.z));

    struct {
        int32_t tracks;
        size_t attrib_size, attrib2_size;
        bool a_written, b_written;
    } cases[] = {
        {1, 5, 5, false, false}, {2, 5, 5, true, false}, {3, 5, 5, true, true},
        {3, 4, 5, false, true},  {3, 5, 0, true, false}, {3, 0, 0, false, false},
    };
    // A track is written only if track_count includes it and its array holds a value for each of
    // the five points. The two are judged separately: a first track of 4 values is skipped and the
    // second still comes through.
    for (const auto& k : cases) {
        kit3d_curve d;
        d.assign_from(c);
        d.track_count = k.tracks;
        d.attrib.resize(k.attrib_size);
        d.attrib2.resize(k.attrib2_size);
        p = a = b = fv(9, 9, 9);
        d.frame_at(1.5f, p, a, b);
        // At t = 1.5 the position's x is (144 + 288 - 16) / 16 = 26 and the tracks give 52 and 78,
        // so a remaining 9 can only mean that nothing was written.
        EXPECT_NE(p.x, 9.0f);
        EXPECT_EQ(a.x != 9.0f, k.a_written) << k.tracks << " " << k.attrib_size;
        EXPECT_EQ(b.x != 9.0f, k.b_written) << k.tracks << " " << k.attrib2_size;
    }
}

TEST(Kit3dCurve, LengthIsTheControlPolygonWithoutTheClosingSide)
{
    kit3d_curve sq = unit_square();
    // The stale 99 must be replaced and not added to.
    sq.polygon_length = 99.0;
    sq.compute_length();
    // Three sides of length 1. The curve is a loop, yet the side back to the first corner is left
    // out, so the result is the same once it is open.
    EXPECT_EQ(sq.polygon_length, 3.0);
    sq.closed = 0;
    sq.compute_length();
    EXPECT_EQ(sq.polygon_length, 3.0);
    kit3d_curve none;
    none.polygon_length = 5.0;
    none.compute_length();
    EXPECT_EQ(none.polygon_length, 0.0);
    kit3d_curve one = curve_of({fv(4, 5, 6)});
    one.compute_length();
    EXPECT_EQ(one.polygon_length, 0.0);
}

TEST(Kit3dCurve, ResampleKeepsShortCurvesAndEmptiesOnZero)
{
    kit3d_curve three = curve_of({fv(0, 0, 0), fv(1, 0, 0), fv(1, 1, 0)});
    three.attrib.push_back(fv(1, 1, 1));
    three.track_count = 2;
    // Below four points nothing is touched: the track values and track_count stay too, although a
    // resample that goes ahead drops the tracks.
    three.resample(10, 4);
    EXPECT_EQ(three.count, 3);
    EXPECT_EQ(three.points.size(), 3u);
    EXPECT_EQ(three.attrib.size(), 1u);
    EXPECT_EQ(three.track_count, 2);

    // subdiv below 1 and too many samples change nothing.
    for (int32_t subdiv : {0, -2, (KIT3D_CURVE_MAX_SAMPLES / 4) + 1, INT32_MAX}) {
        // The four points make 4 * subdiv samples, so the third value is the first one over the
        // limit. For INT32_MAX that product does not fit in 32 bits, so the check must not be
        // fooled by overflow.
        kit3d_curve sq = unit_square();
        sq.resample(16, subdiv);
        EXPECT_EQ(sq.count, 4) << subdiv;
        EXPECT_EQ(sq.points[2].x, 1.0f) << subdiv;
    }

    for (int32_t out : {0, -5}) {
        kit3d_curve sq = unit_square();
        sq.attrib = sq.points;
        sq.polygon_length = 2.0;
        sq.closed = 0;
        sq.track_count = 1;
        // Asking for no points is a valid request and not an error: points, tracks and length are
        // cleared and track_count returns to 3. Only closed is kept.
        sq.resample(out, 4);
        EXPECT_EQ(sq.count, 0) << out;
        EXPECT_TRUE(sq.points.empty() && sq.attrib.empty()) << out;
        EXPECT_EQ(sq.polygon_length, 0.0);
        EXPECT_EQ(sq.track_count, 3);
        EXPECT_EQ(sq.closed, 0);
    }
}

// One sample per span measures the chords, the closing one included: the
// square's 16 points are the corners and their quarters.
TEST(Kit3dCurve, ResampleBySingleSpansWalksTheChords)
{
    kit3d_curve sq = unit_square();
    sq.attrib = sq.points;
    // An untouched copy to evaluate, since resample overwrites the curve it works on.
    kit3d_curve want = unit_square();
    sq.resample(16, 1);
    ASSERT_EQ(sq.count, 16);
    ASSERT_EQ(sq.points.size(), 16u);
    EXPECT_TRUE(sq.attrib.empty());
    EXPECT_EQ(sq.closed, 1);
    for (int32_t k = 0; k < 16; k++) {
        // Four chords of length 1 shared by 16 points make a step of 0.25, so point k sits at
        // parameter k / 4 and each fourth point is a corner.
        flagged_vec3 w = at(want, (float)k / 4.0f);
        expect_same(sq.points[(size_t)k], w);
    }
    expect_same(sq.points[4], fv(1, 0, 0));
    expect_same(sq.points[8], fv(1, 1, 0));
}

TEST(Kit3dCurve, ResampleSpacesPointsEvenlyAlongTheCurve)
{
    // Spacing measured along the curve: each new point is found on a fine
    // polyline of the original and the arcs between them summed on it. An
    // open curve (a loop's parameters past 2 are rounded to 1/256 by the
    // shift); only points before its last point are measured, as the span
    // past it goes out and comes back.
    kit3d_curve orig = curve_of({fv(0, 0, 0), fv(1, 0, 0), fv(1, 1, 0), fv(0, 1, 0), fv(0, 2, 0)}, 0);
    const int32_t fine = 50000;
    std::vector<flagged_vec3> poly;
    std::vector<double> arc(1, 0.0);
    // arc starts with a 0 and grows by one from the second step on, so arc[i] is the length up to
    // poly[i]. The polyline has 10000 steps for each unit of the parameter.
    for (int32_t i = 0; i <= fine; i++) {
        poly.push_back(at(orig, 5.0f * (float)i / (float)fine));
        if (i)
            arc.push_back(arc.back() + std::hypot(poly[i].x - poly[i - 1].x, poly[i].y - poly[i - 1].y));
    }
    const int32_t n = 40;
    kit3d_curve sq;
    sq.assign_from(orig);
    sq.resample(n, 20);
    ASSERT_EQ(sq.count, n);
    EXPECT_EQ(sq.closed, 0);
    std::vector<double> along;
    for (const flagged_vec3& p : sq.points) {
        EXPECT_EQ(p.flag, 1);
        size_t best = 0;
        double best_d = 1e9;
        // The search stops at 4/5 of the polyline, which is parameter 4, the last control point.
        // Further on, the curve runs over the same stretch twice and the nearest point would be
        // ambiguous.
        for (size_t i = 0; i <= (size_t)fine * 4 / 5; i++) {
            double d = std::hypot(poly[i].x - p.x, poly[i].y - p.y);
            if (d < best_d) {
                best_d = d;
                best = i;
            }
        }
        // No near match means the new point lies on the stretch left out of the search. The points
        // are in order along the curve, so the ones after it are not measured either.
        if (best_d > 1e-3)
            break;
        along.push_back(arc[best]);
    }
    ASSERT_GE(along.size(), 30u);
    // The whole length, with the stretch past the last point, is divided by n and not by n - 1:
    // the new points start the steps, and none is placed at the far end.
    double step = arc.back() / n;
    for (size_t k = 0; k + 1 < along.size(); k++)
        EXPECT_NEAR(along[k + 1] - along[k], step, step * 0.01) << k;

    // The point count never passes what evaluation can index.
    kit3d_curve big = unit_square();
    big.resample(40000, 1);
    // The request for 40000 is cut to the limit instead of being refused.
    EXPECT_EQ(big.count, KIT3D_CURVE_MAX_POINTS);
    EXPECT_EQ(big.points.size(), (size_t)KIT3D_CURVE_MAX_POINTS);
}

TEST(Kit3dCurve, SmoothYSpreadsAndKeepsLinesAndEnds)
{
    for (float y : {0.0f, 1.0f, 2.5f, -7.25f}) {
        // The weights 0.1, 0.8 and 0.1 add up to 1, so a level line must come through unchanged.
        kit3d_curve line = line_curve(7);
        for (flagged_vec3& p : line.points)
            p.y = y;
        line.smooth_y();
        for (const flagged_vec3& p : line.points)
            EXPECT_EQ(p.y, y);
    }
    kit3d_curve c = line_curve(7);
    c.points[3].y = 1.0f;
    c.points[3].z = 5.0f;
    c.points[0].y = 0.5f;
    c.count = 2;  // smoothing goes by the array
    // A copy taken before smoothing. Its peak is still 1 at the end, which shows that only points
    // are smoothed.
    c.attrib = c.points;
    // Reference: ten in-place passes of the filter.
    std::vector<float> y;
    for (const flagged_vec3& p : c.points)
        y.push_back(p.y);
    // Each value uses its left neighbour as already changed in the same pass. In the first pass
    // y[1] = 0.1 * 0.5 = 0.05, then y[2] = 0.1 * (0.05 + 1) = 0.105, then y[3] = 0.0105 + 0.8 =
    // 0.8105. Working from a copy would give other values, and the comparison below is exact.
    for (int pass = 0; pass < 10; pass++)
        for (size_t j = 1; j + 1 < y.size(); j++)
            y[j] = (float)(0.1 * ((double)y[j - 1] + (double)y[j + 1]) + 0.8 * (double)y[j]);
    c.smooth_y();
    for (size_t j = 0; j < y.size(); j++) {
        EXPECT_EQ(c.points[j].y, y[j]) << j;
        EXPECT_EQ(c.points[j].x, (float)j) << j;
    }
    EXPECT_EQ(c.points[0].y, 0.5f);
    EXPECT_EQ(c.points[6].y, 0.0f);
    EXPECT_LT(c.points[3].y, 1.0f);
    EXPECT_GT(c.points[2].y, 0.0f);
    EXPECT_GT(c.points[4].y, 0.0f);
    EXPECT_GT(c.points[5].y, 0.0f);
    EXPECT_EQ(c.points[3].z, 5.0f);
    EXPECT_EQ(c.attrib[3].y, 1.0f);
    // With two points there is nothing between the ends, and the ends are never changed.
    kit3d_curve two = curve_of({fv(0, 1, 0), fv(0, 5, 0)});
    two.smooth_y();
    EXPECT_EQ(two.points[1].y, 5.0f);
}

struct Kit3dCurveFile : TempDirTest {
};

TEST_F(Kit3dCurveFile, SaveWritesSixDigitsAndLoadReadsThemBack)
{
    kit3d_curve c = curve_of({fv(0.1f, 1.25e6f, -2.0f, 2), fv(1.0f / 3.0f, 0.0f, 123456789.0f, 0)});
    c.attrib = c.points;
    c.save("curve.txt");
    // Only the count and the coordinates are stored, with lines ending in CR LF. Flags and tracks
    // are lost, and numbers keep six significant digits: 123456789 becomes 1.23457e+08.
    EXPECT_EQ(read_file("curve.txt"), "2\r\n0.1 1.25e+06 -2\r\n0.333333 0 1.23457e+08\r\n");

    kit3d_curve back;
    // The target is filled with leftovers first, to see what load clears. Tracks, track_count and
    // length are reset, while closed is not in the file and keeps its value.
    back.closed = 0;
    back.attrib.push_back(fv(1, 1, 1));
    back.attrib2.push_back(fv(1, 1, 1));
    back.track_count = 1;
    back.polygon_length = 4.0;
    back.load("curve.txt");
    ASSERT_EQ(back.count, 2);
    // The point was saved with flag 2 and comes back with 1, as loaded points get the default
    // flag.
    expect_same(back.points[0], fv(0.1f, 1.25e6f, -2.0f));
    expect_same(back.points[1], fv(0.333333f, 0.0f, 1.23457e8f));
    EXPECT_TRUE(back.attrib.empty() && back.attrib2.empty());
    EXPECT_EQ(back.track_count, 3);
    EXPECT_EQ(back.closed, 0);
    EXPECT_EQ(back.polygon_length, 0.0);

    // Only count points are written.
    kit3d_curve part = line_curve(5);
    part.count = 2;
    part.save("part.txt");
    EXPECT_EQ(read_file("part.txt"), "2\r\n0 0 0\r\n1 0 0\r\n");
    // The count exceeds the array, so the five points that exist are written and the first line
    // says 5, which keeps the file consistent with itself.
    part.count = 9;
    part.save("part.txt");
    EXPECT_EQ(read_file("part.txt"), "5\r\n0 0 0\r\n1 0 0\r\n2 0 0\r\n3 0 0\r\n4 0 0\r\n");
}

TEST_F(Kit3dCurveFile, FailedSaveKeepsTheEarlierFile)
{
    line_curve(2).save("keep.txt");
    const std::string before = read_file("keep.txt");
    ASSERT_EQ(before, "2\r\n0 0 0\r\n1 0 0\r\n");
    // Makes the next save fail. The counter is shared by the whole program, so it is set back to 0
    // right after, or later saves could fail as well.
    file_save_fail_countdown = 1;
    unit_square().save("keep.txt");
    file_save_fail_countdown = 0;
    EXPECT_EQ(read_file("keep.txt"), before);
    // A folder that is not there: nothing written, nothing reported.
    line_curve(2).save("no/such/dir/c.txt");
    EXPECT_FALSE(std::ifstream("no/such/dir/c.txt").good());
}

TEST_F(Kit3dCurveFile, LoadTakesWhatItCanRead)
{
    // Numbers are read one after another and line breaks do not matter. At the first word that is
    // not a number reading stops for good: in the third case the x leaves y and z at 0, and the 4
    // 5 6 after it is not used. The points promised by the count still exist, filled with zeros.
    struct {
        const char* text;
        std::vector<flagged_vec3> want;
    } cases[] = {
        {"3\n1 2 3\n4 5", {fv(1, 2, 3), fv(4, 5, 0), fv(0, 0, 0)}},
        {"2 1\n2\n3 4 5 6", {fv(1, 2, 3), fv(4, 5, 6)}},
        {"2\r\n1 x 3\r\n4 5 6\r\n", {fv(1, 0, 0), fv(0, 0, 0)}},
        {"0\n1 2 3", {}},
        {"", {}},
        {"abc 1 2 3", {}},
        {"-", {}},
    };
    for (const auto& k : cases) {
        kit3d_curve c = line_curve(4);
        c = loaded_from(k.text);
        ASSERT_EQ(c.count, (int32_t)k.want.size()) << k.text;
        ASSERT_EQ(c.points.size(), k.want.size()) << k.text;
        for (size_t i = 0; i < k.want.size(); i++)
            expect_same(c.points[i], k.want[i]);
    }
    // A count past what evaluation indexes is held there.
    kit3d_curve big = loaded_from("4000000000\n1 2 3\n");
    // The number in the text is larger than an int32_t can hold, so it has to be limited before it
    // becomes the count; a plain conversion could turn it negative.
    EXPECT_EQ(big.count, KIT3D_CURVE_MAX_POINTS);
    expect_same(big.points[0], fv(1, 2, 3));
    expect_same(big.points.back(), fv(0, 0, 0));
    // A missing file leaves the curve emptied.
    kit3d_curve gone = line_curve(4);
    gone.load("missing.txt");
    // The four earlier points are gone as well, so a caller cannot fall back on the old curve
    // after a failed load.
    EXPECT_EQ(gone.count, 0);
    EXPECT_TRUE(gone.points.empty());
}

TEST(Kit3dCurve, AssignFromCopiesAllButTheLength)
{
    kit3d_curve src = unit_square();
    src.attrib = {fv(1, 0, 0)};
    src.attrib2 = {fv(2, 0, 0), fv(3, 0, 0)};
    src.track_count = 2;
    src.closed = 0;
    // A count smaller than the four points must be copied as it is, and so must the fourth point
    // that it leaves out.
    src.count = 3;
    src.polygon_length = 7.0;
    kit3d_curve dst = line_curve(9);
    dst.polygon_length = 1.0;
    EXPECT_EQ(&dst.assign_from(src), &dst);
    EXPECT_EQ(dst.points.size(), 4u);
    EXPECT_EQ(dst.attrib.size(), 1u);
    EXPECT_EQ(dst.attrib2.size(), 2u);
    expect_same(dst.points[2], fv(1, 1, 0));
    expect_same(dst.attrib2[1], fv(3, 0, 0));
    EXPECT_EQ(dst.track_count, 2);
    EXPECT_EQ(dst.closed, 0);
    EXPECT_EQ(dst.count, 3);
    // The length is neither copied nor kept from before: it is 0 until compute_length is called on
    // the copy.
    EXPECT_EQ(dst.polygon_length, 0.0);
    // Onto itself: nothing changes.
    src.assign_from(src);
    EXPECT_EQ(src.points.size(), 4u);
    EXPECT_EQ(src.attrib2.size(), 2u);
    EXPECT_EQ(src.count, 3);
    // The length survives, so assigning a curve to itself returns before the step that sets the
    // length to 0.
    EXPECT_EQ(src.polygon_length, 7.0);
}

TEST(Kit3dCurve, InsideTestCountsCrossingsAndNeverQuits)
{
    kit3d_curve diamond = curve_of({fv(0, -4, 0), fv(4, 0, 0), fv(0, 4, 0), fv(-4, 0, 0)});
    // The answer is 1 only if all points of the curve lie inside: in the second case (0, 1) does
    // but (5, 1) does not. Only x and y are used, so the z of 7 in the first case makes no
    // difference.
    struct {
        std::vector<flagged_vec3> pts;
        int32_t want;
    } cases[] = {
        {{fv(0, 1, 0), fv(1, -1, 7)}, 1},
        {{fv(0, 1, 0), fv(5, 1, 0)}, 0},
        {{fv(9, 9, 0)}, 0},
        // Level with the vertices (4, 0) and (-4, 0): the right one counts on
        // both of its edges, so the point reads as outside.
        {{fv(-1, 0, 0)}, 0},
        {{}, 0},
    };
    for (const auto& k : cases) {
        kit3d_curve c = curve_of(k.pts);
        // The function returns its answer and the program goes on, whatever its name suggests; the
        // checks after a 1 depend on that.
        EXPECT_EQ(c.quit_if_inside(&diamond), k.want) << k.pts.size();
    }
    // A height of 0.5 is level with none of the diamond's corners, so the crossing count is clear
    // and only the outline given changes the answer.
    kit3d_curve in = curve_of({fv(0, 0.5f, 0)});
    EXPECT_EQ(in.quit_if_inside(nullptr), 0);
    // A single point has no edges to cross, so nothing can be inside it.
    diamond.count = 1;
    EXPECT_EQ(in.quit_if_inside(&diamond), 0);
    diamond.count = 8;  // more than it holds: only its points are edges
    EXPECT_EQ(in.quit_if_inside(&diamond), 1);
}
