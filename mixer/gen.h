// Generators (low-frequency oscillators) and the beat clock they follow.
#pragma once
#include <cstdint>

#include "mixer/gen_state.h"

// Beat steps of one generator cycle at freq 1 (32 beats of 24 steps).
#define GEN_BEAT_CYCLE 768

// All fields 0, then freq 8 and len 127.
void gen_init(gen_state* gen);
// Advances one generator: t time units since the last call, s the scale (the
// amplitude multiplier and the unit of the hold period).
void gen_step(gen_state* gen, int32_t t, int32_t s);
// The beat phase the generators follow, 0..767: the internal clock's step
// count, or the MIDI clock position with external sync.
int32_t gen_beat_phase();

// Beat clock operations.
void gen_bpm_resync();
void gen_bpm_tap();
// The wall time (ms) of the last tap, 0 before the first.
int32_t gen_bpm_last_tap();
void gen_bpm_sync_toggle();
void gen_bpm_reset();
// Left Windows key held: B toggles the sync, T taps, S resynchronises.
void engine_bpm_key();
