// The kit's frame driver: one process-wide framework that each frame samples
// the cursor in the GL window, counts and times the frame, lets the attached
// scene draw and presents the frame.
#pragma once
#include <cstdint>
#include <thread>

#include "demokit/kit3d.h"

struct plat_window;

namespace kit3d {

struct kit3d_input {
    double mouse_x;  // cursor x x 7 / 400
    double mouse_y;  // (cursor y - 300) x 7 / 300
    float cursor_x;
    float cursor_y;
    int32_t keys[256];  // by virtual-key code; only 27 (Escape) is read

    // Keys cleared, the mouse at zero.
    kit3d_input();
};

// What the framework draws each frame. input is the framework's own record,
// set before each draw_frame.
struct kit3d_scene {
    const kit3d_input* input = nullptr;

    virtual void draw_frame(int32_t scene, float position, float time, float p1, float p2, float p3) = 0;
    virtual ~kit3d_scene() = default;
};

struct kit3d_framework {
    kit3d_input input;
    float elapsed;
    kit3d_scene* scene;
    plat_window* window;
    int32_t frame_count;
    kit3d_demo* target;
    // The thread that attached scene and target.
    std::thread::id owner;

    kit3d_framework();
    // One frame: nothing off the attached thread; with Escape down nothing
    // at all; unattached only the count and the time.
    void step_frame(int32_t scene_number, float position, float time, float p1, float p2, float p3);
    // The attached demo's first read-back buffer once it ended a frame, on
    // the attached thread; null otherwise.
    uint8_t* frame_pixels() const;
    bool on_owner_thread() const;
};

extern kit3d_framework framework;

// Seconds of the microsecond counter, summed call by call.
double kit3d_timer_seconds();
extern double last_frame_time;

// Where the cursor is read: the window's client coordinates (tests replace
// it).
extern void (*kit3d_cursor_read)(plat_window* window, int32_t* x, int32_t* y);

}  // namespace kit3d
