// The model holder: its path split, the MTL word reader, material look-up
// and the box of its vertices.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "demokit/model/kit3d_objloader.h"
#include "tests/stdout_capture.h"
#include "tests/temp_dir.h"

using namespace kit3d;

namespace {

// The holder keeps no material records of its own: the test frees them.
struct holder {
    objloader o;
    explicit holder(const std::string& path) : o(path) {}
    ~holder()
    {
        // The vector holds raw pointers, so clearing or replacing it in a test without deleting
        // them first would leak the records.
        for (objloader_material* m : o.materials)
            delete m;
    }
};

const objloader_material& read_mtl(holder& h, const std::string& text, const std::string& name = "m.mtl")
{
    std::istringstream in(text);
    h.o.load_mtl_stream(in, name);
    // Each stream adds one material at the back, so this is the one just read. The reference is
    // good only while the holder lives.
    return *h.o.materials.back();
}

std::array<float, 4> four(const float* v)
{
    return {v[0], v[1], v[2], v[3]};
}

void put(const std::string& name, const std::string& text)
{
    std::filesystem::path p(name);
    // A bare name such as b.mtl has an empty parent path, so there is no folder to create.
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when put
    // returns.
    std::ofstream(name, std::ios::binary) << text;
}

void expect_vec(const vec3& v, float x, float y, float z)
{
    // Exact equality works because the expected values in this file are small whole numbers and
    // halves.
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

}  // namespace

TEST(Kit3dObjloader, SplitsThePathAtTheLastSlash)
{
    struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"Other/obj/head.obj", "Other/obj/"}, {"head.obj", ""}, {"Other\\obj\\head.obj", ""}, {"", ""}, {"a/", "a/"},
    };
    // Only a forward slash splits the path, so the backslashed one gives an empty folder. A path
    // that ends in a slash is all folder.
    for (const auto& k : cases) {
        holder h(k.path);
        EXPECT_EQ(h.o.folder, k.folder) << k.path;
        EXPECT_TRUE(h.o.vertices.empty() && h.o.normals.empty() && h.o.materials.empty());
        EXPECT_FALSE(h.o.verbose);
        EXPECT_FALSE(h.o.use_alpha);
        expect_vec(h.o.anchor, 0, 0, 0);
    }
}

