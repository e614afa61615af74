// The launcher list: which files the launch pad's pages stand for.
#pragma once
#include <cstddef>
#include <cstdint>

// Reads the file of one list entry (a data name such as
// "zelvane\launcher\sources\a.txt"): its length with the text in a new buffer
// (free()) in *text, -1 when it cannot be read. file_list_read_text unless a
// test puts another reader here.
typedef int32_t (*lpad_entry_read_fn)(const char* path, uint8_t** text);
extern lpad_entry_read_fn lpad_entry_reader;

// Fills the pad slots from the list's text (len bytes, need not end in a
// zero). With lpad_lock held, after lpad_clear.
void lpad_list_read(const char* text, size_t len);
// The saved state files of the state folder onto the free records pads.
// With lpad_lock held.
void lpad_list_states();
