// The labels of the MIDI device fields and their extra names.
#include "gui/windows/setup/setup_midi.h"

#include <cstdio>

// Turns an entry index of a MIDI device field into a fixed-width label, inputs and outputs sharing
// device_label. The extra names follow the devices, and setup_midi_names_reset rebuilds them from
// the device counts, so it has to run after these counts changed.
setup_midi_extra_rec setup_midi_extra_in;
setup_midi_extra_rec setup_midi_extra_out;

static const char* device_label(char out[SETUP_MIDI_LABEL + 1], const midi_device_entry* devices, int32_t count,
                                const setup_midi_extra_rec* extra, int32_t index)
{
    const char* name = "";
    if (count < 0)
        count = 0;
    if (count > MIDI_DEVICES_MAX)
        count = MIDI_DEVICES_MAX;
    const int32_t extras = extra->count < SETUP_MIDI_EXTRA_MAX ? extra->count : SETUP_MIDI_EXTRA_MAX;
    // With two devices and one extra name, index 0 and 1 give devices, 2 the extra name, and 3 or
    // -1 a blank label.
    if (index >= 0 && index < count)
        name = devices[index].name;
    else if (index >= count && index - count < extras)
        name = extra->names[index - count];
    // Pads short names and cuts long ones to 25 characters, which with the closing zero fills the
    // buffer exactly.
    snprintf(out, SETUP_MIDI_LABEL + 1, "%-25.25s", name);
    return out;
}

const char* setup_midi_in_name(int32_t index)
{
    static char label[SETUP_MIDI_LABEL + 1];
    return device_label(label, midi_in_names, midi_in_count, &setup_midi_extra_in, index);
}

const char* setup_midi_out_name(int32_t index)
{
    static char label[SETUP_MIDI_LABEL + 1];
    return device_label(label, midi_out_names, midi_out_count, &setup_midi_extra_out, index);
}

static void extra_reset(setup_midi_extra_rec* extra, int32_t devices)
{
    *extra = setup_midi_extra_rec{};
    if (devices <= 0) {
        snprintf(extra->names[0], sizeof extra->names[0], "midi not found");
        extra->count = 1;
    }
}

bool setup_midi_present()
{
    return midi_in_count > 0;
}

void setup_midi_names_reset()
{
    extra_reset(&setup_midi_extra_in, midi_in_count);
    extra_reset(&setup_midi_extra_out, midi_out_count);
}
