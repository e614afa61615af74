/*
 * Swaps app_input_calls for recorders that write each call with its arguments as a text into
 * input_calls, so a test can compare the whole sequence. Installing clears the record first;
 * removing puts the default functions back and leaves the record readable.
 */
#include "tests/app/input_calls_fake.h"

#include <string>

#include "gui/gui_input.h"

std::vector<std::string> input_calls;

static void note(const std::string& s)
{
    input_calls.push_back(s);
}

// The functions are matched to the fields by position, so their order must follow
// app_input_calls_rec.
static const app_input_calls_rec recorders = {
    [](int32_t index) { note("release " + std::to_string(index)); },
    [] { note("recreate gui"); },
    [] { note("recreate output"); },
    [] { note("gui_input " + std::to_string(gui_input_state.kind)); },
    [](int32_t x, int32_t y) { note("pointer " + std::to_string(x) + "," + std::to_string(y)); },
    [](uint8_t ascii, uint8_t scan, uint8_t ctrl, uint8_t alt) {
        note("pcemu " + std::to_string(ascii) + "," + std::to_string(scan) + "," + std::to_string(ctrl) + "," +
             std::to_string(alt));
    },
    [] { note("rec_key_down"); },
    [] { note("rec_key_up"); },
    [](int32_t kind, trig_node_callback cb) {
        // A callback other than trig_fire shows up as a trailing question mark.
        note("trig " + std::to_string(kind) + (cb == trig_fire ? "" : " ?"));
        return 0;
    },
    [](int32_t target) { note("target " + std::to_string(target)); },
    [](int32_t fader) { note("fader " + std::to_string(fader)); },
    [](int32_t time, const char* command, const char* args, uint8_t done) {
        // Null args are written as an empty text.
        note(std::string("event ") + std::to_string(time) + " " + command + " " + (args ? args : "") + " " +
             std::to_string(done));
        return 1;
    },
};

void input_calls_fake_install()
{
    input_calls.clear();
    app_input_calls = recorders;
}

void input_calls_fake_remove()
{
    app_input_calls = app_input_calls_default;
}
