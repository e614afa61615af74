// Makes MIDI map keys live as the controller application does while it
// applies a message: each key is bound to a controller of its own (200 on)
// in a map of these keys alone, its value stored and its flag raised. The
// destructor lowers the flags and puts the earlier map back.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "control/midi_map.h"
#include "modules/mod_input.h"

struct midi_live_keys {
    std::vector<midi_map_entry> rows;
    const midi_map_entry* saved = midi_map;

    midi_live_keys(std::initializer_list<std::pair<const char*, int32_t>> keys)
    {
        uint8_t c = 200;
        for (const auto& k : keys) {
            rows.push_back({k.first, c, 1});
            mod_input.cc_value[c] = (uint8_t)k.second;
            mod_input.cc_changed[c] = 1;
            c++;
        }
        rows.push_back({nullptr, 0, 0});
        midi_map = rows.data();
    }
    ~midi_live_keys()
    {
        for (const midi_map_entry& e : rows)
            if (e.name)
                mod_input.cc_changed[e.controller] = 0;
        midi_map = saved;
    }
    midi_live_keys(const midi_live_keys&) = delete;
    midi_live_keys& operator=(const midi_live_keys&) = delete;
};
