/*
 * Gives the engine's shared values their storage and their state before start-up. The engine
 * thread waits for engine_go, settles display roles and render cores, then runs frames until
 * run_state is RUN_STATE_QUIT. Numbers without an initialiser start at zero, having static
 * storage.
 */
#include "app/engine_state.h"

int32_t frame_width = 640;
int32_t frame_height = 480;
int32_t resolution_index = 0;

int32_t engine_time_ms = 0;
int32_t wall_time_ms = 0;
int32_t time_offset_ms = 0;
int32_t prev_time_ms = 0;
int32_t clock_base_ms = -1;
int32_t wall_base_ms = 0;
double engine_time_f = 0.0;
double wall_time_f = 0.0;

std::atomic<uint8_t> run_state{RUN_STATE_RUNNING};
std::atomic<uint8_t> show_running{0};

int32_t display_primary_role = DISPLAY_ROLE_NONE;
int32_t display_secondary_role = DISPLAY_ROLE_NONE;
uint8_t gui_shown = 0;
uint8_t gui_only = 0;
std::atomic<uint8_t> gui_windowed{0};
// Failed display bring-up overwrites these: height becomes 800 for the first retry, then the mode
// becomes 1440 x 900.
int32_t output_mode_width = 0;
int32_t output_mode_height = 0;
uint8_t output_mode_nostretch;
uint8_t output_mode_keep_aspect;
int32_t keep_aspect_left;
int32_t keep_aspect_right;
int32_t scanline_start;
int32_t scanline_end;
std::atomic<uint8_t> app_minimised{0};
std::atomic<uint8_t> displays_ready{0};

char engine_cwd[256];
int32_t output_shift_x = 0;
int32_t output_shift_y = 0;
picture output_shader;

uint8_t interactive = 0;
uint8_t norecord = 0;
uint8_t app_switch_on = 0;
uint8_t mac_keyb = 0;
uint8_t master_last = 0;
uint8_t master_with_fx_now = 0;
uint8_t master_last_now = 0;
uint8_t gen_old = 0;
uint8_t info_show = 0;
uint8_t mmx = 0;

// 255 means automatic: six processors give 4, three give 2, one gives 0 and so no workers.
uint8_t render_cores = 255;
uint8_t glgpu = 0;
uint8_t preview_mode = 0;
uint8_t master_with_fx = 0;

int32_t bpm = 90;
uint8_t bpm_sync = 0;
uint8_t timeline_midi_start_play = 0;
int32_t beat_base_ms = 0;
int32_t beat_phase = 0;
double beat_tick_ms = 0.0;
double beat_last_tick = 0.0;
int32_t beat_ticks = 0;

uint8_t frame_record = 0;
int32_t frame_record_count = 0;
uint8_t frame_recorder_on = 0;
uint8_t screen_snap_request = 0;
uint8_t state_snap_request = 0;
uint8_t slot_action[2];
uint8_t slot_action_index = 0;
uint8_t clipboard_paste_request = 0;
uint8_t monoscope = 0;
uint8_t gui_flag_f12 = 0;

// Sets the frame period in whole milliseconds: 1000 / 50 holds a frame to 20 ms.
int32_t fps_max = 50;
uint8_t fps_nolimit = 0;
uint8_t fps25 = 0;
int32_t fps_video = 25;
int32_t engine_snap_period = 4;
uint8_t engine_snap_auto = 0;
float fps_now = 0.0f;
// Gains fps_now each frame; shutdown divides it by fps_frames for the logged average, or logs 0
// without frames.
float fps_sum = 0.0f;
int32_t fps_frames = 0;
std::atomic<uint32_t> engine_frames{0};

std::atomic<uint8_t> engine_go{0};
std::atomic<uint8_t> engine_up{0};
std::atomic<uint8_t> show_ready{0};
std::atomic<uint8_t> setup_mode{0};
std::atomic<uint8_t> app_inactive{0};

std::atomic<int64_t> loaded_bytes{0};
// If already set at start-up, engine_init and sound are skipped and render_cores becomes 0.
std::atomic<uint8_t> error_flag{0};
