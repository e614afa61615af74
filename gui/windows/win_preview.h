// The preview window "PREVIEW" at cell (0, 0): page tabs that choose the
// preview mode (and F1-F8, F12), the frame around the 640 x 480 preview, the
// layers' mouse markers and the preview's mouse capture.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_option.h"

#define PREVIEW_WIN_W 81
#define PREVIEW_WIN_H 62
// The tab row's cell inside the window, right under the preview's frame; the
// tabs are drawn after the frame, over the background strip at row 488.
#define PREVIEW_TABS_ROW 60

// Tab index to preview_mode.
extern const uint8_t PREVIEW_TAB_MODE[9];

struct preview_state_rec {
    int32_t frame_dirty;   // a tab change is pending: the frame skips the background
    picture tab_picture;   // 32-bit: selected looks, unselected 9 rows lower
    picture background;    // 32-bit, copied below the preview at row 488
    picture markers;       // 32-bit: marker k at x = 11 k, black transparent
};
extern preview_state_rec preview_state;
extern gui_window preview_window;
extern gui_tabs_of<9> preview_tabs;
extern gui_custom preview_frame_item;
extern gui_custom preview_markers_item;

void win_preview_build();
void win_preview_tab_pick(int32_t tab);
void win_preview_keys();
void win_preview_refresh(int32_t bit);
