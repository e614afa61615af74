// Stand-in until the setup editor is built: a report that checks nothing
// (the console starts over, empty); device labels from the device tables,
// "midi not found" when there is none.
#include <cstdio>

#include "app/engine_state.h"
#include "app/midi_devices.h"
#include "gui/setup_editor.h"
#include "gui/windows/setup/setup_state.h"

void setup_config_report()
{
    setup_state.error_count = 0;
    setup_state.console_text[0] = 0;
    setup_state.console_rows = 1;
    setup_state.console_start = engine_time_ms;
}

static const char* device_label(char out[26], const midi_device_entry* names, int32_t count, int32_t index)
{
    const char* name = index >= 0 && index < count ? names[index].name : count == 0 && index == 0 ? "midi not found" : "";
    snprintf(out, 26, "%-25.25s", name);
    return out;
}

const char* setup_midi_in_name(int32_t index)
{
    static char label[26];
    return device_label(label, midi_in_names, midi_in_count, index);
}

const char* setup_midi_out_name(int32_t index)
{
    static char label[26];
    return device_label(label, midi_out_names, midi_out_count, index);
}
