// The mixer parameter table: a name, a range and a text form for each mixer
// value that events, state files and scripts address by name.
#pragma once
#include <cstdint>

#define MIXER_PARAM_ROWS 122
#define MIXER_PARAM_TEXT 256   // format buffers

// Text to value, given the row's min and max.
typedef int32_t (*mixer_param_parse_fn)(const char* text, int32_t min, int32_t max);
// Value to text into a buffer of MIXER_PARAM_TEXT bytes.
typedef void (*mixer_param_format_fn)(int32_t value, char* buffer);

struct mixer_param {
    const char* name;           // null ends the table
    int32_t* value;
    int32_t last_recorded;      // -1 until the engine start marks the table
    int32_t min;
    int32_t max;
    mixer_param_parse_fn parse;     // null: the generic rules
    mixer_param_format_fn format;   // null: "%d"
};

// MIXER_PARAM_ROWS rows, then the row with a null name.
extern mixer_param mixer_params[MIXER_PARAM_ROWS + 1];

// The first row of that exact name, or null.
mixer_param* mixer_param_find(const char* name);
// The value a text gives the row: on/off rows take "on"/"1" and "off"/"0"
// (other texts keep the current value), direction rows "down"/"up",
// time_distort_type "norm"/"fast"/"framemap", rows with a parse function
// that function, and every other text its decimal number clamped to the range.
int32_t mixer_param_text_value(const mixer_param* row, const char* text);
// Stores the text's value and makes it the last recorded one, so that the
// change recorder does not record it again.
void mixer_param_set(mixer_param* row, const char* text);
// The same by name; the row set, or null when no row has the name.
mixer_param* mixer_param_apply(const char* name, const char* text);
// The row's value as text, into a buffer of MIXER_PARAM_TEXT bytes.
void mixer_param_format(const mixer_param* row, char* buffer);
// Every row's current value becomes its last recorded one.
void mixer_param_mark_recorded();

// Row functions.
int32_t mixer_param_fadermap_parse(const char* text, int32_t min, int32_t max);
void mixer_param_fadermap_format(int32_t value, char* buffer);
int32_t mixer_param_rotate_pos_parse(const char* text, int32_t min, int32_t max);
int32_t mixer_param_rotate_pos2_parse(const char* text, int32_t min, int32_t max);
int32_t mixer_param_rotate_pos3_parse(const char* text, int32_t min, int32_t max);
