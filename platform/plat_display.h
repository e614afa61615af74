// Display devices: the monitors SDL reports, taken full screen and fed
// through a lockable back buffer (a streaming texture of the display-mode
// size, scaled to the screen when the monitor cannot take that mode).
//
// A device is made in the steps a full-screen display API takes: the device
// object for a monitor, the window it works for and shows on, the display mode, then a front surface (the
// renderer) and its attached back buffer (the texture). All of it is created
// and used on one thread, the one presenting the frames.
//
// Results are COM-style statuses: 0 success, negative failure.
#pragma once
#include <cstdint>

#include "platform/plat_window.h"

#define PLAT_E_FAIL ((int32_t)0x80004005)
// The surfaces were lost (the monitor went away or its window was closed).
#define PLAT_DISP_SURFACELOST ((int32_t)0x887601C2)

struct plat_guid {
    uint8_t bytes[16];
};

struct plat_display;          // the device object of one monitor
struct plat_display_surface;  // the front surface or the back buffer

// Reports the default device (guid null, the primary monitor) and then one
// device per monitor with its own guid, while fn returns non-zero. 0, or
// PLAT_E_FAIL when there is no video.
typedef int32_t (*plat_display_enum_fn)(const plat_guid* guid, const char* description, const char* driver,
                                        void* context, int32_t monitor);
int32_t plat_display_enumerate(plat_display_enum_fn fn, void* context);

// The device object of the monitor with that guid (null: the primary one).
int32_t plat_display_create(const plat_guid* guid, plat_display** out);
// Binds the device to the program's window, which it then shows on; with
// own_window the device shows on a window of its own covering its monitor
// instead. PLAT_E_FAIL for a window that is gone.
int32_t plat_display_set_window(plat_display* d, plat_window* window, int32_t own_window);
// Takes the monitor to the display mode closest to w x h (full-screen desktop
// where no mode can be set); bits must be 32.
int32_t plat_display_set_mode(plat_display* d, int32_t w, int32_t h, int32_t bits);
// Back to the desktop's mode and an ordinary window.
void plat_display_restore_mode(plat_display* d);
void plat_display_release(plat_display* d);

// The front surface, and the back buffer attached to it (display-mode size).
int32_t plat_display_create_primary(plat_display* d, plat_display_surface** out);
int32_t plat_display_attached_back(plat_display_surface* primary, plat_display_surface** out);
// PLAT_DISP_SURFACELOST when the surface must be restored, else 0.
int32_t plat_display_surface_lost(plat_display_surface* s);
int32_t plat_display_surface_restore(plat_display_surface* s);
// Locks the back buffer: its first byte, pitch in bytes, width and height.
int32_t plat_display_lock(plat_display_surface* back, uint8_t** bits, int32_t* pitch, int32_t* width,
                          int32_t* height);
int32_t plat_display_unlock(plat_display_surface* back);
// Shows the back buffer at the next vertical blank.
int32_t plat_display_flip(plat_display_surface* primary, plat_display_surface* back);
void plat_display_surface_release(plat_display_surface* s);
