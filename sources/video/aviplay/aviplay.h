// The clip player source "aviplay": clips from clip lists in 100 banks of 26
// letter keys, each instance playing one clip into its slot forward or
// backward, looping, ping-ponging or stepping, with speed scaling,
// cross-fades and brush-stroke painting.
//
// The clip table is process-wide and only grows (on the engine thread; a
// record is complete before the count is raised). Each instance has a reader
// of its own and decodes outside the lock; aviplay_lock guards the clip
// buffers as they are built, the readers' positions and the thumbnail
// fetches. A clip's users count changes atomically; its fit table is shared
// by every instance playing it and freed with the last user. Per-slot tables
// have a row for every slot; slots without a kept frame (4 and 5) play
// without paint and cross-fade.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/mod_slot.h"
#include "modules/module.h"
#include "platform/plat_clip.h"
#include "platform/plat_thread.h"
#include "sources/video/vecvideo/vecvideo.h"

#define AVIPLAY_MAX_CLIPS 2600
#define AVIPLAY_BANKS 100
#define AVIPLAY_KEYS 26
#define AVIPLAY_BANK_KEYS "QWERTYUIOPASDFGHJKLZXCVBNM"
#define AVIPLAY_PATH 128
#define AVIPLAY_NAME 32
#define AVIPLAY_LINE 511
#define AVIPLAY_THUMB_W 36
#define AVIPLAY_THUMB_H 27
#define AVIPLAY_SLOTS MOD_SLOTS
#define AVIPLAY_XFADE_MAX 5000
// A frame number from a line (frame, loop start and end, a list line's
// start and end frame), either way: some 77 hours at 60 frames a second,
// and sums of a few stay within 32 bits.
#define AVIPLAY_FRAME_MAX (1 << 24)
// The rewind a step from a line, in ms either way (the keys give 250 and
// 500, the knob at most 180).
#define AVIPLAY_REWIND_MAX 65536

// One open clip: a handle of the platform's clip reader in place of the
// file, stream and frame getter.
struct avi_reader {
    int32_t is_open;
    plat_clip* clip;
    int32_t owner;       // clip index the reader was opened on, -1 none
    double fps;
    uint32_t codec;
    int32_t start;
    int32_t length;
    int32_t width;
    int32_t height;
    int32_t position;    // stream frame the render asked for last
    int32_t told;        // why the clip gives no more frames is logged
};

struct aviplay_clip {
    char path[AVIPLAY_PATH];          // "dat\aviplay\<file>"
    uint8_t opened;
    uint8_t corrupt;
    int32_t width;
    int32_t height;
    double fps;                       // doubled when opened deinterlaced
    int32_t length;
    int32_t current_frame;
    uint8_t bank;
    char key;                         // 'A'..'Z'
    int32_t midi;
    int32_t midi_note;
    int32_t users;                    // atomic add and subtract only
    uint8_t preload;
    uint8_t loop;
    uint8_t pingpong;
    int32_t start_frame;
    int32_t end_frame;
    int32_t start_time;
    int32_t end_time;
    int32_t loop_start;
    int32_t loop_end;
    char name[AVIPLAY_NAME];
    char group[AVIPLAY_NAME];
    char next[AVIPLAY_NAME];
    char prev[AVIPLAY_NAME];
    uint8_t has_sound;
    char sound[AVIPLAY_PATH];
    uint8_t direct_stream;
    uint8_t deinterlace;
    uint8_t field;
    uint8_t zoom_all;
    uint8_t nostretch;
    int32_t* fit_table;               // render width x height byte offsets, or null
    uint32_t* deinterlace_buffer[AVIPLAY_SLOTS];   // one per slot rendering it
    char thumb_path[AVIPLAY_PATH];
    picture thumb;                    // 36 x 27, 32-bit; no pixels without one
};

struct aviplay_state {
    int32_t paint;
    int32_t bank;
    int32_t clip;
    avi_reader reader;
    int32_t first_frame;
    int32_t frame_count;
    int32_t base_frame;
    int32_t base_time;
    int32_t frame;
    float frame_exact;
    int32_t step_frame;
    int32_t direction;
    int32_t loop_start;
    int32_t loop_end;
    int32_t fps_scale_applied;
    int32_t fps_scale;
    int32_t fps_scale_pending;
    const uint32_t* frame_bits;
    int32_t rewind_forward;
    int32_t rewind_backward;
    uint8_t rand_frame;
    uint8_t mouse_pos;
    uint8_t step_mode;
    uint8_t keep_position;
    int32_t step_pending;
    int32_t frame_offset;
    int32_t group_timer;
    int32_t group_period;
    char group[AVIPLAY_NAME];
    uint8_t mark_request;
    uint8_t xfade;
    int32_t xfade_start;
    int32_t xfade_time;
    int32_t vec_record;
};

