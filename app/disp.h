// Display devices: the list of monitors found, each taken full screen at a
// display mode and fed once a frame by a writer that fills its locked back
// buffer. Index 0 of the list is the primary display, index 1 the secondary.
// The operations know nothing of roles or frames; the engine thread decides
// what each device shows.
//
// Results are COM-style statuses: 0 success, DISP_E_FAIL for the failures
// found here, any other negative status passed on from the platform layer.
#pragma once
#include <cstdint>

#include "platform/plat_display.h"
#include "platform/plat_window.h"

#define DISP_E_FAIL PLAT_E_FAIL
#define DISP_SURFACELOST PLAT_DISP_SURFACELOST

// Fills the locked back buffer: its first byte, its pitch in bytes and its
// size in pixels (a writer never goes beyond width x height).
typedef void (*disp_writer_fn)(uint8_t* bits, int32_t pitch, int32_t width, int32_t height);
typedef void (*disp_pre_present_fn)();

struct disp_device {
    plat_guid guid;         // all zero for the default device
    plat_guid* guid_ptr;    // &guid, or null for the default device
    plat_window* window;    // the window the device was last created for
    plat_display* ddraw;    // the device object; null when released
    plat_display_surface* primary;
    plat_display_surface* back;
    int32_t width;          // display mode: 640 x 480 x 32 in a new record
    int32_t height;
    int32_t bits;
    int32_t refresh;        // recorded only: modes are set at the default rate
    disp_pre_present_fn pre_present;
    disp_writer_fn frame_writer;  // a device without a writer is never flipped
    disp_device* next;
};

struct disp_list {
    disp_device* first;
    int32_t count;
    plat_guid default_guid;  // all zero: the mark of the default device

    disp_list();
    ~disp_list();
};

// The process-wide list; its records are freed at exit.
extern disp_list display_list;
// Devices disp_enum_cb has appended in the current enumeration.
extern int32_t disp_added_total;

// Empties the list, then appends every device the platform reports.
int32_t disp_enumerate(disp_list* list);
// Appends one reported device; 0 stops the enumeration.
int32_t disp_enum_cb(const plat_guid* guid, const char* description, const char* driver, void* context,
                     int32_t monitor);
// The same append without the running total; DISP_E_FAIL for a GUID already
// listed or a failed allocation.
int32_t disp_add(disp_list* list, plat_guid guid);
disp_device* disp_find(disp_list* list, int32_t index);
void disp_set_mode(disp_list* list, int32_t index, int32_t width, int32_t height, int32_t bits, int32_t refresh);
void disp_set_pre_present(disp_list* list, int32_t index, disp_pre_present_fn fn);
void disp_set_writer(disp_list* list, int32_t index, disp_writer_fn fn);
// Whatever the device still holds is released first.
int32_t disp_create(disp_device* d, plat_window* window, int32_t as_default);
int32_t disp_create_surfaces(disp_device* d);
int32_t disp_present(disp_device* d);
// disp_present on each device; the first negative status, else 0.
int32_t disp_present_all(disp_list* list);
// Releases surfaces and device object and restores the display mode; the
// record stays in the list and can be created again.
void disp_release(disp_device* d);
void disp_release_all(disp_list* list);
int32_t disp_create_all(disp_list* list, plat_window* window);
// Copies the source's back buffer into the destination's (the part both
// buffers hold).
int32_t disp_copy_back(disp_list* list, int32_t src_index, int32_t dst_index);
int32_t disp_fill(disp_list* list, int32_t index, uint32_t colour);
// Releases the device and destroys every device after it; the record itself
// is freed when free_it is set.
void disp_destroy(disp_device* d, int32_t free_it);
