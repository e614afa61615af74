// How the launcher ends: starting the program again in show mode, and the
// three yes/no questions (save and exit, save and run, forget and exit) in
// the dialog line.
#pragma once
#include <cstdint>

// Starts the program; the words end at a null pointer. 0 when the new
// process started. plat_relaunch, or a test's recorder.
extern int (*setup_spawn)(const char* const* words);

// The WATCH button, Enter and space: the program again with the mode words
// of the launch flags ("fs"/"win", "hdr"/"fhd", "fgpu"/"sgpu"). The run
// ends only once the new process started; otherwise the launcher stays,
// its window back and its single-instance mark taken again.
void setup_relaunch();
// Opens question index + 1 (0 save and exit, 1 save and run, 2 forget and
// exit) unless a question is open.
void setup_dialog_pick(int32_t index);
// Opens question q (1..3) now, replacing any open one.
void setup_dialog_open(uint8_t q);
// The dialog line's text now; carries out an answered question. Runs on
// every draw and refresh of the line.
const char* setup_dialog_line();
