// Whole-frame pixel operations: the picture library's inner loops over
// render-size 32-bit frames (bytes B, G, R, A) and 8-bit maps.
//
// Every operation reads the render size (frame_width x frame_height) at the
// moment of the call, except the deinterlacers, which take their own size.
// Channel arithmetic is exact and floors: a blend of d toward s by f (0..256)
// is floor((d x (256 - f) + s x f) / 256); the luminance L of a pixel is
// floor((28 B + 151 G) / 256) + floor(76 R / 256), so white gives 253.
//
// A count of -1 stands for the whole render frame; another count covers that
// many pixels from the start, and a count below 1 covers nothing. Frames may
// be the same buffer wherever an operation reads and writes pixel by pixel.
// Nothing is returned or reported.
#pragma once
#include <cstddef>
#include <cstdint>

// Blends.
void pix_blend(uint32_t* dst, const uint32_t* src, int factor, int count);
// The source is a window of a wider picture whose rows lie
// frame_width x 4 + row_gap bytes apart.
void pix_blend_padded(uint32_t* dst, const uint32_t* src, int factor, int row_gap);
// Factor per pixel: table[map byte].
void pix_blend_map(uint32_t* dst, const uint32_t* src, const uint8_t* map, const uint8_t* table);
// Factor per pixel from row `row` of fader_lumakey_weights at word
// (B + G + R of the src pixel) + 6 x offset: its low half weighs B and R, its
// high half G and A.
void pix_blend_lumakey(int row, uint32_t* dst, const uint32_t* src, int offset, int count);
void pix_invert_mix(uint32_t* frame, int level);

// Cross-fades by a level 0..255: 0 is the destination, 255 the source.
void pix_add_mix(uint32_t* dst, const uint32_t* src, int level, int count);
void pix_add_fold_mix(uint32_t* dst, const uint32_t* src, int level, int count);
void pix_sub_fold_mix(uint32_t* dst, const uint32_t* src, int level);
void pix_mul_mix(uint32_t* dst, const uint32_t* src, int level);

// Arithmetic, tints and scales (colours act byte by byte, alpha included).
void pix_add(uint32_t* dst, const uint32_t* src);
void pix_sub(uint32_t* dst, const uint32_t* src);
void pix_diff(uint32_t* dst, const uint32_t* a, const uint32_t* b);
void pix_add_const(uint32_t* frame, uint32_t colour, int count);
void pix_mul(uint32_t* dst, const uint32_t* src);
void pix_tint(uint32_t* frame, uint32_t colour);
// floor(s x level / 256) modulo 256: levels above 256 wrap bright to dark.
void pix_scale(uint32_t* dst, const uint32_t* src, int level);
void pix_scale8(uint8_t* dst, const uint8_t* src, int level);

// Luminance.
void pix_grey(uint32_t* frame);
void pix_luma8(uint8_t* dst, const uint32_t* src);
void pix_luma_to_alpha(uint32_t* frame);
void pix_saturation(uint32_t* frame, int level);

// Two-colour thresholds (t: low byte used).
void pix_threshold2(uint32_t* frame, int t, uint32_t low, uint32_t high);
void pix_threshold2_rgb(uint32_t* frame, int t, uint32_t low, uint32_t high);

// Maps, displacement and deinterlace.
// dst pixel i = the pixel at byte offset offsets[i] of src; offsets outside
// the render frame give 0.
void pix_remap(const uint32_t* src, uint32_t* dst, const int32_t* offsets);
// The same from a source of src_bytes bytes: offsets whose word does not lie
// wholly inside it give 0.
void pix_remap_sized(const uint32_t* src, size_t src_bytes, uint32_t* dst, const int32_t* offsets);
// dst(x, y) = src(min(x + dx, W - 1), min(y + dy, H - 1)) with dx, dy from
// the map pixel's B + G and G + R scaled by amount (low byte) / 512. dst may
// be the map or the source.
void pix_displace(uint32_t* dst, const uint32_t* src, const uint32_t* map, int amount);
void pix_deint_even(const uint32_t* src, uint32_t* dst, int width, int height);
void pix_deint_odd(const uint32_t* src, uint32_t* dst, int width, int height);
// Row `row` of dst as pix_deint_odd (odd set) or pix_deint_even makes it;
// a row that pass leaves unwritten is left as it is (false returned). For a
// caller that reads only some rows of a large frame.
bool pix_deint_row(const uint32_t* src, uint32_t* dst, int width, int height, int odd, int row);
