// The mesh's geometry operations: box, rescale, move-and-scale, winding and
// object centres, with the empty and degenerate meshes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "demokit/mesh/kit3d_mesh.h"
#include "tests/demokit/kit3d_mesh_text.h"

using namespace kit3d;

namespace {

// Loads small meshes from text, applies one geometry operation and compares vertices, corners or
// the box with hand-worked numbers. Two boxes are in play: get_bounds measures the vertices
// afresh, while center, size and max_size are stored in the mesh and can fall behind them. This
// helper rebuilds the low and high corners from the measured centre and sizes. Meshes with no
// vertices, no extent or no triangles in an object must give zeros and stay unmoved.
void expect_box(const kit3d_mesh& m, vec3 lo, vec3 hi)
{
    float sx, sy, sz, largest;
    vec3 c = m.get_bounds(sx, sy, sz, largest);
    EXPECT_FLOAT_EQ(c.x - sx / 2, lo.x);
    EXPECT_FLOAT_EQ(c.y - sy / 2, lo.y);
    EXPECT_FLOAT_EQ(c.z - sz / 2, lo.z);
    EXPECT_FLOAT_EQ(c.x + sx / 2, hi.x);
    EXPECT_FLOAT_EQ(c.y + sy / 2, hi.y);
    EXPECT_FLOAT_EQ(c.z + sz / 2, hi.z);
}

// The box measures 4 x 2 x 1, so rescaling its largest side to 2 halves everything.
const char* kBox = "v 0 0 0\nv 4 0 0\nv 4 2 1\nf 1 2 3\n";

}  // namespace

TEST(MeshGeometry, BoundsMeasureWithoutChanging)
{
    kit3d_mesh m;
    // With negative coordinates throughout, a maximum that started at 0 would give a wrong box.
    mesh_from_text(m, "v -2 -1 -3\nv -1 -1 -2\nv -2 -1 -2\nf 1 2 3\n");
    m.center.set(9, 9, 9);
    float sx, sy, sz, largest;
    vec3 c = m.get_bounds(sx, sy, sz, largest);
    EXPECT_EQ(c.x, -1.5f);
    EXPECT_EQ(c.y, -1.0f);
    EXPECT_EQ(c.z, -2.5f);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 0.0f);
    EXPECT_EQ(sz, 1.0f);
    EXPECT_EQ(largest, 1.0f);
    EXPECT_EQ(m.center.x, 9.0f);

    kit3d_mesh empty;
    // The 7s show that an empty mesh still has its outputs written, as zeros.
    sx = sy = sz = largest = 7;
    c = empty.get_bounds(sx, sy, sz, largest);
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 0.0f);
    EXPECT_EQ(sx + sy + sz + largest, 0.0f);
}

TEST(MeshGeometry, RescaleToSize)
{
    // With center_first the box centre goes to the origin before scaling, giving -1 to 1 in x.
    // Without it the vertices scale about the origin: the corner at 0 stays and the centre (2, 1,
    // 0.5) becomes (1, 0.5, 0.25).
    struct {
        bool center_first;
        vec3 lo, hi, center;
    } cases[] = {
        {true, {-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f}, {0, 0, 0}},
        {false, {0, 0, 0}, {2, 1, 0.5f}, {1, 0.5f, 0.25f}},
    };
    for (const auto& c : cases) {
        kit3d_mesh m;
        mesh_from_text(m, kBox);
        m.rescale_to_size(2, c.center_first);
        expect_box(m, c.lo, c.hi);
        EXPECT_EQ(m.center.x, c.center.x);
        EXPECT_EQ(m.center.y, c.center.y);
        EXPECT_EQ(m.center.z, c.center.z);
        EXPECT_EQ(m.size.x, 2.0f);
        EXPECT_EQ(m.size.y, 1.0f);
        EXPECT_EQ(m.size.z, 0.5f);
        EXPECT_EQ(m.max_size, 2.0f);
    }
    // One point only, or nothing at all: no size to scale by, nothing moves.
    kit3d_mesh point;
    mesh_from_text(point, "v 3 3 3\nf 1 1 1\n");
    point.rescale_to_size(2, true);
    expect_position(point.vertices[0], 3, 3, 3);
    EXPECT_EQ(point.max_size, 0.0f);
    kit3d_mesh empty;
    empty.rescale_to_size(2, true);
    EXPECT_EQ(empty.max_size, 0.0f);
}

