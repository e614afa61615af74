// What the demo's scenes share: one scene's frame set-up (culling off, the
// clear, blending for the lattice scenes, the perspective and identity
// matrices), its camera, its shader slot with the uniforms by name, and the
// fill and line passes of a mesh.
#pragma once
#include <cstdint>

#include "demokit/demo/kit3d_demo.h"

namespace kit3d {

struct demo_scene_run {
    kit3d_demo& d;
    int32_t slot;
    float mouse_x;

    // The common set-up up to the camera.
    demo_scene_run(kit3d_demo& demo, int32_t scene, const kit3d_input* in);
    void look(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy, double uz);
    // Depth testing on, culling off.
    void depth();
    void bind();
    void u(const char* name, float value);
    // "ttimebeat", "Slider0", "Slider1".
    void sliders(float time, float p1, float p2);
    // Black, filled.
    void fill_pass(kit3d_mesh& m, int32_t object);
    // White lines of the width, then fill again.
    void line_pass(kit3d_mesh& m, float width, int32_t object);
    // Figure A below figure_param 0.5, else B, both at the play position,
    // drawn with mesh 0 at its joints.
    void figure(double play_position);
};

}  // namespace kit3d
