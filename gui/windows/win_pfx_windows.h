// The posteffects windows: one channel window per posteffects channel
// ("POSTEFFECTS 1" to "3", "MASTER POSTEFFECTS"), of which only the GUI
// channel's is shown, each with a strip of five tabs over one embedded panel
// (the three effect sets, the pipeline board, the combos). The five panels
// are shared by the four windows and edit the posteffects working record,
// which the kit loads from and stores into the GUI channel's record around
// every pass.
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/win_pfx.h"
#include "posteffects/pfx_record.h"

// Each channel's look: its window title, foreground colour 14 (the tint of
// every effect name, 0xRRGGBB), its frame colour and its pattern tile.
struct pfx_channel_style {
    const char* title;
    uint32_t tint;
    uint8_t frame[3];
    int32_t tile;
};
extern const pfx_channel_style pfx_channel_styles[PFX_CHANNELS];

#define PFX_WINDOW_COL 81   // plus 20 x gui_x_shift
#define PFX_WINDOW_ROW 5
#define PFX_WINDOW_W 47
#define PFX_WINDOW_H 54

extern gui_window pfx_channel_windows[PFX_CHANNELS];
// The panels by tab: SET 1, SET 2, SET 3, PIPELINE, COMBO.
extern gui_window pfx_panel_windows[PFX_TABS];
// Per channel, the embedded-panel item: its window is the panel shown.
extern gui_window_item pfx_subwindow[PFX_CHANNELS];
// Per channel, the tab strip over the panel.
extern gui_tabs_of<PFX_TABS> pfx_tab_strips[PFX_CHANNELS];
// The channel selector and its keys, which no window places: the source
// windows select channels through win_pfx_select_channel.
extern gui_tabs_of<PFX_CHANNELS> pfx_channel_selector;
extern gui_keys pfx_channel_selector_keys;

// The common strip of the set panels (column 41, rows 47 to 52): plus-fx
// switch and position, the channel's master switch and RST.
extern gui_toggle pfx_strip_plusfx;
extern gui_choice_of<4> pfx_strip_plusfx_pos;
extern gui_toggle pfx_strip_allfx;
extern gui_button pfx_strip_reset;
// Adds the four strip elements to a panel.
void win_pfx_strip_place(gui_window* w);

// Builds the nine windows (once, at GUI start-up), registers the four channel windows and
// shows the GUI channel's.
void win_pfx_build();
// Alt+F5 to alt+F8: channels 0 to 3.
void win_pfx_channel_keys();
// Shows panel tab (0-4) in channel c's window.
void win_pfx_tab_pick(int32_t c, int32_t tab);
// Alt+F9, F10, F11, F12: SET 1, 2, 3 and COMBO in the GUI channel's window.
void win_pfx_set_keys();
// RST: the working record back to the channel defaults.
void win_pfx_reset();

// A panel's background at its pixel origin: 374 x 422 black, the channel's
// pattern bands along the top, left, right and bottom and the closing
// corner at the lower right.
void win_pfx_panel_back(int32_t x, int32_t y);
// The GUI channel's style.
const pfx_channel_style* win_pfx_style();

// The pipeline and combo panels' element tables, and the pipeline's labels.
void win_pfx_pipeline_place(gui_window* w);
void win_pfx_labels_build();
void win_combo_place(gui_window* w);
