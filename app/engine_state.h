// The engine's process-wide values: plain globals that every subsystem reads.
// Flags that two threads touch are atomics.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"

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

// output presentation
extern char engine_cwd[256];             // the current directory at engine start
extern int32_t output_shift_x;
extern int32_t output_shift_y;
extern picture output_shader;            // frame-size picture of the compositor, or no pixels

// options
extern uint8_t interactive;
extern uint8_t norecord;
extern uint8_t app_switch_on;
extern uint8_t mac_keyb;
extern uint8_t master_last;
extern uint8_t master_with_fx_now;       // the master options as changed at run time
extern uint8_t master_last_now;
extern uint8_t gen_old;
extern uint8_t info_show;
extern uint8_t mmx;

// render
extern uint8_t render_cores;
extern uint8_t glgpu;
extern uint8_t preview_mode;
extern uint8_t master_with_fx;   // the master layer runs its posteffects channel

// beat clock
extern int32_t bpm;                      // 1..999
extern uint8_t bpm_sync;                 // 0 internal, 1 external (MIDI clock)
extern uint8_t timeline_midi_start_play; // MIDI start and stop drive the timeline
extern int32_t beat_base_ms;             // system time at engine start
extern int32_t beat_phase;               // tick within the beat, 0..23
extern double beat_tick_ms;
extern double beat_last_tick;
extern int32_t beat_ticks;

// per-frame requests
extern uint8_t frame_record;             // 0 off, 1 on, 2 asked to stop
extern int32_t frame_record_count;
extern uint8_t frame_recorder_on;        // a frame recorder is writing the frames
extern uint8_t screen_snap_request;
extern uint8_t state_snap_request;
extern uint8_t slot_action[2];           // 0 none, 1 copy, 2 swap, 3 roll
extern uint8_t slot_action_index;
extern uint8_t clipboard_paste_request;
extern uint8_t monoscope;                // the output shows the test card
extern uint8_t gui_flag_f12;             // the preview selector's display switch

// rate
extern int32_t fps_max;
extern uint8_t fps_nolimit;
extern uint8_t fps25;
extern int32_t fps_video;
// The runtime setup's snapshot settings: period (4 after engine start) and
// the auto-snap switch, which nothing reads.
extern int32_t engine_snap_period;
extern uint8_t engine_snap_auto;
extern float fps_now;
extern float fps_sum;
extern int32_t fps_frames;
// Frames run since the engine started; other threads may read it.
extern std::atomic<uint32_t> engine_frames;

// Shell flags shared by the main and engine threads.
extern std::atomic<uint8_t> engine_go;
extern std::atomic<uint8_t> engine_up;
extern std::atomic<uint8_t> show_ready;
extern std::atomic<uint8_t> setup_mode;
extern std::atomic<uint8_t> app_inactive;

// Memory statistics and the shared failure flag (see app/mem.h).
extern std::atomic<int64_t> loaded_bytes;
extern std::atomic<uint8_t> error_flag;

// Pixels of one frame at the render size (0 for an unset size).
inline size_t engine_frame_pixels()
{
    if (frame_width <= 0 || frame_height <= 0)
        return 0;
    return (size_t)frame_width * (size_t)frame_height;
}
