// The MIDI monitor list: the last controller messages, oldest first, each
// named on arrival (the mapped name or "cc %d (%x)"). The engine thread's MIDI
// step writes it; the setup editor's monitor reads it and names entries
// after its rows.
#pragma once
#include <cstdint>

#define MIDI_MONITOR_LIST_MAX 75

struct midi_monitor_item {
    char name[64];
    uint8_t controller;
    uint8_t value;
    uint8_t device;
    uint8_t flag;   // 0 until the setup editor named the entry, then 1
    int32_t time;   // engine time in ms
};

struct midi_monitor_list_rec {
    midi_monitor_item items[MIDI_MONITOR_LIST_MAX];
    int32_t count;
    uint32_t messages;   // controller messages seen
};

extern midi_monitor_list_rec midi_monitor_list;
