// Records every call the input handling makes to its neighbours, in order,
// as short texts ("gui_input", "rec_key_down", "trig 3", "target 4" ...).
#pragma once
#include <string>
#include <vector>

#include "app/app_input_calls.h"

extern std::vector<std::string> input_calls;

// Points app_input_calls at the recorders and clears the record.
void input_calls_fake_install();
// Puts the subsystems' own functions back.
void input_calls_fake_remove();
