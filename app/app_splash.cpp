/*
 * Shows the splash picture from a thread of its own while the program starts. Starting loads a
 * picture and its mask, allocates the frame buffers, opens the window and launches the thread,
 * which composes and shows a frame, then sleeps, until told to stop. Stopping joins the thread
 * before anything is freed, because the thread uses the buffers and the window without a lock. The
 * lock covers only start and stop; the thread must not take it, since stop holds it while joining.
 */
#include "app/app_splash.h"

#include <cstdlib>
#include <cstring>

#include "app/app_shell.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/confman.h"
#include "config/picture_load.h"
#include "platform/plat_clock.h"
#include "platform/plat_surface.h"
#include "platform/plat_window.h"

#define SPLASH_PERIOD_MS 26
// The longest single sleep, so that a stop never waits out a long period.
#define SPLASH_SLEEP_SLICE_MS 10

splash_state splash;
std::atomic<uint8_t> splash_black_request{0};

int32_t splash_period_ms()
{
    if (!confman_has("loader_priority"))
        return SPLASH_PERIOD_MS;
    // Values 0 to 20 give 1 to 501 ms; 1 gives 26, the same as the default.
    return 1 + 25 * confman_get_int_clamped("loader_priority", 0, 20);
}

void splash_draw_frame()
{
    uint8_t* frame = splash.frame;
    const uint8_t* pic = (const uint8_t*)splash.pic.pixels;
    const uint8_t* mask = pic_px8(&splash.mask);
    // The exchange consumes the request, so the background is cleared once and stays black for the
    // frames after it.
    if (splash_black_request.exchange(0))
        memset(splash.background, 0, SPLASH_FRAME_BYTES);
    // Each frame starts again from the background; otherwise the additions below would build up
    // from frame to frame.
    memcpy(frame, splash.background, SPLASH_FRAME_BYTES);
    // Blue, green and red of each picture pixel; its fourth byte is not used.
    for (int i = 0; i < SPLASH_PIXELS; i++)
        for (int k = 0; k < 3; k++)
            frame[i * 3 + k] = splash_mirror_add(frame[i * 3 + k], pic[i * 4 + k]);
    // A second, masked addition over the first stored rows, which splash_present shows at the
    // bottom of the window. The mask scales the picture: 200 with mask 128 adds 100, and mask 0
    // adds a zero.
    for (int i = 0; i < SPLASH_TOP_ROWS * SPLASH_WIDTH; i++)
        for (int k = 0; k < 3; k++)
            frame[i * 3 + k] = splash_mirror_add(frame[i * 3 + k], (uint8_t)((pic[i * 4 + k] * mask[i]) >> 8));
}

// Shows the frame on the window's surface: its rows are stored bottom row
// first.
static void splash_present(plat_surface* surface)
{
    uint32_t* screen = plat_surface_pixels(surface);
    for (int y = 0; y < SPLASH_HEIGHT; y++) {
        // Screen row 0 takes the last stored row, which turns the picture upright.
        const uint8_t* src = splash.frame + (size_t)(SPLASH_HEIGHT - 1 - y) * SPLASH_WIDTH * 3;
        uint32_t* dst = screen + (size_t)y * SPLASH_WIDTH;
        // Bytes are stored blue, green, red: 0x10, 0x20, 0x30 become 0x00302010.
        for (int x = 0; x < SPLASH_WIDTH; x++)
            dst[x] = (uint32_t)src[x * 3 + 2] << 16 | (uint32_t)src[x * 3 + 1] << 8 | src[x * 3];
    }
    static const int32_t all[1][4] = {{0, 0, SPLASH_WIDTH, SPLASH_HEIGHT}};
    plat_surface_update(surface, all, 1);
}

