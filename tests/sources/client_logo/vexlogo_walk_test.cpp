// The vexlogo mesh walks (against a walk written out over a plain face
// search), the scene build's walks of the logo model, and the walk curve:
// its control polygon, the depth rule of its pieces and the writhing.
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/test_paths.h"
#include "app/engine_state.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "r3d/tds_reader.h"
#include "tests/sources/client_logo/vexlogo_fixture.h"
#include "tests/sources/client_logo/vexlogo_mesh.h"

namespace {

// The walks of every start face the steps choose, written out.
std::vector<int32_t> reference_walks(const model3d_object* o, int32_t face_step, int32_t corner_step, int32_t length)
{
    std::vector<int32_t> all;
    for (int32_t f = 0; f < o->face_count; f += face_step)
        for (int32_t e = 0; e <= 2; e += corner_step) {
            std::vector<int32_t> w = vex_reference_walk(o, o->faces[f].v[e], length);
            all.insert(all.end(), w.begin(), w.end());
        }
    return all;
}

std::vector<int32_t> walks(const model3d_object* o, int32_t face_step, int32_t corner_step, int32_t length)
{
    std::vector<int32_t> out(vexlogo_walk_room(o, face_step, corner_step, length) + 1, -7);
    vexlogo_mesh_walk(out.data(), o, face_step, corner_step, length);
    EXPECT_EQ(out.back(), -7) << "a walk wrote past its room";
    out.pop_back();
    return out;
}

// Walks from the same seed, the code's and the written-out ones.
void expect_reference(const model3d_object* o, int32_t face_step, int32_t corner_step, int32_t length, uint32_t seed)
{
    crt_srand(seed);
    std::vector<int32_t> got = walks(o, face_step, corner_step, length);
    crt_srand(seed);
    EXPECT_EQ(got, reference_walks(o, face_step, corner_step, length)) << "seed " << seed;
}

TEST(VexlogoWalk, NoFacesNoWalks)
{
    vex_mesh m(3, {});
    EXPECT_EQ(vexlogo_walk_room(&m.o, 4, 3, 64), 0u);
    int32_t out[4] = {-7, -7, -7, -7};
    const uint64_t draws = crt_rand_draws();
    vexlogo_mesh_walk(out, &m.o, 4, 3, 64);
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(crt_rand_draws(), draws);
}

TEST(VexlogoWalk, NineFacesWithStepFourStartAtFacesZeroFourAndEight)
{
    std::vector<std::array<int32_t, 3>> faces;
    for (int32_t k = 0; k < 9; k++)
        faces.push_back({3 * k, 3 * k + 1, 3 * k + 2});
    vex_mesh m(27, faces);
    EXPECT_EQ(walks(&m.o, 4, 3, 1), (std::vector<int32_t>{0, 12, 24}));
    EXPECT_EQ(walks(&m.o, 4, 3, 0), (std::vector<int32_t>{0, 12, 24}));
    EXPECT_EQ(walks(&m.o, 4, 1, 1), (std::vector<int32_t>{0, 1, 2, 12, 13, 14, 24, 25, 26}));
    EXPECT_EQ(vexlogo_walk_room(&m.o, 4, 3, 64), 3u * 64);
    // Steps below 1 count as 1 rather than never ending.
    EXPECT_EQ(vexlogo_walk_room(&m.o, 0, -2, 2), 9u * 3 * 2);
    expect_reference(&m.o, 4, 3, 64, 11);
}

TEST(VexlogoWalk, AVertexInMoreThanEightFacesStepsOnlyIntoTheFirstEight)
{
    // Vertex 0 is a corner of twelve faces (0, k + 1, k + 2): the first
    // eight reach vertices 1 to 9.
    std::vector<std::array<int32_t, 3>> faces;
    for (int32_t k = 0; k < 12; k++)
        faces.push_back({0, k + 1, k + 2});
    vex_mesh m(14, faces);
    int32_t most = 0;
    for (uint32_t seed = 1; seed <= 400; seed++) {
        crt_srand(seed);
        std::vector<int32_t> w = walks(&m.o, 100, 3, 2);
        ASSERT_EQ(w.size(), 2u);
        ASSERT_GE(w[1], 1);
        ASSERT_LE(w[1], 9) << "seed " << seed;
        most = std::max(most, w[1]);
    }
    EXPECT_EQ(most, 9);
    expect_reference(&m.o, 1, 1, 40, 5);
}

TEST(VexlogoWalk, AtAVertexOfTheRememberedFaceOnlyEightFaceDrawsThenOnThroughIt)
{
    // Vertex 0 lies in face 0 alone, which is also the remembered face.
    vex_mesh m(6, {{0, 1, 2}, {3, 4, 5}});
    for (uint32_t seed = 1; seed <= 20; seed++) {
        crt_srand(seed);
        for (int i = 0; i < 8; i++)
            crt_rand();
        int32_t corner, corner_draws = 0;
        do {
            corner = crt_rand() % 3;
            corner_draws++;
        } while (corner == 0);
        crt_srand(seed);
        const uint64_t before = crt_rand_draws();
        std::vector<int32_t> w = walks(&m.o, 2, 3, 2);
        EXPECT_EQ(crt_rand_draws() - before, (uint64_t)(8 + corner_draws)) << "seed " << seed;
        EXPECT_EQ(w, (std::vector<int32_t>{0, corner})) << "seed " << seed;
    }
}

TEST(VexlogoWalk, FromStartFaceZeroTheFirstStepRedrawsFaceZero)
{
    // Vertex 0 is in faces 0 and 1; from face 0 a draw of face 0 is drawn
    // again, so a first draw of 0 and a second of 1 go through face 1.
    vex_mesh m(5, {{0, 1, 2}, {0, 3, 4}});
    int found = 0, stayed = 0;
    for (uint32_t seed = 1; seed <= 200; seed++) {
        crt_srand(seed);
        const int32_t d1 = crt_rand() % 2, d2 = crt_rand() % 2;
        if (d1 == 0 && d2 == 1) {
            found++;
            crt_srand(seed);
            std::vector<int32_t> w = walks(&m.o, 2, 3, 2);
            EXPECT_TRUE(w[1] == 3 || w[1] == 4) << "seed " << seed;
        }
        // From start face 1 (after the walk from face 0) a first draw of
        // face 1 stands: the walk stays in its start face.
        crt_srand(seed);
        vex_reference_walk(&m.o, m.o.faces[0].v[0], 2);
        if (crt_rand() % 2 == 1) {
            stayed++;
            crt_srand(seed);
            std::vector<int32_t> w = walks(&m.o, 1, 3, 2);
            ASSERT_EQ(w.size(), 4u);
            EXPECT_TRUE(w[3] == 3 || w[3] == 4) << "seed " << seed;
        }
    }
    EXPECT_GT(found, 5);
    EXPECT_GT(stayed, 5);
    expect_reference(&m.o, 1, 1, 64, 3);
}

TEST(VexlogoWalk, AFaceOfOneRepeatedVertexDoesNotHang)
{
    // Face 1 is vertex 3 three times and face 2 vertex 0 three times: neither
    // is ever stepped into; a walk from vertex 3 has nowhere to go.
    vex_mesh m(4, {{0, 1, 2}, {3, 3, 3}, {0, 0, 0}});
    crt_srand(9);
    std::vector<int32_t> w = walks(&m.o, 1, 1, 16);
    ASSERT_EQ(w.size(), 9u * 16);
    for (int32_t s = 0; s < 3 * 16; s++)
        EXPECT_EQ(w[3 * 16 + s], 3);
    for (int32_t i = 0; i < 16; i++)
        EXPECT_NE(w[6 * 16 + i], 3);
    expect_reference(&m.o, 1, 1, 16, 9);
}

// The committed logo model, parsed from its file.
struct logo_model {
    model3d m{};
    logo_model()
    {
        std::ifstream in(std::string(test_source_dir()) + "/assets/vexlogo/vexlogo2.3ds", std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(tds_parse(b.data(), b.size(), &m), 1);
    }
    ~logo_model() { model3d_free(&m); }
};

TEST(VexlogoWalk, TheLogoModelsWalksAreTheWrittenOutOnes)
{
    logo_model logo;
    ASSERT_GE(logo.m.object_count, 1);
    const model3d_object* o = &logo.m.objects[0];
    EXPECT_GT(o->face_count, 200);
    expect_reference(o, 4, 3, 64, 0x31337);
    expect_reference(o, 1, 1, 64, 2);
}

// The build walks the logo model's first object after the points, without
// seeding again; with the points missing the walks start where converting
// none leaves the generator, so two builds give the same walks.
TEST_F(VexlogoTest, TheBuildWalksTheLogoModelReproducibly)
{
    // 5376 entries: 84 walks of 64.
    size(64, 84);
    std::filesystem::create_directories("dat/vexlogo");
    std::filesystem::copy_file(std::string(test_source_dir()) + "/assets/vexlogo/vexlogo2.3ds",
                               "dat/vexlogo/vexlogo2.3ds");
    testing::internal::CaptureStderr();
    start(src_vexlogo_proc, "vexlogo");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(vexlogo_model_logo.object_count, 1);
    const model3d_object* o = &vexlogo_model_logo.objects[0];
    ASSERT_EQ(vexlogo_walk_entries, (size_t)64 * ((o->face_count + 3) / 4));
    ASSERT_EQ(vexlogo_walk_entries, (size_t)width() * height());
    std::vector<int32_t> first(vexlogo_walks, vexlogo_walks + vexlogo_walk_entries);
    crt_srand(0x31337);
    EXPECT_EQ(first, reference_walks(o, 4, 3, 64));
    expect_hash("vexlogo", "walks", (const uint32_t*)first.data());

    crt_srand(4242);
    testing::internal::CaptureStderr();
    start(src_vexlogo_proc, "vexlogo");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(vexlogo_walk_entries, first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), vexlogo_walks));
}

