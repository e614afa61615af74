// The mesh's unique-vertex builder, vertex normals, tangent frames and
// material batches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "demokit/mesh/kit3d_mesh.h"
#include "tests/demokit/kit3d_mesh_text.h"

using namespace kit3d;

namespace {

// Raw lists as the reader leaves them, triangle lists sized for n.
void raw(kit3d_mesh& m, std::vector<float> pos, std::vector<float> tex, std::vector<float> nrm, int32_t n)
{
    m.positions = std::move(pos);
    m.texcoords = std::move(tex);
    m.normals = std::move(nrm);
    // The add calls write into the slot of the triangle index they are given and do not append, so
    // both lists must have their full size beforehand.
    m.triangle_corners.assign(3 * (size_t)n, -1);
    m.triangle_materials.assign((size_t)n, -1);
    m.triangle_count = n;
}

void expect3(const float* v, float x, float y, float z, float tol)
{
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
    EXPECT_NEAR(v[2], z, tol);
}

// The unit square at z = 0, corners counter-clockwise from +z, u along x and
// v along y (or down y when v_down).
void square(kit3d_mesh& m, bool v_down = false)
{
    // Negating v on the two upper corners mirrors the texture and leaves the positions and the
    // winding alone.
    float s = v_down ? -1.0f : 1.0f;
    raw(m, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 1, s, 0, s}, {}, 2);
    m.add_triangle_vt(0, 0, 0, 1, 2, 0, 1, 2);
    m.add_triangle_vt(1, 0, 0, 2, 3, 0, 2, 3);
}

}  // namespace

TEST(MeshBuilder, SharedCornersMakeOneVertex)
{
    kit3d_mesh m;
    raw(m, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 1, 1, 0, 1}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, 2);
    // The arguments are the triangle index, the material, then three position, three texture and
    // three normal indices. The second triangle repeats corners 0 and 2 with the same texture and
    // normal, so six corners make four vertices.
    m.add_triangle_vtn(0, 7, 0, 1, 2, 0, 1, 2, 0, 1, 2);
    m.add_triangle_vtn(1, 3, 0, 2, 3, 0, 2, 3, 0, 2, 3);
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.triangle_corners, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(m.triangle_materials, (std::vector<int32_t>{7, 3}));
    const kit3d_vertex& v = m.vertices[2];
    expect3(v.position, 1, 1, 0, 0);
    EXPECT_EQ(v.texcoord[0], 1.0f);
    EXPECT_EQ(v.texcoord[1], 1.0f);
    expect3(v.normal, 0, 0, 1, 0);
    for (const kit3d_vertex& w : m.vertices) {
        // The seven floats from tangent on are read as one run, which depends on the member layout
        // of kit3d_vertex. Building vertices leaves them zero until tangents are built.
        const float* frame = w.tangent;
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(frame[i], 0.0f);
    }
}

TEST(MeshBuilder, SeamAndCoordinateTwinsStaySeparate)
{
    kit3d_mesh seam;
    raw(seam, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0.5f, 0}, {}, 2);
    // Position 0 is used with texture entry 0 and then with entry 1, so it needs two vertices, 0
    // and 3. The key map lists both under the position index. The other two corners are shared.
    seam.add_triangle_vt(0, 0, 0, 1, 2, 0, 0, 0);
    seam.add_triangle_vt(1, 0, 0, 1, 2, 1, 0, 0);
    EXPECT_EQ(seam.vertices.size(), 4u);
    EXPECT_EQ(seam.triangle_corners, (std::vector<int32_t>{0, 1, 2, 3, 1, 2}));
    EXPECT_EQ(seam.vertex_key_map[0], (std::vector<int32_t>{0, 3}));

    kit3d_mesh twins;  // positions 0 and 3 at the same place
    raw(twins, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}, {}, {}, 2);
    // Vertices are looked up by position index, so equal coordinates under indices 0 and 3 are not
    // merged.
    twins.add_triangle_v(0, 0, 0, 1, 2);
    twins.add_triangle_v(1, 0, 3, 1, 2);
    EXPECT_EQ(twins.vertices.size(), 4u);
    EXPECT_EQ(twins.triangle_corners, (std::vector<int32_t>{0, 1, 2, 3, 1, 2}));

    kit3d_mesh zeros;  // normals 0.0 and -0.0
    raw(zeros, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {}, {0, 0, 1, -0.0f, 0, 1}, 2);
    // 0.0 and -0.0 are equal as floats, yet the two normals still give position 0 two vertices.
    zeros.add_triangle_vn(0, 0, 0, 1, 2, 0, 0, 0);
    zeros.add_triangle_vn(1, 0, 0, 1, 2, 1, 0, 0);
    EXPECT_EQ(zeros.vertices.size(), 4u);
    EXPECT_EQ(zeros.vertex_key_map[0], (std::vector<int32_t>{0, 3}));
}

