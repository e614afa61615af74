// Stand-in for the MIDI map's lookups until the map is built: no key is
// bound, so none is ever live; tests answer through midi_map_live_value.
// Controllers are looked up by name in the map rows (`midi_map`).
#include "control/midi_map.h"

#include <cstring>

#include "control/midi_input.h"

static int32_t none_live(const char*)
{
    return -1;
}

int32_t (*midi_map_live_value)(const char* key) = none_live;

int32_t midi_map_changed(const char* key)
{
    return midi_map_live_value(key) >= 0 ? 1 : 0;
}

int32_t midi_map_value(const char* key)
{
    int32_t v = midi_map_live_value(key);
    return v >= 0 ? v : -1;
}

void midi_map_read(const char* key, int32_t* out)
{
    if (midi_map_changed(key))
        *out = midi_map_value(key);
}

void midi_map_read_byte(const char* key, int32_t* out)
{
    if (!midi_map_changed(key))
        return;
    int32_t v = midi_map_value(key);
    *out = v == 127 ? 255 : v * 2;
}

void midi_map_read_range(const char* key, int32_t* out, int32_t min, int32_t max)
{
    if (midi_map_changed(key))
        *out = min + (max - min) * midi_map_value(key) / 127;
}

void midi_map_toggle(const char* key, int32_t* flag)
{
    if (midi_map_changed(key))
        *flag ^= 1;
}

void midi_map_toggle_byte(const char* key, uint8_t* flag)
{
    if (midi_map_changed(key))
        *flag ^= 1;
}

int32_t midi_map_controller(const char* key)
{
    for (const midi_map_entry* e = midi_map; key && e && e->name; e++)
        if (strcmp(e->name, key) == 0)
            return e->controller;
    return -1;
}
