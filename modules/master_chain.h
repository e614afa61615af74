// The master chain: the mixed frame graded into the output frame.
#pragma once
#include <cstdint>

// Effect row, master blur, colour grading, blur history and time
// distortion: cur_frame into out_frame. elapsed_ms: the frame's time.
void master_chain_run(int32_t elapsed_ms);
// Fader 3 after the master chain (master_last), on the output frame.
void master_chain_fader3();

// The effect row: cur_frame moved down and right as one run of pixels and
// sheared, through channel 0's scratch frame. The running offsets are the
// chain's own, restarting from effect_row_start and effect_row_pos whenever
// these parameters change; only the reset to 0 (all four adds 0) and the
// random skip write parameters.
void master_effect_row(int32_t elapsed_ms);

// What the chain keeps from frame to frame: the blur ran in the previous
// frame, the effect row's offsets, the output's time-distortion ring flag.
struct master_chain_rec {
    uint8_t blur_active;
    int32_t row_start;          // running offsets
    int32_t row_pos;
    int32_t row_start_seen;     // the parameters they last restarted from
    int32_t row_pos_seen;
    int32_t tdist_filled;
};
extern master_chain_rec master_chain;
// Forgets it all (engine start): no blur history, offsets from the
// parameters, the ring refilled.
void master_chain_reset();
