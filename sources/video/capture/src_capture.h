// The capture source: live video from the capture device. Every frame that
// arrives on the capture thread is converted at once into a ring of 32-bit
// frames (stored bottom row first); each render picks one (the newest, one
// some frames back, a random one, or the one under a playhead stepping back
// or forward), draws it at the render size (fast paths for 640 x 480 with
// four display styles of a 320 x 240 device, a remap table otherwise, a 1:1
// window panned by the mouse), can flip, letterbox to 16:9 or zoom the
// centre, and refreshes the picture "<live-capture>" and the panel's
// thumbnail of the slot.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "gfx/picture.h"
#include "modules/mod_slot.h"
#include "modules/module.h"
#include "sources/video/capture/capture_driver.h"

enum {
    CAPTURE_DISPLAY_NORM = 0,
    CAPTURE_DISPLAY_SMOOTH = 1,
    CAPTURE_DISPLAY_MESH2X2 = 2,
    CAPTURE_DISPLAY_MESH4X4 = 3,
};

enum {
    CAPTURE_PATH_320X240 = 0,
    CAPTURE_PATH_640X480 = 1,
    CAPTURE_PATH_REMAP = 2,
};

#define CAPTURE_RING_MAX 128
#define CAPTURE_RING_DEFAULT 16
// The ring's frames together take at most this many bytes: a large device
// gets fewer frames than "capture_buffer_size" asks for (at least one).
#define CAPTURE_RING_BYTES_MAX ((int64_t)256 * 1024 * 1024)
#define CAPTURE_THUMB_W 80
#define CAPTURE_THUMB_H 60
#define CAPTURE_LIVE_NAME "<live-capture>"

struct capture_state {
    int32_t display_mode;   // CAPTURE_DISPLAY_*, used by the 320 x 240 path
    int32_t frame_delay;    // ring slots behind the chosen one
    uint8_t random;         // a random slot each render
    uint8_t back;           // the playhead steps back each render
    uint8_t forward;        // the playhead steps forward each render
    uint8_t zoom;           // 1:1 window panned by the mouse (remap path)
    int32_t playhead;
    int32_t mouse_x;        // the last pointer event's position
    int32_t mouse_y;
};

struct capture_globals {
    std::atomic<uint8_t> running;     // 1 once the start succeeded
    std::atomic<int32_t> instances;   // live instances: frames are stored only while some exist
    int32_t width, height, bits, pixels;
    capture_format format;
    int32_t path;                     // CAPTURE_PATH_*
    int32_t ring_size;                // 1..128
    std::atomic<uint8_t> freeze;      // incoming frames dropped
    std::atomic<uint8_t> flip;
    std::atomic<uint8_t> wide_16_9;
    std::atomic<uint8_t> wide_full;
    uint8_t deinterlace;
    uint32_t* ring[CAPTURE_RING_MAX];
    int32_t write_index;              // ring slot of the newest frame
    int32_t* remap;                   // byte offset per render pixel
    int32_t* zoom_map;                // only when the device frame covers the render size
    uint32_t* deint_frame;
    int32_t render_w, render_h;       // the render size the paths were made for
};

extern capture_state capture_block;
extern capture_globals capture_g;
// Guards write_index and the ring frames between the capture thread and the
// renders.
extern std::mutex capture_frame_lock;
extern picture capture_live_picture;
// The panel thumbnail of each slot and whether a render made it since the
// panel last showed it.
extern picture capture_thumbs[MOD_SLOTS];
extern std::atomic<uint8_t> capture_thumb_fresh[MOD_SLOTS];
extern int32_t capture_last_copy_time;

void src_capture_proc(uint8_t cmd, module_ctx* ctx);
// One device frame (on the capture thread): length is what the device
// filled; a frame shorter than its format is dropped.
void src_capture_frame_in(const uint8_t* data, uint32_t length);
// Closes the device and gives back the ring and maps of the last start (the
// show keeps them until it exits; tests and fuzzing call this after a
// shutdown). Up to two ring frames of 64 KB or more stay kept for a later
// start at the same device size.
void src_capture_forget();
// Command 4.
void capture_render(capture_state* st, module_ctx* ctx);
// The remap tables for the device and render sizes; 0 when out of memory.
int capture_build_maps();
// Command 11, and the refresh hook of the panel.
void capture_build_panel(module_ctx* ctx);
void capture_panel_refresh(int32_t bit);
