// "name,value" texts through the mixer parameter table: lookup, conversion
// and format. Every value stays within its row's range.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"

// Splits the input at its first comma and applies the text by name, then sets the same text on a
// row picked by index, so conversion runs even when no name matches. check() tests the row after
// either path. Setup runs on the first input only, so row values carry over between inputs.
static char map_names[3][8] = {"a.tga", "b.tga", "c.tga"};

static void check(const mixer_param* row)
{
    if (*row->value < row->min || *row->value > row->max)
        abort();
    char buffer[MIXER_PARAM_TEXT];
    // Filled with a non-zero byte, so that a terminator found below was written by the formatter.
    memset(buffer, 'x', sizeof buffer);
    mixer_param_format(row, buffer);
    if (!memchr(buffer, 0, sizeof buffer))
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        frame_width = 32;
        frame_height = 16;
        mixer_reset();
        fader_map_count = 3;
        for (int i = 0; i < 3; i++)
            fader_maps[i].name = map_names[i];
        ready = true;
    }
    std::string line((const char*)data, size);
    size_t comma = line.find(',');
    std::string name = line.substr(0, comma);
    // "a,b,c" gives name "a" and text "b,c"; without a comma the whole line is the name.
    std::string text = comma == std::string::npos ? "" : line.substr(comma + 1);
    mixer_param* row = mixer_param_apply(name.c_str(), text.c_str());
    if (row) {
        check(row);
        if (row->last_recorded != *row->value)
            abort();
    }
    // The same text through the row the first byte picks.
    mixer_param* other = &mixer_params[size ? data[0] % MIXER_PARAM_ROWS : 0];
    mixer_param_set(other, text.c_str());
    check(other);
    return 0;
}