TEST(MeshBuilder, PositionNormalFormWithoutNormalsAndNegatives)
{
    kit3d_mesh m;
    raw(m, {5, 6, 7, 1, 0, 0, 1, 1, 0}, {}, {}, 2);
    // The index -3 is taken as 0 before the key is made, so both triangles share vertex 0 and no
    // key -3 appears. The normal indices point into an empty list; they are ignored and the
    // normals stay zero.
    m.add_triangle_vn(0, 0, -3, 1, 2, 4, 5, 6);
    m.add_triangle_vn(1, 0, 0, 2, 1, 9, 9, 9);
    EXPECT_EQ(m.vertices.size(), 3u);  // same positions merge: no normals
    EXPECT_EQ(m.triangle_corners, (std::vector<int32_t>{0, 1, 2, 0, 2, 1}));
    expect3(m.vertices[0].position, 5, 6, 7, 0);
    expect3(m.vertices[0].normal, 0, 0, 0, 0);
    EXPECT_EQ(m.vertex_key_map.count(-3), 0u);
    EXPECT_EQ(m.vertex_key_map[0], std::vector<int32_t>{0});
}

TEST(MeshNormals, SmoothUnitNormalsFromTheFaces)
{
    kit3d_mesh m;
    square(m);
    // Besides the normals, the call appends the position of each triangle corner to corner_points
    // with flag 1. Shared vertices are repeated there, so two triangles give six points in corner
    // order.
    m.build_normals();
    EXPECT_TRUE(m.has_normals);
    for (const kit3d_vertex& v : m.vertices)
        expect3(v.normal, 0, 0, 1, 1e-3f);
    ASSERT_EQ(m.corner_points.size(), 6u);
    const float want[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(m.corner_points[i].flag, 1);
        EXPECT_EQ(m.corner_points[i].x, want[i][0]);
        EXPECT_EQ(m.corner_points[i].y, want[i][1]);
    }
    m.build_normals();  // a second call appends the corners again
    EXPECT_EQ(m.corner_points.size(), 12u);
    // Entry 8 is corner 2 of the second run, 6 + 2, hence (1, 1).
    EXPECT_EQ(m.corner_points[8].x, 1.0f);
    EXPECT_EQ(m.corner_points[8].y, 1.0f);

    kit3d_mesh reversed;
    // Corners in the order 1, 3, 2 run clockwise seen from +z, so the normal follows the winding
    // to -z.
    mesh_from_text(reversed, "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 3 2\n");
    for (const kit3d_vertex& v : reversed.vertices)
        expect3(v.normal, 0, 0, -1, 1e-3f);
}

TEST(MeshNormals, RepeatedVertexAddsNothingZeroSumIsNaN)
{
    kit3d_mesh m;
    // Face 1 1 2 has no area and must leave the normals of its vertices at +z. Vertices 3 and 4
    // belong to face 4 5 4 alone, so their sum stays zero and normalising it gives NaN.
    mesh_from_text(m, "v 0 0 0\nv 2 0 0\nv 0 2 0\nv 5 5 5\nv 6 6 6\nf 1 2 3\nf 1 1 2\nf 4 5 4\n");
    ASSERT_EQ(m.vertices.size(), 5u);
    for (int i = 0; i < 3; i++)
        expect3(m.vertices[i].normal, 0, 0, 1, 1e-3f);
    for (int i = 3; i < 5; i++)
        for (float n : m.vertices[i].normal)
            EXPECT_TRUE(std::isnan(n)) << i;
}

