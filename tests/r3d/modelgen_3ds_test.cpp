// The model generator's 3DS output loads back as the objects it was given.
#include <gtest/gtest.h>

#include <cmath>

#include "r3d/model3d_build.h"
#include "r3d/tds_reader.h"
#include "tools/modelgen/modelgen_3ds.h"

// All three coordinates must come back in the order given, so an exchange of axes on one side has
// to be undone on the other. The objects differ in size so that mixing them up would show. Vertex
// counts include one normal per face: 4 + 2 = 6 and 3 + 1 = 4.
TEST(Modelgen3ds, ObjectsLoadBackWithTheirPointsFacesAndTextureCoordinates)
{
    mg_object a;
    a.points = {{1, 2, 3, 0.25f, 0.5f}, {-4, 5, 6, -0.75f, 1}, {7, -8, 9, 0, 0}, {0, 0, -1, 1, 0.125f}};
    a.faces = {{0, 1, 2}, {0, 2, 3}};
    mg_object b;
    b.points = {{10, 0, 0, 0, 0}, {0, 10, 0, 1, 0}, {0, 0, 10, 0, 1}};
    b.faces = {{2, 1, 0}};
    std::vector<uint8_t> bytes = mg_3ds_bytes({a, b});
    model3d m{};
    ASSERT_EQ(tds_parse(bytes.data(), bytes.size(), &m), 1);
    ASSERT_EQ(m.object_count, 2);
    const mg_object* given[2] = {&a, &b};
    for (int k = 0; k < 2; k++) {
        const model3d_object& o = m.objects[k];
        const mg_object& g = *given[k];
        ASSERT_EQ(o.vertex_count, (int32_t)(g.points.size() + g.faces.size())) << k;
        ASSERT_EQ(o.face_count, (int32_t)g.faces.size()) << k;
        for (size_t j = 0; j < g.points.size(); j++) {
            const model3d_vertex& v = o.vertices[j];
            EXPECT_EQ(v.x, g.points[j][0]) << k << " " << j;
            EXPECT_EQ(v.y, g.points[j][1]) << k << " " << j;
            EXPECT_EQ(v.z, g.points[j][2]) << k << " " << j;
            // Loading drops the sign of a texture coordinate, so -0.75 comes back as 0.75. The
            // values given are exact in binary, which allows comparison without a tolerance.
            EXPECT_EQ(v.u, std::fabs(g.points[j][3])) << k << " " << j;
            EXPECT_EQ(v.v, std::fabs(g.points[j][4])) << k << " " << j;
        }
        for (size_t f = 0; f < g.faces.size(); f++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(o.faces[f].v[c], &o.vertices[g.faces[f][c]]) << k << " " << f;
    }
    model3d_free(&m);
}
