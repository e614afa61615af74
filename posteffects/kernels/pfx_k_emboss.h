// The emboss kernels: a per-channel lookup of 512 x 512 bytes holds the
// light picture at an offset, through a tone curve chosen by the level; the
// relief takes, for each colour byte, the entry at (upper - lower + 255,
// left - right + 255) and is then cross-faded, added or subtracted into the
// frame.
#pragma once
#include <cstdint>

enum {
    PFX_EMBOSS_NORMAL = 0,
    PFX_EMBOSS_LIGHT = 1,
    PFX_EMBOSS_SHADOW = 2,
};

#define PFX_EMBOSS_LUT_SIDE 512

// The tone curves: the upper one brightens (levels 64..127), the lower one
// darkens (levels 0..63).
extern const uint8_t pfx_emboss_curve_hi[256];
extern const uint8_t pfx_emboss_curve_lo[256];

// Rebuilds a lookup (PFX_EMBOSS_LUT_SIDE squared bytes) from the light
// picture placed at (128 + x, 128 + y) through the curve of the level: zero
// elsewhere. x and y are brought into -32..32, the level into 0..127; a
// light picture that is not 256 x 256 8-bit counts as the flat grey light.
void pfx_k_emboss_table(uint8_t* lut, int32_t x, int32_t y, int32_t level);

// Embosses the channel's frame in place, with the channel's scratch frame
// as work space (the pointers are not exchanged): the relief, then by type
// "normal" a blend toward it by level x 255 / 127 (level brought into
// 0..127), "light" a saturating add, "shadow" a saturating subtraction, then
// the one-pixel band refilled. Any other type, a missing lookup or a frame
// of 2 pixels or less in a direction changes nothing.
void pfx_k_emboss(uint32_t** frame, int32_t channel, const uint8_t* lut, uint8_t type, int32_t level);