int app_splash_thread(void*)
{
    // The window's surface belongs to this thread for the splash's life.
    plat_surface* surface = plat_surface_create(splash.window, SPLASH_WIDTH, SPLASH_HEIGHT);
    while (!splash.thread.stop.load()) {
        splash_draw_frame();
        // Without a surface the thread still runs and waits for the stop, but shows nothing.
        if (surface)
            splash_present(surface);
        // 26 ms are slept as 10, 10 and 6, with the stop flag tested before each slice.
        for (int32_t left = splash.period_ms; left > 0 && !splash.thread.stop.load(); left -= SPLASH_SLEEP_SLICE_MS)
            plat_sleep_ms((uint32_t)(left < SPLASH_SLEEP_SLICE_MS ? left : SPLASH_SLEEP_SLICE_MS));
    }
    // Destroyed on the thread that made it, and before splash_free destroys the window it belongs
    // to.
    plat_surface_destroy(surface);
    splash.stopped.store(1);
    return 0;
}

// Releases what the start made; the thread has ended or never ran.
static void splash_free()
{
    if (splash.window)
        plat_window_destroy(splash.window);
    // The pointers are cleared because app_splash_stop calls this even when no splash was started;
    // a second call then finds nothing to free twice.
    splash.window = nullptr;
    dpack_picture_free(&splash.pic);
    dpack_picture_free(&splash.mask);
    free(splash.frame);
    free(splash.background);
    splash.frame = nullptr;
    splash.background = nullptr;
}

static bool splash_picture_fits(const picture* p, uint8_t kind)
{
    // The drawing loops run over fixed sizes and check no bounds, so both pictures must match the
    // splash size exactly.
    return p->pixels && p->kind == kind && p->width == SPLASH_WIDTH && p->height == SPLASH_HEIGHT;
}

void app_splash_start()
{
    if (confman_has("noloader"))
        return;
    std::lock_guard<std::mutex> hold(splash.lock);
    // A second start leaves the running splash as it is.
    if (plat_thread_running(&splash.thread))
        return;
    // Pictures of another size or kind would not fit the frame: no splash.
    bool ok = dpack_load_picture("zelvane\\splash.tga", &splash.pic, 0, -1) == 0 &&
              dpack_load_picture("zelvane\\splash_mask.tga", &splash.mask, 0, -1) == 0 &&
              splash_picture_fits(&splash.pic, PIC_32BIT) && splash_picture_fits(&splash.mask, PIC_8BIT) &&
              mem_alloc(&splash.frame, SPLASH_FRAME_BYTES, 1) && mem_alloc(&splash.background, SPLASH_FRAME_BYTES, 1);
    // app_splash_stop can raise this with no thread there to consume it; left set, it would
    // blacken the new splash's first frame.
    splash_black_request.store(0);
    splash.stopped.store(0);
    splash.period_ms = splash_period_ms();
    splash.x = (desktop_width - SPLASH_WIDTH) / 2;
    splash.y = (desktop_height - SPLASH_HEIGHT) / 2;
    if (ok)
        splash.window = plat_window_create("Zelvane", splash.x, splash.y, SPLASH_WIDTH, SPLASH_HEIGHT,
                                           PLAT_WIN_VISIBLE | PLAT_WIN_POPUP | PLAT_WIN_TOPMOST, plat_window_default);
    // Failures at any step end here, so whatever part was already made is released. The program
    // goes on without a splash.
    if (!ok || !splash.window || plat_thread_start(&splash.thread, app_splash_thread, nullptr) != 0) {
        log_msg("splash not shown");
        splash_free();
        return;
    }
    splash.running.store(1);
}

void app_splash_stop()
{
    if (!gui_windowed.load()) {
        // Raised before the stop, so a frame drawn in between is already on black. A windowed GUI
        // skips this.
        splash_black_request.store(1);
        app_focus_restore();
    }
    if (confman_has("noloader"))
        return;
    std::lock_guard<std::mutex> hold(splash.lock);
    if (plat_thread_running(&splash.thread)) {
        // The thread notices the request between sleep slices, so the join does not wait out a
        // long period.
        plat_thread_request_stop(&splash.thread);
        plat_thread_join(&splash.thread);
    }
    // Comes after the join, and also clears up when no thread was running.
    splash_free();
}
