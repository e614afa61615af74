// A posteffects channel record: the switches and parameters of the 60 effects
// of one channel (the three layers and the master), its six generators and
// the order of its pipeline.
//
// Fields carry the names of their parameter-line keys; the keys that begin
// with a digit ("3dsphere", "3dplane...") get a leading underscore. Bytes are
// switches, types and links, int32 fields levels and positions. A field named
// "..._gen" is a generator link (see pfx_link.h). W and H are the frame width
// and height.
#pragma once
#include <cstdint>

#include "mixer/gen_state.h"

#define PFX_CHANNELS 4
#define PFX_CHANNEL_MASTER 3
#define PFX_EFFECTS 60
#define PFX_GEN_COUNT 6
// The switches whose combo cross-fade the effects fade themselves
// (xfade_mode): threshold, dither, difference, flip_hor, flip_ver,
// mirror_hor, mirror_ver, mirror_hor_cross, mirror_ver_cross.
#define PFX_XFADE_SWITCHES 9

// The switches' places in xfade_mode.
enum pfx_xfade_switch {
    PFX_XF_TRASHHOLD = 0,
    PFX_XF_DITHER,
    PFX_XF_DIFFERENCE,
    PFX_XF_FLIP_HOR,
    PFX_XF_FLIP_VER,
    PFX_XF_MIRROR_HOR,
    PFX_XF_MIRROR_VER,
    PFX_XF_MIRROR_HOR_CROSS,
    PFX_XF_MIRROR_VER_CROSS,
};

enum pfx_xfade_mode : uint8_t {
    PFX_XFADE_STEADY = 0,
    PFX_XFADE_OUT = 1,   // the switch is on only in the record faded from
    PFX_XFADE_IN = 2,    // on only in the record faded to
};

struct pfx_label {
    int32_t x;
    int32_t y;
};

