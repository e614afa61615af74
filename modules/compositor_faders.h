// The crossfader stage of a frame: the faders' per-frame state, the input
// operations the fader types fetch their pictures through, the three fader
// calls, the preview step, the render ring at the mixer and the master
// posteffects.
#pragma once
#include <cstdint>

// Rotate phases, map inversion, sequences, this frame's levels and outline
// colours (first step of a normal frame).
void frame_faders_prepare(int32_t elapsed_ms);
// Faders 1 and 2, the preview step, fader 3 unless master_last, the render
// ring at the mixer and the master posteffects unless master_with_fx.
void frame_crossfaders();
// The level of fader n (1..3) in this frame, 0..255.
int32_t frame_fader_level(int32_t n);
// Fader n's type name and parameter in this frame: its own, or its
// sequence's current entry while the sequence plays.
const char* frame_fader_type(int32_t n);
const char* frame_fader_param(int32_t n);

typedef uint32_t* (*frame_input)();
// Runs fader n's current type with its view presented as the first fader's:
// input A from `a`, input B fader n's layer; the GL mix point n follows on
// *result.
void frame_fader_run(int32_t n, frame_input a, uint32_t** result);

// Input A of fader 3 after the master chain: the output frame as it is.
uint32_t* frame_input_output();
