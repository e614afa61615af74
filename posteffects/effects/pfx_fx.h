// The process functions of the effect rows, one per row of the effect table
// (pfx_fx_<key>): each works on the frame *ctx->target of channel ctx->slot,
// reading its fields from the channel record ctx->instance.
#pragma once

#include "modules/module.h"

// Gives the effects one signature, so that a caller can run them all with the same context. Some
// change the pixels in place, others exchange *ctx->target with a scratch frame, so a frame
// pointer taken before a call may no longer be the frame after it.
void pfx_fx_rotate_90(module_ctx* ctx);
void pfx_fx_screenshot(module_ctx* ctx);
void pfx_fx_merge_in(module_ctx* ctx);
void pfx_fx_median(module_ctx* ctx);
void pfx_fx_feedback_out(module_ctx* ctx);
void pfx_fx_raster(module_ctx* ctx);
void pfx_fx_lens_twirl(module_ctx* ctx);
void pfx_fx_flip(module_ctx* ctx);
void pfx_fx_mirror(module_ctx* ctx);
void pfx_fx_mirror_smooth(module_ctx* ctx);
void pfx_fx_zoom2x(module_ctx* ctx);
void pfx_fx_zoom(module_ctx* ctx);
void pfx_fx_mosaic(module_ctx* ctx);
void pfx_fx_mosaic816(module_ctx* ctx);
void pfx_fx_vectorize(module_ctx* ctx);
// Sizes 1 to 6 each pick a kernel, and another size leaves the frame alone; the border is filled
// only when the kernel exchanged the frame.
void pfx_fx_blur(module_ctx* ctx);
void pfx_fx_gausian(module_ctx* ctx);
void pfx_fx_gray(module_ctx* ctx);
// Rebuilds the channel's table only when x, y or level differs from the values it was last built
// with, which the record keeps.
void pfx_fx_emboss(module_ctx* ctx);
void pfx_fx_nega(module_ctx* ctx);
void pfx_fx_strobo(module_ctx* ctx);
void pfx_fx_merge_swap(module_ctx* ctx);
void pfx_fx_threshold(module_ctx* ctx);
void pfx_fx_posterize(module_ctx* ctx);
void pfx_fx_dither(module_ctx* ctx);
void pfx_fx_font(module_ctx* ctx);
void pfx_fx_modulo(module_ctx* ctx);
void pfx_fx_vertical3d(module_ctx* ctx);
void pfx_fx_luma_pixel(module_ctx* ctx);
void pfx_fx_luma_blur(module_ctx* ctx);
void pfx_fx_emboss_blur(module_ctx* ctx);
void pfx_fx_pixelate_interpol(module_ctx* ctx);
void pfx_fx_offset(module_ctx* ctx);
void pfx_fx_tile(module_ctx* ctx);
void pfx_fx_shift(module_ctx* ctx);
void pfx_fx_difference(module_ctx* ctx);
void pfx_fx_hue(module_ctx* ctx);
void pfx_fx_saturation(module_ctx* ctx);
void pfx_fx_levels(module_ctx* ctx);
void pfx_fx_3dsphere(module_ctx* ctx);
void pfx_fx_3dplane(module_ctx* ctx);
void pfx_fx_stretch(module_ctx* ctx);
// The type modulo 3 is the mode: type 4 runs the rgb kernel in mode 1.
void pfx_fx_countour(module_ctx* ctx);
void pfx_fx_histo_dist(module_ctx* ctx);
void pfx_fx_feedback_in(module_ctx* ctx);
void pfx_fx_gapper(module_ctx* ctx);
void pfx_fx_anaglyph(module_ctx* ctx);
void pfx_fx_gamma(module_ctx* ctx);
void pfx_fx_kaleido(module_ctx* ctx);
void pfx_fx_copper(module_ctx* ctx);
void pfx_fx_crt(module_ctx* ctx);
void pfx_fx_rgb_split(module_ctx* ctx);
void pfx_fx_block_swap(module_ctx* ctx);
void pfx_fx_pixel_sort(module_ctx* ctx);
void pfx_fx_merge_out(module_ctx* ctx);
void pfx_fx_fader_snap(module_ctx* ctx);
void pfx_fx_sharpen(module_ctx* ctx);
void pfx_fx_grad_map(module_ctx* ctx);
void pfx_fx_overlay(module_ctx* ctx);
// Needs a frame at least as wide as high: 640 x 480 leaves 80 black columns on either side.
void pfx_fx_hologram(module_ctx* ctx);
