// Fake modules for the module host's tests: a small table of rows whose entry
// functions record every call and answer as each test tells them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modules/mod_slot.h"
#include "modules/module.h"
#include "tests/mod_host_state.h"

struct fake_call {
    char who;   // the row's letter, or 'P' for the posteffects engine
    uint8_t cmd;
    uint8_t slot;
    const mod_env* env;
    int32_t env_x;
    int32_t env_kind;
    void* instance;
    uint8_t focused;
    int32_t speed;
    int32_t plusfx_on_entry;
    uint8_t copy_from;
    uint8_t swap_a;
    uint8_t swap_b;
    uint8_t roll_master;
    uint32_t** target;
    const char* name;
    uint8_t picture_flag;
    picture* picture_item;
};

// How a fake answers; -1 leaves a request alone.
struct fake_answer {
    int32_t release_on = -1;        // command after which it asks to leave
    int32_t solo_on = -1;           // command after which it asks for solo
    uint8_t init_failed = 0;
    uint8_t tool_flag = 0;
    int64_t init_bytes = 0;         // loaded bytes its command 0 adds
    int32_t state_size = 8;
    uint8_t default_byte = 0;       // command 1 fills the state block with it
    uint8_t tick_steps = 0;
    uint32_t draw = 0;              // command 4 fills the frame (modules) or adds to it (posteffects)
    int32_t plusfx = -1;            // posteffects: the channel named on command 4
    uint8_t result = 0;             // posteffects result
};

#define FAKE_ROWS 8
#define FAKE_STATE_BYTES 1024

// Rows are given by letters: 'a', 'b', 't' ... Each letter has its own entry
// function, state block and answer. load_state 4 may be given per row.
struct fake_row {
    char who;
    const char* name;
    uint8_t kind;
    uint8_t load_state;
};

extern std::vector<fake_call> fake_calls;
fake_answer& fake_of(char who);
uint8_t* fake_block(char who);
void fake_pfx_proc(uint8_t cmd, module_ctx* ctx);
// Puts a fake table in place (terminated by a zero row) and forgets all calls and answers.
void fake_table_set(const std::vector<fake_row>& rows);
// The calls of one receiver, or with one command.
std::vector<fake_call> fake_calls_of(char who);
std::vector<fake_call> fake_calls_cmd(uint8_t cmd);
// The receivers of the recorded calls in order, as letters.
std::string fake_order();

// Saves and restores everything of the host that the tests change, and starts
// the host with the rows "fa" (a, source), "fb" (b, source) and "ft" (t, tool)
// on frames of 8 x 4 pixels.
struct ModHostTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
    // Starts the host as the engine does; the start-up calls are forgotten.
    void start();
    void place(int32_t slot, int32_t module);
    uint32_t frame_a[8 * 5];
    uint32_t frame_b[8 * 5];
    uint32_t* frame_a_ptr = frame_a;
    uint32_t* frame_b_ptr = frame_b;

private:
    mod_host_saved saved;
};
