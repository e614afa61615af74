// The OBJ reader: paths and folders, faces and their forms, objects,
// materials, normals, the box, bad faces, the mirror step, and the model
// generator's OBJ text read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "demokit/mesh/kit3d_mesh.h"
#include "tests/demokit/kit3d_mesh_text.h"
#include "tests/seed_check.h"
#include "tests/stdout_capture.h"
#include "tests/temp_dir.h"
#include "tools/modelgen/modelgen_obj.h"

using namespace kit3d;

namespace {

// The position index each corner's vertex was made from.
std::vector<int32_t> corner_positions(const kit3d_mesh& m)
{
    // Inverts vertex_key_map, which lists the vertices made from each position index. A vertex
    // that no list names keeps -1 and so fails to match an expected position.
    std::vector<int32_t> of(m.vertices.size(), -1);
    for (const auto& [p, list] : m.vertex_key_map)
        for (int32_t v : list)
            of[(size_t)v] = p;
    std::vector<int32_t> out;
    // Corners are used as indices without a check, so they must already lie inside the vertex
    // list; expect_mesh_whole reports those that do not.
    for (int32_t c : m.triangle_corners)
        out.push_back(of[(size_t)c]);
    return out;
}

// The unit square at z 0 runs counter-clockwise, so its computed normals point along +z. OBJ
// counts from 1, so "f 1 2 3" means position indices 0, 1 and 2.
const char* kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

struct ObjFileTest : TempDirTest {
    static void put_text(const std::string& path, const std::string& text)
    {
        put_file(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

}  // namespace

TEST_F(ObjFileTest, FolderIsThePathUpToItsLastSeparator)
{
    struct {
        const char* path;
        const char* file;
        const char* folder;
    } cases[] = {
        {"dat//demos//kit3d//room.obj", "dat/demos/kit3d/room.obj", "dat//demos//kit3d//"},
        {"a\\b/c.obj", "a/b/c.obj", "a\\"},
        {"bare.obj", "bare.obj", ""},
    };
    // The folder is cut from the path as given and keeps its doubled slashes, while the file is
    // found under single forward slashes. For a\b/c.obj the cut falls after the backslash, not at
    // the later slash.
    for (const auto& c : cases) {
        put_text(c.file, std::string(kSquare) + "f 1 2 3\n");
        kit3d_mesh m;
        StdoutCapture out;
        EXPECT_TRUE(m.load_obj(c.path, false)) << c.path;
        // The line repeats the caller's spelling of the path, not the one the file was written
        // under.
        EXPECT_EQ(out.lines(), std::vector<std::string>{std::string("Obj Load: ") + c.path});
        EXPECT_EQ(m.folder, c.folder) << c.path;
        EXPECT_TRUE(m.loaded);
        EXPECT_FALSE(m.mirror_vertices);
        EXPECT_EQ(m.triangle_count, 1);
    }
}

TEST_F(ObjFileTest, MissingFileSaysSoAndLeavesTheMeshAlone)
{
    kit3d_mesh m;
    StdoutCapture out;
    EXPECT_FALSE(m.load_obj("none/such.obj", true));
    EXPECT_EQ(out.lines(), std::vector<std::string>{"Obj Load: none/such.obj"});
    EXPECT_FALSE(m.loaded);
    EXPECT_TRUE(m.folder.empty());
    // Not even the default material is added when the file cannot be opened, unlike an empty file,
    // which does get one.
    EXPECT_TRUE(m.materials.empty());

    // A loaded mesh stays loaded and keeps its model.
    put_text("one.obj", std::string(kSquare) + "f 1 2 3\n");
    {
        StdoutCapture quiet;
        ASSERT_TRUE(m.load_obj("one.obj", false));
        // The failed open has to return before anything is cleared, so the three vertices checked
        // below are still those of one.obj.
        EXPECT_FALSE(m.load_obj("two.obj", false));
    }
    EXPECT_TRUE(m.loaded);
    EXPECT_EQ(m.vertices.size(), 3u);
}

TEST_F(ObjFileTest, EmptyFileHasNothingButTheDefaultMaterial)
{
    put_text("empty.obj", "");
    kit3d_mesh m;
    StdoutCapture quiet;
    ASSERT_TRUE(m.load_obj("empty.obj", false));
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_EQ(m.triangle_count, 0);
    // The list closes with the triangle total even when there are no objects, so its back() can be
    // read after any load that succeeds.
    EXPECT_EQ(m.object_starts, std::vector<int32_t>{0});
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_EQ(m.materials[0].name, "default");
    EXPECT_FALSE(m.has_positions);
    EXPECT_EQ(m.batch_count, 0);
    EXPECT_EQ(m.max_size, 0.0f);
}

// The fixed file is read in place of the path, its positions negated where
// the generator seeded with 123456 draws an even number.
TEST_F(ObjFileTest, FixedFileMirrorsByTheSeededDraws)
{
    std::string text;
    for (int i = 1; i <= 8; i++)
        text += "v " + std::to_string(i) + " " + std::to_string(10 * i) + " " + std::to_string(-i) + "\n";
    text += "f 1 2 3 4 5 6 7 8\n";
    // Nothing is written at elsewhere/room.obj, so the load can succeed only by reading the fixed
    // file. The folder still comes from the path that was passed.
    put_text(KIT3D_FIXED_OBJ, text);
    kit3d_mesh m;
    m.use_fixed_file = true;
    StdoutCapture quiet;
    ASSERT_TRUE(m.load_obj("elsewhere/room.obj", false));
    EXPECT_EQ(m.folder, "elsewhere/");
    EXPECT_TRUE(m.mirror_vertices);
    uint32_t state = 123456;
    ASSERT_EQ(m.positions.size(), 24u);
    for (int i = 0; i < 8; i++) {
        // This repeats the Microsoft C runtime's rand, with the unsigned product wrapping at 32
        // bits. There is one draw per position, not per coordinate, so the whole point flips or
        // stays. From 123456 the state becomes 653916163, the draw is 9977, which is odd, and the
        // first position stays (1, 10, -1).
        state = state * 214013u + 2531011u;
        float s = ((state >> 16) & 0x7FFF) % 2 == 0 ? -1.0f : 1.0f;
        EXPECT_EQ(m.positions[3 * i], s * (float)(i + 1)) << i;
        EXPECT_EQ(m.positions[3 * i + 1], s * (float)(10 * (i + 1))) << i;
        EXPECT_EQ(m.positions[3 * i + 2], -s * (float)(i + 1)) << i;
    }
    // A mesh set to mirror but reading its own path stores what it read.
    put_text("plain.obj", text);
    kit3d_mesh p;
    ASSERT_TRUE(p.load_obj("plain.obj", false));
    EXPECT_FALSE(p.mirror_vertices);
    EXPECT_EQ(p.positions[0], 1.0f);
    // Index 22 is 3 * 7 + 1, the y of the eighth position, written as 10 * 8.
    EXPECT_EQ(p.positions[22], 80.0f);
}

TEST(ObjFaces, FansAroundTheFirstCorner)
{
    struct {
        const char* faces;
        std::vector<int32_t> corners;
    } cases[] = {
        {"f 1 2 3 4\n", {0, 1, 2, 0, 2, 3}},
        {"f 1 2 3 4 5\n", {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"f 1 2 3\n4\n", {0, 1, 2, 0, 2, 3}},            // continued on the next line
        {"f 1/1 2/2 3/3 4/4\n", {0, 1, 2, 0, 2, 3}},      // position/texcoord
        {"f 1//1 2//1 3//1 4//1\n", {0, 1, 2, 0, 2, 3}},  // position//normal
        {"f 1/1/1 2/2/1 3/3/1\n", {0, 1, 2}},
        {"f -5 -4 -3\n", {0, 1, 2}},  // counted back from the five read
    };
    // A face of n corners gives n - 2 triangles, each made of the first corner and two neighbours:
    // five corners give (0,1,2), (0,2,3) and (0,3,4).
    for (const auto& c : cases) {
        kit3d_mesh m;
        // The shared text holds a fifth position, four texture coordinates and a normal, so every
        // form in the table finds the entries it names.
        mesh_from_text(m, std::string(kSquare) + "v 2 2 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n" + c.faces);
        SCOPED_TRACE(c.faces);
        expect_mesh_whole(m);
        EXPECT_EQ(m.triangle_count, (int32_t)c.corners.size() / 3);
        // Position indices are compared rather than vertex numbers, so one expected list can serve
        // forms that build their vertices from different parts.
        EXPECT_EQ(corner_positions(m), c.corners);
    }
}

TEST(ObjFaces, NegativeIndicesCountFromTheEntriesReadSoFar)
{
    kit3d_mesh m;
    // The same words name different positions. With three read, -3 is 3 - 3 = 0; with four read,
    // it is 4 - 3 = 1. Resolving them at the end of the file would make the two faces equal.
    mesh_from_text(m, "v 1 0 0\nv 2 0 0\nv 3 0 0\nf -3 -2 -1\nv 4 0 0\nf -3 -2 -1\n");
    expect_mesh_whole(m);
    EXPECT_EQ(corner_positions(m), (std::vector<int32_t>{0, 1, 2, 1, 2, 3}));
}

TEST(ObjFaces, OnlyThePositionNormalFormRecordsItsCorners)
{
    kit3d_mesh vn;
    mesh_from_text(vn, std::string(kSquare) + "vn 0 0 1\nf 1//1 2//1 3//1 4//1\nf 4//1 3//1 2//1\n"
                                              "f 1//1 2//1 3//1 4//1 2//1\n");
    ASSERT_EQ(vn.quad_corners.size(), 3u);
    EXPECT_EQ(vn.quad_corners[0], (std::array<int32_t, 4>{0, 1, 2, 3}));
    // The fourth slot holds the last corner of the face. With three corners it repeats the third,
    // and in the five-corner face below the fifth corner, index 1, replaces the fourth, index 3.
    EXPECT_EQ(vn.quad_corners[1], (std::array<int32_t, 4>{3, 2, 1, 1}));
    EXPECT_EQ(vn.quad_corners[2], (std::array<int32_t, 4>{0, 1, 2, 1}));
    // These forms still give the same two triangles; only the record of corners is missing.
    for (const char* other : {"f 1 2 3 4\n", "f 1/1 2/1 3/1 4/1\n", "f 1/1/1 2/1/1 3/1/1 4/1/1\n"}) {
        kit3d_mesh m;
        mesh_from_text(m, std::string(kSquare) + "vt 0 0\nvn 0 0 1\n" + other);
        EXPECT_EQ(m.triangle_count, 2) << other;
        EXPECT_TRUE(m.quad_corners.empty()) << other;
    }
}

TEST(ObjFaces, ForwardReferenceGetsTheOrigin)
{
    kit3d_mesh m;
    // The counting pass has already sized the lists for three positions, so the indices are in
    // range, but the entries are still zero when the face is read.
    mesh_from_text(m, "f 1 2 3\nv 5 5 5\nv 6 6 6\nv 7 7 7\n");
    expect_mesh_whole(m);
    // Three vertices remain although all sit at the origin, because sharing goes by index and not
    // by value.
    ASSERT_EQ(m.vertices.size(), 3u);
    for (const kit3d_vertex& v : m.vertices)
        expect_position(v, 0, 0, 0);
    // The position itself is stored once its line is read, but the vertex made earlier is not
    // updated.
    EXPECT_EQ(m.positions[8], 7.0f);
}

// Every kind of bad face is dropped whole; the faces around it stay.
TEST(ObjFaces, BadFacesAreDroppedTheRestIntact)
{
    struct {
        const char* name;
        const char* extra;
        const char* face;
    } cases[] = {
        {"index 0", "", "f 1 0 2\n"},
        {"back past the start", "", "f -5 1 2\n"},
        {"at the counted size", "", "f 1 2 5\n"},
        {"far past", "", "f 1 2 2147483647\n"},
        {"most negative", "", "f -2147483648 1 2\n"},
        {"texcoord form without texcoords", "vn 0 0 1\n", "f 1/1 2/1 3/1\n"},
        {"texcoord past its list", "vt 0 0\nvn 0 0 1\n", "f 1/1/1 2/9/1 3/1/1\n"},
        {"texcoord back past the start", "vt 0 0\n", "f 1/1 2/-2 3/1\n"},
        {"normal form without normals", "vt 0 0\n", "f 1//1 2//1 3//1\n"},
        {"full form without normals", "vt 0 0\n", "f 1/1/1 2/1/1 3/1/1\n"},
        {"normal index 0", "vn 0 0 1\n", "f 1//1 2//0 3//1\n"},
        {"two corners", "", "f 1 2\n"},
        {"one corner", "", "f 1\n"},
        {"later corner in another form", "vt 0 0\n", "f 1/1 2 3/1\n"},
        {"first corner not a number", "", "f x 1 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit3d_mesh m;
        // Good faces stand before and after the bad one, and another object follows. A corner left
        // behind would shift the later triangles, and a reader that lost its place would miss the
        // next face. In "f -5 1 2" the index is 4 - 5 = -1; in "f 1 2 5" it is 4 in a list of
        // four.
        mesh_from_text(m, std::string(kSquare) + c.extra + "o a\nf 1 2 3\n" + c.face + "f 2 3 4\no b\nf 4 3 1\n");
        expect_mesh_whole(m);
        EXPECT_EQ(m.triangle_count, 3);
        EXPECT_EQ(corner_positions(m), (std::vector<int32_t>{0, 1, 2, 1, 2, 3, 3, 2, 0}));
        // Object b starts at 2, after the two good faces of a, so a dropped face must not count
        // towards the starts or the total.
        EXPECT_EQ(m.object_starts, (std::vector<int32_t>{0, 2, 3}));
    }
}

TEST(ObjFaces, PositionNormalFormClampsNegativesToTheFirstEntry)
{
    kit3d_mesh m;
    // With four positions, -9 gives 4 - 9 = -5 and becomes 0. With two normals, -7 also gives -5
    // and becomes 0, while -1 gives index 1. The plain position form differs: there an index back
    // past the start drops the face.
    mesh_from_text(m, std::string(kSquare) + "vn 0 0 1\nvn 0 1 0\nf -9//-1 2//-7 3//1\n");
    expect_mesh_whole(m);
    EXPECT_EQ(corner_positions(m), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m.vertices[0].normal[1], 1.0f);  // -1: the last normal read
    EXPECT_EQ(m.vertices[1].normal[2], 1.0f);  // -7: clamped to the first
}

// An object line of two words: the reading pass takes the second as a face
// that the counting pass never sized; it is dropped.
TEST(ObjFaces, FaceTheCountingPassNeverSawIsDropped)
{
    kit3d_mesh m;
    // The counting pass allows for two triangles, one from each real face line. The four-corner
    // face on the object line would add two more, beyond the sized lists.
    mesh_from_text(m, std::string(kSquare) + "f 1 2 3\no name f 1 2 3 4\nf 2 3 4\n");
    expect_mesh_whole(m);
    EXPECT_EQ(corner_positions(m), (std::vector<int32_t>{0, 1, 2, 1, 2, 3}));
    // The object opens after the first triangle, and the total is two.
    EXPECT_EQ(m.object_starts, (std::vector<int32_t>{1, 2}));
}

TEST(ObjObjects, StartsListEachObjectAndTheTotal)
{
    kit3d_mesh m;
    // The four-corner face counts as two triangles, so the first object holds three, the second
    // starts at 3 and the total is 5.
    mesh_from_text(m, std::string(kSquare) + "o first\nf 1 2 3\nf 1 2 3 4\no second\nf 2 3 4\nf 1 3 4\n");
    EXPECT_EQ(m.object_starts, (std::vector<int32_t>{0, 3, 5}));
    kit3d_mesh none;
    mesh_from_text(none, std::string(kSquare) + "f 1 2 3 4\n");
    // Without an object line the list holds only the total, so its last entry must not be taken
    // for the start of an object.
    EXPECT_EQ(none.object_starts, std::vector<int32_t>{2});
}

TEST(ObjMaterials, DefaultOrZeroFilledLibraryMaterials)
{
    kit3d_mesh d;
    // No library is named, so the unknown name "nothing" falls back to material 0, the same one
    // that "default" finds.
    mesh_from_text(d, std::string(kSquare) + "usemtl nothing\nf 1 2 3\nusemtl default\nf 1 3 4\n");
    ASSERT_EQ(d.materials.size(), 1u);
    const kit3d_material& dm = d.materials[0];
    EXPECT_EQ(dm.name, "default");
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1}, specular[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(dm.ambient[i], ambient[i]);
        EXPECT_EQ(dm.diffuse[i], diffuse[i]);
        EXPECT_EQ(dm.specular[i], specular[i]);
    }
    EXPECT_EQ(dm.shininess, 0.0f);
    EXPECT_EQ(dm.alpha, 1.0f);
    // The built-in default is not counted: material_count is 0 although materials has one entry.
    EXPECT_EQ(d.material_count, 0);
    EXPECT_EQ(d.material_index, (std::map<std::string, int32_t>{{"default", 0}}));
    EXPECT_EQ(d.triangle_materials, (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(d.has_tangents);

    kit3d_mesh z;
    // Each mtllib line gives one zero-filled record. Its alpha is 0 where the default material has
    // 1.
    mesh_from_text(z, std::string(kSquare) + "mtllib a.mtl\nusemtl red\nf 1 2 3\nmtllib b.mtl\nusemtl blue\nf 1 3 4\n");
    EXPECT_EQ(z.material_count, 2);
    ASSERT_EQ(z.materials.size(), 2u);
    for (const kit3d_material& mm : z.materials) {
        EXPECT_TRUE(mm.name.empty() && mm.map_file.empty() && mm.bump_file.empty());
        EXPECT_EQ(mm.alpha, 0.0f);
        EXPECT_EQ(mm.ambient[3], 0.0f);
        EXPECT_EQ(mm.diffuse[0], 0.0f);
    }
    // No names are registered for these records, so both red and blue resolve to material 0.
    EXPECT_TRUE(z.material_index.empty());
    EXPECT_EQ(z.triangle_materials, (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(z.has_tangents);
}

TEST(ObjValues, ParameterLinesAndStrayNumbersAddNothing)
{
    kit3d_mesh m;
    // The fourth number of v and the third of vt are left out, or later values would shift. The v
    // inside the comment line must not count as a position either, since the face refers to
    // positions by number.
    mesh_from_text(m, "vp 0.5 0.5\nv 1 2 3 4\nvt 0.5 0.25 9\n# v 9 9 9\ng group\ns off\nv 4 5 6\nv 7 8 9\n"
                      "vn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n");
    EXPECT_EQ(m.position_count, 3);
    EXPECT_EQ(m.texcoord_count, 1);
    EXPECT_EQ(m.normal_count, 1);
    EXPECT_EQ(m.positions, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(m.texcoords, (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(m.triangle_count, 1);
}

TEST(ObjNormals, KeptUnlessForcedComputedWhenAbsent)
{
    // The given normal points along y although the square faces z, so a kept normal shows in y and
    // a computed one in z.
    const std::string with_normals = std::string(kSquare) + "vn 0 1 0\nvt 0 0\nf 1//1 2//1 3//1\nf 1/1 3/1 4/1\n";
    kit3d_mesh kept;
    mesh_from_text(kept, with_normals);
    // Positions 1 and 3 appear in both faces, but the two forms share no vertices, so two
    // triangles make six.
    ASSERT_EQ(kept.vertices.size(), 6u);
    EXPECT_EQ(kept.vertices[0].normal[1], 1.0f);
    EXPECT_EQ(kept.vertices[3].normal[0], 0.0f);  // the texcoord form's corners
    EXPECT_EQ(kept.vertices[3].normal[1], 0.0f);
    EXPECT_EQ(kept.vertices[3].normal[2], 0.0f);
    // corner_points stays empty when the file's normals are kept and is filled when they are
    // computed, so it shows which path the load took.
    EXPECT_TRUE(kept.corner_points.empty());

    kit3d_mesh forced;
    mesh_from_text(forced, with_normals, true);
    for (const kit3d_vertex& v : forced.vertices)
        EXPECT_NEAR(v.normal[2], 1.0f, 1e-3f);
    EXPECT_EQ(forced.corner_points.size(), 6u);

    for (bool force : {false, true}) {
        kit3d_mesh absent;
        // Without vn lines the normals are computed whether forced or not, and has_normals ends
        // true although the file had none.
        mesh_from_text(absent, std::string(kSquare) + "f 1 2 3 4\n", force);
        EXPECT_TRUE(absent.has_normals);
        for (const kit3d_vertex& v : absent.vertices)
            EXPECT_NEAR(v.normal[2], 1.0f, 1e-3f);
    }
}

TEST(ObjBox, CentreAndSizeOfTheUsedVertices)
{
    kit3d_mesh m;
    // The fourth position belongs to no face; including it would stretch the box to 100. Every x
    // is negative, running from -3 to -1, so a maximum that started at 0 would give a size of 3
    // instead of 2.
    mesh_from_text(m, "v -3 1 0\nv -1 2 0\nv -2 4 5\nv 100 100 100\nf 1 2 3\n");
    EXPECT_EQ(m.center.x, -2.0f);
    EXPECT_EQ(m.size.x, 2.0f);
    EXPECT_EQ(m.center.y, 2.5f);
    EXPECT_EQ(m.size.y, 3.0f);
    EXPECT_EQ(m.size.z, 5.0f);
    EXPECT_EQ(m.max_size, 5.0f);
}

// A second load begins from an empty model: nothing of the first carries.
TEST(ObjReload, SecondLoadStartsFromEmpty)
{
    kit3d_mesh m;
    // The first model is larger in positions, corners and materials, so leftovers would show in
    // the counts or in the comparison with a fresh mesh.
    mesh_from_text(m, "mtllib a.mtl\nv 9 9 9\nv 8 8 8\nv 7 7 7\nv 6 6 6\nf 1 2 3 4\n");
    mesh_from_text(m, std::string(kSquare) + "f 1 2 3\n");
    kit3d_mesh fresh;
    mesh_from_text(fresh, std::string(kSquare) + "f 1 2 3\n");
    EXPECT_EQ(m.vertices.size(), fresh.vertices.size());
    // Comparing bytes covers all the fields of a vertex, including those this test does not name.
    EXPECT_EQ(memcmp(m.vertices.data(), fresh.vertices.data(), 3 * sizeof(kit3d_vertex)), 0);
    EXPECT_EQ(m.triangle_corners, fresh.triangle_corners);
    EXPECT_EQ(m.material_count, 0);
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_EQ(m.materials[0].name, "default");
    EXPECT_EQ(m.batch_count, 1);
    EXPECT_EQ(m.batches[0].triangle_count, 1);
    // A key left from the first load would point corners at vertices that no longer exist.
    EXPECT_EQ(m.vertex_key_map.size(), 3u);
}

TEST(ObjProgress, HookEveryFifteenHundredAndTwoThousandWords)
{
    // Static, so the lambda can count without a capture; it is reset because a repeated run in the
    // same process would keep the old count.
    static int calls;
    calls = 0;
    progress_hook = [](double step) {
        EXPECT_EQ(step, 0.02);
        calls++;
    };
    std::string text;
    // Each "#" is one word, so both passes see 3000 words.
    for (int i = 0; i < 3000; i++)
        text += "#\n";
    kit3d_mesh m;
    mesh_from_text(m, text);
    // The hook is global. Left set, it would go on running during the loads of later tests.
    progress_hook = nullptr;
    EXPECT_EQ(calls, 3);  // 1500 and 3000 counting, 2000 reading
}

namespace {

// A triangle of awkward values and a unit square at z 5.
void writer_objects(mg_object& a, mg_object& b)
{
    // 0.1 and 1/3 have no exact binary form and 3e-7 is tiny, so the exact comparison in
    // GeneratedTextReadsBack holds only if the writer prints enough digits.
    a.points = {{{0.1f, -2.5f, 3e-7f, 0.0f, 1.0f}}, {{1.0f, 0.0f, 0.0f, 0.5f, 0.25f}},
                {{0.0f, 1.0f / 3.0f, 0.0f, 1.0f, 0.0f}}};
    a.faces = {{{0, 1, 2}}};
    b.points = {{{5, 5, 5, 0, 0}}, {{6, 5, 5, 1, 0}}, {{6, 6, 5, 1, 1}}, {{5, 6, 5, 0, 1}}};
    // Faces count from 0 within their own object, while OBJ indices count from 1 across the file,
    // so the writer has to shift b's faces past a's three points.
    b.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
}

}  // namespace

// fuzz_obj reads a byte of flags before the text: forced normals and
// tangent frames here.
TEST(ObjWriter, FuzzSeedIsTheWritersText)
{
    mg_object a, b;
    writer_objects(a, b);
    // The flag byte belongs to the fuzz input alone; GeneratedTextReadsBack loads the same text
    // without it.
    std::string text = "\x05" + mg_obj_text({a, b});
    seed_check("obj", {{"generated.obj", std::vector<uint8_t>(text.begin(), text.end())}});
}

TEST(ObjWriter, GeneratedTextReadsBack)
{
    mg_object a, b;
    writer_objects(a, b);
    kit3d_mesh m;
    mesh_from_text(m, mg_obj_text({a, b}));
    expect_mesh_whole(m);
    EXPECT_EQ(m.object_starts, (std::vector<int32_t>{0, 1, 3}));
    // Three points from a and four from b: the two triangles of b share two corners, which must
    // not become new vertices.
    ASSERT_EQ(m.vertices.size(), 7u);
    std::vector<std::array<float, 5>> points = a.points;
    points.insert(points.end(), b.points.begin(), b.points.end());
    // Vertices are numbered by first use, and the faces use the points in order, so vertex i
    // matches point i of the joined list.
    for (size_t i = 0; i < points.size(); i++) {
        const kit3d_vertex& v = m.vertices[i];
        EXPECT_EQ(v.position[0], points[i][0]) << i;
        EXPECT_EQ(v.position[1], points[i][1]) << i;
        EXPECT_EQ(v.position[2], points[i][2]) << i;
        EXPECT_EQ(v.texcoord[0], points[i][3]) << i;
        EXPECT_EQ(v.texcoord[1], points[i][4]) << i;
    }
    // The second face of b, (0, 2, 3) in its own numbering, becomes (3, 5, 6) and reuses vertices
    // 3 and 5.
    EXPECT_EQ(m.triangle_corners, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 3, 5, 6}));
}

// 200,000 corners on three position indices, each with its own texture
// coordinate: every corner is a vertex of its own, listed under its
// position index in file order, and a second face over the same corners
// reuses them all.
TEST(ObjLarge, TwoHundredThousandDistinctCornersOnThreePositions)
{
    // 200001 divides by 3 exactly, giving 66667 faces. Each position's list grows to 66667
    // entries, so a search that walked the list for every corner would take about 6.7 billion
    // steps.
    const int32_t corners = 200001, faces = corners / 3;
    std::string text = mg_obj_seam_text(corners);
    // The extra face repeats the corners of the first face, starting from its third, so it must
    // give vertices 2, 0, 1 and add none.
    text += "f 3/3 1/1 2/2\n";
    kit3d_mesh m;
    mesh_from_text(m, text);
    expect_mesh_whole(m);
    EXPECT_FALSE(m.refused);
    ASSERT_EQ(m.triangle_count, faces + 1);
    ASSERT_EQ(m.vertices.size(), (size_t)3 * faces);
    // ASSERT stops at the first mismatch; EXPECT could print 200,000 failures.
    for (int32_t k = 0; k < 3 * faces; k++)
        ASSERT_EQ(m.triangle_corners[(size_t)k], k) << k;
    // The texture coordinate carries the vertex number. Whole numbers this small are exact in a
    // float, so equality is a fair test.
    for (size_t v = 0; v < m.vertices.size(); v++)
        ASSERT_EQ(m.vertices[v].texcoord[0], (float)v) << v;
    const int32_t* last = &m.triangle_corners[3 * (size_t)faces];
    EXPECT_EQ(std::vector<int32_t>(last, last + 3), (std::vector<int32_t>{2, 0, 1}));
    ASSERT_EQ(m.vertex_key_map.size(), 3u);
    for (int32_t p = 0; p < 3; p++) {
        const std::vector<int32_t>& list = m.vertex_key_map[p];
        ASSERT_EQ(list.size(), (size_t)faces) << p;
        // Corners cycle through the three positions, so entry f under position p is vertex 3 * f +
        // p. For f 2 and p 1 that is 7.
        for (int32_t f = 0; f < faces; f++)
            ASSERT_EQ(list[(size_t)f], 3 * f + p) << p;
    }
}

// A file past a limit is refused with a line and leaves the mesh as an empty
// file does; the same file one step inside the limit loads.
TEST(ObjLarge, PastTheLimitsIsRefusedWithALine)
{
    struct Case {
        const char* what;
        std::string line;
        int32_t limit;
    } cases[] = {
        {"material libraries", "mtllib a.mtl\n", KIT3D_OBJ_MAX_MATERIALS},
        {"texture coordinates", "vt\n", KIT3D_OBJ_MAX_ENTRIES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        // Room for limit + 1 lines and the short tail, so the long text is not copied as it grows.
        text.reserve(c.line.size() * ((size_t)c.limit + 1) + 64);
        for (int32_t i = 0; i < c.limit; i++)
            text += c.line;
        // Exactly the limit is still accepted. The face names one position three times, which
        // still counts as a triangle.
        std::string inside = text + "v 0 0 0\nf 1 1 1\n";
        kit3d_mesh m;
        mesh_from_text(m, inside);
        EXPECT_FALSE(m.refused);
        EXPECT_EQ(m.triangle_count, 1);
        text += c.line + "v 0 0 0\nf 1 1 1\n";
        kit3d_mesh past;
        StdoutCapture out;
        // load_file is called directly because mesh_from_text does not pass on its return value,
        // which is false for a refusal.
        FILE* f = fmemopen(text.data(), text.size(), "r");
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(past.load_file(f, false));
        fclose(f);
        const std::vector<std::string> lines = out.lines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind from position 0 can match only at the start of the line, so this checks the prefix
        // and leaves the rest of the wording free.
        EXPECT_EQ(lines[0].rfind("Obj Load: refused", 0), 0u) << lines[0];
        EXPECT_TRUE(past.refused);
        expect_mesh_whole(past);
        EXPECT_EQ(past.triangle_count, 0);
        EXPECT_TRUE(past.vertices.empty());
        EXPECT_TRUE(past.texcoords.empty());
        EXPECT_EQ(past.object_starts, std::vector<int32_t>{0});
        ASSERT_EQ(past.materials.size(), 1u);
        EXPECT_EQ(past.materials[0].name, "default");
        // The library lines already counted must not remain in material_count, which ends as it
        // would for a file without them.
        EXPECT_EQ(past.material_count, 0);
    }
}
