// The emboss lookup build and the emboss kernel.
#include "posteffects/kernels/pfx_k_emboss.h"

#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/pix_ops.h"
#include "posteffects/kernels/pfx_k_blur.h"
#include "posteffects/kernels/pfx_k_scratch.h"
#include "posteffects/kernels/pfx_k_tables.h"
#include "posteffects/kernels/pfx_kernels.h"

// Target tones for the upper half of the levels: a light byte i stays i at level 64 and reaches
// entry i at level 127.
const uint8_t pfx_emboss_curve_hi[256] = {
    0, 2, 2, 5, 5, 8, 7, 10, 10, 12, 15, 15, 18, 18, 21, 23,
    23, 26, 28, 29, 29, 31, 32, 32, 34, 37, 38, 40, 40, 41, 44, 45,
    46, 46, 48, 49, 52, 53, 55, 57, 57, 59, 60, 63, 64, 65, 67, 68,
    71, 73, 74, 76, 77, 79, 81, 83, 85, 87, 88, 89, 91, 93, 95, 96,
    98, 100, 101, 103, 105, 106, 110, 111, 114, 116, 116, 119, 120, 122, 123, 127,
    128, 130, 132, 133, 135, 138, 139, 141, 143, 144, 146, 148, 150, 152, 153, 154,
    157, 159, 161, 162, 164, 166, 168, 170, 170, 174, 174, 175, 178, 178, 182, 182,
    183, 185, 187, 189, 190, 192, 193, 195, 195, 197, 200, 200, 202, 203, 204, 206,
    206, 208, 210, 211, 212, 213, 214, 215, 215, 217, 219, 220, 220, 221, 223, 223,
    225, 226, 226, 227, 228, 228, 229, 230, 231, 231, 232, 234, 234, 234, 235, 235,
    236, 237, 237, 238, 239, 239, 240, 241, 241, 241, 242, 243, 243, 244, 243, 244,
    245, 245, 246, 245, 246, 247, 247, 246, 247, 248, 248, 247, 249, 249, 249, 249,
    249, 250, 250, 250, 250, 249, 251, 251, 250, 251, 251, 251, 252, 252, 252, 252,
    252, 252, 252, 253, 253, 253, 252, 253, 252, 253, 253, 253, 253, 253, 254, 254,
    254, 254, 253, 254, 253, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254,
    254, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
};

// The same for the lower half, with the full pull at level 0 and none at level 63, so levels 63
// and 64 both leave the light as it is.
const uint8_t pfx_emboss_curve_lo[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3,
    2, 3, 3, 3, 2, 4, 4, 4, 3, 4, 5, 5, 5, 6, 6, 7,
    8, 7, 7, 8, 8, 9, 10, 9, 11, 11, 11, 12, 14, 13, 14, 15,
    16, 16, 18, 18, 20, 21, 21, 23, 25, 26, 26, 26, 28, 27, 30, 29,
    31, 31, 32, 32, 34, 33, 36, 36, 37, 38, 39, 39, 40, 41, 43, 44,
    45, 46, 48, 49, 50, 51, 53, 54, 55, 56, 58, 59, 60, 61, 64, 65,
    66, 67, 70, 71, 73, 73, 76, 77, 79, 80, 82, 85, 86, 87, 89, 91,
    93, 94, 96, 97, 99, 102, 104, 105, 106, 109, 110, 113, 114, 116, 119, 120,
    121, 125, 126, 128, 130, 132, 133, 135, 136, 139, 142, 144, 145, 148, 150, 152,
    153, 154, 156, 158, 160, 162, 164, 167, 169, 171, 171, 173, 176, 178, 179, 182,
    183, 186, 188, 190, 192, 194, 196, 198, 198, 200, 202, 204, 205, 208, 210, 210,
    212, 214, 216, 218, 218, 220, 222, 224, 226, 226, 228, 231, 231, 232, 235, 236,
    237, 238, 241, 240, 242, 242, 245, 246, 247, 249, 249, 251, 250, 253, 253, 255,
};

// The light byte at (column, row), or the flat grey when the light picture
// is missing or of another shape.
static int light_at(int column, int row)
{
    const picture& p = pfx_emboss_light;
    // The index below takes one byte per pixel and rows exactly PFX_EMBOSS_LIGHT_SIDE apart, so
    // the kind and both sizes must match.
    if (!p.pixels || p.kind != PIC_8BIT || p.width != PFX_EMBOSS_LIGHT_SIDE || p.height != PFX_EMBOSS_LIGHT_SIDE)
        return PFX_EMBOSS_LIGHT_FLAT;
    return ((const uint8_t*)p.pixels)[row * PFX_EMBOSS_LIGHT_SIDE + column];
}

void pfx_k_emboss_table(uint8_t* lut, int32_t x, int32_t y, int32_t level)
{
    if (!lut)
        return;
    x = std::clamp(x, -32, 32);
    y = std::clamp(y, -32, 32);
    level = std::clamp(level, 0, 127);
    const uint8_t* q = level >= 64 ? pfx_emboss_curve_hi : pfx_emboss_curve_lo;
    // k is 0 next to the middle of the level range and 63 at either end: level 96 gives 32, level
    // 10 gives 53.
    int k = level >= 64 ? level - 64 : 63 - level;
    uint8_t curve[256];
    // Moves i toward q[i] by k / 63, the step cut toward zero, so the result stays between the two
    // and fits a byte. Entry 16 of the upper curve is 23: at level 96 the step is 7 x 32 / 63 = 3
    // and 16 becomes 19.
    for (int i = 0; i < 256; i++)
        curve[i] = (uint8_t)(i + (q[i] - i) * k / 63);
    // Clears what an earlier build at another offset left, so that differences outside the light
    // square read 0.
    memset(lut, 0, (size_t)PFX_EMBOSS_LUT_SIDE * PFX_EMBOSS_LUT_SIDE);
    for (int r = 0; r < PFX_EMBOSS_LIGHT_SIDE; r++) {
        // The clamped offsets start the square at 96 to 160 and end it at 415 at most, inside the
        // 512. A pixel without gradient reads entry (255, 255), which is light byte (127 - x, 127
        // - y).
        uint8_t* row = lut + (size_t)(128 + y + r) * PFX_EMBOSS_LUT_SIDE + 128 + x;
        for (int c = 0; c < PFX_EMBOSS_LIGHT_SIDE; c++)
            row[c] = curve[light_at(c, r)];
    }
}

void pfx_k_emboss(uint32_t** frame, int32_t channel, const uint8_t* lut, uint8_t type, int32_t level)
{
    uint32_t** scratch = pfx_k_scratch(frame, channel);
    if (!scratch || !lut || type > PFX_EMBOSS_SHADOW)
        return;
    uint32_t *f = *frame, *s = *scratch;
    // The relief goes to the scratch frame because a pixel reads its neighbours, which must still
    // hold the incoming picture.
    pfx_kernels_active()->emboss(s, f, lut, frame_width, frame_height);
    // Here the level is the blend strength: 64 becomes 64 x 255 / 127 = 128. The add and the
    // subtraction below do not use it.
    if (type == PFX_EMBOSS_NORMAL)
        pix_blend(f, s, std::clamp(level, 0, 127) * 255 / 127, -1);
    else if (type == PFX_EMBOSS_LIGHT)
        pix_add(f, s);
    else
        pix_sub(f, s);
    pfx_k_blur_border(f, 1);
}
