// The engine's process-wide values: plain globals that every subsystem reads.
// Flags that two threads touch are atomics.
#pragma once
#include <atomic>
#include <cstdint>

enum {
    RUN_STATE_RUNNING = 0,
    RUN_STATE_ASK_QUIT = 1,
    RUN_STATE_QUIT = 2,
};

enum {
    DISPLAY_ROLE_NONE = -1,
    DISPLAY_ROLE_OUTPUT = 0,
    DISPLAY_ROLE_GUI = 1,
};

// Index of the frame size (resolution_index).
enum {
    RES_640X480 = 0,
    RES_800X600 = 1,
    RES_1280X720 = 2,
    RES_1024X768 = 3,
    RES_1920X1080 = 4,
    RES_4096X2160 = 5,
    RES_CUSTOM = 6,
};

// Frame size: 16..8192 in each direction is accepted, else 640 x 480.
#define FRAME_SIZE_MIN 16
#define FRAME_SIZE_MAX 8192

// frame
extern int32_t frame_width;
extern int32_t frame_height;
extern int32_t resolution_index;

// time
extern int32_t engine_time_ms;
extern int32_t wall_time_ms;
extern int32_t time_offset_ms;
extern int32_t prev_time_ms;
extern int32_t clock_base_ms;
extern int32_t wall_base_ms;
extern double engine_time_f;
extern double wall_time_f;

// run
extern std::atomic<uint8_t> run_state;
extern std::atomic<uint8_t> show_running;

// displays
extern int32_t display_primary_role;
extern int32_t display_secondary_role;
extern uint8_t gui_shown;
extern uint8_t gui_only;
extern std::atomic<uint8_t> gui_windowed;
extern int32_t output_mode_width;
extern int32_t output_mode_height;
// The output writer: letterbox, columns cut on each side, rows shown.
extern uint8_t output_mode_nostretch;
extern uint8_t output_mode_keep_aspect;
extern int32_t keep_aspect_left;   // first column shown with output_mode_keep_aspect
extern int32_t keep_aspect_right;  // last-plus-one column shown
extern int32_t scanline_start;     // first frame row sent to an output display
extern int32_t scanline_end;       // last frame row sent
extern std::atomic<uint8_t> app_minimised;
extern std::atomic<uint8_t> displays_ready;

// options
extern uint8_t interactive;

// render
extern uint8_t render_cores;
extern uint8_t glgpu;
extern uint8_t preview_mode;
extern uint8_t master_with_fx;   // the master layer runs its posteffects channel

// beat clock
extern int32_t bpm;                      // 1..999
extern uint8_t bpm_sync;                 // 0 internal, 1 external (MIDI clock)
extern uint8_t timeline_midi_start_play; // MIDI start and stop drive the timeline

// rate
extern int32_t fps_max;
extern uint8_t fps_nolimit;
extern uint8_t fps25;
extern int32_t fps_video;
extern float fps_now;
extern float fps_sum;
extern int32_t fps_frames;

// Shell flags shared by the main and engine threads.
extern std::atomic<uint8_t> engine_go;
extern std::atomic<uint8_t> engine_up;
extern std::atomic<uint8_t> show_ready;
extern std::atomic<uint8_t> setup_mode;
extern std::atomic<uint8_t> app_inactive;

// Memory statistics and the shared failure flag (see app/mem.h).
extern std::atomic<int64_t> loaded_bytes;
extern std::atomic<uint8_t> error_flag;
