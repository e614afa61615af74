// The configuration store: one flat table of key/value rows, filled at
// start-up and read by name wherever a setting is used. First match wins.
#pragma once
#include <cstdint>

#define CONFIG_ROWS 260
#define CONFIG_TEXT 64

struct config_entry {
    char key[CONFIG_TEXT];
    char value[CONFIG_TEXT];
};

struct config_store_rec {
    config_entry entries[CONFIG_ROWS];
    char config_file_name[256];
    int32_t count;
};

extern config_store_rec config_store;

void confman_add_line(const char* line);
void confman_set_line(const char* line);
int32_t confman_has(const char* key);
int32_t confman_has_value(const char* key);
const char* confman_get(const char* key);
int32_t confman_get_int(const char* key);
int32_t confman_get_int_clamped(const char* key, int32_t min, int32_t max);
int32_t confman_equals(const char* key, const char* word);
void confman_remove(const char* key);
int32_t confman_is_number(const char* key);
void confman_dump();

// Fillers of the store (the built-in show configuration).
int32_t confman_load_builtin(const char* config_file_name);
void confman_setup_defaults();

// Empties the store (start-up state); used by tests.
void confman_clear();

// The display choices of the command line, read by confman_load_builtin.
extern uint8_t app_arg_windowed;
extern uint8_t app_arg_display;
