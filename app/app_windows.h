// The program's windows and what ties them to the engine: the window
// procedures, the monitor list, the focus-restore sequence and the display
// requests of the mixer's display-reset key.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/plat_window.h"

// The show window or the setup window (the logger shows its progress here).
extern std::atomic<plat_window*> app_main_window;
// The display window the display devices are bound to (engine thread).
extern std::atomic<plat_window*> app_output_window;

#define MONITOR_RECTS_MAX 8

struct monitor_rects_rec {
    plat_rect rects[MONITOR_RECTS_MAX];
    int32_t count;
};

// Entry 0 holds a default 1024 x 768 rectangle, the real monitors follow.
extern monitor_rects_rec monitor_rects;

// The whole GUI window must be copied again (moved, or its background erased).
extern std::atomic<uint8_t> gui_full_redraw;
// Engine time of the last activation (-1 before the first).
extern int32_t app_focus_time;

int32_t app_gui_wndproc(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam);
int32_t app_show_wndproc(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam);
int app_monitor_enum_cb(const plat_rect* rect, void* data);
// Puts the default rectangle at entry 0 and lists the monitors after it.
void app_monitors_read();

void app_focus_restore();

// Releases display index (0 or 1) and brings it up again bound to the display
// window: device and surfaces, at most four attempts. A display that still
// fails is left without surfaces; the frame loop's own retry takes over.
void app_display_recreate(int32_t index);
// The display requests of the mixer's display-reset key.
void disp_release_all_req();
void disp_recreate();
void disp_recreate_output();