TEST(MeshTangents, FollowGrowingU)
{
    struct {
        const char* name;
        bool v_down;
        float handedness;
    } cases[] = {{"v up", false, -1.0f}, {"v down", true, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit3d_mesh m;
        square(m, c.v_down);
        // The square is built by hand and has no normals yet. Tangents are made perpendicular to
        // the normals, so the normals must come first.
        m.build_normals();
        m.build_tangents();
        EXPECT_TRUE(m.has_tangents);
        for (const kit3d_vertex& v : m.vertices) {
            expect3(v.tangent, 1, 0, 0, 1e-3f);
            expect3(v.bitangent, 0, 1, 0, 1e-3f);
            EXPECT_EQ(v.handedness, c.handedness);
        }
    }
}

TEST(MeshTangents, EqualUvsGiveTheXAxisNothingPerpendicularGivesZeros)
{
    kit3d_mesh m;  // a slanted triangle, every u, v zero
    mesh_from_text(m, "v 0 0 0\nv 1 0 1\nv 0 1 0\nf 1 2 3\n");
    m.build_tangents();
    // The edges (1, 0, 1) and (0, 1, 0) give the normal (-r, 0, r). Taking the normal's share out
    // of (1, 0, 0) leaves (0.5, 0, 0.5), which is (r, 0, r) at unit length.
    const float r = 1.0f / sqrtf(2.0f);
    for (const kit3d_vertex& v : m.vertices) {
        expect3(v.normal, -r, 0, r, 1e-3f);
        expect3(v.tangent, r, 0, r, 1e-3f);  // x made perpendicular to the normal
        expect3(v.bitangent, 0, 1, 0, 1e-3f);
        EXPECT_EQ(v.handedness, -1.0f);
    }

    kit3d_mesh facing_x;  // normal (1, 0, 0): the x axis has nothing left
    mesh_from_text(facing_x, "v 0 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n");
    ASSERT_NEAR(facing_x.vertices[0].normal[0], 1.0f, 1e-3f);
    // Removing the normal's share leaves a zero vector. Unlike a zero normal sum it must come out
    // as exact zeros and not as NaN, with the handedness still -1.
    facing_x.build_tangents();
    EXPECT_TRUE(facing_x.has_tangents);
    for (const kit3d_vertex& v : facing_x.vertices) {
        expect3(v.tangent, 0, 0, 0, 0);
        expect3(v.bitangent, 0, 0, 0, 0);
        EXPECT_EQ(v.handedness, -1.0f);
    }
}

TEST(MeshBatches, RunsOfOneMaterialMostOpaqueFirst)
{
    kit3d_mesh none;
    none.build_batches();
    EXPECT_EQ(none.batch_count, 0);
    EXPECT_TRUE(none.batches.empty());

    kit3d_mesh one;
    // The four-cornered face becomes two triangles, so the single batch holds three. Loading has
    // already built the batches.
    mesh_from_text(one, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\nf 1 2 3\n");
    ASSERT_EQ(one.batch_count, 1);
    EXPECT_EQ(one.batches[0].first_corner, 0);
    EXPECT_EQ(one.batches[0].triangle_count, 3);
    // A batch points into the mesh's materials, so anything that reallocates that vector leaves
    // the pointers stale until the batches are rebuilt.
    EXPECT_EQ(one.batches[0].material, &one.materials[0]);

    kit3d_mesh three;
    three.materials = {kit3d_zero_material(), kit3d_default_material()};
    // A batch is a run of neighbouring triangles, so material 0 gets two batches around the run of
    // material 1. First corners are three times the first triangle: 0, 3 and 9.
    three.triangle_materials = {0, 1, 1, 0};
    three.build_batches();
    ASSERT_EQ(three.batch_count, 3);
    ASSERT_EQ(three.batches.size(), 3u);
    EXPECT_EQ(three.batches[0].first_corner, 3);  // alpha 1 first
    EXPECT_EQ(three.batches[0].triangle_count, 2);
    EXPECT_EQ(three.batches[0].material, &three.materials[1]);
    // The two runs of equal alpha may come in either order. A product of 0 and a sum of 9 accept 0
    // and 9 both ways round.
    int32_t firsts = three.batches[1].first_corner * three.batches[2].first_corner;
    EXPECT_EQ(firsts, 0);
    EXPECT_EQ(three.batches[1].first_corner + three.batches[2].first_corner, 9);
    for (int i = 1; i < 3; i++) {
        EXPECT_EQ(three.batches[i].triangle_count, 1);
        EXPECT_EQ(three.batches[i].material, &three.materials[0]);
    }
    three.triangle_materials = {1};  // rebuilt from empty
    three.build_batches();
    ASSERT_EQ(three.batch_count, 1);
    EXPECT_EQ(three.batches[0].triangle_count, 1);

    kit3d_batch a{0, 1, &three.materials[1]}, b{0, 1, &three.materials[0]};
    EXPECT_TRUE(batch_alpha_greater(a, b));
    EXPECT_FALSE(batch_alpha_greater(b, a));
    // The comparison reads alpha through the batch's material pointer, so the change reaches b at
    // once. With NaN neither batch goes before the other.
    three.materials[0].alpha = NAN;
    EXPECT_FALSE(batch_alpha_greater(a, b));
    EXPECT_FALSE(batch_alpha_greater(b, a));
}

TEST(MeshRsqrt, EstimateWithOneNewtonStep)
{
    // Multiplying by the true root turns the check into one of relative error, so 1e-6 and 1e6 can
    // share a tolerance.
    for (float l : {1.0f, 4.0f, 0.25f, 2.0f, 1e-6f, 1e6f})
        EXPECT_NEAR(kit3d_rsqrt(l) * sqrtf(l), 1.0f, 1e-5f) << l;
    // A product with zero is NaN just when the other factor is infinite or NaN, so a zero length
    // does not quietly give a zero vector.
    EXPECT_TRUE(std::isnan(kit3d_rsqrt(0.0f) * 0.0f));
}
