// Lookup, text conversions and row functions of the mixer parameter table.
#include "mixer/mixer_param.h"

#include <cstdio>
#include <cstring>

#include "app/log.h"
#include "app/parse.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"

// Finds mixer parameters by name and converts their values from and to text. A change by name goes
// from mixer_param_apply through the lookup to mixer_param_set, which has mixer_param_text_value
// choose the conversion and then writes through the row's value pointer. Rows with special needs
// plug in their own functions, here for fader maps and rotation positions. The lookup ends at the
// row with a null name.
mixer_param* mixer_param_find(const char* name)
{
    if (!name)
        return nullptr;
    for (mixer_param* row = mixer_params; row->name; row++)
        if (strcmp(row->name, name) == 0)
            return row;
    return nullptr;
}

int32_t mixer_param_text_value(const mixer_param* row, const char* text)
{
    if (!text)
        text = "";
    if (row->parse)
        return row->parse(text, row->min, row->max);
    // The range alone marks a row as on/off, so any row declared 0..1 without a parse function
    // gets these rules.
    if (row->min == 0 && row->max == 1) {
        int32_t v = parse_on_off_strict(text);
        return v < 0 ? *row->value : v;
    }
    // Texts other than the two words fall through to the number below, so "0" still gives 0.
    if (row->min == -1 && row->max == 1) {
        if (strcmp(text, "down") == 0)
            return -1;
        if (strcmp(text, "up") == 0)
            return 1;
    }
    // The row is recognised by its address. The words count from 1 because 0 means off: "fast"
    // gives 2.
    if (row->value == &mixer_state.time_distort_type) {
        static const char* const words[] = {"norm", "fast", "framemap"};
        for (int32_t i = 0; i < 3; i++)
            if (strcmp(text, words[i]) == 0)
                return i + 1;
    }
    return parse_int_clamped(text, row->min, row->max);
}

void mixer_param_set(mixer_param* row, const char* text)
{
    *row->value = mixer_param_text_value(row, text);
    row->last_recorded = *row->value;
}

mixer_param* mixer_param_apply(const char* name, const char* text)
{
    mixer_param* row = mixer_param_find(name);
    if (row)
        mixer_param_set(row, text);
    return row;
}

void mixer_param_format(const mixer_param* row, char* buffer)
{
    if (row->format)
        row->format(*row->value, buffer);
    else
        snprintf(buffer, MIXER_PARAM_TEXT, "%d", *row->value);
}

void mixer_param_mark_recorded()
{
    for (mixer_param* row = mixer_params; row->name; row++)
        row->last_recorded = *row->value;
}

int32_t mixer_param_fadermap_parse(const char* text, int32_t, int32_t)
{
    // The row's own range is ignored in favour of the maps present: with 10 maps "12" becomes 9.
    // Numbers are tried first, so a map named like a number cannot be reached by name.
    if (parse_is_int(text))
        return fader_map_count > 0 ? parse_int_clamped(text, 0, fader_map_count - 1) : 0;
    for (int32_t i = 0; i < fader_map_count; i++)
        if (fader_maps[i].name && strcmp(fader_maps[i].name, text) == 0)
            return i;
    log_printf("fadermap %s not found", text);
    return 0;
}

void mixer_param_fadermap_format(int32_t value, char* buffer)
{
    // An index outside the maps is written as a number, which avoids reading past the array.
    if (value < 0 || value >= fader_map_count)
        snprintf(buffer, MIXER_PARAM_TEXT, "%d", value);
    else
        snprintf(buffer, MIXER_PARAM_TEXT, "%s", fader_maps[value].name ? fader_maps[value].name : "missing-fader");
}

// The integer and float rotation positions of one fader agree.
static int32_t rotate_pos(fader_state* f, const char* text, int32_t min, int32_t max)
{
    int32_t v = parse_int_clamped(text, min, max);
    // Parsing already changes the fader here, even when the caller only asks for the value.
    f->rotate_pos_f = (float)v;
    return v;
}

int32_t mixer_param_rotate_pos_parse(const char* text, int32_t min, int32_t max)
{
    return rotate_pos(&mixer_state.fader, text, min, max);
}

int32_t mixer_param_rotate_pos2_parse(const char* text, int32_t min, int32_t max)
{
    return rotate_pos(&mixer_state.fader2, text, min, max);
}

int32_t mixer_param_rotate_pos3_parse(const char* text, int32_t min, int32_t max)
{
    return rotate_pos(&mixer_state.fader3, text, min, max);
}
