// The calls the input handling makes into the displays, the GUI, the PC
// emulator, the recorder, the triggers, the module host and the mixer. They
// point at those subsystems' own functions; tests point them at their own.
#pragma once
#include <cstdint>

#include "records/replay.h"

struct app_input_calls_rec {
    void (*display_release)(int32_t index);
    void (*display_recreate_gui)();      // "d recreate", ending with the focus restore
    void (*display_recreate_output)();   // "recreate output"
    void (*gui_input)();
    void (*gui_set_pointer)(int32_t x, int32_t y);
    void (*pcemu_key_feed)(uint8_t ascii, uint8_t scan, uint8_t ctrl, uint8_t alt);
    void (*rec_key_down)();
    void (*rec_key_up)();
    int32_t (*trig_walk)(int32_t kind, trig_node_callback callback);
    void (*mouse_to_target)(int32_t target);
    void (*fader_param_apply)(int32_t fader);
    int32_t (*rec_event_add)(int32_t time, const char* command, const char* args, uint8_t done);
};

extern app_input_calls_rec app_input_calls;
// The subsystems' own functions, for putting them back.
extern const app_input_calls_rec app_input_calls_default;
