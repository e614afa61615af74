// Preset banks: saved states kept in memory with their thumbnails and the
// MIDI note that plays them, eight banks of 64 entries, searched bank by bank
// and entry by entry. Playing a preset makes its script the pending insert,
// which the mixer's tick hands to the script reader once it is due.
//
// Everything runs on the engine thread, except preset_drop_file, which the
// window procedure calls on the main thread: the pending insert has a lock.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "gfx/picture.h"

#define PRESET_BANKS 8
#define PRESET_ENTRIES 64
#define PRESET_NOTE_NONE 255
// State files are read up to this many bytes.
#define PRESET_FILE_MAX (1 << 20)

struct preset_entry {
    uint8_t used;
    uint8_t marked;        // chosen for the automatic change
    std::string path;      // the state file's path as it was added
    std::string script;    // the state file's text
    picture icon;          // its thumbnail; all fields 0 without one
    uint8_t midi_note;     // PRESET_NOTE_NONE: no note plays it
};

struct preset_bank {
    preset_entry entries[PRESET_ENTRIES];
};

extern preset_bank preset_banks[PRESET_BANKS];

// The script to run next and when (engine ms). The script is a copy, so an
// update of its preset or the next drop never changes a waiting insert.
struct preset_pending_rec {
    std::mutex lock;
    std::string script;
    int32_t due;
    uint8_t set;
};

extern preset_pending_rec preset_pending;

// Empties every bank and the pending insert.
void preset_clear_all();
// Adds a saved state, a name below "dat/" as the state writer saves it
// (update 0: into the first free entry) or replaces the
// text, note and thumbnail of the entry of that path (update not 0). 0 when
// done, 1 when the file cannot be read, every entry is used or no entry has
// the path.
int32_t preset_add_state(const char* path, int32_t update);
// The MIDI note of a state text: the third field of its first line holding
// "midi_note", clamped to 0..255; PRESET_NOTE_NONE without such a line.
uint8_t preset_note_of(std::string_view script);

// Lookups: 0 found (bank and entry stored), 1 not found.
int32_t preset_find(const char* path, int32_t* bank, int32_t* entry);
int32_t preset_find_by_note(int32_t note, int32_t* bank, int32_t* entry);
// Entries that are used and marked, and the n-th (from 0) of them.
int32_t preset_count_marked();
int32_t preset_find_marked(int32_t n, int32_t* bank, int32_t* entry);

// Accessors; a bank or entry out of range reads as an unused entry.
const char* preset_path_if_used(int32_t bank, int32_t entry);
const char* preset_path(int32_t bank, int32_t entry);
uint8_t preset_is_used(int32_t bank, int32_t entry);
// The entry's thumbnail, or null out of range.
picture* preset_icon(int32_t bank, int32_t entry);
uint8_t preset_mark_get(int32_t bank, int32_t entry);
void preset_mark_set(int32_t bank, int32_t entry, uint8_t value);

// A used entry's script becomes the pending insert, due delay ms from now.
void preset_insert(int32_t bank, int32_t entry, int32_t delay);
// The first used entry of that path, due now; nothing when there is none.
void preset_insert_by_name(const char* path);
// A file dropped on a window: a ".zrs" file (any case) becomes the pending
// script, its due time unchanged; other files are ignored with a log line.
void preset_drop_file(const char* path);
// Once the pending insert is due at engine time now: its script into
// *script, the insert cleared, 1. Otherwise 0.
int32_t preset_pending_take(int32_t now, std::string* script);

// Plays the preset bound to a MIDI note, if any, as the presets window plays
// it (win_presets_pick).
void preset_play_midi_note(int32_t note);
