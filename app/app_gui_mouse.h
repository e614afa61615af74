// The GUI mouse and the layer mouse. Once a frame the window mouse becomes
// GUI mouse events and, over the GUI's previews, pointer positions in frame
// pixels for the picture shown there. Mouse targets: 0..2 the crossfader
// mixes, 3..7 module slots 0..4 (the views of the module input record).
#pragma once
#include <cstdint>

#include "modules/module.h"

// The big preview: 640 x 480 pixels, the layer strip at the GUI's left edge:
// four rows of 160 x 120.
#define PREVIEW_WIDTH 640
#define PREVIEW_AREA_HEIGHT 480
#define PREVIEW_STEP 160
#define STRIP_WIDTH 160
#define STRIP_ROW_HEIGHT 120
#define STRIP_ROWS 4
#define STRIP_TOP_TARGET 6      // rows show targets 6, 5, 4, 3 from the top
#define PREVIEW_FOUR_WAY (-1)

// Pointer over: 0 neither preview, 1 the big preview, 2 the layer strip.
extern int32_t preview_hover;
// The zone that took the mouse until every button is up: -1 free, the target
// of the big preview, or 16 - row for a strip row.
extern int32_t preview_grab;

// What app_gui_mouse keeps between calls.
struct gui_mouse_state_rec {
    uint8_t sized;            // preview height and top are taken at the first call
    int32_t preview_height;   // a 640-pixel-wide picture of the frame's shape
    int32_t preview_top;      // its margin inside the 640 x 480 area
    int32_t prev_x, prev_y;
    int32_t prev_left, prev_right, prev_middle;
};

extern gui_mouse_state_rec gui_mouse_state;

// The target the current preview mode shows in the big preview;
// PREVIEW_FOUR_WAY for the four-way view.
int32_t engine_preview_layer();
// The target a quarter of the four-way view shows: top left 4, top right 5,
// bottom left 3, bottom right 0, or 2 while right Ctrl is held, or 1 while
// right Alt is (Ctrl first).
int32_t engine_preview_quarter(bool right, bool bottom);
// The crossfader mix (target 1 or 2) the big preview shows, which the
// compositor keeps in hold_frame; 0 when it shows none.
int32_t engine_preview_mix();
// The strip of the four layer previews at the GUI's left edge is on (F12
// flips it).
bool engine_layer_previews_on();
// Layer 0..3 is shown by the big preview or the strip, so the compositor
// keeps this frame's picture of it in its layer frame.
bool engine_layer_previewed(int32_t layer);
// Height of a 640-pixel-wide picture of a w x h frame (single precision,
// truncated), as the previews show it and the mouse maps it.
int32_t engine_preview_height(int32_t w, int32_t h);

// Fills the record's x, y, left, right, wheel and middle from the target's
// entries (target -1: the target of the current preview mode), the position
// shifted by the mixer's mouse generator when it moves; returns the target's
// left button. In the four-way view, and for a target that is none, the
// record is left alone and the result is 0.
int32_t engine_layer_mouse(mod_env* rec, int32_t target);

void app_gui_mouse();
