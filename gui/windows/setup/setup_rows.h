// The configuration table of the setup editor: four pages of rows, each
// naming one configuration key with its type, default, range and group, and
// the lookups of rows by key.
#pragma once
#include <cstdint>

enum setup_row_type : uint8_t {
    SETUP_ROW_FLAG = 0,
    SETUP_ROW_NUMBER = 1,
    SETUP_ROW_TEXT = 2,
    SETUP_ROW_TITLE = 3,
    SETUP_ROW_MIDI_CONTROL = 4,
    SETUP_ROW_MIDI_SWITCH = 5,
    SETUP_ROW_DISPLAY_PRIMARY = 6,
    SETUP_ROW_DISPLAY_SECONDARY = 7,
    SETUP_ROW_SOURCE = 8,
    SETUP_ROW_RESOLUTION = 9,
    SETUP_ROW_CORES = 10,
    SETUP_ROW_OUTPUT_MODE = 11,
    SETUP_ROW_GUI_MODE = 12,
    SETUP_ROW_WINDOW_SIZE = 13,
    SETUP_ROW_TOOL = 14,
    SETUP_ROW_BPM_SYNC = 15,
    SETUP_ROW_MIDI_IN = 16,
    SETUP_ROW_MIDI_OUT = 17,
    SETUP_ROW_MONITOR = 255,
};

// Layout marks of a row: the label in upper case; the others mark group and
// column boundaries for the page builder.
#define SETUP_ROW_UPPER 0x40

struct setup_row {
    uint8_t flags;
    uint8_t active;            // 0: written commented out behind ";"
    const char* key;           // null ends the page
    uint8_t type;              // setup_row_type
    const char* section;       // a group begins here (an empty title too); null
    const char* format;        // numbers "%02d,min,max,default"; texts the default
    void* label_item;          // the GUI items built for the row; null until then
    void* field_item;
    void* learn_item;
    uint8_t field_kind;
    int32_t value;             // number, list index, hotkey 0..20, controller
    char* text;                // loaded from the configuration; null: none
    uint8_t highlight;
    uint8_t learning;
    int32_t highlight_time;
};

#define SETUP_PAGE1_ROWS 88
#define SETUP_PAGE2_ROWS 56
#define SETUP_PAGE3_ROWS 88
#define SETUP_PAGE4_ROWS 52
#define SETUP_CONFIG_PAGES 4
#define SETUP_HOTKEYS 20

extern setup_row setup_page1[SETUP_PAGE1_ROWS];
extern setup_row setup_page2[SETUP_PAGE2_ROWS];
extern setup_row setup_page3[SETUP_PAGE3_ROWS];
extern setup_row setup_page4[SETUP_PAGE4_ROWS];
// The four pages in order.
extern setup_row* const setup_config_pages[SETUP_CONFIG_PAGES];

// The lists the list rows write their entry of.
extern const char setup_resolutions[];
extern const char setup_gui_modes[];
extern const char setup_window_sizes[];
// Hotkey h (1..20): "f1".."f10", "cf1".."cf10"; null outside.
const char* setup_hotkey_name(int32_t h);

// The table as it starts: the defaults of every row (a number row holds its
// format's default, every other value 0), nothing loaded, no GUI items.
// Loaded texts are released.
void setup_rows_reset();

// Page 1, then page 2: the first row with that key decides: returned when
// active, none when not. None when neither page has the key.
setup_row* setup_row_find(const char* key);
// The first row of the page with that key, active or not; none without one.
setup_row* setup_row_find_page(setup_row* page, const char* key);
// Hotkeys from the configuration: "f1" .. "cf10" naming a source set that
// source row's value to the hotkey's number.
void setup_hotkeys_load();

// A number row's default (the format's fourth field), 0 for other rows.
int32_t setup_row_default(const setup_row* row);
// A text row's text now: its field's text when a field was built, else the
// loaded text, else the default.
const char* setup_row_current_text(const setup_row* row);
