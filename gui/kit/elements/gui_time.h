// The time element: a time in milliseconds written as hh:mm:ss.mmm (or
// ss.mmm) followed by a label, changed one part at a time by the wheel with
// carries into the neighbouring parts, kept within optional bounds, and
// reported to its owner whenever a new value has been drawn.
#pragma once
#include <cstdint>

// GUI_KIND_TIME.
struct gui_time {
    int32_t* value;       // ms
    const char* label;    // markup after the time
    int32_t min;          // -1: no bound
    int32_t max;          // -1: no bound
    uint8_t short_form;   // 0 hh:mm:ss.mmm, else ss.mmm
    void (*changed)();    // after a new value was drawn; may be null
    const char* help;
    int32_t shown;        // value last drawn; -1 draws
    int32_t hours;        // the parts last drawn, which the wheel edits
    int32_t minutes;
    int32_t seconds;
    int32_t millis;
};

void gui_time_proc(uint8_t msg, void* item);