TEST(Kit3dObjloader, MtlWordsSetTheColours)
{
    using c4 = std::array<float, 4>;
    // The reader goes word by word. A lone "#" does not hide the Kd after it, while "#Kd" is an
    // unknown word. A word that is no number still fills a slot as 0, so "Ks abc 0.5 0.25" gives
    // (0, 0.5, 0.25).
    struct {
        const char* text;
        // The fourth value becomes 1 only with the third component: "Kd 0.5" followed by Ka leaves
        // (0.5, 0, 0, 0). Numbers after a full colour are ignored.
        c4 ambient, diffuse, specular;
    } cases[] = {
        {"Kd 0.8 0.6 0.4", {0, 0, 0, 0}, {0.8f, 0.6f, 0.4f, 1}, {0, 0, 0, 0}},
        {"Kd 0.5 Ka 0.1 0.1 0.1", {0.1f, 0.1f, 0.1f, 1}, {0.5f, 0, 0, 0}, {0, 0, 0, 0}},
        {"# Kd 1 1 1", {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {"#Kd 1 1 1", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"kd 1 1 1", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"Ks abc 0.5 0.25", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0.5f, 0.25f, 1}},
        {"Kd 1 1 1 0.5 0.5", {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {"Ka\t0.25\n0.5\r\n0.75", {0.25f, 0.5f, 0.75f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // Two blocks: one material with the last colours; Ns, d and illum
        // values change nothing.
        {"newmtl a\nNs 10\nKa 0.1 0.2 0.3\nKd 0.4 0.5 0.6\nKs 0.7 0.8 0.9\nd 0.5\nillum 2\n"
         "newmtl b\nKa 1 0.9 0.8\nKd 0.7 0.6 0.5\nNs 3\nKs 0.4 0.3 0.2\n",
         {1, 0.9f, 0.8f, 1}, {0.7f, 0.6f, 0.5f, 1}, {0.4f, 0.3f, 0.2f, 1}},
    };
    for (const auto& k : cases) {
        holder h("Other/obj/head.obj");
        const objloader_material& m = read_mtl(h, k.text, "head.mtl");
        ASSERT_EQ(h.o.materials.size(), 1u);
        // The material is named after the file, not after a newmtl line, and find_material looks
        // it up by that name.
        EXPECT_EQ(m.name, "head.mtl");
        EXPECT_TRUE(m.faces.empty());
        EXPECT_EQ(four(m.ambient), k.ambient) << k.text;
        EXPECT_EQ(four(m.diffuse), k.diffuse) << k.text;
        EXPECT_EQ(four(m.specular), k.specular) << k.text;
        // Emission starts with a fourth value of 1, unlike the other colours, which stay all zero
        // until their words are read.
        EXPECT_EQ(four(m.emission), (c4{0, 0, 0, 1})) << k.text;
        EXPECT_EQ(m.alpha, 0.0f);
    }
    // A full colour returns the reader to state 0.
    holder h("x.obj");
    read_mtl(h, "Kd 0.8 0.6 0.4");
    EXPECT_EQ(h.o.mtl_state, 0);
    read_mtl(h, "Ks 1 2");
    // Two numbers leave the colour unfinished. The state and the next slot, 2, are kept on the
    // holder, so they can still be read after the stream ends.
    EXPECT_EQ(h.o.mtl_state, 7);
    EXPECT_EQ(h.o.mtl_component, 2);
}

struct Kit3dObjloaderFiles : TempDirTest {
};

TEST_F(Kit3dObjloaderFiles, LoadsMaterialsBesideTheModel)
{
    put("Other/obj/head.mtl", "newmtl skin\nKd 0.8 0.6 0.4\n");
    holder h("Other/obj/head.obj");
    {
        StdoutCapture out;
        h.o.load_mtl("head.mtl");
        // Loading the same file again is not merged with the first: it adds a second record, and
        // find_material then returns the first match, index 0.
        h.o.load_mtl("head.mtl");
        EXPECT_EQ(out.text(), "");
    }
    ASSERT_EQ(h.o.materials.size(), 2u);
    EXPECT_EQ(four(h.o.materials[1]->diffuse), (std::array<float, 4>{0.8f, 0.6f, 0.4f, 1}));
    int32_t index = 7;
    EXPECT_TRUE(h.o.find_material(index, "head.mtl"));
    EXPECT_EQ(index, 0);
    // The 7 is a marker: a failed search must leave the caller's index as it was. Names must match
    // in full, including a trailing space.
    index = 7;
    EXPECT_FALSE(h.o.find_material(index, "head"));
    EXPECT_FALSE(h.o.find_material(index, "head.mtl "));
    EXPECT_EQ(index, 7);
    holder none("x.obj");
    EXPECT_FALSE(none.o.find_material(index, ""));
    EXPECT_EQ(index, 7);
}

TEST_F(Kit3dObjloaderFiles, MissingMaterialFileThrowsAndChangesNothing)
{
    put("Other/obj/a.mtl", "Kd 1 1 1\n");
    // This file really exists where Other/obj/../../b.mtl leads, so that case fails because of the
    // name and not because the file is absent.
    put("b.mtl", "Kd 1 1 1\n");
    holder h("Other/obj/head.obj");
    // One material is loaded first, so the count of 1 below shows that a failure neither adds nor
    // removes a record.
    h.o.load_mtl("a.mtl");
    struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"none.mtl", "file \"Other/obj/none.mtl\" not found\n"},
        // A name from model data stays below the model's folder.
        {"../../b.mtl", "file \"Other/obj/../../b.mtl\" not found\n"},
    };
    for (const auto& k : cases) {
        StdoutCapture out;
        EXPECT_THROW(h.o.load_mtl(k.name), fileNotFound);
        EXPECT_EQ(out.text(), k.line);
        EXPECT_EQ(h.o.materials.size(), 1u);
    }
}

TEST(Kit3dObjloader, BoundsLeaveOutElementZero)
{
    holder h("x.obj");
    // Element 0 would stretch the box to x 5. Without it the box runs from (-1, 2, 0) to (1, 4,
    // 3), so the centre is (0, 3, 1.5).
    h.o.vertices = {{5, 0, 0}, {1, 2, 3}, {-1, 4, 0}};
    h.o.compute_bounds();
    expect_vec(h.o.local_corners[0], -1, 2, 0);
    expect_vec(h.o.local_corners[6], 1, 4, 3);
    expect_vec(h.o.local_corners[1], -1, 2, 3);
    expect_vec(h.o.local_center, 0, 3, 1.5f);
    expect_vec(h.o.local_half_size, 1, 1, 1.5f);

    // Only one vertex counts here, so all eight corners meet at it and the half size is zero.
    h.o.vertices = {{9, 9, 9}, {1, 2, 3}};
    h.o.compute_bounds();
    for (const vec3& c : h.o.local_corners)
        expect_vec(c, 1, 2, 3);
    expect_vec(h.o.local_half_size, 0, 0, 0);

    // Under two vertices (a fresh holder): an all-zero box.
    for (size_t n : {0u, 1u}) {
        h.o.vertices.assign(n, vec3{4, 5, 6});
        // The centre is set to 7 first, so the zeros below show that compute_bounds writes it and
        // does not simply return early.
        h.o.local_center = vec3{7, 7, 7};
        h.o.compute_bounds();
        for (const vec3& c : h.o.local_corners)
            expect_vec(c, 0, 0, 0);
        expect_vec(h.o.local_center, 0, 0, 0);
        expect_vec(h.o.local_half_size, 0, 0, 0);
    }
}
