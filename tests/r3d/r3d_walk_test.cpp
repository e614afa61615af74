// The random walk over a mesh: where each walk starts, that its steps follow
// edges, which faces a vertex offers, and the draws it makes (the same as a
// search of every face at every step).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/plat_rand.h"
#include "r3d/scene/r3d_walk.h"
#include "tests/r3d/r3d_test_object.h"

namespace {

struct R3dWalk : R3dSceneFixture {};

// Twelve faces round point 0: face k is (0, k + 1, k + 2), the last one
// closing the ring on point 1.
std::vector<std::array<int32_t, 3>> fan_faces()
{
    std::vector<std::array<int32_t, 3>> f;
    for (int32_t k = 0; k < 12; k++)
        f.push_back({0, k + 1, k % 12 + 2 > 12 ? 1 : k % 12 + 2});
    return f;
}

std::vector<std::array<float, 3>> fan_points()
{
    std::vector<std::array<float, 3>> p = {{0, 0, 0}};
    for (int32_t k = 0; k < 12; k++)
        p.push_back({(float)k, 1.0f, 0.0f});
    return p;
}

// A 5 x 4 sheet of quads, two faces each, and one face apart from it.
std::vector<std::array<int32_t, 3>> sheet_faces()
{
    std::vector<std::array<int32_t, 3>> f;
    for (int32_t r = 0; r < 4; r++)
        for (int32_t c = 0; c < 5; c++) {
            int32_t a = r * 6 + c, b = a + 1, d = a + 6, e = d + 1;
            f.push_back({a, b, e});
            f.push_back({a, e, d});
        }
    f.push_back({30, 31, 32});
    return f;
}

std::vector<std::array<float, 3>> sheet_points()
{
    std::vector<std::array<float, 3>> p;
    for (int32_t j = 0; j < 33; j++)
        p.push_back({(float)(j % 6), (float)(j / 6), 0.0f});
    return p;
}

// The walk as written out plainly: every step searches all faces.
std::vector<int32_t> plain_walks(const model3d_object* o, int32_t steps)
{
    std::vector<int32_t> out;
    for (int32_t f = 0; f < o->face_count; f++)
        for (int c = 0; c < 3; c++) {
            const model3d_vertex* cur = o->faces[f].v[c];
            int32_t on = -1;
            out.push_back(cur->index);
            for (int32_t s = 1; s < steps; s++) {
                int32_t near[8], kept = 0;
                for (int32_t g = 0; g < o->face_count && kept < 8; g++) {
                    const model3d_face* fc = &o->faces[g];
                    if (fc->v[0] == cur || fc->v[1] == cur || fc->v[2] == cur)
                        near[kept++] = g;
                }
                int32_t pick = near[crt_rand() % kept];
                for (int again = 0; again < 7 && pick == on; again++)
                    pick = near[crt_rand() % kept];
                const model3d_vertex* next;
                do
                    next = o->faces[pick].v[crt_rand() % 3];
                while (next == cur);
                cur = next;
                on = pick;
                out.push_back(cur->index);
            }
        }
    return out;
}

bool is_edge(const model3d_object* o, int32_t a, int32_t b)
{
    for (int32_t f = 0; f < o->face_count; f++) {
        std::set<int32_t> c = {o->faces[f].v[0]->index, o->faces[f].v[1]->index, o->faces[f].v[2]->index};
        if (a != b && c.count(a) && c.count(b))
            return true;
    }
    return false;
}

TEST_F(R3dWalk, DrawsAsASearchOfEveryFaceWouldAndFollowsEdges)
{
    struct mesh {
        std::vector<std::array<float, 3>> points;
        std::vector<std::array<int32_t, 3>> faces;
    } meshes[] = {{fan_points(), fan_faces()}, {sheet_points(), sheet_faces()}};
    for (const mesh& m : meshes) {
        test_object t(m.points, m.faces);
        const int32_t steps = 32;
        crt_srand(11);
        std::vector<int32_t> want = plain_walks(t.get(), steps);
        crt_srand(11);
        std::vector<int32_t> got(want.size() + 1, -7);
        r3d_mesh_random_walk(got.data(), t.get(), steps);
        EXPECT_EQ(got.back(), -7);
        got.pop_back();
        ASSERT_EQ(got, want);
        for (int32_t w = 0; w < t->face_count * 3; w++) {
            // Each walk starts at its own corner.
            ASSERT_EQ(got[(size_t)w * steps], t.face(w / 3).v[w % 3]->index);
            for (int32_t s = 1; s < steps; s++)
                ASSERT_TRUE(is_edge(t.get(), got[(size_t)w * steps + s - 1], got[(size_t)w * steps + s]))
                    << w << " " << s;
        }
    }
}

// Point 0 has twelve faces; only the first eight (points 1 to 9) are offered.
TEST_F(R3dWalk, APointOfManyFacesOffersItsFirstEight)
{
    test_object t(fan_points(), fan_faces());
    std::set<int32_t> reached;
    std::vector<int32_t> out(12 * 3 * 2);
    for (int seed = 1; seed <= 40; seed++) {
        crt_srand((uint32_t)seed);
        r3d_mesh_random_walk(out.data(), t.get(), 2);
        for (int32_t f = 0; f < 12; f++)
            reached.insert(out[(size_t)f * 6 + 1]);   // corner 0 of each face is point 0
    }
    EXPECT_EQ(reached, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Point 0 belongs to face 0 only: every step from it takes face 0 again and
// goes on to point 1 or 2; point 3 likewise with face 1.
TEST_F(R3dWalk, APointOfOneFaceTakesItsFaceAgain)
{
    test_object t({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
    const int32_t steps = 32;
    std::vector<int32_t> out(2 * 3 * steps);
    crt_srand(3);
    r3d_mesh_random_walk(out.data(), t.get(), steps);
    int from_lonely = 0;
    for (size_t i = 1; i < out.size(); i++) {
        if (i % steps == 0)
            continue;
        if (out[i - 1] == 0 || out[i - 1] == 3) {
            from_lonely++;
            EXPECT_TRUE(out[i] == 1 || out[i] == 2) << i;
        }
    }
    EXPECT_GT(from_lonely, 10);
}

// Point 1 lies on faces 0 and 11. A walk from face 0's point 1 may take face
// 0 itself on its first step, and point 2 follows on a quarter of the walks.
TEST_F(R3dWalk, TheFirstStepMayTakeTheStartFace)
{
    test_object t(fan_points(), fan_faces());
    std::vector<int32_t> out(12 * 3 * 2);
    int via_start = 0;
    for (int seed = 1; seed <= 200; seed++) {
        crt_srand((uint32_t)seed);
        r3d_mesh_random_walk(out.data(), t.get(), 2);
        ASSERT_EQ(out[2], 1);
        via_start += out[3] == 2;
    }
    EXPECT_GT(via_start, 20);
    EXPECT_LT(via_start, 90);
}

}  // namespace
