// Meshes for the mesh tests: OBJ text loaded through the reader's core on a
// memory stream (no mirroring, as load_obj does for an ordinary path), and
// checks that hold after every load.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "demokit/mesh/kit3d_mesh.h"

inline void mesh_from_text(kit3d::kit3d_mesh& m, std::string text, bool force_normals = false)
{
    if (text.empty())
        text = " ";  // a memory stream needs one byte; a blank reads as nothing
    FILE* f = fmemopen(text.data(), text.size(), "r");
    ASSERT_NE(f, nullptr);
    m.mirror_vertices = false;
    m.load_file(f, force_normals);
    fclose(f);
}

// The lists agree with triangle_count and every corner names a vertex.
inline void expect_mesh_whole(const kit3d::kit3d_mesh& m)
{
    ASSERT_EQ(m.triangle_corners.size(), 3 * (size_t)m.triangle_count);
    ASSERT_EQ(m.triangle_materials.size(), (size_t)m.triangle_count);
    for (int32_t c : m.triangle_corners) {
        EXPECT_GE(c, 0);
        EXPECT_LT((size_t)c, m.vertices.size());
    }
    ASSERT_FALSE(m.object_starts.empty());
    EXPECT_EQ(m.object_starts.back(), m.triangle_count);
}

inline void expect_position(const kit3d::kit3d_vertex& v, float x, float y, float z)
{
    EXPECT_EQ(v.position[0], x);
    EXPECT_EQ(v.position[1], y);
    EXPECT_EQ(v.position[2], z);
}
