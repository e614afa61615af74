// The vector-video morph source: one of two triangle vector videos played as
// flat grey triangles over a turning lotus model, each triangle pulled
// toward one of the model's visible faces from 5.5 s after the video began,
// up to 95 % of the way. Keys 1 and 2 (or a "vid" line) choose and restart
// a video; nothing is saved.
//
// The videos and the model are one set for the whole process;
// the render moves and projects the model, so it holds vectvid_lock: two
// slots drawing the source on two workers draw one after the other.
//
// A video without frames shows a cleared frame; a model without objects (or
// without visible faces) leaves the triangles where the video put them.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "platform/plat_thread.h"
#include "r3d/model3d.h"
#include "sources/video/vecvideo/vecvideo.h"

#define VECTVID_VIDEOS 2

struct vectvid_state {
    int32_t frame;
    int32_t video;      // 0 or 1
    float position;     // in frames
    int32_t start;      // engine time the video began
};

struct vectvid_video {
    uint8_t* bytes;     // the whole file
    int32_t size;       // -1 when it could not be read
    int32_t frames;
    vec_frame_ref index[VEC_MAX_FRAMES];
};

extern vectvid_state vectvid_block;
extern vectvid_video vectvid_videos[VECTVID_VIDEOS];
extern model3d vectvid_model;
extern plat_mutex vectvid_lock;

void src_vectvid_proc(uint8_t cmd, module_ctx* ctx);

// Reads both videos and the model anew (what was loaded before freed).
void src_vectvid_load();
void src_vectvid_tick(vectvid_state* st, int32_t elapsed);
// Draws the frame within work_max pixels of work (the frame's allowance,
// vec_work_max, when negative); the work taken.
int64_t src_vectvid_render(const vectvid_state* st, uint32_t* frame, int32_t slot, int32_t now,
                           int64_t work_max = -1);
// The share of the way to their faces the triangles go, t ms after the start.
float vectvid_morph(int32_t t);
// The model's distance along z t ms after the start.
float vectvid_model_z(int32_t t);
// The grey a shade byte is drawn in on a video.
uint8_t vectvid_grey(int32_t video, uint8_t shade);
// The face a triangle of this shade goes to: the first face not hidden from
// face shade mod count on, wrapping; -1 when every face is hidden or the
// object has none.
int32_t vectvid_find_face(const model3d_object* object, uint8_t shade);
// Frees the videos and the model (tests).
void vectvid_forget();
