// The b20 source: a file of timed note events replayed as line-art effects
// on eleven channels; the letter keys start channels by hand. No settings,
// no panel, nothing saved.
#pragma once
#include <cstddef>
#include <cstdint>

#include "modules/module.h"
#include "sources/b20/b20_data.h"

extern src_b20_state src_b20_block;

void src_b20_proc(uint8_t cmd, module_ctx* ctx);

// The event table from the file's bytes (little-endian records, at most
// B20_FILE_BYTES taken); what the bytes do not cover is zero. Returns the
// number of whole records read.
int32_t src_b20_events_load(const uint8_t* bytes, size_t len);

// The reset on a state block for a render of w x h: centre, point table,
// the effects' records, every channel resting, start time now.
void src_b20_reset(src_b20_state* st, int32_t w, int32_t h);
void src_b20_quad_split(src_b20_state* st, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t depth);

// A letter key 'A'..'Z' starts channel (letter - 'A'); anything else is
// ignored.
void src_b20_key(uint8_t key);

// The frame: clear, take the events due, run the running channels' effects
// in their order. A state that was never reset only clears.
void src_b20_render(src_b20_state* st, uint32_t* frame);
