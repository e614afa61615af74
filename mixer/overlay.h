// Effect overlays: short effects drawn over the finished output frame.
#pragma once
#include <cstdint>

struct overlay_type {
    const char* name;   // null ends the table
    void (*draw)(uint32_t* frame, uint32_t* snapshot, int32_t level, int32_t param);
    int32_t (*prepare)(const char* text);   // null: the text's decimal value
    uint8_t active;
    uint8_t snapshot;       // the row keeps a snapshot of the output frame
    uint8_t shown;
    uint32_t* snapshot_frame;
    int32_t param;
    int32_t start_time;
    int32_t total;
    int32_t fade_in;
    int32_t hold;
    int32_t fade_out;
    int32_t level_start;
    int32_t level_end;
};

// The rows in drawing order, then a row whose name is null.
extern overlay_type overlay_types[];

// The script word "fx_overlay": "on", "off" or "end" and an overlay's name
// show, hide or stop a running overlay; otherwise the fade-in, hold and
// fade-out times, the start and end levels, the overlay's name and its
// parameter text, comma-separated, start it.
void fx_overlay(const char* text);
// At the start of a frame: the snapshots of overlays starting now.
void overlay_frame_snapshots();
// After the transition step: the active overlays drawn over the output frame.
void overlay_frame_step();
