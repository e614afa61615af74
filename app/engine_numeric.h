// Engine-wide small routines: clock seeking, wall-clock texts, spectrum levels,
// clamping, generator offsets, point moves and directions.
#pragma once
#include <cstdint>

#include "mixer/gen_state.h"
#include "posteffects/pfx_record.h"

// The spectrum table holds more levels than the 256 its range scan reads:
// some readers index up to 1136 levels.
#define ENGINE_SPECTRUM_LEVELS 2048
#define ENGINE_SPECTRUM_RANGE_LEVELS 256

void engine_reset_frame_timing();
void engine_set_time(int32_t position_ms);
float* engine_spectrum();
void engine_spectrum_range(float* min, float* max, float* range);
void engine_timestamp_text(char* dst, unsigned dst_size);
int32_t engine_clock_ms();
int32_t engine_clamp(int32_t value, int32_t min, int32_t max);
int32_t engine_gen_offset(int32_t value, const gen_state* gen, int32_t min, int32_t max, int32_t wrap);
void engine_move_point(uint8_t mode, int32_t* x, int32_t* y, const pfx_record* rec, int32_t min, int32_t max,
                       int32_t channel);
int32_t engine_angle512(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t engine_angle1024(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
