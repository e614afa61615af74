// The frame driver and the host's frame calls.
#include "demokit/demo/kit3d_framework.h"

#include <cstdio>
#include <cstring>

#include "app/gl_window.h"
#include "app/glshader.h"
#include "demokit/demo/kit3d_demo.h"
#include "platform/plat_clock.h"
#include "platform/plat_window.h"

namespace kit3d {

namespace {

// Runs one frame at a time for a host: step_frame reads the cursor, advances the frame count and
// the clock, then lets the attached scene draw and swaps the window. kit3d_attach stores the
// scene, the demo and the calling thread in the one framework object, and step_frame and
// frame_pixels check against that thread. The timer's running sum and last_frame_time are
// process-wide, so every timer call moves the same clock. Until an attach, frames are only counted
// and timed.
uint64_t timer_last_us;
double timer_seconds;

void cursor_from_window(plat_window* window, int32_t* x, int32_t* y)
{
    plat_window_cursor(window, x, y);
}

}  // namespace

double last_frame_time;
void (*kit3d_cursor_read)(plat_window* window, int32_t* x, int32_t* y) = cursor_from_window;

// timer_last_us starts at zero, so the first call adds the counter's whole value. The framework's
// constructor makes a call during static initialisation, and step_frame measures its first
// interval from that point.
double kit3d_timer_seconds()
{
    uint64_t now = plat_time_us();
    // The unsigned difference is read as signed, so a counter that steps back gives a small
    // negative delta instead of a huge one. Going from 1000000 to 2500000 adds 1.5 seconds.
    int64_t delta = (int64_t)(now - timer_last_us);
    timer_last_us = now;
    timer_seconds += (double)delta / 1e6;
    return timer_seconds;
}

kit3d_input::kit3d_input() : mouse_x(0.0), mouse_y(0.0), cursor_x(0.0f), cursor_y(0.0f)
{
    memset(keys, 0, sizeof keys);
}

kit3d_framework::kit3d_framework()
    : elapsed(0.0f), scene(nullptr), window(nullptr), frame_count(0), target(nullptr)
{
    last_frame_time = kit3d_timer_seconds();
}

bool kit3d_framework::on_owner_thread() const
{
    return owner == std::this_thread::get_id();
}

void kit3d_framework::step_frame(int32_t scene_number, float position, float time, float p1, float p2, float p3)
{
    const bool attached = scene && target;
    // A call from another thread leaves before the window, the count or the clock is touched.
    if (attached && !on_owner_thread())
        return;
    // Frames skipped by Escape keep the count at 0, so the handle is read again until one frame is
    // counted.
    if (frame_count == 0)
        window = gl_window_handle;
    if (attached) {
        int32_t x = 0, y = 0;
        kit3d_cursor_read(window, &x, &y);
        input.cursor_y = (float)y;
        input.cursor_x = (float)x;
        // x = 400 gives 7.0; below, y = 0, 300 and 600 give -7, 0 and 7.
        input.mouse_x = (float)x * 7.0f / 400.0f;
        input.mouse_y = ((float)y - 300.0f) * 7.0f / 300.0f;
    }
    // Escape ends nothing here: the host owns the process. The frame is
    // skipped instead.
    if (input.keys[27])
        return;
    // A frame skipped above leaves last_frame_time alone, so the next counted frame adds the whole
    // pause to elapsed.
    frame_count++;
    double t1 = kit3d_timer_seconds();
    double d = t1 - last_frame_time;
    double t2 = kit3d_timer_seconds();
    elapsed = (float)(d + elapsed);
    last_frame_time = t2;
    if (!attached)
        return;
    scene->input = &input;
    scene->draw_frame(scene_number, position, time, p1, p2, p3);
    gl_swap();
    plat_sleep_ms(1);
}

uint8_t* kit3d_framework::frame_pixels() const
{
    if (!scene || !target || !on_owner_thread() || target->frames_ended < 1 || target->width != KIT3D_FRAME_W ||
        target->height != KIT3D_FRAME_H)
        return nullptr;
    return target->pixels[0];
}

kit3d_framework framework;

}  // namespace kit3d

void kit3d_run_frame(int32_t scene, float position, float time, float p1, float p2, float p3)
{
    kit3d::framework.step_frame(scene, position, time, p1, p2, p3);
}

uint8_t* kit3d_frame_pixels()
{
    return kit3d::framework.frame_pixels();
}

bool kit3d_attach(kit3d::kit3d_scene* scene, kit3d::kit3d_demo* target)
{
    // The host copies KIT3D_FRAME_W x KIT3D_FRAME_H pixels from the demo's
    // read-back, so a demo of any other size would be read past its end.
    if (target && (target->width != KIT3D_FRAME_W || target->height != KIT3D_FRAME_H)) {
        printf("kit3d_attach: refused, the demo's frame is %d x %d, not %d x %d.\n", target->width, target->height,
               KIT3D_FRAME_W, KIT3D_FRAME_H);
        fflush(stdout);
        // A refused demo also ends the earlier attachment, so the previous scene stops drawing.
        kit3d_detach();
        return false;
    }
    kit3d::framework.scene = scene;
    kit3d::framework.target = target;
    kit3d::framework.owner = std::this_thread::get_id();
    return true;
}

void kit3d_detach()
{
    kit3d::framework.scene = nullptr;
    kit3d::framework.target = nullptr;
    // A default id matches no running thread, so on_owner_thread is false after a detach.
    kit3d::framework.owner = std::thread::id();
}
