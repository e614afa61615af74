// The fader types: each crossfader blends its two inputs through one row of
// the fader type table, named in the mixer record. A type is one entry
// function answering four commands.
#pragma once
#include <cstdint>

#include "mixer/mixer.h"
#include "modules/module.h"

#define FADER_TYPES 26

enum fader_cmd : uint8_t {
    FADER_CMD_BLEND = 0,      // blend input B into input A at the position
    FADER_CMD_SELECT = 1,     // the type becomes a fader's type; param arrives empty
    FADER_CMD_DESELECT = 2,   // the type stops being a fader's type
    FADER_CMD_INPUT = 3,      // the current input event edits the parameter
};

// One call's context, built by the caller for that call.
struct fader_ctx {
    int32_t position;           // FADER_CMD_BLEND: 0 input A only .. 255 input B only
    char param[MIXER_NAME];     // the fader's parameter text, in and out
    uint8_t blend_slot;         // FADER_CMD_BLEND: 1 faders 1 and 2, 2 fader 3
    mod_env* input;             // FADER_CMD_INPUT: the current input record
};

typedef void (*fader_proc)(uint8_t cmd, fader_ctx* ctx);

struct fader_type {
    fader_proc proc;   // null ends the table
    const char* name;
    int32_t hotkey;    // a digit or an upper-case letter
};

// FADER_TYPES rows, then a row whose proc is null.
extern fader_type fader_types[FADER_TYPES + 1];

// The compositor's input operations: each makes its input available and
// returns its render-size pixels. Input A's frame receives the result.
extern uint32_t* (*fader_input_a)();
extern uint32_t* (*fader_input_b)();
// What both hold until the compositor sets them: no frame.
uint32_t* fader_input_none();

// The first row of exactly that name, or -1.
int32_t fader_type_find(const char* name);
// Gives the first, second or third crossfader the type of that name: the
// stored type hears DESELECT, the new one SELECT; its name and the parameter
// it leaves are stored and written into the fader's sequence. A name of no
// row keeps the stored name and parameter.
void fader_set_type(const char* name);
void fader2_set_type(const char* name);
void fader3_set_type(const char* name);
// Hands the current input event to the first, second or third crossfader's
// type; a parameter it changes is stored, recorded ("fader_param",
// "fader2_param", "fader3_param") and written into the sequence entry last
// written.
void fader_param_input();
void fader2_param_input();
void fader3_param_input();
