#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "r3d/model3d_build.h"
#include "r3d/tds_reader.h"
#include "tests/config/pack_test_util.h"
#include "tests/r3d/model_fixtures.h"
#include "tests/temp_dir.h"

namespace {

const tds_writer_mesh& kTriangle = tds_fixture_triangle;
const tds_writer_mesh& kQuad = tds_fixture_quad;

// Parses bytes that must be refused; the number of log lines it wrote.
int refused(const std::vector<uint8_t>& bytes, const char* what)
{
    model_guard g;
    LogCapture log;
    EXPECT_EQ(tds_parse(bytes.data(), bytes.size(), &g.m), 0) << what;
    EXPECT_TRUE(g.untouched()) << what;
    return (int)log.lines().size();
}

// Main / Object Mesh / Object Block / Tri-Mesh around what `inner` writes.
template <class F>
std::vector<uint8_t> in_tri_mesh(F inner)
{
    tds_writer w;
    w.begin(TDSW_MAIN).begin(TDSW_OBJECT_MESH).begin(TDSW_OBJECT_BLOCK).name("obj").begin(TDSW_TRI_MESH);
    inner(w);
    w.end().end().end().end();
    return w.bytes;
}

TEST(TdsReader, NestedMeshesBecomeObjectsInFileOrder)
{
    std::vector<uint8_t> file = tds_write_model({kTriangle, kQuad});
    model3d m{};
    testing::internal::CaptureStdout();
    ASSERT_EQ(tds_parse(file.data(), file.size(), &m), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "names are not echoed";
    ASSERT_EQ(m.object_count, 2);

    const model3d_object& t = m.objects[0];
    EXPECT_EQ(t.vertex_count, 4);
    EXPECT_EQ(t.face_count, 1);
    EXPECT_EQ(t.vertices[0].x, 1);
    EXPECT_EQ(t.vertices[0].y, 3);
    EXPECT_EQ(t.vertices[0].z, 2);
    EXPECT_EQ(t.vertices[0].u, 0.5f);
    EXPECT_EQ(t.vertices[0].v, 0.25f);
    EXPECT_EQ(t.vertices[0].shade, 255);
    EXPECT_EQ(t.vertices[2].index, 2);
    EXPECT_EQ(t.vertices[2].v, 1.0f);
    EXPECT_EQ(t.faces[0].normal, &t.vertices[3]);
    // Model corners (1,3,2), (4,3,2), (1,8,2): the normal is +z.
    EXPECT_FLOAT_EQ(t.vertices[3].z, 1);
    EXPECT_EQ(t.vertices[3].kind, R3D_VERTEX_NORMAL);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(t.matrix.m[i][j], i == j ? 1.0f : 0.0f);

    const model3d_object& q = m.objects[1];
    EXPECT_EQ(q.vertex_count, 6);
    EXPECT_EQ(q.face_count, 2);
    EXPECT_FLOAT_EQ(q.vertices[4].z, 1);
    EXPECT_FLOAT_EQ(q.vertices[5].z, -1);
    EXPECT_EQ(q.vertices[3].u, 0.0f);
    model3d_free(&m);
}

TEST(TdsReader, UnknownAndOverlongChunksAreSkippedByLength)
{
    std::vector<uint8_t> file = in_tri_mesh([](tds_writer& w) {
        // An unknown kind whose content looks like a broken vertex list.
        w.begin(0x1234).header(TDSW_VERTEX_LIST, 0).fill(9, 0xFF).end();
        w.vertex_list(kTriangle.points);
        // A plain chunk holding more than its handler reads.
        w.begin(TDSW_VERSION).u32(3).fill(20, 0xEE).end();
        w.face_list(kTriangle.faces);
    });
    tds_writer top;
    top.begin(0x7777).fill(30, 0x40).end();  // unknown at the top level
    file.insert(file.begin(), top.bytes.begin(), top.bytes.end());

    model3d m{};
    ASSERT_EQ(tds_parse(file.data(), file.size(), &m), 1);
    ASSERT_EQ(m.object_count, 1);
    EXPECT_EQ(m.objects[0].face_count, 1);
    model3d_free(&m);

    // In a container with a handler, the sub-chunks start right after what
    // the handler read: a face list's smoothings and material follow its faces.
    file = in_tri_mesh([](tds_writer& w) {
        w.vertex_list(kQuad.points).face_list_open(kQuad.faces);
        w.begin(TDSW_SMOOTHINGS).u32(1).u32(2).end();
        w.begin(TDSW_FACE_MATERIAL).name("mat").u16(2).u16(0).u16(1).end();
        w.end();
    });
    ASSERT_EQ(tds_parse(file.data(), file.size(), &m), 1);
    EXPECT_EQ(m.objects[0].face_count, 2);
    model3d_free(&m);
}

TEST(TdsReader, MappingsOutOfRangeLeaveTheirPointAtZero)
{
    const float big = 2097152.0f;  // 2^21
    std::vector<uint8_t> file = in_tri_mesh([&](tds_writer& w) {
        w.vertex_list(kQuad.points).mapping_list({{0.5f, 0.5f}, {big, 0.75f}, {-0.125f, -0.375f}, {NAN, 0.5f}});
    });
    model3d m{};
    ASSERT_EQ(tds_parse(file.data(), file.size(), &m), 1);
    const model3d_vertex* v = m.objects[0].vertices;
    EXPECT_EQ(v[0].u, 0.5f);
    EXPECT_EQ(v[1].u, 0.0f);
    EXPECT_EQ(v[1].v, 0.0f);
    EXPECT_EQ(v[2].u, 0.125f);
    EXPECT_EQ(v[2].v, 0.375f);
    EXPECT_EQ(v[3].u, 0.0f);
    EXPECT_EQ(v[3].v, 0.0f);
    // A vertex list without faces: an object without faces.
    EXPECT_EQ(m.objects[0].vertex_count, 4);
    EXPECT_EQ(m.objects[0].face_count, 0);
    model3d_free(&m);
}

TEST(TdsReader, KeyframerAndMaterialsAreReadAndDropped)
{
    // Parents naming each other: no node tree is built, so the file loads.
    std::vector<uint8_t> file = tds_fixture_scene();
    model3d m{};
    ASSERT_EQ(tds_parse(file.data(), file.size(), &m), 1);
    EXPECT_EQ(m.object_count, 1);
    EXPECT_EQ(m.objects[0].face_count, 1);
    model3d_free(&m);
}

TEST(TdsReader, TruncatedFilesAreRefused)
{
    const std::vector<uint8_t> good = tds_write_model({kTriangle, kQuad});
    // A cut file: its main chunk reaches past the data ("3DS ChunkReader
    // error 1", then "error loading 3ds").
    for (size_t n = 0; n < good.size(); n++) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + (long)n);
        ASSERT_EQ(refused(cut, "cut"), n == 0 ? 1 : 2) << n;  // nothing at all: no mesh
    }
    // Data cut inside a chunk: error 2 there, error 3 from each of the four
    // containers around it, then "error loading 3ds".
    std::vector<uint8_t> short_list = in_tri_mesh([](tds_writer& w) {
        w.begin(TDSW_VERTEX_LIST).u16(3).f32(1).f32(2).f32(3).end();
    });
    EXPECT_EQ(refused(short_list, "vertex list shorter than its count"), 6);
    std::vector<uint8_t> short_key = in_tri_mesh([](tds_writer& w) {
        w.vertex_list(kTriangle.points).begin(TDSW_POSITION_KEYS).fill(10).u16(60000).u16(0).fill(30).end();
    });
    EXPECT_EQ(refused(short_key, "key track shorter than its count"), 6);
    std::vector<uint8_t> endless_name = in_tri_mesh([](tds_writer& w) {
        w.vertex_list(kTriangle.points).begin(TDSW_MATERIAL_NAME).fill(40, 'x').end();
    });
    EXPECT_EQ(refused(endless_name, "name without its zero"), 6);

