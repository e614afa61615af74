// The particles' frame: the intro logo dissolved by white squares, the
// flock drawn far to near in two passes (the small shapes under the logo,
// the large ones over it), the sticking of the small ones that rest on the
// logo, and the logo wiped in through its mask from 13 s. Everything is
// drawn at twice the output size into the module's working frame and
// reduced 2 x 2 into the layer.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "platform/plat_thread.h"

// Rows of the working frame drawn together: a band (3840 pixels wide at
// the built-in size, 480 KB) stays in the cache through the white, the
// intro, the squares, both passes, the reveal and the reduction. Even, so
// that the reduction takes whole pairs of rows.
constexpr int32_t PARTICLES_BAND_ROWS = 32;

// The module's pictures and working frame, loaded and allocated once at
// start-up; particles_pic_map (the stick test's logo map) sits with the
// shapes. The working frame is twice the render width and holds one band:
// particles_work_height is the rows it holds (at least
// min(PARTICLES_BAND_ROWS, twice the render height) for a frame to draw).
extern picture particles_pic_palette;
extern picture particles_pic_reveal;
extern picture particles_pic_mask;
extern picture particles_pic_intro;
extern uint32_t* particles_work_frame;
extern int32_t particles_work_width, particles_work_height;
// Held by every render: the flock's stick state, the working frame and the
// reveal picture's alpha are the module's, shared by every slot.
extern plat_mutex particles_lock;

// -1 when a's depth (pos z) is above b's, 1 when they differ otherwise (a
// NaN counts as different), 0 when equal.
int particles_depth_cmp(const void* a, const void* b);
// The draw order of n depths, farthest (greatest) first, equal depths in
// index order: the order a stable sort by depth gives. -0 equals 0; no
// depth may be a NaN. Sorts in four byte passes through a buffer of n
// entries (call under particles_lock); n is at most PARTICLES_COUNT.
void particles_depth_order(const float* depth, int32_t n, int32_t* order);
// Writes the reveal picture's alpha from its mask through the table, unless
// the last write was of the same table over the same pictures (call under
// particles_lock).
void particles_reveal_alpha(const uint8_t table[256]);
// Forgets the last write: to be called whenever the reveal picture or its
// mask is loaded or replaced, so that the next frame writes the alpha anew.
void particles_reveal_forget();
// The intro's opacity at animation time t (ms): 255 until 4000, falling to
// 0 at 5000.
int32_t particles_intro_level(int64_t t);
// The reveal's alpha table at animation time t (> 13000): 16 steps of 17
// from the threshold 255 - (t - 13000) / 30 up, 255 above them, 0 below
// and at entry 0.
void particles_reveal_table(int64_t t, uint8_t table[256]);
// One frame at animation time t into a render-size target. Without a
// working frame of twice the render width holding a band the target is
// white.
void particles_draw(uint32_t* target, int64_t t);
// The frame of the slot whose instance the context passes.
void particles_render(module_ctx* ctx);
