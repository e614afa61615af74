// The display paint (the GUI onto a display's back buffer, with start-up
// clears, full rebuilds of the main screen, a software pointer kept per
// buffer) and the zoom-out of the whole GUI image. gui_paint, the plain pass
// of the launcher window, is in gui/gui_kit.h.
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_state.h"

// Display paints that still clear their target first; 2 after start-up.
extern int32_t gui_start_clears;
// The target of the previous display paint; the slot of the current one;
// the surface pixels each slot stands for (null: free).
extern uint32_t* gui_last_target;
extern int32_t gui_buffer_slot;
extern uint32_t* gui_buffer_slots[GUI_POINTER_SLOTS];
// The x offset in pixels of the surface inside the last display target.
extern int32_t gui_surface_x_offset;

// The display paint's state as after start-up.
void gui_paint_reset();

// One display paint onto pixels (rows pitch bytes apart), the GUI starting
// x_offset pixels into each row. Nothing while the show quits.
void gui_paint_display(uint32_t* pixels, int32_t x_offset, int32_t pitch);

// The pointer picture (an arrow; pixels of 0xFF000000 are transparent) with
// a saved area per slot.
void gui_pointer_build();
// Puts back what the pointer covered when drawn in the slot, except inside
// the preview area (redrawn every frame anyway).
void gui_pointer_restore(uint32_t* target, int32_t pitch, int32_t slot);
// Saves the area under the pointer in the slot, then draws the pointer.
void gui_pointer_draw(uint32_t* target, int32_t pitch, int32_t slot);

// Step 0..63 of the zoom-out of the GUI image on target (rows pitch bytes
// apart): step 0 keeps the image (and shows it whole), step k shows it at
// (64 - k) / 64 of its size centred on black, blending a fading trail; step
// 63 frees the images.
void gui_zoom_out(uint32_t* target, int32_t pitch, int32_t step);
// The same on pixels with a pitch of the GUI width, or on the GUI surface
// when pixels is null.
void gui_zoom_out_on(int32_t step, uint32_t* pixels);
