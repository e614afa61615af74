/*
 * Keeps the names and open handles of MIDI inputs and outputs, finds an entry by part of its name
 * and closes the inputs. Both public searches share one substring search, and each loop first
 * bounds the stored count to the table size, so an odd count cannot lead outside the arrays.
 */
#include "app/midi_devices.h"

#include <cstring>

midi_device_entry midi_in_names[MIDI_DEVICES_MAX];
int32_t midi_in_count = 0;
midi_device_entry midi_out_names[MIDI_DEVICES_MAX];
int32_t midi_out_count = 0;
plat_midi_in* midi_in_handles[MIDI_DEVICES_MAX];
plat_midi_out* midi_out_handle = nullptr;
plat_midi_out* btcriver_midi_out = nullptr;
uint8_t midi_in_open = 0;

static int32_t midi_listed(int32_t count)
{
    return count < 0 ? 0 : count > MIDI_DEVICES_MAX ? MIDI_DEVICES_MAX : count;
}

void app_midi_in_close_all()
{
    int32_t n = midi_listed(midi_in_count);
    for (int32_t i = 0; i < n; i++) {
        plat_midi_in_stop(midi_in_handles[i]);
        plat_midi_in_close(midi_in_handles[i]);
        midi_in_handles[i] = nullptr;
    }
    // Zeroing the count along with the handles makes a second call close nothing.
    midi_in_count = 0;
    midi_in_open = 0;
}

static int32_t midi_find(const midi_device_entry* table, int32_t count, const char* text)
{
    if (!text)
        return -1;
    size_t want = strlen(text);
    int32_t n = midi_listed(count);
    for (int32_t i = 0; i < n; i++) {
        const char* name = table[i].name;
        // A name may fill its entry, so the length is bounded. An empty text has length 0 and
        // matches the first listed entry.
        size_t len = strnlen(name, MIDI_DEVICE_ENTRY);
        if (want <= len && memmem(name, len, text, want))
            return i;
    }
    return -1;
}

int32_t midi_in_find(const char* text)
{
    return midi_find(midi_in_names, midi_in_count, text);
}

int32_t midi_out_find(const char* text)
{
    return midi_find(midi_out_names, midi_out_count, text);
}
