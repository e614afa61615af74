// The needlewood drawings of the growth chains, face spikes, link balls and
// spectrum backdrop on hand-made data, each compared with the frame the
// drawing kernels give for the points the rules name.
#include <cmath>
#include <vector>

#include "app/engine_state.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "r3d/r3d_tri_flat.h"
#include "sources/pin_scenes/nw_draw.h"
#include "sources/pin_scenes/nw_frame.h"
#include "tests/sources/pin_scenes/nw_fixture.h"

namespace {

const uint8_t white[3] = {255, 255, 255};
const uint8_t grey[3] = {128, 128, 128};

struct NeedlewoodDrawTest : NeedlewoodTest {
    void SetUp() override
    {
        NeedlewoodTest::SetUp();
        place(src_needlewood_proc, 0);
    }
    std::vector<uint32_t> black() const { return std::vector<uint32_t>((size_t)width() * (height() + 1), 0); }
    bool same(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        return memcmp(a.data(), b.data(), (size_t)width() * height() * 4) == 0;
    }
    bool all_black(const std::vector<uint32_t>& f)
    {
        for (int32_t i = 0; i < width() * height(); i++)
            if (f[i] & 0xFFFFFF)
                return false;
        return true;
    }
    static nw_state view_state(float depth_max)
    {
        nw_state s{};
        s.focal = 512.0f;
        s.depth_max = depth_max;
        return s;
    }
};

TEST_F(NeedlewoodDrawTest, WrappedLevelsAndStepsFollowTheirRules)
{
    EXPECT_EQ(nw_wrap_level(0.2 * 2500.0), 244);           // a centre ring at level 0.2
    EXPECT_EQ(nw_wrap_level(255.0 - 60000.0 / 200.0), 211);   // a ball at depth 60000
    EXPECT_EQ(nw_wrap_level(255.0 - 1.1 * 255.0), 231);      // a head at 1.1 x depth_max
    EXPECT_EQ(nw_wrap_level(NAN), 0);
    struct {
        float depth, step;
    } steps[] = {{999.9f, 0.05f}, {1000.0f, 0.1f}, {4999.0f, 0.1f}, {5000.0f, 0.2f}, {NAN, 0.2f}};
    for (const auto& c : steps)
        EXPECT_EQ(nw_chain_step(c.depth), c.step) << c.depth;
    EXPECT_EQ(nw_chain_samples(0.05f), 260);
    EXPECT_EQ(nw_chain_samples(0.1f), 130);
    EXPECT_EQ(nw_chain_samples(0.2f), 66);
}

TEST_F(NeedlewoodDrawTest, ChainsNeverTurnStraightBackAndTablesThatRepeatCannotLoop)
{
    // Every pin's six neighbours in scene 4: pin + 1 .. pin + 6, except
    // that neighbour d of pin p + (d + 1) is p again (the walk would turn
    // back).
    for (int32_t p = 0; p < NW_PINS; p++)
        for (int32_t k = 0; k < NW_NEAR; k++)
            nw_pins[p].near_id[k][4] = (p + (k == p % NW_NEAR ? -1 : k + 1) + NW_PINS) % NW_PINS;
    nw_expect_chains_never_turn_back();
    int32_t chain[NW_CHAIN];
    // A table that lists the pin itself and one pin six times.
    for (int32_t k = 0; k < NW_NEAR; k++) {
        nw_pins[10].near_id[k][4] = 11;
        nw_pins[11].near_id[k][4] = 10;
    }
    nw_chain_walk(10, chain);
    for (int32_t n = 0; n < NW_CHAIN; n++)
        EXPECT_EQ(chain[n], n % 2 ? 11 : 10);
    for (int32_t k = 0; k < NW_NEAR; k++)
        nw_pins[12].near_id[k][4] = 12;
    nw_chain_walk(12, chain);
    for (int32_t n = 0; n < NW_CHAIN; n++)
        EXPECT_EQ(chain[n], 12);
}

// The curve through a chain of pins as the rules give it.
void want_chain(uint32_t* f, const int32_t* chain, const nw_state& st)
{
    float px[29], py[29], pz[29];
    auto at = [&](int32_t i, int32_t pin) {
        px[i] = nw_pins[pin].view_x, py[i] = nw_pins[pin].view_y, pz[i] = nw_pins[pin].view_z;
    };
    at(0, chain[0]);
    float sum = pz[0];
    for (int32_t i = 1; i <= 14; i++) {
        at(2 * i - 1, chain[i]);
        const nw_pin& a = nw_pins[chain[i]];
        const nw_pin& b = nw_pins[chain[i + 1]];
        px[2 * i] = (a.view_x + b.view_x) / 2, py[2 * i] = (a.view_y + b.view_y) / 2,
        pz[2 * i] = (a.view_z + b.view_z) / 2;
        sum += pz[2 * i - 1] + pz[2 * i];
    }
    const float d = sum / 30.0f;
    const float step = d < 1000 ? 0.05f : d < 5000 ? 0.1f : 0.2f;
    float prev = -1.0f;
    int32_t qx0 = 0, qy0 = 0;
    for (float t = 0; t < 13.0f; t += step) {
        const int32_t j = (int32_t)t;
        const float u = t - (float)j;
        const int32_t s = j == 0 ? 0 : 2 * j;
        float x = gfx_bezier2(px[s], px[2 * j + 1], px[2 * j + 2], u);
        float y = gfx_bezier2(py[s], py[2 * j + 1], py[2 * j + 2], u);
        float z = gfx_bezier2(pz[s], pz[2 * j + 1], pz[2 * j + 2], u);
        gfx_project(&x, &y, &z, st.focal);
        if (z > 100.0f && prev > 100.0f) {
            const uint8_t g = (uint8_t)(255.0f - (prev + z) * 120.0f / st.depth_max);
            const uint8_t rgb[3] = {g, g, g};
            gfx_line_aa(f, qx0, qy0, (int32_t)x, (int32_t)y, rgb, 64, 1);
        }
        qx0 = (int32_t)x, qy0 = (int32_t)y, prev = z;
    }
}

TEST_F(NeedlewoodDrawTest, AChainBehindTheViewerIsDrawnWithoutItsNearPieces)
{
    // Sixteen pins on a slanted line from behind the viewer (-400) to 1100.
    int32_t chain[NW_CHAIN];
    for (int32_t i = 0; i < NW_CHAIN; i++) {
        chain[i] = i;
        nw_pins[i].view_x = -30.0f + 4.0f * (float)i;
        nw_pins[i].view_y = (float)((i * 7) % 5) - 2.0f;
        nw_pins[i].view_z = -400.0f + 100.0f * (float)i;
    }
    const nw_state st = view_state(1100.0f);
    std::vector<uint32_t> got = black(), want = black();
    nw_draw_chain(got.data(), chain, &st);
    want_chain(want.data(), chain, st);
    EXPECT_TRUE(same(got, want));
    EXPECT_FALSE(all_black(want));
    // Wholly within depth 100: nothing.
    for (int32_t i = 0; i < NW_CHAIN; i++)
        nw_pins[i].view_z = 100.0f - (float)i;
    std::vector<uint32_t> none = black();
    nw_draw_chain(none.data(), chain, &st);
    EXPECT_TRUE(all_black(none));
}

// A face at view centre (x, y, z) with view normal n.
void put_face(int32_t f, float x, float y, float z, float nx, float ny, float nz)
{
    nw_face& face = nw_faces[f];
    face.view_x = x, face.view_y = y, face.view_z = z;
    face.view_nx = nx, face.view_ny = ny, face.view_nz = nz;
    face.sink = 1000.0f;
    face.length = 1500.0f;
    face.head_radius = 100.0f;
}

struct spike_points {
    float f[3], a1[3], a2[3], t1[3], t2[3], h[3];
};

spike_points spike_of(const nw_face& face)
{
    spike_points s;
    const float p[3] = {face.view_x, face.view_y, face.view_z}, n[3] = {face.view_nx, face.view_ny, face.view_nz};
    float d1[3], d2[3];
    gfx_rotate3d(&d1[0], &d1[1], &d1[2], n[0], n[1], n[2], 0, 0, -0.01f);
    gfx_rotate3d(&d2[0], &d2[1], &d2[2], n[0], n[1], n[2], 0, 0, 0.01f);
    for (int32_t i = 0; i < 3; i++) {
        s.f[i] = p[i] - face.sink * n[i];
        s.a1[i] = s.f[i] + face.sink * d1[i];
        s.a2[i] = s.f[i] + face.sink * d2[i];
        s.t1[i] = s.f[i] + (face.sink + face.length) * d1[i];
        s.t2[i] = s.f[i] + (face.sink + face.length) * d2[i];
        s.h[i] = p[i] + (face.length + face.head_radius * 0.25f) * n[i];
    }
    return s;
}

void screen(const float* p, float focal, int32_t* x, int32_t* y)
{
    float a = p[0], b = p[1], c = p[2];
    gfx_project(&a, &b, &c, focal);
    *x = (int32_t)a, *y = (int32_t)b;
}

void want_wedge(uint32_t* f, const spike_points& s, float focal, uint8_t o)
{
    int32_t x[4], y[4];
    screen(s.a1, focal, &x[0], &y[0]);
    screen(s.a2, focal, &x[1], &y[1]);
    screen(s.t1, focal, &x[2], &y[2]);
    screen(s.t2, focal, &x[3], &y[3]);
    model3d_vertex v[3];
    model3d_face tri;
    const int32_t order[2][3] = {{0, 2, 3}, {3, 1, 0}};
    for (const auto& o3 : order) {
        for (int32_t i = 0; i < 3; i++) {
            v[i].sx = x[o3[i]], v[i].sy = y[o3[i]];
            tri.v[i] = &v[i];
        }
        r3d_tri_flat(f, 0, &tri, grey);
    }
    gfx_line_aa(f, x[0], y[0], x[2], y[2], white, o, 0);
    gfx_line_aa(f, x[1], y[1], x[3], y[3], white, o, 0);
}

TEST_F(NeedlewoodDrawTest, SpikesDrawWedgeAndHeadInDepthOrderAndRootsDotted)
{
    struct {
        const char* name;
        float py, pz, nx, ny, nz, focal, depth_max;
        bool wedge, head, head_first;
    } cases[] = {
        // Pointing away: the head behind the wedge.
        {"away", -600.0f, 3000.0f, 0.0f, 0.6f, 0.8f, 40.0f, 5000.0f, true, true, true},
        // Straight across the view: the head first too.
        {"across", -600.0f, 3000.0f, 0.0f, 1.0f, 0.0f, 40.0f, 5000.0f, true, true, true},
        // Toward the viewer: the head in front, large enough to see; its
        // level wraps (head at 1.1 x depth_max).
        {"toward", -600.0f, 3000.0f, 0.0f, 0.6f, -0.8f, 200.0f, 0.0f, true, true, false},
        // A head of 500 px or more is left out, the wedge drawn.
        // (Head at depth 490 under a long lens: 510 px; the tips at 510.)
        {"big head", -900.0f, 1710.0f, 0.0f, 0.6f, -0.8f, 2500.0f, 5000.0f, true, false, false},
        // Tips at depth 300: neither wedge nor head.
        {"near tips", -600.0f, 1500.0f, 0.0f, 0.6f, -0.8f, 40.0f, 5000.0f, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nw_clear_data();
        put_face(0, 0.0f, c.py, c.pz, c.nx, c.ny, c.nz);
        const spike_points s = spike_of(nw_faces[0]);
        nw_state st = view_state(c.depth_max > 0 ? c.depth_max : s.h[2] / 1.1f);
        st.focal = c.focal;
        std::vector<uint32_t> got = black(), want = black();
        nw_draw_spike(got.data(), 0, 0, &st);
        const uint8_t o = (uint8_t)nw_wrap_level(255.0f - s.h[2] * 255.0f / st.depth_max);
        if (c.depth_max == 0.0f) {
            EXPECT_EQ(o, 231);
        }
        int32_t hx, hy;
        screen(s.h, st.focal, &hx, &hy);
        const float r = 100.0f * st.focal / s.h[2];
        EXPECT_EQ(r < 500.0f, c.head || !c.wedge);
        auto head = [&] {
            gfx_disc(want.data(), hx, hy, (int32_t)r, white, o);
            gfx_circle_aa(want.data(), hx, hy, (int32_t)r, white, o);
        };
        if (c.head && c.head_first)
            head();
        if (c.wedge)
            want_wedge(want.data(), s, st.focal, o);
        if (c.head && !c.head_first)
            head();
        EXPECT_TRUE(same(got, want));
        EXPECT_EQ(all_black(want), !c.wedge);
    }
    // The root of the "near tips" spike: foot 2300 deep, both bases near
    // 1500: two dotted grey lines.
    std::vector<uint32_t> got = black(), want = black();
    nw_state st = view_state(5000.0f);
    st.focal = 40.0f;
    nw_draw_spike_root(got.data(), 0, &st);
    const spike_points s = spike_of(nw_faces[0]);
    int32_t fx, fy, x1, y1, x2, y2;
    screen(s.f, 40.0f, &fx, &fy);
    screen(s.a1, 40.0f, &x1, &y1);
    screen(s.a2, 40.0f, &x2, &y2);
    gfx_line_dotted(want.data(), fx, fy, x1, y1, 2, grey);
    gfx_line_dotted(want.data(), fx, fy, x2, y2, 2, grey);
    EXPECT_TRUE(same(got, want));
    EXPECT_FALSE(all_black(want));
    // A face behind the viewer has neither.
    nw_faces[0].view_z = -1.0f;
    std::vector<uint32_t> none = black();
    nw_draw_spike_root(none.data(), 0, &st);
    nw_draw_spike(none.data(), 0, 0, &st);
    EXPECT_TRUE(all_black(none));
}

TEST_F(NeedlewoodDrawTest, HitLinksShrinkForHalfASecondAndThenAreGone)
{
    struct {
        int32_t hit, now, radius, after;
    } cases[] = {{0, 5000, 1000, 0}, {1, 1000, 1000, 1}, {1, 1250, 500, 1}, {1, 1499, 2, 1},
                 {1, 1500, 0, 2},    {1, 9000, 0, 2},    {2, 1200, 0, 2}};
    for (const auto& c : cases) {
        nw_link l{};
        l.hit = c.hit;
        l.hit_time = 1000;
        EXPECT_EQ(nw_link_radius(&l, c.now), c.radius) << c.hit << " " << c.now;
        EXPECT_EQ(l.hit, c.after);
    }
    // A ball at depth 1024 in the middle: radius 1000 x 512 / 1024 = 500
    // is too large; at 2048 (250) it is drawn.
    nw_state st = view_state(5000.0f);
    for (float z : {1024.0f, 2048.0f}) {
        nw_clear_data();
        nw_link& l = nw_links[3];
        l.view_z = z;
        l.screen_x = 31.25f;
        l.screen_y = 20.75f;
        std::vector<uint32_t> got = black(), want = black();
        engine_time_ms = 100;
        nw_draw_link(got.data(), 3, &st);
        if (z == 2048.0f) {
            const int32_t a = nw_wrap_level(255.0 - z / 200.0);
            gfx_disc(want.data(), 31, 20, 250, white, (uint8_t)(a >> 2));
            const uint8_t ring[3] = {(uint8_t)a, (uint8_t)a, (uint8_t)a};
            const float w[4] = {0.75f * 0.25f * 255.0f, 0.25f * 0.25f * 255.0f, 0.25f * 0.75f * 255.0f,
                                0.75f * 0.75f * 255.0f};
            const int32_t cx[4] = {31, 32, 32, 31}, cy[4] = {20, 20, 21, 21};
            for (int32_t k = 0; k < 4; k++)
                gfx_circle(want.data(), cx[k], cy[k], 250, ring, (uint8_t)((int32_t)(1.0f * w[k]) & 255));
            for (int32_t k = 0; k < 4; k++)
                gfx_circle(want.data(), cx[k], cy[k], 251, ring, (uint8_t)((int32_t)(0.0f * w[k]) & 255));
        }
        EXPECT_TRUE(same(got, want)) << z;
    }
    // A hit link not drawn for 500 ms is gone without being shown.
    nw_links[3].hit = 1;
    nw_links[3].hit_time = 0;
    nw_links[3].view_z = 2048.0f;
    engine_time_ms = 600;
    std::vector<uint32_t> none = black();
    nw_draw_link(none.data(), 3, &st);
    EXPECT_TRUE(all_black(none));
    EXPECT_EQ(nw_links[3].hit, 2);
}

TEST_F(NeedlewoodDrawTest, BurstLinksAreHitWithLinksOffAndASceneLineRevivesThem)
{
    load(src_needlewood_proc, 0, "scene,1");
    st()->links_on = 0;
    for (int32_t i = 0; i < NW_LINKS; i++)
        nw_links[i].view_x = 1e6f;
    engine_time_ms = 7000;
    render(src_needlewood_proc, 0);
    // Every pin sits at the origin, seen at (0, -30000, 14500) before any
    // tick; link 0 is 1999 from there (sum of the differences), link 1 2000.
    const nw_pin& p = nw_pins[0];
    nw_links[0].view_x = p.view_x + 1000.0f, nw_links[0].view_y = p.view_y + 999.0f;
    nw_links[1].view_x = p.view_x + 1000.0f, nw_links[1].view_y = p.view_y + 1000.0f;
    nw_links[0].view_z = nw_links[1].view_z = p.view_z;
    nw_links[0].hit = nw_links[1].hit = 0;
    render(src_needlewood_proc, 0);
    EXPECT_EQ(nw_links[0].hit, 1);
    EXPECT_EQ(nw_links[0].hit_time, 7000);
    EXPECT_EQ(nw_links[1].hit, 0);
    load(src_needlewood_proc, 0, "scene,1");
    EXPECT_EQ(nw_links[0].hit, 0);
    // Other scenes do not hit.
    load(src_needlewood_proc, 0, "scene,0");
    render(src_needlewood_proc, 0);
    EXPECT_EQ(nw_links[0].hit, 0);
}

TEST_F(NeedlewoodDrawTest, LinksTurnWithThePinsOutsideTheBurstAndAboutTheirAnchorsInIt)
{
    for (int32_t s : {0, 4, 1}) {
        SCOPED_TRACE(s);
        nw_clear_data();
        load(src_needlewood_proc, 0, "scene," + std::to_string(s));
        st()->links_on = 1;
        st()->rot_x = 0.3f, st()->rot_y = -0.7f, st()->rot_z = 1.1f;
        st()->cam_x = 50.0f, st()->cam_y = -20.0f;
        // Link 5 and pin 9 at the same place; link 5's anchor elsewhere.
        nw_links[5].pos_x = nw_pins[9].pos_x = 300.0f;
        nw_links[5].pos_y = nw_pins[9].pos_y = -200.0f;
        nw_links[5].pos_z = nw_pins[9].pos_z = 700.0f;
        nw_links[5].anchor_x[1] = 100.0f, nw_links[5].anchor_y[1] = 50.0f, nw_links[5].anchor_z[1] = -40.0f;
        engine_time_ms = 100;
        render(src_needlewood_proc, 0);
        const nw_link& l = nw_links[5];
        if (s != 1) {
            EXPECT_NEAR(l.view_x, nw_pins[9].view_x, 1e-2);
            EXPECT_NEAR(l.view_y, nw_pins[9].view_y, 1e-2);
            EXPECT_NEAR(l.view_z, nw_pins[9].view_z, 1e-2);
        } else {
            // Turned about the anchor by the angles plus 5/77, -10/77, 15/77,
            // no camera.
            const float o = 5.0f / 77.0f;
            float x, y, z;
            gfx_rotate3d(&x, &y, &z, 200.0f, -250.0f, 740.0f, 0.3f - 2 * o, -0.7f + o, 1.1f + 3 * o);
            EXPECT_NEAR(l.view_x, x + 100.0f, 1e-2);
            EXPECT_NEAR(l.view_y, y + 50.0f, 1e-2);
            EXPECT_NEAR(l.view_z, z - 40.0f, 1e-2);
        }
        EXPECT_EQ(l.screen_x, 512.0f * l.view_x / l.view_z + 32.0f);
        // List place 2448 + 5 before the sort: find it by kind and index.
        bool found = false;
        for (int32_t i = 0; i < 2704; i++)
            found |= st()->draw_list[i].kind == NW_DRAW_LINK && st()->draw_list[i].index == 5 &&
                     st()->draw_list[i].key == l.view_z;
        EXPECT_TRUE(found);
    }
}

TEST_F(NeedlewoodDrawTest, TheBackdropScalesWithTheCameraAndItsCornerRingsMoveIn)
{
    EXPECT_EQ(nw_backdrop_cell(-1024.0f), 356.0f);
    EXPECT_EQ(nw_backdrop_cell(0.0f), 100.0f);
    struct {
        int32_t since, stage;
    } stages[] = {{0, 1}, {2999, 1}, {3000, 2}, {6000, 3}, {-1, 1}, {-2999, 1}, {-3000, 0}, {-4000, 0}, {-6000, -1}};
    for (const auto& c : stages)
        EXPECT_EQ(nw_backdrop_stage(500 + c.since, 500), c.stage) << c.since;

    // At 2200 x 2200, cam_z 0: cells of 100 pixels from 50 to 2150; one
    // ring per corner at W/8, W/16, W/24 from the corners, radius 15.
    const int32_t w = 2200, h = 2200;
    std::vector<uint32_t> f((size_t)w * (h + 1));
    frame_width = w, frame_height = h;
    std::vector<float> spectrum(256, 0.0f);
    spectrum[7] = 0.015625f;   // corner rings of radius 15, opacity 23; the centre ring 156 and 39
    nw_state st{};
    st.scene_start = 0;
    for (int32_t k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        std::fill(f.begin(), f.end(), 0u);
        engine_time_ms = 3000 * k + 10;
        nw_draw_backdrop(f.data(), &st, spectrum.data());
        const int32_t q = (w / 8) / (k + 1);
        // The top-left corner ring: its leftmost point at (q - 15, q) is lit
        // (away from the grid's lines at 50, 150, ...).
        const uint32_t* p = &f[(size_t)(q + 1) * w + (q - 15)];
        bool lit = false;
        for (int32_t d = -2; d <= 2; d++)
            lit |= (p[d * w] & 0xFFFFFF) != 0;
        EXPECT_TRUE(lit) << q;
    }
    // No line along the grid's right border (x 2150) or bottom border
    // (y 2150); the left border (x 50) is dotted.
    int32_t left = 0, right = 0, bottom = 0;
    for (int32_t y = 60; y < 2140; y++) {
        left += (f[(size_t)y * w + 50] & 0xFFFFFF) != 0;
        right += (f[(size_t)y * w + 2150] & 0xFFFFFF) != 0;
    }
    for (int32_t x = 60; x < 2140; x++)
        bottom += (f[(size_t)2150 * w + x] & 0xFFFFFF) != 0;
    EXPECT_GT(left, 900);
    EXPECT_LT(right, 60) << "only the cells' crosses and rings reach it";
    EXPECT_LT(bottom, 60);
    // Four seconds before the scene's start: stage 0, the corners infinitely
    // far: draws the grid and the centre rings without fault.
    engine_time_ms = -4000;
    nw_draw_backdrop(f.data(), &st, spectrum.data());
    frame_width = width(), frame_height = height();
}

}  // namespace

// The knock-out test against a scan of every pin by the sum of the three
// differences: pins in clusters, at far-apart places where the rounding
// of a difference of about 2000 shows, and pins and links that are not
// finite or not numbers.
TEST_F(NeedlewoodDrawTest, ALinkIsHitExactlyWhenSomePinIsUnder2000Away)
{
    const float inf = INFINITY, nan = NAN;
    const float specials[] = {inf, -inf, nan, -0.0f, 0.0f, 1.6777216e7f, -1.6777216e7f, 3e38f, -3e38f};
    auto scan = [](const nw_link& l) {
        for (const nw_pin& p : nw_pins)
            if (fabsf(l.view_x - p.view_x) + fabsf(l.view_y - p.view_y) + fabsf(l.view_z - p.view_z) < 2000.0f)
                return true;
        return false;
    };
    struct {
        float spread;       // pins and links within this of the middle
        float middle;
        int32_t specials;   // one pin in this many and one link in this many get a special value
    } cases[] = {{3000.0f, 0.0f, 0},   {40000.0f, 0.0f, 0},       {1e6f, 5e5f, 0},  {2500.0f, 1.6777e7f, 0},
                 {40000.0f, 0.0f, 7},  {3000.0f, 1.6777216e7f, 3}, {1e38f, 0.0f, 5}, {0.0f, 0.0f, 2}};
    uint32_t seed = 12345;
    auto rnd = [&](float spread) {
        seed = seed * 1103515245u + 12345u;
        return ((float)(seed >> 8) / 16777216.0f * 2.0f - 1.0f) * spread;
    };
    int32_t hits = 0, misses = 0;
    for (const auto& c : cases) {
        for (int32_t round = 0; round < 3; round++) {
            for (int32_t i = 0; i < NW_PINS; i++) {
                nw_pin& p = nw_pins[i];
                p.view_x = c.middle + rnd(c.spread), p.view_y = rnd(c.spread), p.view_z = rnd(c.spread);
                if (c.specials && i % c.specials == 0)
                    (i / c.specials % 3 == 0 ? p.view_x : i / c.specials % 3 == 1 ? p.view_y : p.view_z) =
                        specials[(i / c.specials) % 9];
            }
            bool want[NW_LINKS];
            for (int32_t i = 0; i < NW_LINKS; i++) {
                nw_link& l = nw_links[i];
                l.view_x = c.middle + rnd(c.spread), l.view_y = rnd(c.spread), l.view_z = rnd(c.spread);
                if (c.specials && i % c.specials == 1)
                    (i % 2 ? l.view_x : l.view_y) = specials[(i / c.specials + round) % 9];
                // A third of the links right beside a pin, 1999 or 2000
                // away in x alone, on either side.
                if (i % 3 == 2) {
                    const nw_pin& p = nw_pins[(i * 37) % NW_PINS];
                    const float beside[4] = {1999.0f, 2000.0f, -1999.0f, -2000.0f};
                    l.view_x = p.view_x + beside[i / 3 % 4], l.view_y = p.view_y, l.view_z = p.view_z;
                }
                l.hit = i % 11 == 0 ? 2 : 0;
                l.hit_time = 5;
                want[i] = l.hit == 0 && scan(l);
            }
            engine_time_ms = 900 + round;
            nw_link_hit_test();
            for (int32_t i = 0; i < NW_LINKS; i++) {
                const nw_link& l = nw_links[i];
                if (i % 11 == 0) {
                    EXPECT_EQ(l.hit, 2);
                    continue;
                }
                ASSERT_EQ(l.hit, want[i] ? 1 : 0) << c.spread << " " << c.middle << " link " << i << " at "
                                                  << l.view_x << " " << l.view_y << " " << l.view_z;
                EXPECT_EQ(l.hit_time, want[i] ? 900 + round : 5);
                (want[i] ? hits : misses)++;
            }
        }
    }
    // Both answers are well represented.
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 500);
}
