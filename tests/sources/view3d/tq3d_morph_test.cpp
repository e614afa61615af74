// Sequence blends and the twist and pulse morphs.
#include <cmath>

#include "sources/view3d/tq3d_morph.h"
#include "tests/sources/view3d/tq3d_fixture.h"

namespace {

// A unit square at heights 0 and 10 (x, z in -1..1).
struct box : test_object {
    box()
        : test_object({{1, 0, 0}, {0, 0, 1}, {1, 10, 0}, {0, 10, 1}, {-1, 5, 0}}, {{0, 1, 2}})
    {
    }
};

using Tq3dMorph = Tq3dFixture;

}  // namespace

TEST_F(Tq3dMorph, TwistTurnsTheModelByHalfItsLevelAtTheStart)
{
    box src, dst;
    // Level 1000 is one turn; at q 0 every point is turned by -pi.
    tq_3d_morph(src.get(), dst.get(), TQ3D_MORPH_TWIST, 1000, 2000, 0, 0);
    for (int k = 0; k < 5; k++) {
        EXPECT_NEAR(dst.vx(k).x, -src.vx(k).x, 1e-5) << k;
        EXPECT_NEAR(dst.vx(k).z, -src.vx(k).z, 1e-5) << k;
        EXPECT_EQ(dst.vx(k).y, src.vx(k).y) << k;  // y is copied
    }
    // At q 500 the top is turned by pi against the bottom: (1, 0, 0) at the
    // bottom and (1, 10, 0) at the top end up opposite.
    tq_3d_morph(src.get(), dst.get(), TQ3D_MORPH_TWIST, 1000, 2000, 1000, 1500);
    EXPECT_NEAR(dst.vx(0).x, -dst.vx(2).x, 1e-5);
    EXPECT_NEAR(dst.vx(0).z, -dst.vx(2).z, 1e-5);
    // In the second half the twist turns the other way; the bottom stays at -pi.
    tq_3d_morph(src.get(), dst.get(), TQ3D_MORPH_TWIST, 1000, 2000, 0, 1500);
    EXPECT_NEAR(dst.vx(0).x, -1.0f, 1e-5);
    EXPECT_NEAR(dst.vx(2).x, 1.0f, 1e-5);  // the top at -2 pi
}

TEST_F(Tq3dMorph, PulseScalesUpThenDown)
{
    box src, dst;
    struct row {
        int32_t now;
        float factor;
    } rows[] = {{0, 1.0f}, {500, 1.25f}, {1000, 1.5f}, {1001, 0.9995f}, {1999, 0.5005f}, {2000, 1.0f}};
    for (const row& r : rows) {
        tq_3d_morph(src.get(), dst.get(), TQ3D_MORPH_PULSE, 1000, 2000, 0, r.now);
        for (int k = 0; k < 5; k++) {
            EXPECT_NEAR(dst.vx(k).x, src.vx(k).x * r.factor, 1e-4) << r.now << " " << k;
            EXPECT_NEAR(dst.vx(k).y, src.vx(k).y * r.factor, 1e-4) << r.now << " " << k;
            EXPECT_NEAR(dst.vx(k).z, src.vx(k).z * r.factor, 1e-4) << r.now << " " << k;
        }
    }
}

TEST_F(Tq3dMorph, SlowSpeedsAndFlatModelsCopyOtherTypesWriteNothing)
{
    box src;
    for (int32_t type : {TQ3D_MORPH_TWIST, TQ3D_MORPH_PULSE}) {
        for (int32_t speed : {1, 0, -5}) {
            box dst;
            dst.vx(2).x = 7;
            tq_3d_morph(src.get(), dst.get(), type, 1000, speed, 0, 777);
            EXPECT_EQ(dst.vx(2).x, src.vx(2).x) << type << " " << speed;
        }
    }
    // A model of no height (its points only: a face would add its normal).
    test_object flat({{1, 3, 0}, {0, 3, 1}, {2, 3, 2}}, {});
    test_object out({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, {});
    tq_3d_morph(flat.get(), out.get(), TQ3D_MORPH_TWIST, 1000, 2000, 0, 0);
    EXPECT_EQ(out.vx(2).x, 2.0f);
    EXPECT_EQ(out.vx(2).z, 2.0f);
    box dst;
    dst.vx(1).x = 7;
    tq_3d_morph(src.get(), dst.get(), 2, 1000, 2000, 0, 0);
    EXPECT_EQ(dst.vx(1).x, 7.0f);
}

TEST_F(Tq3dMorph, BlendWalksTheSmallerModel)
{
    test_object a({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {});
    test_object b({{4, 0, 0}, {10, 8, 0}, {0, 10, 2}, {5, 5, 5}}, {});
    test_object w({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {});
    tq_3d_blend(a.get(), b.get(), w.get(), 500, 2000);
    EXPECT_FLOAT_EQ(w.vx(0).x, 1.0f);
    EXPECT_FLOAT_EQ(w.vx(1).y, 2.0f);
    EXPECT_FLOAT_EQ(w.vx(2).z, 0.5f);
    EXPECT_EQ(w.vx(3).x, 0.0f);  // a has no fourth point
    // The longer model first: only what both hold is blended.
    tq_3d_blend(b.get(), a.get(), w.get(), 1000, 1000);
    EXPECT_FLOAT_EQ(w.vx(0).x, 0.0f);
}
