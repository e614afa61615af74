// The tq-3d parameter lines: 174 keys, 152 of them saved, in the order the
// save writes them. Model keys take a list entry's name or index, texture
// keys a cached picture's name, an index or a layer choice -1..-4; the dot
// keys set the colors tool's shared dot sets.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/view3d/src_tq_3d.h"

// The instance's keys, and the dot sets' (instance: dot_params).
extern const src_line_table tq3d_lines;
extern const src_line_table tq3d_dot_lines;

// Command 5: every saved line of the instance through the writer.
void tq3d_save(const tq3d_state* st, line_writer writer);
// Command 6: applies one line; slot selects the morph snapshot.
void tq3d_load_line(tq3d_state* st, const char* line, int32_t slot);
