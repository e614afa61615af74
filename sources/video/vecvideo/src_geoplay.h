// The vector-video player source: up to 48 stroke vector videos named in a
// list, the chosen one played forward and back at 40 positions a second,
// each frame drawn as its anti-aliased strokes (every fill_freq-th stroke
// also filled as a band of triangles) or as its 30 x 17 thumbnail enlarged
// to blocks. Every layer slot remembers where it left each video.
//
// The videos are loaded at start-up and only read afterwards; a slot's tick
// writes only its own remembered positions.
//
// Sound forms of what the data may hold: a video without frames is drawn
// black; fill_freq loads as at least 1 and fill_alfa as 1 to 255 (the render
// holds them there too); a frame whose first record is a point takes it as
// the current point and draws nothing for it; blocks are drawn only from
// 30 x 17 thumbnails, else the frame stays black; list lines are cut to the
// name field and must stay below "geoplay/".
#pragma once
#include <cstdint>

#include "modules/mod_slot.h"
#include "modules/module.h"
#include "sources/video/vecvideo/vecvideo.h"

#define GEOPLAY_VIDEOS 48
#define GEOPLAY_NAME_LEN 128
#define GEOPLAY_LINE_LEN 511
#define GEOPLAY_PANEL_TEXT 32
// Strokes from one fill to the next, at most (the panel goes to 99).
#define GEOPLAY_FILL_FREQ_MAX 65536

struct geoplay_state {
    uint8_t disp_type;   // 0 thumbnail blocks, else strokes
    int32_t frame;
    int32_t video;
    float position;      // 0 <= position < 2 x frames - 1 after a tick
    uint8_t fill;
    uint8_t restart;
    int32_t fill_freq;   // 1..
    int32_t fill_alfa;   // 1..255, 255 opaque
};

struct geoplay_video {
    uint8_t* bytes;
    int32_t size;        // -1 when it could not be read
    char name[GEOPLAY_NAME_LEN];
    int32_t frames;
    vec_stroke_frame_ref index[VEC_MAX_FRAMES];
};

// How the source reads its files (the list and the videos): the data pack
// unless a test puts its own reader; as dpack_read_file.
typedef int32_t (*geoplay_read_fn)(const char* name, uint8_t** out);
extern geoplay_read_fn geoplay_read;

extern geoplay_state geoplay_block;
struct src_line_table;
extern const src_line_table geoplay_lines;
extern int32_t geoplay_count;
extern geoplay_video geoplay_videos[GEOPLAY_VIDEOS];
extern int32_t geoplay_positions[GEOPLAY_VIDEOS][MOD_SLOTS];

void src_geoplay_proc(uint8_t cmd, module_ctx* ctx);

// Reads the list and every video in it; 0 when none was listed.
int32_t src_geoplay_load_list();
void src_geoplay_tick(geoplay_state* st, int32_t slot, int32_t elapsed);
// Draws the frame; strokes within work_max pixels of work (the frame's
// allowance, vec_work_max, when negative). The work taken.
int64_t src_geoplay_render(const geoplay_state* st, uint32_t* frame, int32_t slot, int64_t work_max = -1);
void src_geoplay_load_line(geoplay_state* st, int32_t slot, const char* line);
// The panel's name line: the name of the video the panel's block selects,
// cut to 32 characters.
const char* src_geoplay_panel_text(void* arg, uint8_t* force);
// Frees the videos and forgets the positions (tests).
void geoplay_forget();