TEST_F(VexlogoTest, AModelWithoutObjectsOrFacesGivesNoWalks)
{
    vexlogo_build_walks();
    EXPECT_EQ(vexlogo_walks, nullptr);
    EXPECT_EQ(vexlogo_walk_entries, 0u);
}

// The curve tests: a strip of points along x at the depth given.
struct VexlogoCurve : VexlogoTest {
    std::unique_ptr<vex_mesh> strip(int32_t n, float z)
    {
        auto m = std::make_unique<vex_mesh>(n, vex_strip_faces(n));
        for (int32_t i = 0; i < n; i++)
            m->at(i, -35.0f + 70.0f * (float)i / (float)n, i % 2 ? 8.0f : -8.0f, z);
        return m;
    }
    std::vector<uint32_t> curve(const model3d_object* o, const std::vector<int32_t>& w, int32_t phase)
    {
        std::vector<uint32_t> f((size_t)width() * (height() + 1), 0);
        vexlogo_draw_walk_curve(f.data(), phase, o, w.data(), (int32_t)w.size(), 255);
        f.resize((size_t)width() * height());
        return f;
    }
};

TEST_F(VexlogoCurve, TwoEntriesOrASecondVertexOutsideDrawNothing)
{
    auto m = strip(70, 2000);
    vexlogo_polygon p;
    vexlogo_walk_polygon(&p, &m->o, vex_run(0, 2).data(), 2);
    EXPECT_EQ(p.count, 1);
    EXPECT_LE(p.segments, 0);
    EXPECT_TRUE(vex_blank(curve(&m->o, vex_run(0, 2), 0)));
    EXPECT_FALSE(vex_blank(curve(&m->o, vex_run(0, 8), 0)));
    m->o.vertices[1].outside = 1;
    vexlogo_walk_polygon(&p, &m->o, vex_run(0, 64).data(), 64);
    EXPECT_EQ(p.count, 1);
    EXPECT_TRUE(vex_blank(curve(&m->o, vex_run(0, 64), 0)));
    // An entry that is not one of the object's points ends the polygon: a
    // face's normal vertex (70 and on) or a number past the array.
    m->o.vertices[1].outside = 0;
    for (int32_t bad : {70, 75, 9999, -1}) {
        std::vector<int32_t> w = vex_run(0, 64);
        w[3] = bad;
        vexlogo_walk_polygon(&p, &m->o, w.data(), 64);
        EXPECT_EQ(p.count, 3) << bad;
        EXPECT_EQ(p.segments, 0) << bad;
        w[0] = bad;
        vexlogo_walk_polygon(&p, &m->o, w.data(), 64);
        EXPECT_EQ(p.count, 0) << bad;
        EXPECT_TRUE(vex_blank(curve(&m->o, w, 0))) << bad;
    }
}

