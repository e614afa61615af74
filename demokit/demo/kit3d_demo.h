// The kit's embedded demo: a scene that draws one of nine scenes into an
// off-screen framebuffer (two RGBA8 colour attachments and a depth buffer)
// and reads attachment 0 back as B, G, R, A bytes, bottom row first.
//
// Its assets are below "dat/demos/kit3d/": load_assets loads the shader pair
// of slot 9 and the room model into mesh 11; the host loads the other meshes
// and slots and attaches the two figures. The demo frees its GL objects and
// buffers when destroyed (with its GL context current).
#pragma once
#include <cstdint>

#include "demokit/demo/kit3d_framework.h"
#include "demokit/mesh/kit3d_mesh.h"
#include "demokit/shaders/kit3d_shader_manager.h"

namespace kit3d {

class body;

#define KIT3D_DEMO_FOLDER "dat/demos/kit3d/"
#define KIT3D_DEMO_VERTEX KIT3D_DEMO_FOLDER "v_register2.vert"
#define KIT3D_DEMO_FRAGMENT KIT3D_DEMO_FOLDER "f_register2.frag"
#define KIT3D_DEMO_ROOM KIT3D_DEMO_FOLDER "room.obj"
#define KIT3D_DEMO_MESHES 12

// Grows by the clamped beat sine to the fifth power each frame.
extern float beat_level;
// p3 of the last frame: figure A below 0.5, B from 0.5.
extern float figure_param;

struct kit3d_demo : kit3d_scene {
    uint8_t* pixels[2] = {nullptr, nullptr};
    uint32_t resolve_texture = 0;
    uint32_t color_buffers[2] = {0, 0};
    uint32_t depth_buffer = 0;
    uint32_t render_fbo = 0;
    uint32_t resolve_fbo = 0;
    kit3d_shader_manager shader_manager;
    int32_t width = 0;
    int32_t height = 0;
    body* figures[2] = {nullptr, nullptr};
    kit3d_mesh meshes[KIT3D_DEMO_MESHES];
    // The framebuffers were complete when made (nothing is drawn otherwise).
    bool targets_complete = false;
    // Frames ended (read back) since the targets were made.
    int32_t frames_ended = 0;

    kit3d_demo() = default;
    ~kit3d_demo() override;
    kit3d_demo(const kit3d_demo&) = delete;
    kit3d_demo& operator=(const kit3d_demo&) = delete;

    void load_assets(int32_t frame_width, int32_t frame_height);
    // The rest of the demo's folder: "figure.obj" into mesh 0, "mesh01.obj"
    // .. "mesh10.obj" into meshes 1..10, "v_slot<n>.vert" and
    // "f_slot<n>.frag" into slots 1..8.
    void load_set();
    void create_targets();
    void begin_frame();
    void end_frame(bool both);
    void draw_frame(int32_t scene, float position, float time, float p1, float p2, float p3) override;

    // The scenes: (input, p1, p2, p3, pos, time).
    void scene0(const kit3d_input* in, float p1, float p2, float p3, float pos, float time);
    void scene1(const kit3d_input* in, float p1, float p2, float p3, float pos, float time);
    void scene2(const kit3d_input* in, float p1, float p2, float p3, float pos, float time);
    void scene3(const kit3d_input* in, float p1, float p2, float p3, float pos, float time);
    void scene4(const kit3d_input* in, float p1, float p2, float p3, float pos, float time);
    void scene5(const kit3d_input* in, float p1, float p2, float p3, float pos, float time);
    void scene6(const kit3d_input* in, float p1, float p2, float p3, float pos, float time);
    void scene7(const kit3d_input* in, float p1, float p2, float p3, float pos, float time);
    void scene9(const kit3d_input* in, float p1, float p2, float p3, float pos, float time);
};

// Called with the chosen figure and its play position each time a scene
// draws a figure (tests watch the choice).
extern void (*kit3d_figure_seen)(const body* figure, double play_position);

// The beat sine of a running time, clamped to 0..1, to the fifth power.
float kit3d_beat_step(float time);

}  // namespace kit3d
