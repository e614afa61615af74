// Effect overlays: short effects drawn over the finished output frame, each
// on its own clock with a fade-in, a hold and a fade-out of its level.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// Levels handed to the draws run 0..OVERLAY_LEVEL_MAX (percent x 2047 / 100).
#define OVERLAY_LEVEL_MAX 2047
#define OVERLAY_TIME_MAX 9999999   // fade-in, hold and fade-out, ms
#define OVERLAY_TEXT_MAX 127       // a parameter text is read up to this length

// Parameter bits of the spectrum overlays: x in bits 0-9, y in bits 10-19.
#define OVERLAY_FFT_LINE 0x1000000   // "fft_osci": the bars
#define OVERLAY_FFT_ZELV 0x2000000   // "fft_osci": the rings
// "rgb_split": a new random distance every frame.
#define OVERLAY_RGB_JITTER 32

typedef void (*overlay_draw_fn)(uint32_t* frame, uint32_t* snapshot, int32_t level, int32_t param);
typedef int32_t (*overlay_prepare_fn)(const char* text);

struct overlay_type {
    const char* name;   // null ends the table
    overlay_draw_fn draw;
    overlay_prepare_fn prepare;   // null: the text's decimal value
    uint8_t active;
    uint8_t snapshot;       // the row keeps a snapshot of the output frame
    uint8_t shown;
    uint32_t* snapshot_frame;
    int32_t param;
    int32_t start_time;     // engine time of the first frame, -1 until then
    int32_t total;
    int32_t fade_in;
    int32_t hold;
    int32_t fade_out;
    int32_t level_start;    // percent
    int32_t level_end;
};

// The rows in drawing order, then a row whose name is null.
extern overlay_type overlay_types[];
// Rows running; the frame's overlay walk is skipped while it is 0.
extern uint8_t overlay_count;
// The picture of the last "pic" start (the image cache's, not owned), or null.
extern picture* overlay_pic;

// The script word "fx_overlay": "on", "off" or "end" and an overlay's name
// show, hide or stop a running overlay; otherwise the fade-in, hold and
// fade-out times, the start and end levels, the overlay's name and its
// parameter text, comma-separated, start it.
void fx_overlay(const char* text);
// At the start of a frame: the snapshots of overlays starting now.
void overlay_frame_snapshots();
// After the transition step: the active overlays drawn over the output frame.
void overlay_frame_step();
// The level of a row e ms after its first frame, 0..OVERLAY_LEVEL_MAX.
int32_t overlay_level(const overlay_type* row, int64_t e);

// A level as the byte value the draws blend with, 0..255.
inline int32_t overlay_level_byte(int32_t level)
{
    return level * 255 / OVERLAY_LEVEL_MAX;
}

// The draws and prepares of the rows.
void overlay_fade_draw(uint32_t* frame, uint32_t* snapshot, int32_t level, int32_t param);
void overlay_flash_draw(uint32_t* frame, uint32_t* snapshot, int32_t level, int32_t param);
void overlay_pic_draw(uint32_t* frame, uint32_t* snapshot, int32_t level, int32_t param);
int32_t overlay_pic_prepare(const char* text);
void overlay_rgb_split_draw(uint32_t* frame, uint32_t* snapshot, int32_t level, int32_t param);
int32_t overlay_rgb_split_prepare(const char* text);
void overlay_fft_osci_draw(uint32_t* frame, uint32_t* snapshot, int32_t level, int32_t param);
int32_t overlay_fft_osci_prepare(const char* text);
void overlay_fft_hex_draw(uint32_t* frame, uint32_t* snapshot, int32_t level, int32_t param);
void overlay_fft_lines_draw(uint32_t* frame, uint32_t* snapshot, int32_t level, int32_t param);
int32_t overlay_fft_xy_prepare(const char* text);
