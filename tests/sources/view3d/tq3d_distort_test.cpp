// The spectrum distortion on a column of points (0..64 high, numbered by
// height) over synthetic spectra.
#include <cmath>

#include "sources/view3d/tq3d_distort.h"
#include "tests/sources/view3d/tq3d_fixture.h"

namespace {

struct spectrum {
    std::vector<float> level = std::vector<float>(TQ3D_SPECTRUM_BINS, 0.0f);
    // Level 1 at the given bins, 0 elsewhere.
    static spectrum spike(std::initializer_list<int> bins)
    {
        spectrum s;
        for (int b : bins)
            s.level[b] = 1.0f;
        return s;
    }
};

tq_3d_distort_args args(int32_t type, int32_t style = 0)
{
    // Defaults of a reset instance, y distorted upwards.
    return {128, type, style, TQ3D_AXIS_Y, TQ3D_AXIS_Y, 64, 64, 64};
}

struct Tq3dDistort : Tq3dFixture {
    point_column src{64};
    point_column dst{64};

    void run(const tq_3d_distort_args& a, const spectrum& s, int32_t now = 0)
    {
        tq_3d_distort_object(src.get(), dst.get(), &a, s.level.data(), now);
    }
    // The points that moved in y.
    std::vector<int> moved()
    {
        std::vector<int> m;
        for (int k = 0; k < src->vertex_count; k++)
            if (dst.vx(k).y != src.vx(k).y)
                m.push_back(k);
        return m;
    }
};

}  // namespace

TEST_F(Tq3dDistort, ScaleFactorFromAmplitudeAndLevel)
{
    // Every bin but 0 at 1: gate 0.25, each point above the bottom reads 1.
    spectrum s;
    for (int b = 1; b < TQ3D_SPECTRUM_BINS; b++)
        s.level[b] = 1.0f;
    struct row {
        int32_t amp, level, type;
        float y10;  // point 10 (reading bin 10) after the distortion
    } rows[] = {
        {64, 128, 1, 10.0f + 128 * 128},  // Q 128, twice in types 1 and 3
        {64, 1, 1, 11.0f},                // Q 1
        {1, 63, 1, 10.0f},                // Q 0: nothing moves
        {1, 63, 0, 10.0f},
        {64, 100, 0, 10.0f + 10 * 100},   // type 0: c + c x Q
        {64, -100, 0, 10.0f - 10 * 100},  // a negative Q turns types 0 and 2 round
        {64, 100, 2, 10.0f * 100},
        {64, -100, 2, -10.0f * 100},
        {64, 100, 1, 10.0f + 10000},      // but not types 1 and 3
        {64, -100, 1, 10.0f + 10000},
        {64, 100, 3, 10000.0f},
        {64, -100, 3, 10000.0f},
    };
    for (const row& r : rows) {
        tq_3d_distort_args a = args(r.type);
        a.amp = r.amp;
        a.level = r.level;
        run(a, s);
        EXPECT_FLOAT_EQ(dst.vx(10).y, r.y10) << r.amp << " " << r.level << " type " << r.type;
        EXPECT_EQ(dst.vx(10).x, 1.0f);
        EXPECT_EQ(dst.vx(10).z, 2.0f);
    }
}

TEST_F(Tq3dDistort, DirectionBitsGiveEachAxisItsSign)
{
    spectrum s;
    for (int b = 1; b < TQ3D_SPECTRUM_BINS; b++)
        s.level[b] = 1.0f;
    tq_3d_distort_args a = args(1);
    a.level = 1;  // Q 1
    a.component = TQ3D_AXIS_X | TQ3D_AXIS_Y | TQ3D_AXIS_Z;
    a.dir = TQ3D_AXIS_X;
    run(a, s);
    EXPECT_FLOAT_EQ(dst.vx(10).x, 2.0f);
    EXPECT_FLOAT_EQ(dst.vx(10).y, 9.0f);
    EXPECT_FLOAT_EQ(dst.vx(10).z, 1.0f);
}

