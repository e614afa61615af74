// The effect table. Each row's active test follows the row; "with" below
// means: the switch is set and the value differs from its neutral value or
// has a generator link.
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/pfx_effect.h"

// Tells whether a levelled effect has anything to do. A switch that is off gives 0 whatever the
// level. With the switch on, a level at its neutral value still gives 1 when a generator is
// linked, since the link can move the level away from neutral while the stored value stays put.
// Saturation at 64 without a link is therefore inactive, at 65 active, and at 64 with a link
// active too.
static int32_t with(uint8_t sw, int32_t value, int32_t neutral, uint8_t link)
{
    // The result is 0 or 1, and the level is compared as stored, before any clamping or generator
    // value is applied.
    return sw && (value != neutral || link != 0);
}

// Wraps an expression on the record r in a lambda without captures, which converts to the plain
// function pointer a row holds. The expression is evaluated at each call, so it sees the record as
// it is then, and its result becomes an int32_t. Commas are fine inside the parentheses of
// with(...), but a bare one would split the macro's argument. The macro is undefined after the
// table because its short name could clash elsewhere.
#define ON(expr) [](pfx_record* r) -> int32_t { return expr; }

// Some tests reach beyond the effect's switch. Zoom2x stays active while its phase is not 0, so
// after switching off it can step from 8 back to 0; testing the switch alone would freeze the
// transition. Strobo likewise stays active while strobo_fade is set. Levels and shift have no
// switch: a colour level below 255, a position other than 0 or a link turns them on. Feedback and
// merge each have two rows, and with level 0 and no link just their "in" row is active. More rows
// than PFX_EFFECTS do not compile; fewer would leave null entries at the end.
pfx_effect pfx_effects[PFX_EFFECTS] = {
    {"ROTATE 90", "rotate_90", pfx_fx_rotate_90, ON(r->rotate_90)},
    {"SCREENSHOT", "screenshot", pfx_fx_screenshot, ON(r->screenshot_held || r->screenshot_take)},
    {"MERGE IN", "merge_in", pfx_fx_merge_in, ON(r->merge)},
    {"MEDIAN", "median", pfx_fx_median, ON(r->median)},
    {"FEEDBACK OUT", "feedback_out", pfx_fx_feedback_out,
     ON(with(r->feedback, r->feedback_level, 0, r->feedback_level_gen))},
    {"RASTER", "raster", pfx_fx_raster, ON(r->raster)},
    {"LENS/TWIRL", "lens_twirl", pfx_fx_lens_twirl, ON(r->lens_twirl)},
    {"FLIP", "flip", pfx_fx_flip, ON(r->flip_hor || r->flip_ver)},
    {"MIRROR", "mirror", pfx_fx_mirror, ON(r->mirror_hor || r->mirror_ver)},
    {"MIRROR SMOOTH", "mirror_smooth", pfx_fx_mirror_smooth, ON(r->mirror_hor_cross || r->mirror_ver_cross)},
    {"ZOOM2X", "zoom2x", pfx_fx_zoom2x, ON(r->zoom2x || r->zoom2x_phase)},
    {"ZOOM", "zoom", pfx_fx_zoom, ON(with(r->zoom, r->zoom_size, 0, r->zoom_size_gen))},
    {"MOSAIC", "mosaic", pfx_fx_mosaic, ON(with(r->mosaic, r->mosaic_size, 0, r->mosaic_size_gen))},
    {"MOSAIC 8/16", "mosaic_8/16", pfx_fx_mosaic816, ON(r->mosaic816)},
    {"VECTORIZE", "vectorize", pfx_fx_vectorize, ON(r->vectorize)},
    {"BLUR", "blur", pfx_fx_blur, ON(r->blur)},
    {"GAUSIAN", "gausian", pfx_fx_gausian, ON(with(r->gausian, r->gausian_size, 0, r->gausian_size_gen))},
    {"GRAY", "gray", pfx_fx_gray, ON(r->gray)},
    {"EMBOSS", "emboss", pfx_fx_emboss, ON(r->emboss)},
    {"NEGA", "nega", pfx_fx_nega, ON(r->nega)},
    {"STROBO", "strobo", pfx_fx_strobo, ON(r->strobo || r->strobo_fade)},
    {"MERGE SWAP", "merge_swap", pfx_fx_merge_swap, ON(r->merge_swap)},
    {"THRESHOLD", "threshold", pfx_fx_threshold, ON(r->trashhold)},
    {"POSTERIZE", "posterize", pfx_fx_posterize,
     ON(with(r->posterize, r->posterize_level, 0, r->posterize_level_gen))},
    {"DITHER", "dither", pfx_fx_dither, ON(r->dither)},
    {"FONT", "font", pfx_fx_font, ON(r->font)},
    {"MODULO", "modulo", pfx_fx_modulo, ON(r->modulo)},
    {"VERTICAL 3D", "vertical3d", pfx_fx_vertical3d,
     ON(with(r->vertical3d, r->vertical3d_size, 0, r->vertical3d_size_gen))},
    {"LUMA PIXEL", "luma_pixel", pfx_fx_luma_pixel,
     ON(with(r->luma_pixel, r->luma_pixel_size, 0, r->luma_pixel_size_gen))},
    {"LUMA BLUR", "luma_blur", pfx_fx_luma_blur, ON(with(r->luma_blur, r->luma_blur_size, 0, r->luma_blur_size_gen))},
    {"EMBOSS BLUR", "emboss_blur", pfx_fx_emboss_blur,
     ON(with(r->emboss_blur, r->emboss_blur_size, 0, r->emboss_blur_size_gen))},
    {"PIX. INTERPOL", "pixelate_interpol", pfx_fx_pixelate_interpol,
     ON(with(r->pixelate_interpol, r->pixelate_interpol_size, 0, r->pixelate_interpol_size_gen))},
    {"OFFSET", "offset", pfx_fx_offset, ON(with(r->offset, r->offset_level, 0, r->offset_level_gen))},
    {"TILE", "tile", pfx_fx_tile, ON(with(r->tile, r->tile_size, 0, r->tile_size_gen))},
    {"SHIFT", "shift", pfx_fx_shift, ON(r->pos_x || r->pos_y || r->pos_gen)},
    {"DIFFERENCE", "difference", pfx_fx_difference, ON(r->difference)},
    {"HUE", "hue", pfx_fx_hue, ON(with(r->hue, r->hue_level, 0, r->hue_level_gen))},
    {"SATURATION", "saturation", pfx_fx_saturation,
     ON(with(r->saturation, r->saturation_level, 64, r->saturation_level_gen))},
    {"LEVELS", "levels", pfx_fx_levels,
     ON(r->red_level < 255 || r->green_level < 255 || r->blue_level < 255 || r->red_level_gen ||
        r->green_level_gen || r->blue_level_gen)},
    {"3D SPHERE", "3dsphere", pfx_fx_3dsphere, ON(with(r->_3dsphere, r->_3dsphere_size, 0, r->_3dsphere_size_gen))},
    {"3D PLANE", "3dplane", pfx_fx_3dplane, ON(r->_3dplane)},
    {"STRETCH", "stretch", pfx_fx_stretch, ON(with(r->stretch, r->stretch_level, 128, r->stretch_level_gen))},
    {"COUNTOUR", "countour", pfx_fx_countour, ON(with(r->countour, r->countour_step, 0, r->countour_step_gen))},
    {"HISTO DIST", "histo_dist", pfx_fx_histo_dist,
     ON(with(r->histodistort, r->histodistort_level, 0, r->histodistort_level_gen))},
    {"FEEDBACK IN", "feedback_in", pfx_fx_feedback_in, ON(r->feedback)},
    {"GAPPER", "gapper", pfx_fx_gapper, pfx_gapper_active},
    {"ANAGLYPH", "anaglyph", pfx_fx_anaglyph, ON(r->anaglyph)},
    {"GAMMA", "gamma", pfx_fx_gamma, ON(r->gamma)},
    {"KALEIDO", "kaleido", pfx_fx_kaleido, ON(r->kaleido)},
    {"COPPER", "copper", pfx_fx_copper, ON(with(r->copper, r->copper_level, 0, r->copper_level_gen))},
    {"CRT", "crt", pfx_fx_crt, ON(r->crt)},
    {"RGB SPLIT", "rgb_split", pfx_fx_rgb_split, ON(r->rgb_split)},
    {"BLOCK SWAP", "block_swap", pfx_fx_block_swap, ON(r->block_swap)},
    {"PIXEL SORT", "pixel_sort", pfx_fx_pixel_sort, ON(r->pixel_sort)},
    {"MERGE OUT", "merge_out", pfx_fx_merge_out, ON(with(r->merge, r->merge_level, 0, r->merge_level_gen))},
    {"FADER SNAP", "fader_snap", pfx_fx_fader_snap, ON(r->fader_snap)},
    {"SHARPEN", "sharpen", pfx_fx_sharpen, ON(r->sharpen)},
    {"GRAP MAP", "grad_map", pfx_fx_grad_map, ON(r->grad_map)},
    {"OVERLAY", "overlay", pfx_fx_overlay, ON(r->overlay)},
    {"hologram", "hologram", pfx_fx_hologram, ON(r->hologram)},
};

#undef ON
