// The on-screen status text: an operator's overlay laid out over the top-left
// 640 x 480 pixels of a frame (slots, faders, loop, focus, keys, MIDI, time,
// frame rate with its history, command line, played events and the log), and
// a row of volume LEDs.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// The info display (and the mixer's typing mode): the status text is drawn
// over the output.
extern uint8_t osd_info_on;
// A mark at the mouse position on the output.
extern uint8_t osd_pointer_on;

#define OSD_FPS_HISTORY 128
// The frame rate of the last 128 draws of the status text, oldest first.
extern uint8_t osd_fps_history[OSD_FPS_HISTORY];

// The icons: 8-bit grey pictures, byte 0 transparent (1 for the LEDs). An
// icon not loaded is an empty picture and draws nothing.
enum osd_icon_id : uint8_t {
    OSD_ICON_LOOP,
    OSD_ICON_LOOP_START,
    OSD_ICON_LOOP_END,
    OSD_ICON_FOCUS0,
    OSD_ICON_FOCUS1,
    OSD_ICON_FOCUS2,
    OSD_ICON_FOCUS4,
    OSD_ICON_FOCUS5,
    OSD_ICON_FOCUS6,
    OSD_ICON_POINTER,
    OSD_ICON_LED_ON,
    OSD_ICON_LED_OFF,
    OSD_ICON_COUNT
};
extern picture osd_icons[OSD_ICON_COUNT];
// The pack's name of each icon ("zelvane\osd\<name>.tga").
extern const char* const osd_icon_names[OSD_ICON_COUNT];
// Loads the icons (engine start); a second call replaces what the first loaded.
void osd_icons_load();

// The whole status text into frame: texts, lines and icons.
void osd_status(uint32_t* frame);
// The pointer icon when switched on, then the status text while the info
// display is on or "info_show" is set.
void osd_info(uint32_t* frame);
// Ten LEDs of the master volume at (546, 4).
void osd_volume_meter(uint32_t* frame);
// Starts the status text afresh at engine start: the frame-rate history
// goes back to zero.
void osd_lines_clear();
