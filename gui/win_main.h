// The main screen: the show's windows shown together on a full repaint, and
// the frame-rate text the top bar and the about view share.
#pragma once
#include <cstdint>

// Shows the main screen's windows in their fixed order (on a full repaint);
// windows that are not built are skipped.
void win_main_show();
// Builds the kit and every main-screen window there is (the timeline's after
// the timeline is loaded; presets and timeline shown) and asks for a full
// repaint.
void win_main_build();
// Set once win_main_build has run: the shell paints the GUI.
extern uint8_t win_main_built;
// Whether the full repaint shows "PRESETS" and "TIMELINE".
extern uint8_t win_main_presets_on;
extern uint8_t win_main_timeline_on;

// The value capped at 999.0 as "%.1f" (the digits) and the zeros that pad it
// to five characters, printed through format (two "%s": zeros, then digits).
void win_fps_text(char* out, int32_t size, const char* format, float value);

// The cells shaded over the output while an overlay view is open (nothing
// fills it: it stays empty).
struct win_shade_rect_rec {
    int32_t col;
    int32_t row;
    int32_t width;
    int32_t height;
};
extern win_shade_rect_rec win_shade_rect;