struct pfx_record {
    uint8_t allfx_on;          // the channel's own pipeline runs (default 1)
    uint8_t plusfx_on;         // then channel plusfx_pos runs over the same frame
    uint8_t plusfx_pos;        // 0..3
    uint8_t nega;
    uint8_t strobo;
    uint8_t strobo_count;      // run-time frame counter
    int32_t strobo_delay;      // 0..255
    uint8_t strobo_xfd;
    uint8_t strobo_fade_up;
    uint8_t strobo_fade;       // run-time; strobo stays active while non-zero
    uint8_t flip_hor;
    uint8_t flip_ver;
    uint8_t mirror_hor;
    uint8_t mirror_ver;
    uint8_t mirror_hor_cross;
    uint8_t mirror_ver_cross;
    uint8_t zoom;              // default 1, inactive while size and link are 0
    int32_t zoom_size;         // 0..640
    uint8_t zoom_size_gen;
    int32_t zoom_built_size;   // size of the channel's zoom map; -1 rebuilds
    uint8_t zoom_aa;
    uint8_t zoom2x;
    int32_t zoom2x_pos_x;      // 0..W-1, default W / 2
    int32_t zoom2x_pos_y;      // 0..H-1, default H / 2
    uint8_t zoom2x_mouse;      // default 1
    uint8_t zoom2x_dir;
    uint8_t zoom2x_phase;      // run-time; zoom2x stays active while non-zero
    uint8_t mosaic;            // default 1, inactive while size and link are 0
    uint8_t mosaic_type;       // "sqr", "hor", "ver"
    int32_t mosaic_size;       // 0..255
    uint8_t mosaic_size_gen;
    uint8_t mosaic816;
    uint8_t mosaic816_type;    // 0..5
    uint8_t vectorize;
    int32_t vectorize_level;   // 200..1000 points
    uint8_t vectorize_level_gen;
    uint8_t vectorize_type;    // "wire_luma", "flat_luma"; default 1
    uint8_t blur;
    int32_t blur_size;         // 1..6
    uint8_t screenshot_take;   // store the next frame of this channel
    uint8_t screenshot_held;   // the stored frame holds a screenshot
    int32_t pos_x;             // shift position, moved every tick
    int32_t pos_y;
    uint8_t pos_gen;           // point link, default 12
    int32_t shift_x;           // -64..64
    int32_t shift_y;
    int32_t shift_delay;       // 0..255
    uint8_t gray;
    uint8_t trashhold;
    uint8_t trashhold_mix;     // "luma", "rgb"
    int32_t trashhold_level;   // 0..255, default 128
    uint8_t trashhold_level_gen;
    int32_t high_color[3];     // threshold colours, in their line's order
    int32_t low_color[3];
    uint8_t posterize;
    int32_t posterize_level;   // default 64
    uint8_t posterize_level_gen;
    uint8_t dither;
    uint8_t dither_type;       // 0..4
    int32_t dither_level;      // 0..127
    uint8_t dither_level_gen;
    uint8_t fader_snap;
    uint8_t lens_twirl;
    uint8_t twirl;             // 0 lens, 1 twirl
    uint8_t font;
    uint8_t font_face;         // 0..fonts - 1
    uint8_t font_mix;          // "luma", "rgb"
    int32_t red_level;         // 0..255, default 255
    uint8_t red_level_gen;
    int32_t green_level;
    uint8_t green_level_gen;
    int32_t blue_level;
    uint8_t blue_level_gen;
    uint8_t hue;
    int32_t hue_level;         // 0..383
    uint8_t hue_level_gen;
    uint8_t vertical3d;
    uint8_t vertical3d_size_gen;
    uint8_t vertical3d_type;   // 0..4
    int32_t vertical3d_size;   // 0..255
    uint8_t _3dsphere;
    uint8_t _3dsphere_size_gen;
    uint8_t _3dsphere_type;    // "light", "dark"
    int32_t _3dsphere_size;    // 0..255
    uint8_t emboss;
    uint8_t emboss_type;       // "normal", "light", "shadow"
    int32_t emboss_level;      // 0..127, default 127
    int32_t emboss_built_level;   // -1 rebuilds the emboss lookup
    int32_t emboss_x;          // -32..32
    int32_t emboss_y;
    int32_t emboss_built_x;
    int32_t emboss_built_y;
    uint8_t difference;
    uint8_t difference_type;
    uint8_t luma_pixel;
    uint8_t luma_pixel_type;   // 0..3
    int32_t luma_pixel_size;
    uint8_t luma_pixel_size_gen;
    uint8_t luma_blur;
    uint8_t luma_blur_type;
    int32_t luma_blur_size;
    uint8_t luma_blur_size_gen;
    uint8_t emboss_blur;
    int32_t emboss_blur_size;
    uint8_t emboss_blur_size_gen;
    uint8_t pixelate_interpol;
    int32_t pixelate_interpol_size;
    uint8_t pixelate_interpol_size_gen;
    uint8_t offset;
    uint8_t offset_antialias;  // default 1
    int32_t offset_level;      // 0..255, default 255
    int32_t offset_built_level;   // -1 rebuilds the offset map
    uint8_t offset_level_gen;
    int32_t offset_map;        // offset pair
    int32_t offset_built_map;
    uint8_t gausian;
    int32_t gausian_size;      // default 32
    uint8_t gausian_type;
    uint8_t gausian_size_gen;
    uint8_t modulo;
    uint8_t modulo_type;
    uint8_t countour;
    int32_t countour_step;     // 16..255, default 64
    uint8_t countour_step_gen;
    uint8_t countour_type;     // 0..5
    uint8_t feedback;          // rows feedback_in and feedback_out
    int32_t feedback_level;
    uint8_t feedback_level_gen;
    uint8_t feedback_level_dir;
    uint8_t feedback_fader;    // mix type 0..9
    uint8_t gapper;
    uint8_t gapper_xfd;        // default 1
    int32_t gapper_frames;     // 2..64, default 8
    int32_t gapper_frames_cur; // shadow of gapper_frames
    uint8_t gapper_frames_gen; // window-only
    uint8_t gapper_count;      // run-time
    uint8_t gapper_primed;     // run-time
    uint8_t gamma;
    int32_t gamma_level;       // default 128
    uint8_t gamma_level_gen;
    uint8_t merge;             // rows merge_in and merge_out
    int32_t merge_level;
    uint8_t merge_level_gen;
    uint8_t merge_level_dir;
    uint8_t merge_fader;
    uint8_t merge_swap;
    uint8_t plane_switch;      // window-only
    uint8_t saturation;
    int32_t saturation_level;  // 0..127, 64 unchanged
    uint8_t saturation_level_gen;
    uint8_t median;
    uint8_t median_type;       // "hor", "ver"
    int32_t median_level;      // 0..127
    uint8_t median_level_gen;
    uint8_t sharpen;
    uint8_t crt;
    uint8_t crt_type;
    uint8_t pixel_sort;
    uint8_t pixel_sort_type;
    uint8_t rgb_split;
    int32_t rgb_split_level;   // 0..127, default 127
    uint8_t rgb_split_level_gen;
    uint8_t rgb_split_level_type;
    int32_t rgb_split_rx;      // -9999..9999
    int32_t rgb_split_ry;
    int32_t rgb_split_gx;
    int32_t rgb_split_gy;
    int32_t rgb_split_bx;
    int32_t rgb_split_by;
    uint8_t rgb_split_r_gen;   // point links
    uint8_t rgb_split_g_gen;
    uint8_t rgb_split_b_gen;
    uint8_t rgb_split_r_wrap;
    uint8_t rgb_split_g_wrap;
    uint8_t rgb_split_b_wrap;
    int32_t grad_high_color[3];
    int32_t grad_low_color[3];
    uint8_t grad_map;
    uint8_t grad_map_inv;
    int32_t grad_map_level;
    uint8_t grad_map_level_gen;
    uint8_t grad_map_level_dir;
    uint8_t grad_map_fader;
    int32_t grad_map_pic;      // fader map number
    uint8_t vector_grad;       // vector_grad...: window-only
    uint8_t vector_grad_inv;
    int32_t vector_grad_level;
    uint8_t vector_grad_gen;
    uint8_t vector_grad_dir;
    uint8_t vector_grad_fader;
    int32_t vector_grad_map;
    int32_t grad_interval;     // 1..256, default 256
    uint8_t grad_interval_gen;
    uint8_t grad_interval_type;
    int32_t grad_interval_pos;
    uint8_t grad_interval_pos_gen;
    uint8_t overlay;
    int32_t overlay_pic;       // position in the posteffects picture list
    int32_t overlay_pic_len;
    uint8_t overlay_pic_len_gen;
    int32_t overlay_level;
    uint8_t overlay_level_gen;
    uint8_t overlay_level_dir;
    uint8_t overlay_fader;     // 0..10
    int32_t overlay_pos_x;
    int32_t overlay_pos_y;
    uint8_t overlay_pos_gen;   // point link
    uint8_t block_swap;
    int32_t block_swap_size;   // 16..512, default 64
    uint8_t block_swap_type;
    uint8_t block_swap_size_gen;
    int32_t block_swap_rand;
    uint8_t block_swap_rand_type;
    uint8_t block_swap_rand_gen;
    int32_t block_swap_rand_seed;   // default 23
    uint8_t block_swap_gui_gen;     // window-only
    uint8_t corrections;            // corrections...: window-only
    int32_t corrections_con;
    int32_t corrections_brt;
    int32_t corrections_crz;
    int32_t corrections_col;
    uint8_t corrections_gen[4];
    uint8_t hologram;               // its only user is row 59's test
    int32_t key_low;                // key... and push_rgb...: window-only
    int32_t key_hi;
    int32_t key_col;
    int32_t key_fad;
    uint8_t key_gen[4];
    uint8_t key_on;
    uint8_t push_rgb;
    uint8_t push_rgb_r;
    uint8_t push_rgb_g;
    uint8_t push_rgb_b;
    uint8_t push_rgb_src[3];
    int32_t xfade_level;                      // level of the combo cross-fade
    uint8_t xfade_mode[PFX_XFADE_SWITCHES];   // pfx_xfade_mode
    uint8_t _3dplane_angle_control;   // "x", "y", "z"; default 2
    uint8_t histodistort;
    int32_t histodistort_level;       // 0..320
    uint8_t histodistort_level_gen;
    uint8_t tile;
    int32_t tile_size;
    uint8_t tile_size_gen;
    uint8_t kaleido;
    int32_t kaleido_size;             // 32..H, default 256
    uint8_t kaleido_size_gen;
    int32_t kaleido_rot;
    int32_t kaleido_pos_x;
    int32_t kaleido_pos_y;
    uint8_t kaleido_type;
    uint8_t anaglyph;
    int32_t anaglyph_level;
    uint8_t anaglyph_level_gen;
    uint8_t anaglyph_type;
    uint8_t _3dplane;
    uint8_t _3dplane_angle_gen;
    int32_t _3dplane_angle_x;         // 0..511, default 256
    int32_t _3dplane_angle_y;
    int32_t _3dplane_angle_z;
    int32_t _3dplane_scale;           // default 64
    int32_t _3dplane_pos_x;
    int32_t _3dplane_pos_y;
    uint8_t raster;
    uint8_t raster_type;
    uint8_t stretch;
    int32_t stretch_level;            // default 128
    uint8_t stretch_level_gen;
    uint8_t stretch_type;
    uint8_t copper;
    int32_t copper_level;
    uint8_t copper_level_gen;
    uint8_t copper_type;
    uint8_t copper_shade;
    uint8_t rotate_90;
    uint8_t rotate_90_left;
    uint8_t rotate_90_zoom;
    uint8_t gpf_on;                   // gpf_...: the painter set, carried only
    uint8_t gpf_fill;
    uint8_t gpf_shader;
    int32_t gpf_alfa;
    int32_t gpf_pixel_start_dist;
    int32_t gpf_pixel_dist;
    int32_t gpf_pixel_similiar;
    int32_t gpf_angle_start;
    int32_t gpf_angle_start_rand;
    int32_t gpf_arc_length;
    int32_t gpf_dist_fade;
    int32_t gpf_steps;
    int32_t gpf_walk_steps;
    gen_state gens[PFX_GEN_COUNT];    // generators 1..6
    int32_t order[PFX_EFFECTS];       // effect rows in running order
    pfx_label label[PFX_EFFECTS];     // each row's label in the pipeline window
};

// The six words that say for which values the channel's zoom map, emboss
// lookup and offset map were built: all -1 makes the effects rebuild them.
void pfx_record_rebuild(pfx_record* rec);
