// The callbacks of the posteffects set panels: the zoom-2x position map,
// the position resets, the gamma exponent and curve, the 3D plane's angle,
// the lens/twirl selector, the picture selectors, the font labels, the
// snapshot and screenshot requests, block adjust and the generators' waves.
// Every one works on the posteffects working record.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"

#define PFX_ZOOM2X_MAP_W 32
#define PFX_ZOOM2X_MAP_H 24
#define PFX_GAMMA_SIDE 24
// Values of the two 8-bit pictures.
#define PFX_MAP_BACK 64
#define PFX_MAP_GRID 128
#define PFX_MAP_MARK 255

// The zoom-2x position map (8-bit 32 x 24) and the gamma curve (8-bit
// 24 x 24).
extern picture pfx_zoom2x_map_pic;
extern picture pfx_gamma_curve_pic;

void win_pfx_zoom2x_pick(gui_picture_item* item);
void win_pfx_zoom2x_map(gui_picture_item* item);
// Link 0 resets position and shift, 1 and 2 the position's x and y, 3 and
// 4 the shift's x and y.
void win_pfx_pos_reset(int32_t link);

// The gamma exponent of a level 0-255: 0 to 1 up to 128, 1 to 3 above.
float win_pfx_gamma_exponent(int32_t level);
const char* win_pfx_gamma_text(void* arg, uint8_t* force);
void win_pfx_gamma_curve(gui_picture_item* item);

int32_t win_pfx_plane_angle_get();
void win_pfx_plane_angle_set(int32_t v);
int32_t win_pfx_lens_twirl_get();
void win_pfx_lens_twirl_set(int32_t v);

// A picture chosen by index with the wheel; the picture element is the
// first member, so the kit's item is the selector.
struct pfx_pic_selector {
    gui_picture_item item;
    int32_t* index;
    int32_t (*count)();
    picture* (*pic)(int32_t index);
    int32_t shown;   // -1 in the static records
};
void win_pfx_pic_wheel(gui_picture_item* item);
void win_pfx_pic_show(gui_picture_item* item);
// The pictures of the four selectors.
int32_t win_pfx_offset_count();
picture* win_pfx_offset_pic(int32_t i);
int32_t win_pfx_fader_map_count();
picture* win_pfx_fader_map_pic(int32_t i);
int32_t win_pfx_overlay_count();
picture* win_pfx_overlay_pic(int32_t i);

// The label of font i: its name centred in eight characters.
const char* win_pfx_font_text(int32_t i);
void win_pfx_snap_fmap();
int32_t win_pfx_screenshot_get();
void win_pfx_screenshot_set(int32_t on);
void win_pfx_block_adjust();

// arg points at the generator's number 0-5.
const char* win_pfx_gen_wave_text(void* arg, uint8_t* force);
void win_pfx_gen_wave_next(void* arg);
