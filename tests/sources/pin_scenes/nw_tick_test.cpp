// The needlewood tick on hand-made homes: the ripple's amplitude and waves,
// the burst's camera, swell and glide, the plane's settling and drift, the
// spectrum's rings, the growth factor, and what a paused slot or a scene
// outside the five keeps.
#include <cmath>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "sources/pin_scenes/nw_frame.h"
#include "tests/sources/pin_scenes/nw_fixture.h"

namespace {

// The spectrum and the ripple amplitude live outside the slot, so a test that changes them would
// affect later ones. Both are put in order around each test, inside the base fixture's own set-up
// and tear-down.
struct NeedlewoodTickTest : NeedlewoodTest {
    std::vector<float> saved_spectrum;
    void SetUp() override
    {
        NeedlewoodTest::SetUp();
        saved_spectrum.assign(engine_spectrum(), engine_spectrum() + ENGINE_SPECTRUM_LEVELS);
        nw_ripple_amp = 0.0f;
        place(src_needlewood_proc, 0);
        st()->scene_start = 0;
    }
    void TearDown() override
    {
        std::copy(saved_spectrum.begin(), saved_spectrum.end(), engine_spectrum());
        nw_ripple_amp = 0.0f;
        NeedlewoodTest::TearDown();
    }
    // One tick of slot 0 at scene time t.
    void at(int32_t t, uint8_t dt = 20)
    {
        // Scene time and step length are given separately: t decides what depends on the clock, dt
        // how far the motion advances. A dt of 0 stands for a paused slot.
        engine_time_ms = st()->scene_start + t;
        tick(src_needlewood_proc, 0, dt);
    }
    // Every pin i at home (i + 1, 2i - 3, 7 - i) in scene s with phases.
    static void homes(int32_t s)
    {
        // Each coordinate differs from pin to pin, so a mixed-up index shows. Pin 9, for example,
        // is at (10, 15, -2) and pin 20 at (21, 37, -13).
        for (int32_t i = 0; i < NW_PINS; i++) {
            nw_pin& p = nw_pins[i];
            p.home_x[s] = (float)(i + 1);
            p.home_y[s] = (float)(2 * i - 3);
            p.home_z[s] = (float)(7 - i);
            p.phase_a[s] = i % 512;
            p.phase_b[s] = (i * 7) % 512;
        }
    }
};

TEST_F(NeedlewoodTickTest, RippleAmplitudeWaitsGrowsAndSurvivesTheScene)
{
    st()->scene = NW_SCENE_RIPPLE;
    // The growth counts from 4500 ms and becomes steeper: 4000 / 15 at 8500, but 8000 / 5 = 1600
    // at 12500 and 10000 / 5 = 2000 at 14500.
    struct {
        int32_t t;
        float amp;
    } cases[] = {{0, 0.0f}, {4500, 0.0f}, {8500, 4000.0f / 15.0f}, {12500, 1600.0f}, {14500, 2000.0f},
                 // Back before 4500 the amplitude keeps its last value.
                 {100, 2000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        at(c.t);
        EXPECT_FLOAT_EQ(nw_ripple_amp, c.amp);
    }
    // Another scene, then the ripple again: the amplitude stays.
    st()->scene = NW_SCENE_BURST;
    at(200);
    st()->scene = NW_SCENE_RIPPLE;
    // At 300 ms the amplitude is not computed anew, so this reads what the earlier ripple left
    // behind.
    at(300);
    EXPECT_FLOAT_EQ(nw_ripple_amp, 2000.0f);
}

TEST_F(NeedlewoodTickTest, RippleWavesFollowTheViewAndTheEngineTime)
{
    homes(NW_SCENE_RIPPLE);
    st()->scene = NW_SCENE_RIPPLE;
    nw_pins[5].view_x = 700.0f;    // c1 = 100 + now - 15000
    nw_pins[5].view_y = -61.0f;    // c2 = -10 + ..., c3 = trunc(639 / 6) = 106
    st()->cam_x = 1.0f;
    st()->cam_z = -2048.0f;
    at(8500, 10);   // amplitude 4000 / 15
    const double amp = nw_ripple_amp;
    const int64_t now = 8500;
    // The remainder keeps the sign of c, as in C++ integer division. The first wave has c = 100 +
    // 8500 - 15000 = -6400, the remainder by 4000 is -2400, and sin(-0.6 turns) is about 0.588,
    // which lifts the pin by about 157.
    auto wave = [](int64_t c, int64_t period) { return sin(6.283185306 * (double)(c % period) / (double)period); };
    // The sum goes back to single precision after each wave. Adding all three in double first
    // could round differently and break the exact comparison. It starts at zero, so the home z of
    // 2 takes no part.
    float z = 0.0f;
    z = (float)(z + wave(100 + now - 15000, 4000) * amp);
    z = (float)(z + wave(-10 + now - 15000, 5000) * amp);
    z = (float)(z + wave(106 + now - 15000, 8000) * amp);
    EXPECT_EQ(nw_pins[5].pos_z, z);
    EXPECT_EQ(nw_pins[5].pos_x, 6.0f);
    EXPECT_EQ(nw_pins[5].pos_y, 7.0f);
    EXPECT_FLOAT_EQ(st()->cam_z, -2052.0f);
    EXPECT_FLOAT_EQ(st()->cam_x, 2.0f);
    // Points at or behind the camera leave views that are not numbers.
    nw_pins[6].view_x = NAN;
    nw_pins[7].view_y = INFINITY;
    at(8600);
    for (int32_t i : {6, 7})
        EXPECT_TRUE(std::isfinite(nw_pins[i].pos_z));
}

TEST_F(NeedlewoodTickTest, BurstHoldsTheCameraThenSwellsAndPullsBack)
{
    homes(NW_SCENE_BURST);
    load(src_needlewood_proc, 0, "scene,1");
    EXPECT_EQ(st()->cam_z, -14500.0f);
    at(7000);
    EXPECT_EQ(st()->cam_z, -14000.0f);
    EXPECT_EQ(st()->fill_level, 0);
    // Swell 1, no shake up to 7000 ms: the pulse alone.
    auto pulse = [](int32_t i, float tf) {
        // Both values shrink with time down to a floor. At 7000 ms w is 56 and a is 6.6; w stops
        // at 24 from 23000 ms, and a at 4 from 20000 ms.
        const float w = std::max(24.0f, 70.0f - tf / 500.0f), a = std::max(4.0f, 8.0f - tf / 5000.0f);
        const float f1 = sinf((float)nw_pins[i].phase_a[1] / w + fabsf(tf) / 700.0f) / a + 1.0f;
        const float f2 = sinf((float)nw_pins[i].phase_b[1] / w + fabsf(tf) / 1200.0f) / a + 1.0f;
        return f1 * f2;
    };
    // The factors are grouped as a scale times the home, because another grouping could change the
    // last bit and these comparisons are exact.
    EXPECT_EQ(nw_pins[9].pos_x, 10.0f * (1.0f * pulse(9, 7000.0f)));
    EXPECT_EQ(nw_pins[9].pos_y, 15.0f * (1.0f * pulse(9, 7000.0f)));
    at(9200);
    // The pull-back counts from 7000 ms: 2200 ms later it is 2200 * sqrt(20), about 9839, which
    // puts the camera near -23839.
    EXPECT_FLOAT_EQ(st()->cam_z, (float)(-14000.0 - sqrt(20.0 * 2200.0 * 2200.0)));
    // The fill rises by one every 10 ms after 7000, so 2200 ms give 220. At 20000 ms that would be
    // 1300, and it stays at 255.
    EXPECT_EQ(st()->fill_level, 220);
    // g = 2: the shake is the same for every pin, so differences show it.
    const float m9 = 2.0f * pulse(9, 9200.0f), m20 = 2.0f * pulse(20, 9200.0f);
    EXPECT_NEAR(nw_pins[20].pos_x - nw_pins[9].pos_x, 21.0f * m20 - 10.0f * m9, 1e-3);
    EXPECT_NEAR(nw_pins[20].pos_z - nw_pins[9].pos_z, -13.0f * m20 + 2.0f * m9, 1e-3);
    at(20000);
    EXPECT_EQ(st()->fill_level, 255);
}

TEST_F(NeedlewoodTickTest, BurstGlideStopsShortOfZero)
{
    load(src_needlewood_proc, 0, "scene,1");
    // The limit on t ends the loop even if the speed never reaches zero, and the check after it
    // then fails.
    for (int32_t t = 20; st()->speed > 0.0f && t < 20000; t += 20)
        at(t);
    EXPECT_EQ(st()->speed, 0.0f);
    EXPECT_LT(st()->cam_y, -800.0f);
    EXPECT_GT(st()->cam_y, -1000.0f);
    const float y = st()->cam_y;
    // With the speed at zero, a much later tick with a normal dt must leave the camera's y exactly
    // alone.
    at(30000);
    EXPECT_EQ(st()->cam_y, y);
}

TEST_F(NeedlewoodTickTest, PlaneSettlesInAndDriftsApartFromTheFadeTime)
{
    homes(NW_SCENE_PLANE);
    st()->scene = NW_SCENE_PLANE;
    st()->fade_time = 1000;
    // Type 0 starts at 1.3 and settles to 1 by (t + pin / 30) / 2000, so pin 2047 is about 68 ms
    // ahead: 1.266 at time 0. Type 5 stays at 1 until the fade time. From 1000 ms on, both drift
    // apart by (t - 1000 + pin / 30) / 2000, which gives 2 for pin 0 at 3000 ms.
    struct {
        int32_t type, t, pin;
        double f;
    } cases[] = {
        {0, 0, 0, 1.3},   {0, 300, 0, 1.3 - 300.0 / 2000.0}, {0, 600, 0, 1.0}, {0, 700, 0, 1.0},
        {0, 0, 2047, std::max(1.0, 1.3 - (2047.0 / 30.0) / 2000.0)},
        {5, 0, 0, 1.0},   {5, 999, 2047, 1.0},
        {0, 1000, 0, 1.0}, {5, 1000, 2047, 1.0 + (2047.0 / 30.0) / 2000.0}, {0, 3000, 0, 2.0},
        {0, -2000, 0, 1.3 - -2000.0 / 2000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.t << " " << c.pin);
        st()->type = c.type;
        at(c.t);
        const nw_pin& p = nw_pins[c.pin];
        // The factor is applied in double and the product rounded once to float.
        EXPECT_EQ(p.pos_x, (float)(p.home_x[2] * c.f));
        EXPECT_EQ(p.pos_y, (float)(p.home_y[2] * c.f));
        EXPECT_EQ(p.pos_z, p.home_z[2]);
    }
}

TEST_F(NeedlewoodTickTest, SpectrumLiftsRingsAndAFlatSpectrumLeavesPinsHome)
{
    homes(NW_SCENE_SPECTRUM);
    st()->scene = NW_SCENE_SPECTRUM;
    st()->cam_z = -1024.0f;
    float* level = engine_spectrum();
    // Equal levels leave a range of zero between lowest and highest. The positions, and the
    // normals and centres made from them, must still be finite numbers.
    std::fill(level, level + ENGINE_SPECTRUM_LEVELS, 0.0f);
    at(100, 100);
    EXPECT_FLOAT_EQ(st()->cam_z, -1013.0f);
    for (int32_t i = 0; i < NW_PINS; i++) {
        const nw_pin& p = nw_pins[i];
        ASSERT_EQ(p.pos_x, p.home_x[3]);
        ASSERT_EQ(p.pos_y, p.home_y[3]);
        ASSERT_EQ(p.pos_z, 0.0f);
    }
    for (const nw_face& f : nw_faces)
        ASSERT_TRUE(std::isfinite(f.normal_x) && std::isfinite(f.centre_z[3]));
    // Levels 0.25 .. 0.5: range 0.25, norm 2048, amp 4.
    for (int32_t k = 0; k < 256; k++)
        level[k] = 0.25f + 0.25f * (float)(k % 17) / 16.0f;
    at(200);
    // Pin 2047 reads level 255, which is the lowest, 0.25, as 255 is a multiple of 17. Its angle
    // is 0, so x stays and y rises by 4.
    for (int32_t i : {0, 33, 1000, 2047}) {
        const nw_pin& p = nw_pins[i];
        const float angle = (level[i % 256] - 0.25f) * 10000.0f;
        EXPECT_EQ(p.pos_x, p.home_x[3] + sinf(angle) * 4.0f);
        EXPECT_EQ(p.pos_y, p.home_y[3] + cosf(angle) * 4.0f);
        // The ring comes from the shifted position, not the home. Pin 2047 at (2048, 4095) is
        // about 4579 from the centre, which is ring 143; that level is 0.359375 and lifts the pin
        // to 73.6. The mask wraps rings beyond 255.
        const int32_t j = (int32_t)(sqrtf(p.pos_x * p.pos_x + p.pos_y * p.pos_y) / 32.0f) & 255;
        EXPECT_EQ(p.pos_z, level[j] * 2048.0f / 10.0f);
    }
}

TEST_F(NeedlewoodTickTest, GrowthScalesFromHalfToOneAndAHalf)
{
    homes(NW_SCENE_GROWTH);
    st()->scene = NW_SCENE_GROWTH;
    // The size is 0.5 + t / 3000, held at 1.5 from 3000 ms on. It uses t with its sign, so -1500
    // gives 0, while the pulse below uses the absolute time.
    struct {
        int32_t t;
        float size;
    } cases[] = {{0, 0.5f}, {1500, 1.0f}, {3000, 1.5f}, {9000, 1.5f}, {-1500, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        at(c.t);
        const float tf = fabsf((float)c.t);
        for (int32_t i : {3, 700}) {
            const nw_pin& p = nw_pins[i];
            const float f1 = sinf((float)p.phase_a[4] / 16.0f + tf / 700.0f) / 4.0f + 1.0f;
            const float f2 = sinf((float)p.phase_b[4] / 16.0f + tf / 1200.0f) / 4.0f + 1.0f;
            EXPECT_EQ(p.pos_x, p.home_x[4] * (c.size * f1 * f2));
            EXPECT_EQ(p.pos_z, p.home_z[4] * (c.size * f1 * f2));
        }
    }
}

TEST_F(NeedlewoodTickTest, LinksFollowTheirHomesInTheMovingScenesOnly)
{
    // The value 100 * s + i tells which scene a position was taken from: link 255 reads 255, 355
    // or 655 for scenes 0, 1 and 4.
    for (int32_t i = 0; i < NW_LINKS; i++)
        for (int32_t s = 0; s < NW_SCENES; s++)
            nw_links[i].home_x[s] = (float)(100 * s + i);
    for (int32_t s : {0, 1, 4}) {
        st()->scene = s;
        at(10);
        EXPECT_EQ(nw_links[255].pos_x, (float)(100 * s + 255));
    }
    // This must follow the loop above, whose last scene was 4. Scenes 2 and 3 do not write the
    // links, so 655 has to remain.
    for (int32_t s : {2, 3}) {
        st()->scene = s;
        at(10);
        EXPECT_EQ(nw_links[255].pos_x, 655.0f) << "left where scene 4 put them";
    }
}

TEST_F(NeedlewoodTickTest, APausedSlotKeepsItsMotionAndAnUnknownSceneChangesNothing)
{
    for (int32_t s : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(s);
        homes(s);
        load(src_needlewood_proc, 0, "scene," + std::to_string(s));
        // Speed and rotation are made non-zero so that a paused tick which still moved them would
        // show.
        st()->speed = 3.0f;
        st()->rot_x = 0.5f;
        at(8000);
        // The state is copied after a running tick, so what follows measures the paused tick
        // alone.
        const nw_state before = *st();
        // No position computed below equals this marker for pin 10, so its disappearance proves
        // that the paused tick wrote the positions again.
        for (nw_pin& p : nw_pins)
            p.pos_x = -1.0f;
        at(9000, 0);
        EXPECT_EQ(st()->rot_x, before.rot_x);
        EXPECT_EQ(st()->rot_y, before.rot_y);
        EXPECT_EQ(st()->rot_z, before.rot_z);
        EXPECT_EQ(st()->cam_x, before.cam_x);
        EXPECT_EQ(st()->cam_y, before.cam_y);
        EXPECT_EQ(st()->speed, before.speed);
        if (s != NW_SCENE_BURST) {   // the burst sets its pull-back from t
            EXPECT_EQ(st()->cam_z, before.cam_z);
        }
        EXPECT_NE(nw_pins[10].pos_x, -1.0f) << "positions still follow t";
    }
    st()->scene = 9;
    // Taken after the scene number is set, so the whole state can be compared byte for byte. The
    // tick that follows has a normal dt, so it is the unknown scene and not a pause that keeps
    // everything still.
    const nw_state before = *st();
    std::vector<uint8_t> pins((const uint8_t*)nw_pins, (const uint8_t*)nw_pins + sizeof nw_pins);
    at(12000);
    EXPECT_EQ(memcmp(st(), &before, sizeof before), 0);
    EXPECT_EQ(memcmp(nw_pins, pins.data(), pins.size()), 0);
}

}  // namespace
