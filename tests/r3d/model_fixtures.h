// Model fixtures of the loader tests and the fuzz seeds, written by the test
// writers.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "r3d/model3d.h"
#include "tests/model3d_writer.h"
#include "tools/modelgen/tds_writer.h"
#include "tests/temp_dir.h"

// A model that a refused load must leave alone.
struct model_guard {
    model3d m{};
    model3d_object sentinel{};
    model_guard()
    {
        m.object_count = 7;
        m.objects = &sentinel;
    }
    bool untouched() const { return m.object_count == 7 && m.objects == &sentinel; }
};

// Each of the first `allocations` allocations of a parse failing in turn:
// the parse returns 0 and leaves the model untouched.
template <class Parse>
void expect_untouched_without_memory(Parse parse, const std::vector<uint8_t>& bytes, int allocations)
{
    for (int n = 1; n <= allocations; n++) {
        model_guard g;
        mem_fail_countdown = n;
        EXPECT_EQ(parse(bytes.data(), bytes.size(), &g.m), 0) << n;
        EXPECT_TRUE(g.untouched()) << n;
    }
    mem_fail_countdown = 0;
    error_flag = 0;
}

// Loader tests with their own test folder and data pack.
struct ModelPackTest : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        memset(&dpack_directory, 0, sizeof dpack_directory);
    }
    void TearDown() override
    {
        memset(&dpack_directory, 0, sizeof dpack_directory);
        TempDirTest::TearDown();
    }
};

// A triangle with texture coordinates, one of them negative.
inline const tds_writer_mesh tds_fixture_triangle = {
    "tri", {{1, 2, 3}, {4, 2, 3}, {1, 2, 8}}, {{0, 1, 2}}, {{-0.5f, 0.25f}, {1, 0}, {0, 1}}};
// A unit square in the model's z = 0 plane as two faces sharing an edge.
inline const tds_writer_mesh tds_fixture_quad = {
    "quad", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {{0, 1, 2}, {1, 0, 3}}, {}};

// The same square as a ".3d" object (the file's second coordinate is the
// model's z).
inline model3d_writer_object model3d_fixture_square()
{
    return {{{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}}, {{0, 1, 2}, {1, 0, 3}}};
}

// A mesh with a material (name, colour, texture map), a matrix, and a
// keyframer of two tracks whose parents name each other, with position,
// rotation, morph and hide tracks.
inline std::vector<uint8_t> tds_fixture_scene()
{
    tds_writer w;
    w.begin(TDSW_MAIN);
    w.begin(TDSW_OBJECT_MESH);
    w.begin(TDSW_MATERIAL).begin(TDSW_MATERIAL_NAME).name("steel").end();
    w.begin(0xA020).begin(0x0011).u8(1).u8(2).u8(3).end().end();  // diffuse colour, RGB bytes
    w.begin(0xA200).begin(0xA300).name("steel.tga").end().begin(0xA351).u16(0).end().end();
    w.end();
    w.begin(TDSW_OBJECT_BLOCK).name("a").begin(TDSW_TRI_MESH).vertex_list(tds_fixture_triangle.points);
    w.face_list(tds_fixture_triangle.faces).begin(TDSW_MATRIX).fill(48).end().end().end();
    w.end();
    w.begin(TDSW_KEYFRAMER).begin(0xB008).u32(0).u32(100).end();
    for (int node = 0; node < 2; node++) {
        w.begin(TDSW_TRACK_INFO);
        w.begin(TDSW_OBJECT_NUMBER).u16((uint16_t)node).end();
        w.begin(TDSW_TRACK_NAME).name(node ? "b" : "a").u16(0).u16(0).u16((uint16_t)(1 - node)).end();
        w.begin(0xB013).fill(12).end();
        // Two position keys, the second with tension and bias (bits 0 and 2).
        w.begin(TDSW_POSITION_KEYS).fill(10).u16(2).u16(0);
        w.u16(0).u16(0).u16(0).fill(12);
        w.u16(10).u16(0).u16(5).fill(8).fill(12);
        w.end();
        w.begin(TDSW_ROTATION_KEYS).fill(10).u16(1).u16(0).u16(0).u16(0).u16(0xFFFF).fill(64).fill(16).end();
        w.begin(TDSW_MORPH_TRACK).fill(10).u16(1).u16(0).u16(0).u16(0).u16(0).name("a").end();
        w.begin(TDSW_HIDE_TRACK).fill(10).u16(2).u16(0).fill(12).end();
        w.end();
    }
    w.end().end();
    return w.bytes;
}
