// State snapshots: the show's settings written as a state script.
#pragma once
#include <cstdint>

// Set by a shader settings line that names a shader, cleared by the script
// word "insert": the state writer writes the shader lines only while it is set.
extern uint8_t state_shader_named;