TEST(MeshGeometry, TranslateThenScaleKeepsTheStoredBox)
{
    kit3d_mesh m;
    mesh_from_text(m, "v 1 1 1\nv 0 0 0\nv 1 0 0\nf 1 2 3\n");
    // The move comes first: (1, 1, 1) + (1, 0, 0) = (2, 1, 1), doubled to (4, 2, 2). Scaling first
    // would give x = 3.
    m.translate_and_scale(2, vec3{1, 0, 0});
    expect_position(m.vertices[0], 4, 2, 2);
    expect_position(m.vertices[1], 2, 0, 0);
    EXPECT_EQ(m.center.x, 0.5f);
    EXPECT_EQ(m.max_size, 1.0f);
}

TEST(MeshGeometry, FlipWindingTwiceRestores)
{
    kit3d_mesh m;
    mesh_from_text(m, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    // Tangents are built first so that the flip has non-zero frames to negate.
    m.build_tangents();
    std::vector<kit3d_vertex> before = m.vertices;
    std::vector<int32_t> corners = m.triangle_corners;
    m.flip_winding();
    EXPECT_EQ(m.triangle_corners, (std::vector<int32_t>{0, 2, 1, 0, 3, 2}));
    for (size_t i = 0; i < before.size(); i++) {
        for (int k = 0; k < 3; k++) {
            // With normal and tangent both negated their cross product is unchanged, so the
            // bitangent and the handedness stay.
            EXPECT_EQ(m.vertices[i].normal[k], -before[i].normal[k]);
            EXPECT_EQ(m.vertices[i].tangent[k], -before[i].tangent[k]);
            EXPECT_EQ(m.vertices[i].bitangent[k], before[i].bitangent[k]);
        }
        EXPECT_EQ(m.vertices[i].handedness, before[i].handedness);
    }
    m.flip_winding();
    EXPECT_EQ(m.triangle_corners, corners);
    EXPECT_EQ(memcmp(m.vertices.data(), before.data(), before.size() * sizeof(kit3d_vertex)), 0);
}

TEST(MeshGeometry, ObjectCentreIsTheMeanOfCentroids)
{
    kit3d_mesh m;
    mesh_from_text(m, "v 0 0 0\nv 3 0 0\nv 0 3 0\nv 6 0 0\nv 6 3 0\nf 1 2 3\no one\nf 1 2 3\no two\no three\n"
                      "f 2 4 5\nf 1 2 3\n");
    // Object i covers the triangles from entry i up to entry i + 1. The last entry is an end mark,
    // so four entries describe three objects, and object 1 is empty.
    ASSERT_EQ(m.object_starts, (std::vector<int32_t>{1, 2, 2, 4}));
    flagged_vec3 c = m.object_center(0);
    EXPECT_EQ(c.flag, 1);
    // The corner sum 3 is multiplied by 0.33333, not divided by 3, which gives 0.99999.
    EXPECT_FLOAT_EQ(c.x, 0.99999f);
    EXPECT_FLOAT_EQ(c.y, 0.99999f);
    EXPECT_EQ(c.z, 0.0f);
    c = m.object_center(2);  // (5, 1) and (1, 1), each x 0.99999
    EXPECT_FLOAT_EQ(c.x, 3 * 0.99999f);
    EXPECT_FLOAT_EQ(c.y, 0.99999f);
    std::vector<kit3d_vertex> before = m.vertices;
    for (int32_t o : {1, 3, 4, -1, 1000}) {  // empty or no such object
        c = m.object_center(o);
        EXPECT_EQ(c.flag, 1) << o;
        EXPECT_EQ(c.x + c.y + c.z, 0.0f) << o;
    }
    EXPECT_EQ(memcmp(m.vertices.data(), before.data(), before.size() * sizeof(kit3d_vertex)), 0);
    kit3d_mesh unloaded;
    // The object claims one triangle while the corner list is empty, and the result must still be
    // zero with flag 1.
    unloaded.object_starts = {0, 1};
    c = unloaded.object_center(0);
    EXPECT_EQ(c.flag, 1);
    EXPECT_EQ(c.x + c.y + c.z, 0.0f);
}
