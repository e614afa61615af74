// The 3D demo kit's demo assets (set "kit3d", written below "demos/kit3d/"):
// twelve OBJ meshes, the GLSL 1.10 shader pairs of slots 1..9 and two walks
// for figures A and B ("walk_a.bvh", "walk_b.bvh"). Inline, so
// that the tests and the kit's tools write the same files the generator
// does. Mesh 0 is the figures' joint mesh (objects 0..18, one a bone), mesh 8
// has three objects (the scenes pick one by time), mesh 11 is the room.
#pragma once
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/modelgen/modelgen.h"
#include "tools/modelgen/modelgen_bvh.h"
#include "tools/modelgen/modelgen_lathe.h"
#include "tools/modelgen/modelgen_obj.h"

// A box from lo to hi, two triangles a side, faces outward.
inline void mg_kit3d_box(mg_object& o, float x0, float y0, float z0, float x1, float y1, float z1)
{
    const uint16_t b = (uint16_t)o.points.size();
    for (int i = 0; i < 8; i++)
        o.points.push_back({(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0, (float)(i & 1), (float)((i >> 1) & 1)});
    const uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        o.faces.push_back({(uint16_t)(b + q[0]), (uint16_t)(b + q[1]), (uint16_t)(b + q[2])});
        o.faces.push_back({(uint16_t)(b + q[0]), (uint16_t)(b + q[2]), (uint16_t)(b + q[3])});
    }
}

