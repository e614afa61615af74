// Music players: a fixed table of player slots, each playing one media file
// to the sound output. Slot 0 plays the "music" file, slot 7 the timeline's.
// All calls come from the engine thread.
#pragma once
#include <cstdint>

#include "platform/plat_audio.h"

#define SOUND_SLOTS 68
#define SOUND_SLOT_MUSIC 0
#define SOUND_SLOT_TIMELINE 7

struct sound_slot {
    int32_t open;                // 1 while the slot holds an opened file
    plat_audio_stream* stream;   // its decoder, ring buffer and mixer channel
};

extern sound_slot sound_slots[SOUND_SLOTS];
extern int32_t sound_ready;

void sound_init();
// Opens a file (a name from data) in the slot, releasing what the slot held:
// the file below the working folder, else the data pack's entry (or the
// loose one under "dat/").
// 0 on success, 1 on failure (missing file, nothing to decode, bad slot).
int sound_open(int slot, const char* file);
void sound_play(int slot);
void sound_stop(int slot);
void sound_seek(int slot, double seconds);
void sound_release_all();
