// The module protocol. Every visual source, every tool and the posteffects
// engine is one entry function that takes a command byte and a call context;
// requests and answers travel in the context.
#pragma once
#include <cstdint>

struct gui_window;
struct picture;

enum mod_cmd : uint8_t {
    MOD_CMD_INIT = 0,
    MOD_CMD_RESET = 1,
    MOD_CMD_TICK = 2,
    MOD_CMD_INPUT = 3,
    MOD_CMD_RENDER = 4,
    MOD_CMD_SAVE = 5,
    MOD_CMD_LOAD_LINE = 6,
    MOD_CMD_RELEASE = 7,
    MOD_CMD_PLACED = 8,
    MOD_CMD_SHUTDOWN = 9,
    MOD_CMD_SWAPPED = 10,
    MOD_CMD_BUILD_GUI = 11,
    MOD_CMD_12 = 12,   // never sent
    MOD_CMD_INIT_DONE = 13,
    MOD_CMD_PICTURE_ADDED = 14,
    MOD_CMD_ROLLED = 15,
    MOD_CMD_STATE_PASTED = 16,
};

// module_desc.kind bits
enum {
    MOD_KIND_SOURCE = 1,
    MOD_KIND_TOOL = 2,
    MOD_KIND_TOOL_FLAG = 8,   // a tool set tool_flag during MOD_CMD_INIT
};

// module_desc.load_state
enum {
    MOD_NOT_LOADED = 0,
    MOD_LOADED = 1,
    MOD_INIT_ALWAYS = 4,   // initialised even without its key, then kept not loaded
};

// mod_env.kind
enum {
    MOD_EVENT_NONE = -1,
    MOD_EVENT_KEY_UP = 1,
    MOD_EVENT_KEY_DOWN = 2,
    MOD_EVENT_POINTER = 3,
    MOD_EVENT_MIDI_CC = 4,
    MOD_EVENT_MIDI_NOTE = 5,
};

// Views are the pictures the operator can point at: 0 the output, 1 and 2 the
// fader mixes, 3 to 7 slots 0 to 4.
#define MOD_VIEWS 8
#define MOD_VIEW_OF_SLOT 3

// The environment record: the current input event and the pointer state per view.
struct mod_env {
    int32_t kind;
    uint8_t key;
    int32_t scan_code;
    uint8_t modifiers;   // 1 shift, 2 ctrl, 4/8 left/right ctrl, 0x10 alt, 0x20/0x40 left/right alt, 0x80 win
    uint8_t ctrl;
    uint8_t ctrl_left;
    uint8_t ctrl_right;
    uint8_t alt;
    uint8_t alt_left;
    uint8_t alt_right;
    uint8_t enter;
    uint8_t shift;
    uint8_t caps_lock;
    uint8_t win_key;
    int32_t x;
    int32_t y;
    int32_t view_x[MOD_VIEWS];
    int32_t view_y[MOD_VIEWS];
    uint8_t left;
    uint8_t right;
    int32_t view_left[MOD_VIEWS];
    uint8_t view_right[MOD_VIEWS];
    int32_t wheel;
    uint8_t middle;
    int32_t view_wheel[MOD_VIEWS];
    uint8_t view_middle[MOD_VIEWS];
    uint8_t midi_controller;
    uint8_t midi_value;
    uint8_t midi_note;
    uint8_t cc_value[256];
    uint8_t cc_changed[256];
    int8_t knob_delta[32];
    uint8_t knob_changed[32];
    uint32_t joy_buttons;
    uint32_t joy_buttons_prev;
    int32_t joy_event[32];   // 1 pressed, 2 released since the last tick
};

// Called once per parameter line with the formatted text, without a line end.
typedef void (*line_writer)(const char* line);

// One call's context, filled by the caller. A field the caller does not fill
// for a command keeps what the record held and must not be read.
struct module_ctx {
    uint8_t arg;                  // MOD_CMD_TICK: elapsed ms or 20 ms steps
    mod_env* env;
    uint8_t focused;              // MOD_CMD_RENDER: the layer has the key focus
    uint8_t slot;                 // slot 0-5, or posteffects channel 0-3
    uint8_t result;               // out: posteffects result
    uint8_t release_request;      // out: leave the slot
    uint8_t solo_request;         // out: show this layer alone
    uint8_t init_failed;          // out of MOD_CMD_INIT: refuse loading
    uint8_t tick_steps_request;   // out of MOD_CMD_RESET: tick in 20 ms steps
    uint8_t tool_flag;            // out of MOD_CMD_INIT (tools)
    uint8_t copy_from;            // posteffects MOD_CMD_PLACED
    uint8_t swap_a;               // MOD_CMD_SWAPPED
    uint8_t swap_b;
    uint8_t roll_master;          // MOD_CMD_ROLLED
    uint8_t panel_flag1;          // cleared by the layer render
    uint8_t panel_flag2;
    int32_t speed;                // MOD_CMD_RENDER: the slot's speed percentage
    int32_t plusfx_channel;       // posteffects MOD_CMD_RENDER
    const char* name;             // MOD_CMD_INIT, MOD_CMD_INIT_DONE, MOD_CMD_PICTURE_ADDED
    ::line_writer line_writer;    // MOD_CMD_SAVE
    const char* line;             // MOD_CMD_LOAD_LINE
    int32_t state_size;           // out, every command
    gui_window* panel1;           // out of MOD_CMD_BUILD_GUI
    gui_window* panel2;
    void* state_block;            // out, every command
    void* instance;               // the slot's instance state (posteffects: channel record)
    uint32_t** target;            // MOD_CMD_RENDER: variable holding the frame to draw into
    uint8_t picture_flag;         // MOD_CMD_PICTURE_ADDED
    picture* picture_item;
};

typedef void (*mod_proc)(uint8_t cmd, module_ctx* ctx);

// One row of the module table.
struct module_desc {
    mod_proc proc;            // null ends the table
    const char* name;         // lower case; forms the configuration keys
    const char* short_name;
    uint8_t kind;             // MOD_KIND_* bits
    uint8_t load_state;       // MOD_NOT_LOADED, MOD_LOADED, MOD_INIT_ALWAYS
    gui_window* panel1;
    gui_window* panel2;
    void* state_block;        // recorded after MOD_CMD_INIT
    int32_t state_size;
};
