// The timeline: the show's running order, a table of rows that each insert a
// state file at a time (optionally with a scene fade), played as events of
// the event list together with its music on sound slot 7.
//
// Everything runs on the engine thread (start-up, the MIDI step of the tick,
// the GUI step); nothing is locked.
#pragma once
#include <cstdint>
#include <string>

#include "gfx/picture.h"

#define TIMELINE_MAX_ROWS 1024
// The scene fades a row may come with, by xfade_type: the names of the
// preset transitions in the order of their table.
#define TIMELINE_FADE_TYPES "cross|adds|blow|stripe_shift|block_move|motion|adds_blur"
#define TIMELINE_FADE_COUNT 7
// The one kind whose fade is centred on the row's time.
#define TIMELINE_FADE_MOTION 5
#define TIMELINE_PRESET_MAX 128    // characters of a preset text read from the table
#define TIMELINE_TYPE_MAX 16       // characters of an xfade_type text

struct timeline_row {
    int32_t time;          // engine ms of the row's insert
    uint8_t xfade;         // 1: the insert comes with a scene fade
    uint8_t active;        // 0: skipped when the timeline starts
    int32_t xfade_time;    // ms
    uint8_t xfade_type;    // 0..6 into TIMELINE_FADE_TYPES
    int32_t bank;          // the preset the row was made from (0, 0 for rows
    int32_t entry;         // read from the table)
    picture* icon;         // the row's thumbnail (not owned), or null
    std::string preset;    // the state file the row inserts
};

extern timeline_row timeline_rows[TIMELINE_MAX_ROWS];
extern int32_t timeline_row_count;

struct timeline_state_rec {
    int32_t selected;          // the row selected in the window, -1 none
    int32_t edit_time;         // the row editor's time field, ms
    int32_t edit_xfade_time;   // the row editor's fade length, ms
    uint8_t playing;
    uint8_t loop;              // play from loop_start
    uint8_t music_loaded;      // the music opened on slot 7
    uint8_t music_on;          // the music plays with the timeline
    int32_t loop_start;        // ms
    int32_t loop_end;          // ms
};

extern timeline_state_rec timeline_state;
// The timeline cursor (ms): shown and moved by the window; rows made from a
// preset are placed at it.
extern int32_t timeline_cursor;

// Clears the state, opens the music ("timeline_music") and reads the table
// ("timeline", else "timeline.ztd"; a copy saved under "dat/" first, else
// the pack's). Rows show the thumbnail beside their state file when it has one.
void timeline_load();
// Empties the table and frees the rows' thumbnails.
void timeline_clear();
// Starts playing (timeline_begin); while playing it only moves the clock and
// the music back to the start position, so a second start adds nothing.
void timeline_start();
// timeline_halt.
void timeline_stop();
// Playing: halt; else begin, then the beat phase restarts.
void timeline_toggle();
// Playing in loop mode with the engine time at or past loop_end (after
// loop_start): the timeline's own events and the show's event log are
// removed and posted again, and clock and music go back to loop_start.
void timeline_loop_check();
// Writes the table under "dat/" (making the folders, through a temporary
// and a rename) and logs "timeline saved" once it is written; a failure is
// logged by the list writer, and the earlier file stays.
void timeline_save();
// Posts the active rows' events (the timeline owns them), moves the clock to
// the start position ("timeline_time", or loop_start in loop mode) and starts
// the music there. After a stop it first loads the show's event log
// ("replay") again, what lies before the start position done, so the show
// replays as at its first start.
void timeline_begin();
// Stops the music, removes the timeline's own events and the show's event
// log (live recordings and other events stay), ends the running effect
// overlays and a preset transition, clock to 0, not playing.
void timeline_halt();

// The start position: loop_start in loop mode, else "timeline_time" or 0.
int32_t timeline_start_time();
// The word of a fade kind ("cross" for an index out of range).
std::string timeline_fade_word(uint8_t type);