TEST_F(VexlogoCurve, SixtyFourInsideEntriesGive125PointsAnd61Segments)
{
    auto m = strip(70, 2000);
    vexlogo_polygon p;
    vexlogo_walk_polygon(&p, &m->o, vex_run(0, 64).data(), 64);
    EXPECT_EQ(p.count, 125);
    EXPECT_EQ(p.segments, 61);
    // Vertices and the midpoints after them.
    const model3d_vertex* v = m->o.vertices;
    EXPECT_EQ(p.p[1][0], v[1].cx);
    EXPECT_EQ(p.p[2][0], (v[1].cx + v[2].cx) * 0.5f);
    EXPECT_EQ(p.p[2][1], (v[1].cy + v[2].cy) * 0.5f);
    EXPECT_FLOAT_EQ(p.mean_depth, 2000.0f * 125 / 126);
    EXPECT_EQ(p.step, 0.1f);
    // At most 129 points however long the walk.
    std::vector<int32_t> along;
    for (int32_t i = 0; i < 300; i++)
        along.push_back(i % 69);
    vexlogo_walk_polygon(&p, &m->o, along.data(), 300);
    EXPECT_EQ(p.count, 129);
    EXPECT_EQ(p.segments, 63);
    // The step follows the mean depth.
    for (auto [z, step] : std::vector<std::pair<float, float>>{{500, 0.05f}, {4000, 0.1f}, {6000, 0.2f}}) {
        auto d = strip(10, z);
        vexlogo_walk_polygon(&p, &d->o, vex_run(0, 10).data(), 10);
        EXPECT_EQ(p.step, step) << z;
    }
}

