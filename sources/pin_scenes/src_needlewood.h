// The needlewood source: five scripted 3D scenes of the same 2048 pins,
// 400 face spikes and 256 links. Command 0 loads its picture and builds the
// scenes once; the reset, the "scene", "crash", "type" and "fade_time"
// lines and a panel with only the background work on the state block
// (nw_data.h); the tick and the render are in nw_frame.h. It takes no input
// and saves no lines.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/pin_scenes/nw_data.h"

// The most a "fade_time" line gives, in ms.
#define NW_FADE_TIME_MAX 777777

struct src_line_table;
extern const src_line_table nw_line_table;

void src_needlewood_proc(uint8_t cmd, module_ctx* ctx);

// The body of command 0: the picture, then the five builder calls in order.
void nw_build_scenes();
// The body of command 6.
void nw_load_line(nw_state* st, const char* line);
// Sets the fields of scene preset 0..4.
void nw_apply_preset(nw_state* st, int32_t preset);
