// The render source: video feedback. The frame compositor keeps the last
// eight mixed or finished frames in its render ring while a render instance
// exists; the source copies the frame of a chosen age into its layer.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"

#define RENDER_AGES 8            // ages 0 (the newest stored frame) to 7
#define RENDER_THUMB_SLOTS 4
#define RENDER_THUMB_W 80
#define RENDER_THUMB_H 60

struct render_state {
    int32_t fresh;        // 1 until the instance's first render, which copies nothing
    int32_t render_pos;   // the age shown, 0..7
    uint8_t clear;        // clear the layer before the next render
};

extern render_state render_block;
struct src_line_table;
extern const src_line_table render_lines;
// Per layer slot: a thumbnail of the last render while the GUI is shown,
// made by the panel build (no pixels before).
extern picture render_thumbs[RENDER_THUMB_SLOTS];

void src_render_proc(uint8_t cmd, module_ctx* ctx);

// Draws the instance into frame (render size) for a layer slot.
void render_draw(render_state* st, uint32_t* frame, int32_t slot);
// The ring entry an age (brought into 0..7) shows now.
int32_t render_ring_entry(int32_t render_pos);
// Builds the two panel windows (and the thumbnails) into the context.
void render_build_panels(module_ctx* ctx);
