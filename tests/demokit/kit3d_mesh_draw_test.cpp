// The mesh's object-by-object draw, counted through GL feedback: each drawn
// triangle is one polygon in window coordinates.
#include <gtest/gtest.h>

#include <string>

#include "demokit/mesh/kit3d_mesh.h"
#include "tests/demokit/kit3d_gl_fixture.h"
#include "tests/demokit/kit3d_mesh_text.h"

using namespace kit3d;

namespace {

// A triangle before any object, then object 0 of one triangle, object 1 of
// none and object 2 of two (the last at x 10..11).
const char* kObjects = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 10 0 0\nv 11 0 0\nv 11 1 0\nvt 0.5 0.5\n"
                       "f 1/1 2/1 3/1\no zero\nf 1/1 2/1 3/1\no one\no two\nf 4/1 5/1 6/1\nf 1/1 3/1 2/1\n";

struct MeshDrawTest : Kit3dGlTest {
    // Triangles drawn, and the first polygon's first window x.
    static size_t drawn(kit3d_mesh& m, int32_t o, float* first_x = nullptr)
    {
        auto prims = feedback([&] { m.draw_objects(o); });
        for (const kit3d_fb_prim& p : prims)
            EXPECT_EQ(p.kind, (GLenum)GL_POLYGON_TOKEN);
        if (first_x && !prims.empty())
            *first_x = prims[0].v[0].x;
        return prims.size();
    }
    static void expect_arrays_off()
    {
        EXPECT_FALSE(enabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(enabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_FALSE(enabled(GL_NORMAL_ARRAY));
    }
};

}  // namespace

TEST_F(MeshDrawTest, DrawsOneObjectOrAll)
{
    kit3d_mesh m;
    mesh_from_text(m, kObjects);
    ASSERT_EQ(m.object_starts, (std::vector<int32_t>{1, 2, 2, 4}));
    ASSERT_TRUE(m.has_texcoords && m.has_normals && m.has_positions);
    struct {
        int32_t object;
        size_t triangles;
    } cases[] = {{0, 1}, {1, 0}, {2, 2}, {3, 0}, {4, 0}, {1000, 0}, {-1, 3}, {-1000, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(drawn(m, c.object), c.triangles) << c.object;
        expect_arrays_off();
        EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR) << c.object;
    }
    float x = 0;
    ASSERT_EQ(drawn(m, 2, &x), 2u);
    EXPECT_EQ(x, win_x(10));  // object 2 starts with its own triangle
}

TEST_F(MeshDrawTest, NothingWithoutObjectsOrBeforeALoad)
{
    kit3d_mesh never;
    EXPECT_EQ(drawn(never, -1), 0u);
    kit3d_mesh plain;
    mesh_from_text(plain, "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
    for (int32_t o : {-1, 0, 1})
        EXPECT_EQ(drawn(plain, o), 0u) << o;
    kit3d_mesh empty;
    mesh_from_text(empty, "o a\no b\n");
    EXPECT_EQ(drawn(empty, -1), 0u);
    expect_arrays_off();
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
}
