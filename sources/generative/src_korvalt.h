// The maker-logo source: the about screen. The maker's 3D letter turning with
// a scrolling texture, pulsing red outlines, zooming dotted outlines over a
// rising fire trail, light streaks from the logo's middle row, a blurred and
// a row-wobbled copy, and the credits with the product logo on a 640 x 360
// page scaled to the output with a black outline. The frame compositor runs
// it into the output frame while the about screen is on; it is never in a
// slot.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "r3d/model3d.h"

#define KORVALT_PAGE_W 640
#define KORVALT_PAGE_H 360
#define KORVALT_TEX_W 256
#define KORVALT_TEX_ROWS 128      // the window of rows a face shows
#define KORVALT_TEX_MIN_H 255     // rows a texture needs for every window

struct korvalt_state {
    float spin;        // about the logo's own Z axis, radians
    float tilt;        // about its X axis
    float phase;       // drives the blur level and the wobble
    float pulse;       // drives the outline shrink and the dotted zoom
    uint8_t beat;      // 0..31, one step a tick
    int32_t tex_row;   // texture scroll, 0..127 rows
    r3d_mat4 view_matrix;
};

extern korvalt_state korvalt_block;

// Loaded by command 0 and kept for the run; each usable only when its check
// passed (a texture of 32 bits, 256 wide, 255 rows or more; a model with a
// first object that has faces; an 8-bit strip font; a 32-bit logo).
extern picture korvalt_texture;       // height 128, pixel start moved per face
extern uint32_t* korvalt_texture_base;
extern model3d korvalt_model;
extern uint32_t* korvalt_trail;       // render size
extern picture korvalt_font;
extern picture korvalt_logo;
extern uint8_t korvalt_texture_ok, korvalt_model_ok, korvalt_font_ok, korvalt_logo_ok;

// The credits: texts whose first character picks the style ('_' white, '!'
// amber, '-' grey, '=' sand; any other leaves its line empty), ended by a
// null pointer. After the style each is empty or one of the program's own
// texts (about_texts), all of them once, in their order.
extern const char* const korvalt_credits[];

void src_korvalt_proc(uint8_t cmd, module_ctx* ctx);

// Command 2 with t elapsed ms.
void korvalt_tick(korvalt_state* st, uint8_t t);
// Command 4: draws the screen into *frame with slot c's scratch frames; the
// result is in *frame when it returns.
void korvalt_render(korvalt_state* st, uint32_t** frame, int32_t c);
// The credit lines of a table on the 640 x 360 page in frame.
void korvalt_draw_credits(uint32_t* frame, const char* const* credits);
// The dotted outline's step for a beat: 2..17 and back.
int32_t korvalt_dot_step(uint8_t beat);
// The rising blur of the trail, in place.
void korvalt_fire();
