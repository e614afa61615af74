// Event replay, recording, triggers and the command executor as the engine
// thread drives them each frame.
#pragma once
#include <cstdint>

// Trigger kinds: what a trigger waits for, walked by whoever notices it.
enum trig_kind {
    TRIG_TIME = 0,
    TRIG_MODULE_INSTRUMENT = 1,
    TRIG_MODULE_POSITION = 2,
    TRIG_KEY_DOWN = 3,
    TRIG_KEY_UP = 4,
    TRIG_JOY_BUTTON_DOWN = 5,
    TRIG_JOY_BUTTON_UP = 6,
    TRIG_JOY_ANALOG = 7,
};

typedef uint8_t (*trig_callback)(void* trigger);
typedef void (*exec_callback)(const char* line);

// The replay loop: when on, the replay jumps back from its end to its start.
struct replay_loop_rec {
    uint8_t enabled;
    uint8_t on;
    int32_t start_ms;
    int32_t end_ms;
};

extern replay_loop_rec replay_loop;
// The executor's two remembered values.
extern int32_t script_remembered[2];

void replay_setup();
void rec_shutdown();
void rec_mixer_changes();
void trig_walk(int32_t kind, trig_callback fn);
uint8_t trig_fire(void* trigger);
uint8_t trig_event_proc(void* trigger);
void replay_step(int32_t time_ms, trig_callback trig, exec_callback exec);
void script_exec(const char* line);
