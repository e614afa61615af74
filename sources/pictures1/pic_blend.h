// The ten-way mix of two pictures drawn into two render-size frames: O, the
// frame the source hands over as its result, and S, the slot's scratch frame
// holding the other picture. The modes are the frame mix types of
// pfx_mix_type, in the same order; the level L weighs S.
#pragma once
#include <cstdint>

#define PIC_BLEND_MODES 10

// Mixes S into O by mode m at level L. Levels outside 1 .. 254 and modes
// outside 0 .. 9 mix nothing (the source has arranged what O shows then).
// Modes 1 and 2 use the slot's luma-key row (slots 0 to 3 only). Mode 7
// builds its result in S and copies it into O. O and S are different frames.
void pic_blend_mix(int32_t slot, uint32_t* o, uint32_t* s, int32_t level, int32_t mode);

// Modes that mix each pixel on its own from the two pixels at its place
// (cross, add, addsatur) can mix a part of the frames at a time: true when
// the level and mode mix so. pic_blend_mix_part mixes count pixels of S into
// O from the given places exactly as pic_blend_mix mixes them, and nothing
// for other levels and modes.
bool pic_blend_in_parts(int32_t level, int32_t mode);
void pic_blend_mix_part(uint32_t* o, const uint32_t* s, int32_t level, int32_t mode, int count);

// The mode keys: X steps up modulo 10; Z steps down, and below 0 the mode
// becomes m + 9 (0 gives 9; 10, out of range, gives 9 too).
int32_t pic_blend_next(int32_t mode);
int32_t pic_blend_prev(int32_t mode);

struct src_pic_list;
// The keys of the two-picture sources without layers: Q and W step the first
// choice over the list, A and S the second, Z and X the mode. 1 when the key
// is one of these.
int pic_blend_keys(const src_pic_list* list, uint8_t key, int32_t* first, int32_t* second, int32_t* mode);
