/*
 * Writes small models with a test writer, parses them back, and checks both the resulting model
 * and what a refused parse leaves behind. A parse returns 1 with a model that model3d_free must
 * release, or 0 with the object count and pointer as they were. Offsets in the tests rest on one
 * layout: a 4-byte object count, then for each object two 4-byte counts, 20 bytes a point and 8
 * bytes a face. The last test takes such bytes through a pack, where the loader also records the
 * name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "platform/plat_endian.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "tests/config/pack_test_util.h"
#include "tests/r3d/model_fixtures.h"
#include "tests/temp_dir.h"

namespace {

model3d_writer_object square()
{
    return model3d_fixture_square();
}

// The four points are followed by one normal record per face, so two faces make six vertices, with
// the normal of face k at 4 + k.
TEST(Model3dFile, BuildRules)
{
    model3d m{};
    std::vector<uint8_t> file = model3d_write({square()});
    ASSERT_EQ(model3d_parse(file.data(), file.size(), &m), 1);
    ASSERT_EQ(m.object_count, 1);
    model3d_object& o = m.objects[0];
    EXPECT_EQ(o.vertex_count, 6);
    EXPECT_EQ(o.face_count, 2);
    // An object block holds counts, points and faces but no matrix, so the parse has to supply the
    // identity.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(o.matrix.m[i][j], i == j ? 1.0f : 0.0f);
    for (int j = 0; j < 4; j++) {
        EXPECT_EQ(o.vertices[j].index, j);
        EXPECT_EQ(o.vertices[j].kind, R3D_VERTEX_POINT);
        EXPECT_EQ(o.vertices[j].shade, 255);
    }
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(o.faces[k].index, k);
        EXPECT_EQ(o.faces[k].normal, &o.vertices[4 + k]);
        EXPECT_EQ(o.faces[k].texture, nullptr);
        EXPECT_EQ(o.vertices[4 + k].kind, R3D_VERTEX_NORMAL);
        EXPECT_EQ(o.vertices[4 + k].index, 0);
    }
    EXPECT_EQ(o.faces[1].v[0], &o.vertices[1]);
    EXPECT_EQ(o.faces[1].v[1], &o.vertices[0]);
    EXPECT_EQ(o.faces[1].v[2], &o.vertices[3]);
    // Corner order decides the side a normal points to. Face 0 gives (1, 0, 0) x (0, 1, 0) = (0,
    // 0, 1); face 1 starts at (1, 0, 0) and gives (-1, 0, 0) x (0, 1, 0) = (0, 0, -1).
    const model3d_vertex &n0 = o.vertices[4], &n1 = o.vertices[5];
    EXPECT_FLOAT_EQ(n0.x, 0);
    EXPECT_FLOAT_EQ(n0.y, 0);
    EXPECT_FLOAT_EQ(n0.z, 1);
    EXPECT_FLOAT_EQ(n1.x, 0);
    EXPECT_FLOAT_EQ(n1.y, 0);
    EXPECT_FLOAT_EQ(n1.z, -1);
    EXPECT_EQ(o.n_vertices_listed + o.n_normals_listed + o.n_faces_paint + o.n_faces_clip, 0);
    ASSERT_NE(o.vertex_list, nullptr);
    ASSERT_NE(o.normal_list, nullptr);
    ASSERT_NE(o.paint_list, nullptr);
    // The lists take what the object can list (ASan checks the room).
    for (int i = 0; i < 4 + 3 * 2; i++)
        o.vertex_list[i] = &o.vertices[0];
    // The vertex list needs the points plus three places per face, ten here; these two need one
    // place per face.
    for (int i = 0; i < 2; i++) {
        o.normal_list[i] = o.faces[i].normal;
        o.paint_list[i] = &o.faces[i];
    }

    // The shared edge: vertices 0 and 1 list both faces, in face order.
    r3d_build_vertex_faces(&o);
    for (int j = 0; j < 2; j++) {
        ASSERT_EQ(o.vertices[j].face_list_count, 2);
        EXPECT_EQ(o.vertices[j].face_list->face, &o.faces[0]);
        EXPECT_EQ(o.vertices[j].face_list->next->face, &o.faces[1]);
        EXPECT_EQ(o.vertices[j].face_list->next->next, nullptr);
    }
    EXPECT_EQ(o.vertices[2].face_list_count, 1);
    EXPECT_EQ(o.vertices[2].face_list->face, &o.faces[0]);
    EXPECT_EQ(o.vertices[3].face_list_count, 1);
    EXPECT_EQ(o.vertices[3].face_list->face, &o.faces[1]);
    EXPECT_EQ(o.vertices[4].face_list_count, 0);
    model3d_free(&m);
    // Freeing clears the count and the pointer, so the same model can be parsed into again, as the
    // next test does.
    EXPECT_EQ(m.object_count, 0);
    EXPECT_EQ(m.objects, nullptr);
}

TEST(Model3dFile, AxesTextureCoordinatesAndDegenerateFaces)
{
    model3d_writer_object o;
    o.points = {{1, 2, 3, -0.25f, 1.5f}, {2, 4, 6, NAN, -7}, {3, 6, 9, 0.5f, -1}};
    o.faces = {{0, 1, 2}, {0, 0, 1}};  // corners on one line; a repeated corner
    model3d_writer_object plain;
    plain.points = {{5, 6, 7, 0, 0}};
    std::vector<uint8_t> file = model3d_write({o, plain});
    model3d m{};
    ASSERT_EQ(model3d_parse(file.data(), file.size(), &m), 1);
    ASSERT_EQ(m.object_count, 2);
    const model3d_vertex* v = m.objects[0].vertices;
    // The file's second and third coordinates change places: (1, 2, 3) is read as x 1, y 3, z 2.
    EXPECT_EQ(v[0].x, 1);
    EXPECT_EQ(v[0].y, 3);
    EXPECT_EQ(v[0].z, 2);
    // Texture coordinates lose their sign and are then held to 1: -0.25 gives 0.25 and -7 gives 1.
    // NaN becomes 0.
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(v[1].u, 0.0f);
    EXPECT_EQ(v[1].v, 1.0f);
    EXPECT_EQ(v[2].u, 0.5f);
    EXPECT_EQ(v[2].v, 1.0f);
    // Neither face spans an area, so its cross product has no length to divide by; the normal must
    // be zero, not NaN.
    for (int k = 0; k < 2; k++) {
        const model3d_vertex* n = m.objects[0].faces[k].normal;
        EXPECT_EQ(n->x, 0.0f);
        EXPECT_EQ(n->y, 0.0f);
        EXPECT_EQ(n->z, 0.0f);
        EXPECT_EQ(n->kind, R3D_VERTEX_NORMAL);
    }
    // The repeated corner is listed twice.
    r3d_build_vertex_faces(&m.objects[0]);
    // One entry comes from the first face and two from the second.
    EXPECT_EQ(v[0].face_list_count, 3);
    // Points without faces: no normals, an empty face array.
    EXPECT_EQ(m.objects[1].vertex_count, 1);
    EXPECT_EQ(m.objects[1].face_count, 0);
    EXPECT_EQ(m.objects[1].vertices[0].y, 7);
    model3d_free(&m);

    // The second face of an object with 10 points has its normal at 11.
    model3d_writer_object ten;
    for (int i = 0; i < 10; i++)
        ten.points.push_back({(float)i, (float)(i * i), 1, 0, 0});
    ten.faces = {{0, 1, 2}, {3, 4, 5}, {6, 7, 9}};
    file = model3d_write({ten});
    ASSERT_EQ(model3d_parse(file.data(), file.size(), &m), 1);
    EXPECT_EQ(m.objects[0].faces[1].normal, &m.objects[0].vertices[11]);
    EXPECT_EQ(m.objects[0].vertex_count, 13);
    model3d_free(&m);
}

TEST(Model3dFile, CountZeroIsAnEmptyModel)
{
    std::vector<uint8_t> file = model3d_write({});
    model3d m{};
    EXPECT_EQ(model3d_parse(file.data(), file.size(), &m), 1);
    EXPECT_EQ(m.object_count, 0);
    model3d_free(&m);
}

TEST(Model3dFile, BrokenFilesLeaveTheModelUntouched)
{
    // With two objects a fault can sit in the second one, after the first has been read in full;
    // the model must stay untouched then too.
    const std::vector<uint8_t> good = model3d_write({square(), square()});
    auto patched = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> f = good;
        plat_put_le32(&f[at], v);
        return f;
    };
    // 4 + 8 + 80 + 16 = 108, so the second object's point count is at 108 and its face count at
    // 112.
    const size_t second = 4 + 8 + 4 * 20 + 2 * 8;  // the second object's block
    std::vector<uint8_t> bad_corner = good;
    plat_put_le16(&bad_corner[second + 8 + 4 * 20 + 8 + 2], 4);  // the second face's middle corner = P
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no count", {1, 0}},
        {"negative object count", patched(0, 0xFFFFFFFF)},
        {"one object too many", patched(0, 3)},
        {"object count near the top", patched(0, 0x7FFFFFFF)},
        {"negative points", patched(4, 0xFFFFFFFF)},
        {"negative faces", patched(8, 0x80000000)},
        {"points past the end", patched(second, 40)},
        {"faces past the end", patched(second + 4, 3)},
        {"huge points", patched(second, 0x7FFFFFFF)},
        {"huge faces", patched(second + 4, 0x7FFFFFFF)},
        {"corner at the point count", bad_corner},
    };
    // The huge counts would overflow a 32-bit size: 0x7FFFFFFF points of 20 bytes are about 43 GB.
    // The near misses are as important: three faces need 24 bytes where only 16 are left.
    for (const auto& c : cases) {
        model_guard g;
        EXPECT_EQ(model3d_parse(c.bytes.data(), c.bytes.size(), &g.m), 0) << c.what;
        EXPECT_TRUE(g.untouched()) << c.what;
    }
    // Every cut of a good file is refused.
    for (size_t n = 0; n < good.size(); n++) {
        model_guard g;
        ASSERT_EQ(model3d_parse(good.data(), n, &g.m), 0) << n;
        ASSERT_TRUE(g.untouched()) << n;
    }
    // Bytes after the last object are not read.
    std::vector<uint8_t> longer = good;
    longer.push_back(0xAB);
    model3d m{};
    EXPECT_EQ(model3d_parse(longer.data(), longer.size(), &m), 1);
    EXPECT_EQ(m.object_count, 2);
    model3d_free(&m);
}

TEST(Model3dFile, OutOfMemoryLeavesTheModelUntouched)
{
    // Two objects make 1 + 5 x 2 = 11 allocations, and failures 7 to 11 strike when the first
    // object already has its arrays.
    const std::vector<uint8_t> good = model3d_write({square(), square()});
    // Allocation 1 is the object array, then five per object.
    expect_untouched_without_memory(model3d_parse, good, 11);
}

// The fixture clears the pack directory before and after each test, so no pack carries over.
typedef ModelPackTest Model3dLoad;

TEST_F(Model3dLoad, FromThePack)
{
    std::vector<uint8_t> bad = model3d_write({square()});
    bad.resize(bad.size() - 1);
    put_file("assets/models/square.3d", model3d_write({square()}));
    put_file("assets/models/empty.3d", model3d_write({}));
    put_file("assets/models/cut.3d", bad);
    // Lies outside the packed folder, so only a search of loose files could find it.
    put_file("dat/models/loose.3d", model3d_write({square()}));
    load_test_pack(dir, "assets");

    model3d m{};
    // Case and slashes differ from the stored path, yet the lookup succeeds, and the name is kept
    // as the caller wrote it.
    EXPECT_EQ(model3d_load("Models\\Square.3d", &m), 1);
    EXPECT_EQ(m.object_count, 1);
    EXPECT_EQ(m.objects[0].vertex_count, 6);
    EXPECT_STREQ(m.file_name, "Models\\Square.3d");
    model3d_free(&m);

    model3d e{};
    EXPECT_EQ(model3d_load("models\\empty.3d", &e), 1);
    EXPECT_EQ(e.object_count, 0);
    model3d_free(&e);

    // Missing (the loose file is not looked at) and refused files: 0, the
    // loader's line after the pack's, the name kept, nothing else changed.
    const char* failing[] = {"models\\missing.3d", "models\\loose.3d", "models\\cut.3d"};
    for (const char* name : failing) {
        model_guard g;
        LogCapture log;
        EXPECT_EQ(model3d_load(name, &g.m), 0) << name;
        // The cut file is in the pack, so only the loader has something to report; for the other
        // two the pack logs the miss first.
        EXPECT_EQ(log.lines().size(), strcmp(name, "models\\cut.3d") == 0 ? 1u : 2u) << name;
        EXPECT_STREQ(g.m.file_name, name);
        // The guard compares only the count and the object pointer, so the name written by a
        // failed load does not trip it.
        EXPECT_TRUE(g.untouched()) << name;
    }

    // A path longer than the name field is cut to fit.
    std::string long_path(200, 'a');
    model_guard g;
    EXPECT_EQ(model3d_load(long_path.c_str(), &g.m), 0);
    EXPECT_EQ(std::string(g.m.file_name), long_path.substr(0, MODEL3D_NAME_LEN - 1));
}

}  // namespace