// The pieces as written: a line between two samples only when both lie
// deeper than 40.
std::vector<uint32_t> drawn_as_written(const vexlogo_polygon* p, int32_t w, int32_t h, int32_t* skipped)
{
    std::vector<uint32_t> f((size_t)w * (h + 1), 0);
    const uint8_t colour[3] = {0, 64, 192};
    float px = 0, py = 0, pz = -1;
    *skipped = 0;
    for (float u = 0; u < (float)p->segments; u += p->step) {
        const int32_t s = (int32_t)u;
        const float t = u - (float)s;
        float q[3];
        for (int k = 0; k < 3; k++)
            q[k] = gfx_bezier2(p->p[2 * s][k], p->p[2 * s + 1][k], p->p[2 * s + 2][k], t);
        gfx_project(&q[0], &q[1], &q[2], 4096.0f);
        if (q[2] > 40 && pz > 40)
            gfx_line_aa(f.data(), (int32_t)px, (int32_t)py, (int32_t)q[0], (int32_t)q[1], colour, 200, 1);
        else
            ++*skipped;
        px = q[0];
        py = q[1];
        pz = q[2];
    }
    f.resize((size_t)w * h);
    return f;
}

TEST_F(VexlogoCurve, APointAtDepth40OrLessSkipsItsPieceAndTheNext)
{
    vexlogo_polygon p{};
    p.count = 9;
    p.segments = 4;
    p.step = 0.05f;
    // Point i lands 15 pixels further right on screen, zigzagging.
    auto place = [&](float z) {
        for (int32_t i = 0; i < 9; i++) {
            p.p[i][0] = (-60.0f + 15.0f * (float)i) * z / 4096.0f;
            p.p[i][1] = (i % 2 ? 20.0f : -20.0f) * z / 4096.0f;
            p.p[i][2] = z;
        }
    };
    place(1000.0f);
    // The middle dips behind the viewer.
    p.p[4][2] = -400.0f;
    int32_t skipped = 0;
    std::vector<uint32_t> want = drawn_as_written(&p, width(), height(), &skipped);
    // The first sample and the ones about the dip, each with the piece after.
    EXPECT_GT(skipped, 3);
    std::vector<uint32_t> got((size_t)width() * (height() + 1), 0);
    vexlogo_polygon_draw(got.data(), &p, 200);
    got.resize((size_t)width() * height());
    EXPECT_EQ(got, want);
    // The same polygon just nearer than 40 draws nothing; at 41 it draws.
    place(39.5f);
    std::vector<uint32_t> none((size_t)width() * (height() + 1), 0);
    vexlogo_polygon_draw(none.data(), &p, 200);
    none.resize((size_t)width() * height());
    EXPECT_TRUE(vex_blank(none));
    place(41.0f);
    std::vector<uint32_t> near = drawn_as_written(&p, width(), height(), &skipped);
    EXPECT_EQ(skipped, 1);
    EXPECT_FALSE(vex_blank(near));
}

TEST_F(VexlogoCurve, PhasesZeroAndOneDifferAndTheWrithingStaysFinite)
{
    auto m = strip(70, 2000);
    engine_time_ms = 1000;
    const std::vector<uint32_t> a = curve(&m->o, vex_run(0, 64), 0), b = curve(&m->o, vex_run(0, 64), 1);
    EXPECT_FALSE(vex_blank(a));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, curve(&m->o, vex_run(0, 64), 0));
    vexlogo_polygon p0, p1;
    vexlogo_walk_polygon(&p0, &m->o, vex_run(0, 64).data(), 64);
    p1 = p0;
    vexlogo_polygon_writhe(&p0, 1000, 0);
    vexlogo_polygon_writhe(&p1, 1000, 1);
    EXPECT_EQ(memcmp(p0.p[0], p1.p[0], sizeof p0.p[0]), 0) << "point 0 never moves";
    EXPECT_NE(memcmp(p0.p[30], p1.p[30], sizeof p0.p[30]), 0);
    // Sums far past 32 bits stay defined and the points finite.
    for (int32_t t : {INT32_MAX, INT32_MIN, -1})
        for (int32_t phase : {INT32_MAX, INT32_MIN, -7}) {
            vexlogo_polygon q;
            vexlogo_walk_polygon(&q, &m->o, vex_run(0, 64).data(), 64);
            vexlogo_polygon_writhe(&q, t, phase);
            for (int32_t i = 0; i < q.count; i++)
                for (int k = 0; k < 3; k++)
                    ASSERT_TRUE(std::isfinite(q.p[i][k])) << t << " " << phase;
        }
}

}  // namespace
