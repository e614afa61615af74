// The key table of the channel parameter lines, in the writer's order.
#include "posteffects/engine/pfx_line_keys.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/pfx_buffers.h"

// The offset is narrowed to 16 bits and the size to 8, so a field must begin below 65536 and take
// under 256 bytes. The size decides how pfx_line_key_get and pfx_line_key_set treat the field: 1
// means a byte, any other size an int32. Designated initializers have to follow the order of the
// struct's members, so in a row this goes after .read and before .lo.
#define FIELD(f) .field = (uint16_t)offsetof(pfx_record, f), .bytes = (uint8_t)sizeof(pfx_record::f)
// The byte that PFX_WHEN_ON and PFX_WHEN_OFF test need not be the row's own field: plusfx_pos is
// written only while plusfx_on is set. In a row it goes after .words and before .sw_class.
#define COND(f) .cond = (uint16_t)offsetof(pfx_record, f)

// A number, written always.
#define INT(k, f, l, h) {.key = k, .write = PFX_W_INT, .read = PFX_R_INT, FIELD(f), .lo = l, .hi = h}
// A generator link, written when set or always ("off" for none: a 0 reads
// back as link 1).
#define LINK(k, f) {.key = k, .write = PFX_W_LINK, .when = PFX_WHEN_NZ, .read = PFX_R_LINK, FIELD(f)}
// With .when left at 0, which is PFX_WHEN_ALWAYS, a zero field still gives a line, key,off, where
// LINK would leave the line out.
#define LINK_ALWAYS(k, f) {.key = k, .write = PFX_W_LINK, .read = PFX_R_LINK, FIELD(f)}
// A word of a list (or its position), or one of the words exactly.
#define WORD(k, f, w) {.key = k, .write = PFX_W_WORD, .read = PFX_R_WORD, FIELD(f), .words = w}
// Written just as WORD is, but a position in digits is not accepted on reading, so the spelling of
// the list is the only form of the value that can be read back.
#define EXACT(k, f, w) {.key = k, .write = PFX_W_WORD, .read = PFX_R_EXACT, FIELD(f), .words = w}
// A flag written as on/off, or as a number.
#define ONOFF(k, f) {.key = k, .write = PFX_W_ONOFF, .read = PFX_R_FLAG, FIELD(f)}
// Written as a number, so a set flag goes out as key,1, while the reader also takes the on and off
// that ONOFF rows write.
#define FLAG_INT(k, f) {.key = k, .write = PFX_W_INT, .read = PFX_R_FLAG, FIELD(f)}
// The field is an array of three int32, so bytes comes out as 12 and the offset is that of the
// first component. A plain get or set on such a row reaches that first component alone.
#define RGB(k, f) {.key = k, .write = PFX_W_RGB, .read = PFX_R_RGB, FIELD(f), .lo = 0, .hi = 255}
// A switch written bare while on; its class, the keys that read its values
// 1 and 2, and what else it sets.
#define SWITCH_AS(k, wr, f, c, lv, sec, m)                                                                       \
    {.key = k, .write = wr, .when = PFX_WHEN_ON, .read = PFX_R_SWITCH, FIELD(f), .lo = 0, .hi = 1, COND(f),      \
     .sw_class = c, .level = lv, .second = sec, .mate = m}