// A ring (torus) of radius r and tube t round the y axis.
inline mg_object mg_kit3d_ring(float r, float t, int rings, int segs)
{
    mg_object o;
    const float pi = 3.14159265f;
    for (int i = 0; i < rings; i++)
        for (int j = 0; j < segs; j++) {
            float a = 2 * pi * (float)i / (float)rings, b = 2 * pi * (float)j / (float)segs;
            float d = r + t * cosf(b);
            o.points.push_back({d * cosf(a), t * sinf(b), d * sinf(a), (float)i / (float)rings, (float)j / (float)segs});
        }
    auto at = [&](int i, int j) { return (uint16_t)((i % rings) * segs + (j % segs)); };
    for (int i = 0; i < rings; i++)
        for (int j = 0; j < segs; j++) {
            o.faces.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            o.faces.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    return o;
}

inline mg_object mg_kit3d_ball(float r, int rings, int segs)
{
    mg_object o;
    mg_lathe(o, rings, segs, [r](float a, float b) {
        return std::array<float, 3>{r * sinf(a) * cosf(b), r * cosf(a), r * sinf(a) * sinf(b)};
    });
    return o;
}

// The body draws the joint mesh scaled by 44.16 (figure set 1; set 2 by 46)
// into a walk whose joints lie a few units apart, so the bones are made that
// much smaller: 4 to 10 walk units long, 2.4 thick (object 0, 6 units).
#define MG_KIT3D_BONE_SCALE (1.0f / 44.16f)

// The figures' joint mesh: object k is bone k, a slim box along +y whose
// length steps through a few sizes.
inline std::vector<mg_object> mg_kit3d_figure()
{
    std::vector<mg_object> bones(19);
    for (int k = 0; k < 19; k++) {
        float len = (4.0f + (float)(k % 4) * 2.0f) * MG_KIT3D_BONE_SCALE,
              w = (k == 0 ? 3.0f : 1.2f) * MG_KIT3D_BONE_SCALE;
        mg_kit3d_box(bones[k], -w, 0, -w, w, len, w);
    }
    return bones;
}

// The room: a floor, a back wall and two pillars.
inline mg_object mg_kit3d_room()
{
    mg_object o;
    mg_kit3d_box(o, -1, -1, -1, 1, -0.9f, 1);
    mg_kit3d_box(o, -1, -0.9f, -1, 1, 1, -0.9f);
    mg_kit3d_box(o, -0.8f, -0.9f, 0.2f, -0.6f, 0.6f, 0.4f);
    mg_kit3d_box(o, 0.6f, -0.9f, 0.2f, 0.8f, 0.6f, 0.4f);
    return o;
}

struct mg_kit3d_file {
    std::string name;  // below "demos/kit3d/"
    std::string text;
};

// The shader pair of a slot: the vertex colour, lit by the beat and the
// sliders, darkened by fog; the line passes (_dat_x 1) glow.
inline std::string mg_kit3d_vertex(int slot)
{
    return "#version 110\n"
           "// slot " + std::to_string(slot) + "\n"
           "uniform float ttimebeat, ttime, Slider0, Slider1, _dat_x, PosY, fog, beat2, Active, _fft;\n"
           "varying float shade;\n"
           "void main() {\n"
           "    gl_Position = ftransform();\n"
           "    gl_FrontColor = gl_Color;\n"
           "    float pulse = 0.5 + 0.5 * sin(ttimebeat * 6.0 + gl_Vertex.y + ttime * 0.1);\n"
           "    shade = clamp(1.0 - fog * 0.08 + 0.2 * Slider0 + 0.1 * _fft, 0.2, 1.0)\n"
           "          * mix(0.8, 1.2, pulse * (0.5 + 0.5 * Slider1)) + 0.02 * fract(beat2) + 0.0 * PosY;\n"
           "    if (Active > 0.5) shade = shade * 1.1;\n"
           "    if (_dat_x > 0.5) shade = shade + 0.1;\n"
           "}\n";
}

inline std::string mg_kit3d_fragment()
{
    return "#version 110\n"
           "varying float shade;\n"
           "void main() { gl_FragColor = vec4(gl_Color.rgb * shade, gl_Color.a); }\n";
}

inline std::vector<mg_kit3d_file> mg_kit3d_files()
{
    std::vector<mg_kit3d_file> files;
    auto mesh = [&](const std::string& name, const std::vector<mg_object>& objects) {
        files.push_back({name, mg_obj_text(objects)});
    };
    mesh("figure.obj", mg_kit3d_figure());
    mg_object tower;
    for (int i = 0; i < 4; i++)
        mg_kit3d_box(tower, -0.5f + 0.1f * i, 0.6f * i, -0.5f + 0.1f * i, 0.5f - 0.1f * i, 0.6f * i + 0.5f,
                     0.5f - 0.1f * i);
    mesh("mesh01.obj", {tower});
    mesh("mesh02.obj", {mg_kit3d_ball(0.3f, 6, 10)});
    mesh("mesh03.obj", {mg_kit3d_ring(1.0f, 0.2f, 12, 6)});
    mesh("mesh04.obj", {mg_kit3d_ball(1.0f, 8, 12)});
    mg_object slab;
    mg_kit3d_box(slab, -2, -0.1f, -2, 2, 0.1f, 2);
    mesh("mesh05.obj", {slab});
    mesh("mesh06.obj", {mg_kit3d_ring(4.5f, 1.2f, 32, 16)});
    mg_object gate;
    mg_kit3d_box(gate, -3, 0, -0.3f, -2.4f, 5, 0.3f);
    mg_kit3d_box(gate, 2.4f, 0, -0.3f, 3, 5, 0.3f);
    mg_kit3d_box(gate, -3, 5, -0.3f, 3, 5.6f, 0.3f);
    mesh("mesh07.obj", {gate});
    mesh("mesh08.obj", {mg_kit3d_ring(1.0f, 0.1f, 16, 4), mg_kit3d_ring(0.7f, 0.15f, 12, 4),
                        mg_kit3d_ball(0.4f, 5, 8)});
    mg_object cube;
    mg_kit3d_box(cube, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    mesh("mesh09.obj", {cube});
    mesh("mesh10.obj", {mg_kit3d_ring(3.0f, 1.0f, 24, 12)});
    mesh("room.obj", {mg_kit3d_room()});
    files.push_back({"walk_a.bvh", mg_bvh_walk(60, 30)});
    files.push_back({"walk_b.bvh", mg_bvh_walk(48, 16)});
    for (int slot = 1; slot <= 9; slot++) {
        std::string v = slot == 9 ? "v_register2.vert" : "v_slot" + std::to_string(slot) + ".vert";
        std::string f = slot == 9 ? "f_register2.frag" : "f_slot" + std::to_string(slot) + ".frag";
        files.push_back({v, mg_kit3d_vertex(slot)});
        files.push_back({f, mg_kit3d_fragment()});
    }
    return files;
}

// Writes the set below root as a host's working folder holds it
// ("dat/demos/kit3d/..."); true when every file was written.
inline bool mg_kit3d_write_data(const std::filesystem::path& root)
{
    for (const mg_kit3d_file& f : mg_kit3d_files()) {
        std::filesystem::path p = root / "dat/demos/kit3d" / f.name;
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        FILE* out = fopen(p.c_str(), "wb");
        if (!out)
            return false;
        size_t n = fwrite(f.text.data(), 1, f.text.size(), out);
        if (fclose(out) != 0 || n != f.text.size())
            return false;
    }
    return true;
}
