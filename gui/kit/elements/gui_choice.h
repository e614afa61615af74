// Text and choice elements: markup texts written at the element's cell that
// react to a left click on the text (x 0..8 x length - 1, y 0..7). A button
// calls its action; a choice shows the entry its get callback names and asks
// set for the next one; a label is written when shown and never again; a
// text by callback is rewritten when it changes; a toggle shows one of two
// texts for an on/off byte and flips it; a choice switch holds two choices
// at one place, its front part switching between them and its last three
// cells advancing the shown one.
#pragma once
#include <cstddef>
#include <cstdint>

struct gui_button {
    const char* label;
    void (*action)();     // may be null
    const char* help;
};

struct gui_choice_entry {
    const char* text;
    const char* help;
};

// The head of a choice record; its count entries follow it in the record
// (gui_choice_of). get names the entry to show; set (null: display only)
// is given the next one on a click, and the next refresh shows it.
struct gui_choice {
    int32_t count;
    int32_t current;      // index last shown; -1 in the static records
    int32_t (*get)();
    void (*set)(int32_t index);
};

// A choice record with its N entries, as windows declare them; an element
// holds its address (that of its head).
template <int32_t N>
struct gui_choice_of {
    gui_choice head;
    gui_choice_entry entries[N];
};

// Entry i of a choice held in a gui_choice_of record.
inline const gui_choice_entry* gui_choice_entry_at(const gui_choice* c, int32_t i)
{
    return (const gui_choice_entry*)((const char*)c + offsetof(gui_choice_of<1>, entries)) + i;
}

struct gui_label {
    const char* text;
};

#define GUI_TEXT_FN_SIZE 512

struct gui_text_fn {
    char text[GUI_TEXT_FN_SIZE];   // last shown; longer texts are cut to 511 characters
    // The text to show now; *force set asks for a rewrite even when unchanged.
    const char* (*produce)(void* arg, uint8_t* force);
    void* arg;
    void (*input)(void* arg);      // every input event over the text and one column more; may be null
    const char* help;
    int32_t length;                // cells of text
};

struct gui_toggle {
    uint8_t* value;       // 0 off, anything else on; a click flips bit 0
    int32_t shown;        // -1 in the static records
    gui_choice_entry off;
    gui_choice_entry on;
};

struct gui_choice_switch {
    gui_choice* first;    // shown while which is 0
    gui_choice* second;
    int32_t which;
};

// Kind handlers.
void gui_button_run(uint8_t msg, void* item);
void gui_choice_run(uint8_t msg, void* item);
void gui_label_run(uint8_t msg, void* item);
void gui_text_fn_run(uint8_t msg, void* item);
void gui_toggle_run(uint8_t msg, void* item);
void gui_choice_switch_run(uint8_t msg, void* item);