// The switch field is its own condition as well: the line appears while the field is set and is
// left out while it is clear.
#define SWITCH(k, f, c, lv, sec) SWITCH_AS(k, PFX_W_BARE, f, c, lv, sec, PFX_MATE_NONE)
// No other key reads the value, so both key names are null. Text that is neither an on nor an off
// form leaves the switch unset.
#define BARE_ON(k, f) SWITCH(k, f, PFX_SW_BARE_ON, nullptr, nullptr)
// Both key names are null here too, since a value on the line has nothing further to set.
#define PLAIN(k, f) SWITCH(k, f, PFX_SW_PLAIN, nullptr, nullptr)
// One level key of a colour: the bare forms of its five steps, the number
// for any other level and the link.
#define STEP(k, f, v) {.key = k, .write = PFX_W_BARE, .when = PFX_WHEN_EQ, .read = PFX_R_SET, FIELD(f), .lo = v}
// The five steps and PFX_WHEN_NOT_STEP exclude each other, so each colour gets exactly one level
// line: 127 is written as red_50% and 100 as red_level,100. The step values here must stay equal
// to those PFX_WHEN_NOT_STEP tests. If one differed, some level would be written twice or not at
// all.
#define COLOUR(c)                                                                                                \
    STEP(#c "_off", c##_level, 0), STEP(#c "_25%", c##_level, 63), STEP(#c "_50%", c##_level, 127),              \
        STEP(#c "_75%", c##_level, 191), STEP(#c "_on", c##_level, 255),                                         \
        {.key = #c "_level", .write = PFX_W_INT, .when = PFX_WHEN_NOT_STEP, .read = PFX_R_INT, FIELD(c##_level),  \
         .lo = 0, .hi = 255},                                                                                    \
        LINK(#c "_level_gen", c##_level_gen)
// One colour of the RGB split.
#define SPLIT(c)                                                                                                 \
    INT("rgb_split_" #c "x", rgb_split_##c##x, -9999, 9999), INT("rgb_split_" #c "y", rgb_split_##c##y, -9999, 9999), \
        LINK("rgb_split_" #c "_gen", rgb_split_##c##_gen), INT("rgb_split_" #c "_wrap", rgb_split_##c##_wrap, 0, 1)

// The record holds a word's position, so reordering or inserting words changes what stored numbers
// and digit forms mean. The feedback, merge and gradient map rows share this list; overlay_fader
// spells out its own, which has the same words in the same order and one more at the end.
static const char FADERS[] = "cross|lumakey|lumashade|colorize|add|addsatur|dif|offset|lumacut|lumacutinv";
// Shared by luma_pixel_type and luma_blur_type, both read by exact word, so changing a word here
// changes both keys' lines.
static const char LUMA_TYPES[] = "light_luma|dark_luma|light_rgb|dark_rgb";
// Shared by emboss_type and difference_type. Their switches are of class PFX_SW_TYPE_WORD, so a
// line such as emboss,light passes light on to emboss_type and must find it in this list.
static const char SHADES[] = "normal|light|shadow";
// Used by the level_dir keys of feedback, merge, grad_map and overlay.
static const char DIRS[] = "up|down";
// Used by trashhold_mix and font_mix, each named as the second key of its switch, the one that
// reads a value of 2.
static const char MIXES[] = "luma|rgb";

// Row order is output order. init resets the record when read, so it has to come before every line
// that sets something. Lookup goes through a sorted index and does not depend on this order,
// except that the earlier of two equal keys wins. Rows without .write, such as reset and
// rgb_level, are accepted on reading but never written. Each .level and .second string must spell
// the key of another row exactly.
const pfx_line_key pfx_line_keys[] = {
    {.key = "init", .write = PFX_W_BARE, .read = PFX_R_INIT},
    {.key = "reset", .read = PFX_R_INIT},
    {.key = "allfx_on", .read = PFX_R_SET, FIELD(allfx_on), .lo = 1},
    {.key = "allfx_off", .write = PFX_W_BARE, .when = PFX_WHEN_OFF, .read = PFX_R_SET, FIELD(allfx_on), .lo = 0,
     COND(allfx_on)},
    {.key = "plusfx_on", .write = PFX_W_BARE, .when = PFX_WHEN_ON, .read = PFX_R_SET, FIELD(plusfx_on), .lo = 1,
     COND(plusfx_on)},
    {.key = "plusfx_off", .read = PFX_R_SET, FIELD(plusfx_on), .lo = 0},
    {.key = "plusfx_pos", .write = PFX_W_INT, .when = PFX_WHEN_ON, .read = PFX_R_INT, FIELD(plusfx_pos), .lo = 0,
     .hi = 3, COND(plusfx_on)},
    BARE_ON("nega", nega),
    SWITCH_AS("strobo", PFX_W_BARE, strobo, PFX_SW_BARE_ON, nullptr, nullptr, PFX_MATE_STROBO),
    SWITCH_AS("strobo_nega", PFX_W_NONE, strobo, PFX_SW_BARE_ON, nullptr, nullptr, PFX_MATE_STROBO),
    INT("strobo_delay", strobo_delay, 0, 255),
    ONOFF("strobo_xfd", strobo_xfd),
    BARE_ON("flip_hor", flip_hor),
    BARE_ON("flip_ver", flip_ver),
    BARE_ON("mirror_hor", mirror_hor),
    BARE_ON("mirror_ver", mirror_ver),
    BARE_ON("mirror_hor_cross", mirror_hor_cross),
    BARE_ON("mirror_ver_cross", mirror_ver_cross),
    {.key = "zoom", .write = PFX_W_INT, .read = PFX_R_SWITCH, FIELD(zoom), .lo = 0, .hi = 1,
     .sw_class = PFX_SW_LEVEL, .level = "zoom_size"},
    {.key = "zoom_size", .write = PFX_W_INT, .read = PFX_R_INT, FIELD(zoom_size), .lo = 0, .hi = 640,
     .mate = PFX_MATE_ZOOM_MAP},
    {.key = "zoom_aa", .write = PFX_W_ONOFF, .read = PFX_R_SWITCH, FIELD(zoom_aa), .lo = 0, .hi = 1,
     .sw_class = PFX_SW_PLAIN},
    LINK("zoom_size_gen", zoom_size_gen),
    SWITCH_AS("zoom2x", PFX_W_BARE, zoom2x, PFX_SW_PLAIN, nullptr, nullptr, PFX_MATE_ZOOM2X),
    FLAG_INT("zoom2x_mouse", zoom2x_mouse),
    INT("zoom2x_pos_x", zoom2x_pos_x, 0, PFX_HI_W1),
    INT("zoom2x_pos_y", zoom2x_pos_y, 0, PFX_HI_H1),
    {.key = "mosaic", .write = PFX_W_INT, .read = PFX_R_SWITCH, FIELD(mosaic), .lo = 0, .hi = 1,
     .sw_class = PFX_SW_LEVEL, .level = "mosaic_size"},
    WORD("mosaic_type", mosaic_type, "sqr|hor|ver"),
    INT("mosaic_size", mosaic_size, 0, 255),
    LINK("mosaic_size_gen", mosaic_size_gen),
    SWITCH("mosaic816", mosaic816, PFX_SW_WORD, nullptr, "mosaic816_type"),
    WORD("mosaic816_type", mosaic816_type, "8|8_interpol|8_smooth|16|16_interpol|16_smooth"),
    SWITCH("vectorize", vectorize, PFX_SW_LEVEL, "vectorize_level", nullptr),
    INT("vectorize_level", vectorize_level, 200, 1000),
    LINK("vectorize_level_gen", vectorize_level_gen),
    EXACT("vectorize_type", vectorize_type, "wire_luma|flat_luma"),
    SWITCH("blur", blur, PFX_SW_LEVEL, "blur_size", nullptr),
    INT("blur_size", blur_size, 1, 6),
    INT("pos_x", pos_x, 0, PFX_HI_W1),
    INT("pos_y", pos_y, 0, PFX_HI_H1),
    LINK_ALWAYS("pos_gen", pos_gen),
    INT("shift_x", shift_x, -64, 64),
    INT("shift_y", shift_y, -64, 64),
    INT("shift_delay", shift_delay, 0, 255),
    PLAIN("gray", gray),
    SWITCH("trashhold", trashhold, PFX_SW_LEVEL, "trashhold_level", "trashhold_mix"),
    EXACT("trashhold_mix", trashhold_mix, MIXES),
    INT("trashhold_level", trashhold_level, 0, 255),
    LINK("trashhold_level_gen", trashhold_level_gen),
    RGB("high_color", high_color),
    RGB("low_color", low_color),
    SWITCH("posterize", posterize, PFX_SW_LEVEL_ALWAYS, "posterize_level", nullptr),
    INT("posterize_level", posterize_level, 0, 255),
    LINK("posterize_level_gen", posterize_level_gen),
    SWITCH("dither", dither, PFX_SW_LEVEL_ALWAYS, "dither_level", "dither_type"),
    INT("dither_type", dither_type, 0, 4),
    INT("dither_level", dither_level, 0, 127),
    LINK("dither_level_gen", dither_level_gen),
    {.key = "lens", .write = PFX_W_BARE, .when = PFX_WHEN_LENS, .read = PFX_R_SWITCH, FIELD(lens_twirl), .lo = 0,
     .hi = 1, .sw_class = PFX_SW_LEVEL_ALWAYS, .level = "lens_level", .mate = PFX_MATE_LENS},
    {.key = "lens_level", .write = PFX_W_INT, .when = PFX_WHEN_LENS, .read = PFX_R_INT, .global = &pfx_lens_level,
     .lo = 0, .hi = 255},
    {.key = "twirl", .write = PFX_W_BARE, .when = PFX_WHEN_TWIRL, .read = PFX_R_SWITCH, FIELD(lens_twirl), .lo = 0,
     .hi = 1, .sw_class = PFX_SW_LEVEL_ALWAYS, .level = "twirl_level", .mate = PFX_MATE_TWIRL},
    {.key = "twirl_level", .write = PFX_W_INT, .when = PFX_WHEN_TWIRL, .read = PFX_R_INT,
     .global = &pfx_twirl_level, .lo = 0, .hi = 255},
    SWITCH("font", font, PFX_SW_LEVEL_ALWAYS, "font_face", "font_mix"),
    INT("font_face", font_face, 0, PFX_HI_FONTS),
    EXACT("font_mix", font_mix, MIXES),
    SWITCH("hue", hue, PFX_SW_LEVEL_ALWAYS, "hue_level", nullptr),
    INT("hue_level", hue_level, 0, 383),
    LINK("hue_level_gen", hue_level_gen),
    COLOUR(red),
    COLOUR(green),
    COLOUR(blue),
    {.key = "rgb_level", .read = PFX_R_ALL_LEVELS, .lo = 0, .hi = 255},
    SWITCH("vertical3d", vertical3d, PFX_SW_LEVEL, "vertical3d_size", "vertical3d_type"),
    WORD("vertical3d_type", vertical3d_type, "line_luma|line_rgb|wire_luma|wire_rgb|alfa_luma"),
    INT("vertical3d_size", vertical3d_size, 0, 255),
    LINK("vertical3d_size_gen", vertical3d_size_gen),
    SWITCH("3dsphere", _3dsphere, PFX_SW_LEVEL, "3dsphere_size", "3dsphere_type"),
    EXACT("3dsphere_type", _3dsphere_type, "light|dark"),
    INT("3dsphere_size", _3dsphere_size, 0, 255),
    LINK("3dsphere_size_gen", _3dsphere_size_gen),
    SWITCH("emboss", emboss, PFX_SW_TYPE_WORD, nullptr, "emboss_type"),
    EXACT("emboss_type", emboss_type, SHADES),
    INT("emboss_level", emboss_level, 0, 127),
    INT("emboss_x", emboss_x, -32, 32),
    INT("emboss_y", emboss_y, -32, 32),
    SWITCH("difference", difference, PFX_SW_TYPE_WORD, nullptr, "difference_type"),
    EXACT("difference_type", difference_type, SHADES),
    SWITCH("luma_pixel", luma_pixel, PFX_SW_LEVEL, "luma_pixel_size", "luma_pixel_type"),
    EXACT("luma_pixel_type", luma_pixel_type, LUMA_TYPES),
    INT("luma_pixel_size", luma_pixel_size, 0, 255),
    LINK("luma_pixel_size_gen", luma_pixel_size_gen),
    SWITCH("luma_blur", luma_blur, PFX_SW_LEVEL, "luma_blur_size", "luma_blur_type"),
    EXACT("luma_blur_type", luma_blur_type, LUMA_TYPES),
    INT("luma_blur_size", luma_blur_size, 0, 255),
    LINK("luma_blur_size_gen", luma_blur_size_gen),
    SWITCH("emboss_blur", emboss_blur, PFX_SW_LEVEL, "emboss_blur_size", nullptr),
    INT("emboss_blur_size", emboss_blur_size, 0, 255),
    LINK("emboss_blur_size_gen", emboss_blur_size_gen),
    SWITCH("pixelate_interpol", pixelate_interpol, PFX_SW_LEVEL, "pixelate_interpol_size", nullptr),
    INT("pixelate_interpol_size", pixelate_interpol_size, 0, 255),
    LINK("pixelate_interpol_size_gen", pixelate_interpol_size_gen),
    SWITCH("offset", offset, PFX_SW_LEVEL, "offset_level", nullptr),
    ONOFF("offset_antialias", offset_antialias),
    INT("offset_map", offset_map, 0, PFX_HI_PAIRS),
    INT("offset_level", offset_level, 0, 255),
    LINK("offset_level_gen", offset_level_gen),
    SWITCH("gausian", gausian, PFX_SW_LEVEL, "gausian_size", nullptr),
    INT("gausian_size", gausian_size, 0, 255),
    INT("gausian_type", gausian_type, 0, 2),
    LINK("gausian_size_gen", gausian_size_gen),
    SWITCH("modulo", modulo, PFX_SW_LEVEL, "modulo_type", nullptr),
    INT("modulo_type", modulo_type, 0, 2),
    SWITCH("countour", countour, PFX_SW_LEVEL, "countour_step", "countour_type"),
    EXACT("countour_type", countour_type, "cntr_luma|light_luma|dark_luma|cntr_rgb|light_rgb|dark_rgb"),
    INT("countour_step", countour_step, 16, 255),
    LINK("countour_step_gen", countour_step_gen),
    SWITCH("feedback", feedback, PFX_SW_LEVEL, "feedback_level", "feedback_fader"),
    WORD("feedback_fader", feedback_fader, FADERS),
    INT("feedback_level", feedback_level, 0, 255),
    EXACT("feedback_level_dir", feedback_level_dir, DIRS),
    LINK("feedback_level_gen", feedback_level_gen),
    SWITCH("merge", merge, PFX_SW_LEVEL, "merge_level", "merge_fader"),
    WORD("merge_fader", merge_fader, FADERS),
    INT("merge_level", merge_level, 0, 255),
    EXACT("merge_level_dir", merge_level_dir, DIRS),
    LINK("merge_level_gen", merge_level_gen),
    PLAIN("merge_swap", merge_swap),
    SWITCH("gamma", gamma, PFX_SW_LEVEL, "gamma_level", nullptr),
    INT("gamma_level", gamma_level, 0, 255),
    LINK("gamma_level_gen", gamma_level_gen),
    SWITCH_AS("gapper", PFX_W_BARE, gapper, PFX_SW_LEVEL, "gapper_frames", nullptr, PFX_MATE_GAPPER),
    {.key = "gapper_frames", .write = PFX_W_INT, .read = PFX_R_INT, FIELD(gapper_frames), .lo = 2, .hi = 64,
     .mate = PFX_MATE_GAPPER},
    ONOFF("gapper_xfd", gapper_xfd),
    SWITCH("saturation", saturation, PFX_SW_LEVEL, "saturation_level", nullptr),
    INT("saturation_level", saturation_level, 0, 127),
    LINK("saturation_level_gen", saturation_level_gen),
    PLAIN("3dplane", _3dplane),
    INT("3dplane_angle_x", _3dplane_angle_x, 0, 511),
    INT("3dplane_angle_y", _3dplane_angle_y, 0, 511),
    INT("3dplane_angle_z", _3dplane_angle_z, 0, 511),
    LINK("3dplane_angle_gen", _3dplane_angle_gen),
    EXACT("3dplane_angle_control", _3dplane_angle_control, "x|y|z"),
    INT("3dplane_scale", _3dplane_scale, 0, 255),
    INT("3dplane_pos_x", _3dplane_pos_x, -64, 64),
    INT("3dplane_pos_y", _3dplane_pos_y, -64, 64),
    SWITCH("raster", raster, PFX_SW_LEVEL, "raster_type", nullptr),
    INT("raster_type", raster_type, 0, 7),
    SWITCH("stretch", stretch, PFX_SW_LEVEL, "stretch_level", "stretch_type"),
    EXACT("stretch_type", stretch_type, "hor|ver|skew_hor|skew_ver"),
    INT("stretch_level", stretch_level, 0, 255),
    LINK("stretch_level_gen", stretch_level_gen),
    SWITCH("tile", tile, PFX_SW_LEVEL, "tile_size", nullptr),
    INT("tile_size", tile_size, 0, 255),
    LINK("tile_size_gen", tile_size_gen),
    SWITCH("copper", copper, PFX_SW_LEVEL, "copper_level", "copper_type"),
    EXACT("copper_type", copper_type, "left|right|top|bottom|all|left_right|top_bottom"),
    INT("copper_level", copper_level, 0, 255),
    LINK("copper_level_gen", copper_level_gen),
    {.key = "copper_shade", .write = PFX_W_ONOFF, .read = PFX_R_STRICT, FIELD(copper_shade)},
    SWITCH("kaleido", kaleido, PFX_SW_LEVEL, "kaleido_size", "kaleido_type"),
    EXACT("kaleido_type", kaleido_type, "v1|v2"),
    INT("kaleido_size", kaleido_size, 32, PFX_HI_H),
    LINK("kaleido_size_gen", kaleido_size_gen),
    INT("kaleido_rot", kaleido_rot, -64, 64),
    INT("kaleido_pos_x", kaleido_pos_x, -64, 64),
    INT("kaleido_pos_y", kaleido_pos_y, -64, 64),
    SWITCH("histodistort", histodistort, PFX_SW_LEVEL, "histodistort_level", nullptr),
    INT("histodistort_level", histodistort_level, 0, 320),
    LINK("histodistort_level_gen", histodistort_level_gen),
    SWITCH("anaglyph", anaglyph, PFX_SW_LEVEL, "anaglyph_level", "anaglyph_type"),
    INT("anaglyph_level", anaglyph_level, 0, 320),
    LINK("anaglyph_level_gen", anaglyph_level_gen),
    EXACT("anaglyph_type", anaglyph_type, "r-b|r-g"),
    SWITCH("median", median, PFX_SW_LEVEL_ALWAYS, "median_level", "median_type"),
    WORD("median_type", median_type, "hor|ver"),
    INT("median_level", median_level, 0, 127),
    LINK("median_level_gen", median_level_gen),
    PLAIN("crt", crt),
    {.key = "crt_type", .write = PFX_W_INT, .read = PFX_R_WORD, FIELD(crt_type), .words = "v1|v2|v3"},
    PLAIN("sharpen", sharpen),
    SWITCH("pixel_sort", pixel_sort, PFX_SW_WORD, nullptr, "pixel_sort_type"),
    WORD("pixel_sort_type", pixel_sort_type, "rgb_asc|rgb_dsc|gray_asc|gray_dsc"),
    PLAIN("rgb_split", rgb_split),
    INT("rgb_split_level", rgb_split_level, 0, 127),
    WORD("rgb_split_level_type", rgb_split_level_type, "int|rot|int+rot"),
    LINK("rgb_split_level_gen", rgb_split_level_gen),
    SPLIT(r),
    SPLIT(g),
    SPLIT(b),
    SWITCH("grad_map", grad_map, PFX_SW_LEVEL, "grad_map_level", nullptr),
    {.key = "grad_map_pic", .write = PFX_W_FADER_MAP, .read = PFX_R_FADER_MAP, FIELD(grad_map_pic)},
    INT("grad_map_inv", grad_map_inv, 0, 1),
    INT("grad_map_level", grad_map_level, 0, 255),
    EXACT("grad_map_level_dir", grad_map_level_dir, DIRS),
    LINK("grad_map_level_gen", grad_map_level_gen),
    WORD("grad_map_fader", grad_map_fader, FADERS),
    RGB("grad_high_color", grad_high_color),
    RGB("grad_low_color", grad_low_color),
    INT("grad_interval", grad_interval, 1, 256),
    INT("grad_interval_pos", grad_interval_pos, 0, 255),
    WORD("grad_interval_type", grad_interval_type, "saw|trg|sin|sqr|rnd"),
    LINK("grad_interval_gen", grad_interval_gen),
    LINK("grad_interval_pos_gen", grad_interval_pos_gen),
    SWITCH("overlay", overlay, PFX_SW_LEVEL, "overlay_level", "overlay_fader"),
    {.key = "overlay_pic", .write = PFX_W_PICTURE, .read = PFX_R_PICTURE, FIELD(overlay_pic)},
    WORD("overlay_fader", overlay_fader,
         "cross|lumakey|lumashade|colorize|add|addsatur|dif|offset|lumacut|lumacutinv|alfa"),
    INT("overlay_level", overlay_level, 0, 255),
    EXACT("overlay_level_dir", overlay_level_dir, DIRS),
    LINK_ALWAYS("overlay_level_gen", overlay_level_gen),
    INT("overlay_pic_len", overlay_pic_len, 0, 999),
    LINK_ALWAYS("overlay_pic_len_gen", overlay_pic_len_gen),
    INT("overlay_pos_x", overlay_pos_x, -9999, 9999),
    INT("overlay_pos_y", overlay_pos_y, -9999, 9999),
    LINK_ALWAYS("overlay_pos_gen", overlay_pos_gen),
    SWITCH("block_swap", block_swap, PFX_SW_LEVEL, "block_swap_rand", nullptr),
    INT("block_swap_size", block_swap_size, 16, 512),
    LINK("block_swap_size_gen", block_swap_size_gen),
    WORD("block_swap_type", block_swap_type, "sqr|hor|ver"),
    INT("block_swap_rand", block_swap_rand, 0, 512),
    LINK("block_swap_rand_gen", block_swap_rand_gen),
    WORD("block_swap_rand_type", block_swap_rand_type, "all|hor|ver"),
    INT("block_swap_rand_seed", block_swap_rand_seed, 0, 256),
    {.key = "gpf_on", .write = PFX_W_INT, .read = PFX_R_STRICT, FIELD(gpf_on)},
    {.key = "gpf_fill", .write = PFX_W_INT, .read = PFX_R_STRICT, FIELD(gpf_fill)},
    INT("gpf_shader", gpf_shader, 0, 4),
    INT("gpf_alfa", gpf_alfa, 0, 255),
    INT("gpf_pixel_start_dist", gpf_pixel_start_dist, 0, 255),
    INT("gpf_pixel_dist", gpf_pixel_dist, 0, 255),
    INT("gpf_pixel_similiar", gpf_pixel_similiar, 1, 128),
    INT("gpf_angle_start", gpf_angle_start, 0, 359),
    INT("gpf_angle_start_rand", gpf_angle_start_rand, 0, 359),
    INT("gpf_arc_length", gpf_arc_length, 0, 359),
    INT("gpf_dist_fade", gpf_dist_fade, 0, 100),
    INT("gpf_steps", gpf_steps, 0, 5000),
    INT("gpf_walk_steps", gpf_walk_steps, 0, 500),
    {.key = "gen", .write = PFX_W_GENS, .read = PFX_R_GEN},
    {.key = "pipeline", .write = PFX_W_PIPELINE, .read = PFX_R_PIPELINE},
};

// Taken from the array itself, so adding or removing a row needs no second edit. The index below
// is sized from it.
const int32_t pfx_line_key_count = (int32_t)(sizeof pfx_line_keys / sizeof pfx_line_keys[0]);

// The rows in the order of their keys (a row before a later row of the same
// key), and where the keys of each first byte begin in that order, built
// once: a line finds its row in a few comparisons among the keys that begin
// as it does.
struct keys_index {
    // Positions in pfx_line_keys rather than copies of rows, so the table stays in the writer's
    // order. The 16-bit type limits the table to 32767 rows.
    std::vector<int16_t> order;
    // One entry more than there are byte values, so that first[c + 1] exists for byte 255 as well.
    // A byte that begins no key has two equal neighbours here, which is an empty range.
    int16_t first[257];   // keys of first byte c: order[first[c]] .. order[first[c + 1] - 1]
};

// The reference is to a function-local static, so it stays valid between calls and nothing is
// rebuilt after the first one.
static const keys_index& keys_sorted()
{
    // The language runs this initializer once, on the first call, and makes other threads that
    // arrive meanwhile wait, so concurrent first lookups need no lock of their own.
    static const keys_index index = [] {
        keys_index x;
        x.order.resize((size_t)pfx_line_key_count);
        // Starts from table order, which the stable sort then keeps among equal keys.
        for (int32_t i = 0; i < pfx_line_key_count; i++)
            x.order[(size_t)i] = (int16_t)i;
        // strcmp compares bytes as unsigned, the same order the first-byte ranges below rely on. A
        // comparison of signed chars would put bytes from 128 up before the letters and break
        // those ranges.
        std::stable_sort(x.order.begin(), x.order.end(),
                         [](int16_t a, int16_t b) { return strcmp(pfx_line_keys[a].key, pfx_line_keys[b].key) < 0; });
        // Never set back between byte values: keys and bytes are both ascending, so a single walk
        // over the keys fills the whole array.
        int32_t at = 0;
        // Runs through 256, which no byte reaches, so the last entry equals the row count and
        // closes the range of byte 255.
        for (int32_t c = 0; c <= 256; c++) {
            // Steps over the keys that begin with a smaller byte. Thirteen keys begin with '3'
            // (51) and none with a smaller byte, so first[51] is 0 and first[52] is 13. The
            // entries up to 'a' (97) stay at 13, since no key begins in between. The bound is
            // tested first because order has no element at the row count.
            while (at < pfx_line_key_count && (unsigned char)pfx_line_keys[x.order[(size_t)at]].key[0] < c)
                at++;
            // The entry is stored even when the walk did not move, which is what gives unused
            // bytes their empty ranges.
            x.first[c] = (int16_t)at;
        }
        return x;
    }();
    return index;
}

// Matches the whole key, case included, so the caller has to cut the key from its value and end it
// with a zero byte first. The result points into the static table, so it stays valid and must not
// be freed.
const pfx_line_key* pfx_line_key_find(const char* key)
{
    // Has to come before key[0] is read below.
    if (!key)
        return nullptr;
    // The first lookup pays for the sort; later ones only fetch the reference.
    const keys_index& x = keys_sorted();
    // Without the unsigned cast a byte from 128 up could become a negative index. An empty key
    // gives 0, whose range is empty because no key in the table begins with a zero byte, so it
    // ends in the null return.
    const unsigned char c = (unsigned char)key[0];
    // strcmp's order within the keys of the same first byte.
    const auto begin = x.order.begin() + x.first[c], end = x.order.begin() + x.first[c + 1];
    // Finds the first row whose key is not less than the one sought, so of equal keys the earliest
    // table row is returned. The comparison takes a row index on the left and the text on the
    // right, the argument order lower_bound uses.
    auto at = std::lower_bound(begin, end, key,
                               [](int16_t row, const char* k) { return strcmp(pfx_line_keys[row].key, k) < 0; });
    // The search also stops at a mere neighbour: zoom_a would land on zoom_aa. Equality is
    // therefore checked, and only after at is known not to be the end, which must not be
    // dereferenced.
    if (at != end && strcmp(pfx_line_keys[*at].key, key) == 0)
        return &pfx_line_keys[*at];
    return nullptr;
}

// Reads the frame size and list counts on every call, so a bound kept by a caller goes stale once
// one of them changes.
int32_t pfx_line_key_hi(const pfx_line_key* row)
{
    int32_t hi;
    // The PFX_HI_ codes lie near minus one million, far below any literal bound in the table, so a
    // real bound cannot be taken for a code.
    switch (row->hi) {
    // Positions count from 0, so a frame 640 wide allows 0 to 639.
    case PFX_HI_W1: hi = frame_width - 1; break;
    case PFX_HI_H1: hi = frame_height - 1; break;
    // Used for kaleido_size, a size and not a position, so the full height itself is allowed.
    case PFX_HI_H: hi = frame_height; break;
    // The highest index into the list. An empty list gives -1, which the last line raises to lo.
    case PFX_HI_FONTS: hi = pfx_font_count - 1; break;
    case PFX_HI_PAIRS: hi = pfx_offset_count - 1; break;
    // Any other value is a plain bound and is used as it stands.
    default: hi = row->hi; break;
    }
    // Keeps the range from turning inside out, so clamping to lo..hi stays meaningful: with no
    // fonts the bound becomes 0, and kaleido_size, whose lo is 32, would get 32 on a frame 24
    // high.
    return hi < row->lo ? row->lo : hi;
}

int32_t pfx_line_key_get(const pfx_line_key* row, const pfx_record* rec)
{
    // The lens and twirl levels are read by render workers at the same time.
    if (row->global)
        return std::atomic_ref<int32_t>(*row->global).load(std::memory_order_relaxed);
    // The offset counts bytes, so the record is addressed through a byte pointer before adding it.
    const uint8_t* p = (const uint8_t*)rec + row->field;
    // A byte field widens without a sign, giving 0 to 255.
    if (row->bytes == 1)
        return *p;
    // Copied with memcpy instead of read through a cast pointer, which keeps clear of the aliasing
    // and alignment rules. Four bytes are taken whatever bytes says, so a colour row yields its
    // first component.
    int32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Stores the value as given: neither the row's range nor its mate is looked at, so clamping and
// the linked changes are up to the caller.
void pfx_line_key_set(const pfx_line_key* row, pfx_record* rec, int32_t value)
{
    // The store is atomic to match the load in pfx_line_key_get, which may run on other threads.
    // Relaxed order makes the level itself whole but orders no other memory around it. The return
    // matters because a global row's offset is 0, and going on would overwrite the start of the
    // record.
    if (row->global) {
        std::atomic_ref<int32_t>(*row->global).store(value, std::memory_order_relaxed);
        return;
    }
    uint8_t* p = (uint8_t*)rec + row->field;
    // A byte field keeps the low eight bits only, so an unclamped 256 would be stored as 0.
    if (row->bytes == 1)
        *p = (uint8_t)value;
    else
        memcpy(p, &value, sizeof value);
}

// A name's index is the field number that the get, set and upper bound functions below switch on,
// so all of them must change together: inv is 6, neg is 7 and hold is 8.
const char* const pfx_gen_field_names[PFX_GEN_FIELDS] = {"wave", "rand", "sin",  "freq", "off",
                                                         "len",  "inv",  "neg",  "hold"};

// Lets the getter and the setter share one mapping from number to member. The pointer leads into g
// itself, so it is valid only as long as g is.
static int32_t* gen_int(gen_state* g, int32_t field)
{
    // 6 and 7 are absent on purpose: inv and neg are handled as bytes by the callers and cannot be
    // reached through an int32 pointer. They fall to the null return, as does any number outside 0
    // to 8.
    switch (field) {
    case 0: return &g->wave;
    case 1: return &g->rand;
    case 2: return &g->sin;
    case 3: return &g->freq;
    case 4: return &g->off;
    case 5: return &g->len;
    case 8: return &g->hold;
    default: return nullptr;
    }
}

// A number outside 0 to 8 gives 0, which cannot be told from a stored zero, so a caller that cares
// has to check the number first.
int32_t pfx_gen_field_get(const gen_state* gen, int32_t field)
{
    // The two flags are read by name, before gen_int, which has no pointer to give for them.
    if (field == 6)
        return gen->inv;
    if (field == 7)
        return gen->neg;
    // The const is cast away only to reuse gen_int; the pointer is read from here and never
    // written through.
    const int32_t* v = gen_int(const_cast<gen_state*>(gen), field);
    return v ? *v : 0;
}

// Does not clamp: the caller limits the value to 0 and pfx_gen_field_hi first. A number outside 0
// to 8 changes nothing.
void pfx_gen_field_set(gen_state* gen, int32_t field, int32_t value)
{
    // The flags are narrowed to a byte, so an unclamped 256 would clear the flag instead of
    // setting it.
    if (field == 6)
        gen->inv = (uint8_t)value;
    else if (field == 7)
        gen->neg = (uint8_t)value;
    else if (int32_t* v = gen_int(gen, field))
        *v = value;
}

// The lower bound is 0 for each field, so this one number gives the whole range.
int32_t pfx_gen_field_hi(int32_t field)
{
    // wave goes to 7, freq to 128, one above the common 127, and the flags inv and neg to 1. An
    // unknown number also gets 127, so the result does not show whether a field exists.
    switch (field) {
    case 0: return 7;
    case 3: return 128;
    case 6:
    case 7: return 1;
    default: return 127;
    }
}