TEST_F(Tq3dDistort, BinsByStyle)
{
    struct row {
        int32_t style, bins, now;
        int spike;
        std::vector<int> moved;
    } rows[] = {
        {0, 64, 0, 20, {20}},
        {0, 64, 0, 0, {0}},
        {1, 64, 0, 0, {0, 64}},        // mirrored: the top reads bin 0
        {1, 64, 0, 32, {32}},          // half-way up reads 32
        {1, 64, 0, 31, {31, 33}},
        {4, 64, 0, 6, {6, 10}},        // by number: point 10 is number 70, 70 mod 64 = 6
        {2, 64, 2, 10, {9}},           // one bin further every 2 ms
        {2, 64, 8000, 10, {10}},       // wrapping after 8000 ms
        {2, 64, 7998, 10, {43}},       // T 3999: (43 + 3999) mod 64 = 10
        {3, 64, 4, 2, {0, 64}},        // mirrored, then moved by 2
        {0, 1024, 0, 1023, {64}},      // the top reaches bin E: read at the last bin
        {9, 64, 0, 20, {20}},          // another style acts as style 0
    };
    for (const row& r : rows) {
        src.vx(10).index = r.style == 4 ? 70 : 10;
        tq_3d_distort_args a = args(1, r.style);
        a.bins = r.bins;
        run(a, spectrum::spike({r.spike}), r.now);
        EXPECT_EQ(moved(), r.moved) << "style " << r.style << " bins " << r.bins << " now " << r.now;
    }
}

TEST_F(Tq3dDistort, FlatModelReadsBinZero)
{
    point_column flat_src{3}, flat_dst{3};
    for (int k = 0; k < 4; k++)
        flat_src.vx(k).y = 5.0f;
    tq_3d_distort_args a = args(1);
    a.level = 1;
    tq_3d_distort_object(flat_src.get(), flat_dst.get(), &a, spectrum::spike({0}).level.data(), 0);
    for (int k = 0; k < 4; k++)
        EXPECT_FLOAT_EQ(flat_dst.vx(k).y, 6.0f) << k;
}

TEST_F(Tq3dDistort, ComponentZeroCopiesEveryType)
{
    spectrum s = spectrum::spike({3, 7, 40});
    for (int32_t type = 0; type < 4; type++) {
        for (int k = 0; k < dst->vertex_count; k++)
            dst.vx(k).x = dst.vx(k).y = dst.vx(k).z = -9.0f;
        tq_3d_distort_args a = args(type);
        a.component = 0;
        run(a, s);
        for (int k = 0; k < src->vertex_count; k++) {
            EXPECT_EQ(dst.vx(k).x, src.vx(k).x) << type << " " << k;
            EXPECT_EQ(dst.vx(k).y, src.vx(k).y) << type << " " << k;
            EXPECT_EQ(dst.vx(k).z, src.vx(k).z) << type << " " << k;
        }
    }
}

TEST_F(Tq3dDistort, FlatSpectrumKeepsOrZeroesWithoutNaN)
{
    for (float level : {0.0f, 3.0f}) {
        spectrum s;
        std::fill(s.level.begin(), s.level.end(), level);
        for (int32_t type = 0; type < 4; type++) {
            tq_3d_distort_args a = args(type);
            a.component = TQ3D_AXIS_X | TQ3D_AXIS_Y;
            run(a, s);
            for (int k = 0; k < src->vertex_count; k++) {
                float keep = type < 2 ? 1.0f : 0.0f;
                EXPECT_EQ(dst.vx(k).x, keep * src.vx(k).x) << type << " " << k;
                EXPECT_EQ(dst.vx(k).y, keep * src.vx(k).y) << type << " " << k;
                EXPECT_EQ(dst.vx(k).z, 2.0f) << type << " " << k;  // z is not distorted
            }
        }
    }
}

TEST_F(Tq3dDistort, OtherTypesWriteNothingAndInPlaceWorks)
{
    for (int k = 0; k < dst->vertex_count; k++)
        dst.vx(k).y = -9.0f;
    run(args(4), spectrum::spike({10}));
    EXPECT_EQ(dst.vx(10).y, -9.0f);

    tq_3d_distort_args a = args(1);
    a.level = 1;
    tq_3d_distort_object(src.get(), src.get(), &a, spectrum::spike({10}).level.data(), 0);
    EXPECT_FLOAT_EQ(src.vx(10).y, 11.0f);
    EXPECT_FLOAT_EQ(src.vx(11).y, 11.0f);
}

TEST_F(Tq3dDistort, WalksTheSmallerVertexCount)
{
    point_column small{5};
    tq_3d_distort_args a = args(1);
    a.level = 1;
    // A larger source into a smaller destination and the other way round:
    // ASan reports a write or read past either.
    tq_3d_distort_object(src.get(), small.get(), &a, spectrum::spike({3}).level.data(), 0);
    EXPECT_FLOAT_EQ(small.vx(3).y, 4.0f);
    tq_3d_distort_object(small.get(), dst.get(), &a, spectrum::spike({3}).level.data(), 0);
}
