// The banner source: up to two texts of "banner\list.txt" as grey text on
// black, each typed out byte by byte over its show time, held, and typed
// again after its cycle. A text's key picks the first banner, left Alt and
// the key the second; S starts and H hides both. A banner sits at its
// position, or centred at the bottom of the frame. The banners follow the
// engine time, not the slot's tick.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "sources/generative/text_list.h"

// The slots that type (layer slots and the first tool slot): each into its
// own buffer.
#define BANNER_SLOTS 5
// Characters a banner sets in one frame: the typing stops there. Every
// frame sets the typed part again glyph by glyph, so the count bounds the
// frame's work (a text at the smallest sizes can hold a hundred thousand
// characters within the picture allowance, far more than a frame shows).
#define BANNER_TYPED_MAX 4096

struct banner_state {
    int32_t text_index;   // -1: none
    int32_t show_start;
    int32_t time_show;
    int32_t pos_x, pos_y;   // pos_x -1: centred at the bottom
    uint8_t show;           // 0 waiting, 1 showing, 2 hidden
    int32_t text2_index;
    int32_t show2_start;
    int32_t time2_show;
    int32_t pos2_x, pos2_y;
    uint8_t show2;
    int32_t time_cycle;
    int32_t time2_cycle;
};

extern banner_state banner_block;
// Its numeric lines: show and cycle times, positions.
struct src_line_table;
extern const src_line_table banner_lines;

// Each typing slot's picture buffer, as large as the largest text's picture.
struct banner_buffer {
    uint8_t* pixels;
    size_t bytes;
};
extern banner_buffer banner_buffers[BANNER_SLOTS];
// Grows the buffers to the largest text (engine thread, while no render
// runs). 0 when memory ran out.
int banner_buffers_reserve();

void src_banner_proc(uint8_t cmd, module_ctx* ctx);

// Bytes of a text of size bytes shown elapsed ms after its start with a
// show time of d ms: the whole text when d is 0 or less or the time lies
// outside 0 .. d - 1.
int32_t banner_typed(int32_t size, int64_t elapsed, int32_t d);
// The bytes a frame sets of the typed n: at most BANNER_TYPED_MAX
// characters (two bytes each in a 16-bit text).
int32_t banner_typed_held(int32_t n, uint8_t unicode);
void banner_load(banner_state* st, const char* line);
void banner_save(const banner_state* st, line_writer writer);
// The frame for a slot at the engine time.
void banner_render(banner_state* st, int32_t slot, uint32_t* frame);
void banner_build_panels(module_ctx* ctx);

// Test seam: releases the buffers.
void banner_forget();
