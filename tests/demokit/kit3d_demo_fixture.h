// The embedded demo on the program's own GL at 160 x 90: every shader slot
// 1..9 holds a GLSL 1.10 pair that draws gl_Color and keeps every scene
// uniform in use; the room (mesh 11) and the meshes the test loads are
// boxes written by the model generator's OBJ writer.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "demokit/demo/kit3d_demo.h"
#include "tests/demokit/kit3d_gl_fixture.h"
#include "tests/stdout_capture.h"
#include "tools/modelgen/modelgen_obj.h"

inline const char* kit3d_test_vertex_shader()
{
    return "#version 110\n"
           "uniform float ttimebeat, ttime, Slider0, Slider1, _dat_x, PosY, fog, beat2, Active, _fft;\n"
           "void main() {\n"
           "    gl_Position = ftransform();\n"
           "    gl_FrontColor = gl_Color;\n"
           "    if (ttimebeat + ttime + Slider0 + Slider1 + _dat_x + PosY + fog + beat2 + Active + _fft < -1.0e30)\n"
           "        gl_FrontColor = vec4(0.0);\n"
           "}\n";
}

inline const char* kit3d_test_fragment_shader()
{
    return "#version 110\nvoid main() { gl_FragColor = gl_Color; }\n";
}

// A box from -s to s, two triangles a side, as one object.
inline mg_object kit3d_test_box(float s)
{
    mg_object o;
    for (int i = 0; i < 8; i++)
        o.points.push_back({(i & 1) ? s : -s, (i & 2) ? s : -s, (i & 4) ? s : -s, 0, 0});
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        o.faces.push_back({q[0], q[1], q[2]});
        o.faces.push_back({q[0], q[2], q[3]});
    }
    return o;
}

struct Kit3dDemoTest : Kit3dGlTest {
    static constexpr int32_t DW = 160;
    static constexpr int32_t DH = 90;
    kit3d::kit3d_demo* demo = nullptr;

    void SetUp() override
    {
        Kit3dGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        put_text(KIT3D_DEMO_VERTEX, kit3d_test_vertex_shader());
        put_text(KIT3D_DEMO_FRAGMENT, kit3d_test_fragment_shader());
        put_text(KIT3D_DEMO_ROOM, mg_obj_text({kit3d_test_box(1)}));
        demo = new kit3d::kit3d_demo;
        StdoutCapture quiet;
        demo->load_assets(DW, DH);
        for (int32_t slot = 1; slot <= 8; slot++)
            demo->shader_manager.load_pair(KIT3D_DEMO_VERTEX, KIT3D_DEMO_FRAGMENT, slot);
        ASSERT_TRUE(demo->targets_complete);
        for (int32_t slot = 1; slot <= 9; slot++)
            ASSERT_NE(demo->shader_manager.program_ids[slot], 0u) << slot;
    }
    void TearDown() override
    {
        delete demo;
        demo = nullptr;
        Kit3dGlTest::TearDown();
    }

    static void put_text(const std::string& path, const std::string& text)
    {
        put_file(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Loads OBJ text into one of the demo's meshes.
    void mesh(int32_t k, const std::vector<mg_object>& objects)
    {
        std::string path = "mesh" + std::to_string(k) + ".obj";
        put_text(path, mg_obj_text(objects));
        StdoutCapture quiet;
        ASSERT_TRUE(demo->meshes[k].load_obj(path.c_str(), false));
    }
    // Pixel (x, y) of the read-back, row 0 at the bottom, as B, G, R, A.
    std::array<uint8_t, 4> px(int32_t x, int32_t y) const
    {
        const uint8_t* p = demo->pixels[0] + ((size_t)y * DW + (size_t)x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of rows y0..y1 (inclusive) that are not c.
    int32_t rows_other_than(int32_t y0, int32_t y1, std::array<uint8_t, 4> c) const
    {
        int32_t n = 0;
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = 0; x < DW; x++)
                n += px(x, y) != c;
        return n;
    }
    std::vector<uint8_t> picture() const
    {
        return std::vector<uint8_t>(demo->pixels[0], demo->pixels[0] + (size_t)DW * DH * 4);
    }
    // The float uniform of the slot's program.
    float uniform(int32_t slot, const char* name) const
    {
        GLuint p = demo->shader_manager.program_ids[slot];
        GLint loc = glGetUniformLocation(p, name);
        EXPECT_GE(loc, 0) << name;
        float v = -12345.0f;
        if (loc >= 0)
            glGetUniformfv(p, loc, &v);
        return v;
    }
};