    // Without a mesh: "0 error loading 3ds".
    tds_writer empty;
    empty.begin(TDSW_MAIN).begin(TDSW_VERSION).u32(3).end().end();
    EXPECT_EQ(refused(empty.bytes, "no mesh"), 1);
    EXPECT_EQ(refused({}, "no bytes"), 1);
}

TEST(TdsReader, BadLengthsAreRefused)
{
    tds_writer zero;
    zero.header(TDSW_MAIN, 0).fill(20);
    EXPECT_EQ(refused(zero.bytes, "length 0"), 2);

    std::vector<uint8_t> three = in_tri_mesh([](tds_writer& w) {
        w.vertex_list(kTriangle.points).header(0x1234, 3).fill(10);
    });
    EXPECT_EQ(refused(three, "length 3"), 1 + 4 + 1);

    // A chunk reaching past its container, though not past the data.
    tds_writer past;
    past.begin(TDSW_MAIN).begin(TDSW_OBJECT_MESH).begin(TDSW_OBJECT_BLOCK).name("o").begin(TDSW_TRI_MESH);
    past.vertex_list(kTriangle.points).header(0x1234, 200).end().end().end().end().fill(300);
    EXPECT_EQ(refused(past.bytes, "past its container"), 1 + 4 + 1);
    tds_writer past_top;
    past_top.header(TDSW_MAIN, 1000).fill(100);
    EXPECT_EQ(refused(past_top.bytes, "past the data"), 2);
    tds_writer huge;
    huge.header(0x1234, 0xFFFFFFFF).fill(100);
    EXPECT_EQ(refused(huge.bytes, "length near 4 GB"), 2);
}

