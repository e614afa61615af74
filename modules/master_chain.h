// The master chain: the mixed frame graded into the output frame.
#pragma once

// Effect row, master blur, colour grading and time distortion: cur_frame
// into out_frame.
void master_chain_run();
// Fader 3 after the master chain (master_last), on the output frame.
void master_chain_fader3();
