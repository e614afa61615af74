// The splash loader: while the engine thread initialises the engine and the
// modules, a thread of its own shows the 384 x 256 splash picture in a
// borderless window in the middle of the desktop, redrawn every period until
// the engine thread stops it. "noloader" switches it off.
//
// The frame is built as the splash always has been: 24-bit pixels, rows
// bottom row first, pixel i paired with pixel i of the splash and mask
// pictures. The desktop under the window cannot be read back, so the
// background starts black.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "gfx/picture.h"
#include "platform/plat_thread.h"

#define SPLASH_WIDTH 384
#define SPLASH_HEIGHT 256
#define SPLASH_PIXELS (SPLASH_WIDTH * SPLASH_HEIGHT)
#define SPLASH_FRAME_BYTES (SPLASH_PIXELS * 3)
// The rows of the splash picture mixed in a second time through the mask.
#define SPLASH_TOP_ROWS 64

struct plat_window;
struct plat_surface;

struct splash_state {
    picture pic;            // "zelvane\splash.tga", 32-bit
    picture mask;           // "zelvane\splash_mask.tga", 8-bit
    uint8_t* frame;         // SPLASH_FRAME_BYTES, rebuilt every frame
    uint8_t* background;    // SPLASH_FRAME_BYTES, what the frame starts from
    plat_window* window;
    int32_t x, y;           // window position on the desktop
    int32_t period_ms;
    plat_thread thread;     // its stop flag is the stop request
    std::atomic<uint8_t> running;   // set once the thread has been started
    std::atomic<uint8_t> stopped;   // set by the thread when it leaves its loop
    std::mutex lock;        // start, stop and abort, which may meet
};

extern splash_state splash;
// Raised by the splash stop: the background turns black at the next frame.
extern std::atomic<uint8_t> splash_black_request;

// a + b when it stays below 256, else folded back: 511 - (a + b).
inline uint8_t splash_mirror_add(uint8_t a, uint8_t b)
{
    int s = a + b;
    return (uint8_t)(s <= 255 ? s : 511 - s);
}

// The redraw period: 26 ms, or 1 + 25 x "loader_priority" (0..20).
int32_t splash_period_ms();

// Builds one frame from the background, the splash picture and the mask.
void splash_draw_frame();

// Engine thread: shows the splash unless "noloader" is set; without its
// pictures (or with pictures of another size) there is none.
void app_splash_start();
// The splash thread's procedure.
int app_splash_thread(void* unused);
// Engine thread: turns the background black and gives the focus back (unless
// the GUI is windowed), then ends the splash, joins its thread and frees it.
// Safe when none runs and more than once.
void app_splash_stop();