TEST(TdsReader, InvalidMeshesAreRefused)
{
    EXPECT_EQ(refused(in_tri_mesh([](tds_writer& w) { w.face_list(kTriangle.faces); }), "faces first"), 6);
    EXPECT_EQ(refused(in_tri_mesh([](tds_writer& w) { w.mapping_list({{0, 0}}); }), "mappings first"), 6);
    EXPECT_EQ(refused(in_tri_mesh([](tds_writer& w) { w.vertex_list(kTriangle.points).face_list({{0, 1, 3}}); }),
                      "corner at the point count"),
              6);
    EXPECT_EQ(refused(in_tri_mesh([](tds_writer& w) {
                          w.vertex_list(kTriangle.points).mapping_list({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
                      }),
                      "more mappings than points"),
              6);

    // A hundred meshes load; a 101st vertex list is refused.
    std::vector<tds_writer_mesh> meshes(100, kTriangle);
    std::vector<uint8_t> hundred = tds_write_model(meshes);
    model3d m{};
    ASSERT_EQ(tds_parse(hundred.data(), hundred.size(), &m), 1);
    EXPECT_EQ(m.object_count, 100);
    model3d_free(&m);
    meshes.push_back(kQuad);
    EXPECT_EQ(refused(tds_write_model(meshes), "101 meshes"), 6);
}

TEST(TdsReader, NestingIsCapped)
{
    auto nested = [](int levels) {
        tds_writer w;
        for (int i = 0; i < levels; i++)
            w.begin(TDSW_MAIN);
        w.vertex_list(kTriangle.points);
        for (int i = 0; i < levels; i++)
            w.end();
        return w.bytes;
    };
    model3d m{};
    std::vector<uint8_t> ok = nested(32);
    ASSERT_EQ(tds_parse(ok.data(), ok.size(), &m), 1);
    model3d_free(&m);
    EXPECT_EQ(refused(nested(33), "33 levels"), 33 + 1);
    EXPECT_EQ(refused(nested(5000), "5000 levels"), 33 + 1);
}

TEST(TdsReader, OutOfMemoryLeavesTheModelUntouched)
{
    const std::vector<uint8_t> good = tds_write_model({kTriangle, kQuad});
    // Allocations of the build: the object array, then five per object.
    expect_untouched_without_memory(tds_parse, good, 11);
}

typedef ModelPackTest TdsLoad;

TEST_F(TdsLoad, PackEntryIsReadForExactlyItsBytes)
{
    // "a.3ds" is followed in the pack by other entries, one of them another model.
    put_file("assets/models/a.3ds", tds_write_model({kTriangle}));
    put_file("assets/models/b.3ds", tds_write_model({kQuad, kQuad}));
    put_file("assets/models/c.bin", std::vector<uint8_t>(500, 0x4D));
    put_file("dat/models/a.3ds", tds_write_model({kQuad}));  // not read: the pack has it
    put_file("dat/models/loose.3ds", tds_write_model({kQuad, kTriangle, kQuad}));
    put_file("dat/models/broken.3ds", {0x4D, 0x4D, 0, 0, 0, 0});
    load_test_pack(dir, "assets");

    model3d m{};
    LogCapture log;
    EXPECT_EQ(tds_load("Models\\A.3ds", &m), 1);
    EXPECT_TRUE(log.lines().empty());
    ASSERT_EQ(m.object_count, 1);
    EXPECT_EQ(m.objects[0].vertex_count, 4);
    EXPECT_STREQ(m.file_name, "Models\\A.3ds");
    model3d_free(&m);

    // Not in the pack: the file under "dat/", with a line saying so.
    log.start();
    EXPECT_EQ(tds_load("models\\loose.3ds", &m), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(m.object_count, 3);
    model3d_free(&m);

    // Missing: 0, two lines, the name kept and nothing else changed.
    model_guard g;
    log.start();
    EXPECT_EQ(tds_load("models\\missing.3ds", &g.m), 0);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_STREQ(g.m.file_name, "models\\missing.3ds");
    EXPECT_TRUE(g.untouched());
    // A name climbing out of the data folder is not opened.
    EXPECT_EQ(tds_load("..\\dat\\models\\loose.3ds", &g.m), 0);
    EXPECT_TRUE(g.untouched());

    // Refused content still returns 1, the model untouched.
    model_guard h;
    log.start();
    EXPECT_EQ(tds_load("models\\broken.3ds", &h.m), 1);
    EXPECT_EQ(log.lines().size(), 1u + 2);
    EXPECT_TRUE(h.untouched());
}

}  // namespace