extern aviplay_state aviplay_block;
// Its numeric lines: frames, rewind steps, speed step and bank.
struct src_line_table;
extern const src_line_table aviplay_lines;
extern aviplay_clip aviplay_clips[AVIPLAY_MAX_CLIPS];
extern int32_t aviplay_clip_count;
extern int32_t aviplay_bank_count[AVIPLAY_BANKS];
extern int32_t aviplay_into_bank;
extern int32_t aviplay_free_bank;
extern uint32_t aviplay_list_sum;
extern plat_mutex aviplay_lock;

// The source-wide settings of start-up.
extern int32_t aviplay_bank_start;
extern uint8_t aviplay_xfade_on;
extern int32_t aviplay_xfade_ms;

// What the lists read, a seam for tests and the fuzz target: a list opened
// as a read handle (-1 when missing), the existence of a clip file, and the
// wildcard search below "dat/".
struct aviplay_loaders {
    int32_t (*open_list)(const char* name);
    int32_t (*exists)(const char* name);
    int32_t (*count)(const char* pattern, uint8_t full_path);
    const char* (*find_nth)(const char* pattern, int32_t n, uint8_t full_path, uint8_t* is_folder);
};
extern aviplay_loaders aviplay_io;
extern const aviplay_loaders aviplay_io_files;

// ---- reader ----------------------------------------------------------------
void avi_reader_lib_init();
void avi_reader_lib_exit();
// 0 when open; the failing step's code (and its log line) otherwise.
int32_t avi_reader_open(const char* path, avi_reader* r);
void avi_reader_close(avi_reader* r);
// Stream frame f of an open reader (the start added), or null; within a
// frame's share of decoding: while f is not reached yet, the frame given
// last (the next calls go on towards it).
const uint32_t* avi_reader_frame(avi_reader* r, int32_t f);
// Stream frame f however much decoding it takes (thumbnails, made outside
// the frame's time), or null.
const uint32_t* avi_reader_frame_whole(avi_reader* r, int32_t f);

// ---- lists -----------------------------------------------------------------
void src_aviplay_init(module_ctx* ctx);
void src_aviplay_read_clip_list(int32_t handle);
void src_aviplay_parse_clip_line(const char* line, const char* override_name, const char* keys);
void src_aviplay_list_sum_add(const char* text, int32_t count);
// Thumbnails at start-up: from the cache, the clips' own files or their
// middle frames; cache_name is the cache below "dat/".
void src_aviplay_make_thumbs(const char* cache_name);
void src_aviplay_thumb_cache_save(const char* cache_name);
// Test seam: the table emptied, thumbnails and clip buffers released (open
// readers are the instances').
void aviplay_forget();

// ---- playback --------------------------------------------------------------
int32_t src_aviplay_open_clip_reader(aviplay_state* s, int32_t i);
void src_aviplay_select_clip(module_ctx* ctx, int32_t i);
void src_aviplay_release_clip(module_ctx* ctx);
void src_aviplay_build_clip_buffers(int32_t i);
void src_aviplay_pick_group_clip(module_ctx* ctx);
void src_aviplay_step(module_ctx* ctx);
void src_aviplay_render(module_ctx* ctx);
// Commands 8 and 16: a copied instance drops the reader it was copied with
// (unclosed: it is the other slot's), counts as a user and opens its own.
void src_aviplay_placed(module_ctx* ctx);
// The loop range in position units (doubled while deinterlacing).
void aviplay_loop_range(const aviplay_state* s, const aviplay_clip* c, int32_t* lo, int32_t* hi);
// Fills a render-size fit table for a w x h clip.
void aviplay_fill_fit_table(int32_t* table, int32_t w, int32_t h, int32_t rw, int32_t rh);
// Places a bottom-up w x h frame into the render-size frame f (the table when
// given, else the direct rules); false when no rule fits.
bool aviplay_place(uint32_t* f, const uint32_t* src, int32_t w, int32_t h, const aviplay_clip* c);

// ---- input and panel -------------------------------------------------------
void src_aviplay_input(module_ctx* ctx);
void src_aviplay_build_panels(module_ctx* ctx);
// Step mode on (from the current frame) or off (playing on from it).
void aviplay_step_toggle(aviplay_state* s);
// The loop's start or end at the current position when the range keeps more
// than one frame between them.
void aviplay_set_loop_start(aviplay_state* s, const aviplay_clip* c);
void aviplay_set_loop_end(aviplay_state* s, const aviplay_clip* c);
// Lights a button of the panel shown for a few of its draws.
enum aviplay_blink_button {
    AVIPLAY_BLINK_BACK = 0,
    AVIPLAY_BLINK_FORWARD = 1,
    AVIPLAY_BLINK_LOOP_START = 2,
    AVIPLAY_BLINK_LOOP_END = 3,
};
void aviplay_panel_blink(int32_t button);

void src_aviplay_proc(uint8_t cmd, module_ctx* ctx);
