// The mixer's keys: key focus, sources, fader types, fader maps and master
// blur types by hotkey, fader rotation, outline and sequence switches, state
// browsing, a typed command line and the right-Ctrl commands.
#pragma once
#include <cstdint>

#define MIXER_CMDLINE 64

// The typed command line: open, and its text (at most MIXER_CMDLINE characters).
extern uint8_t mixer_cmdline_on;
extern char mixer_cmdline[MIXER_CMDLINE + 1];
// The state file last chosen with right Ctrl + Q / W.
extern int32_t mixer_browse_index;
// Engine time of the last right Ctrl + Right press while a second one within
// 200 ms would focus fader 3; -1 when there is none.
extern int32_t mixer_right_arrow_ms;

// Handles the key press held in the module host's input record.
void mixer_keys();
// The right-Ctrl commands (fader focus, right Ctrl held, AltGr not).
void mixer_keys_right_ctrl(uint8_t key);
// Right Ctrl + R: the mixer's defaults and the keys' own switches off.
void mixer_keys_full_reset();
