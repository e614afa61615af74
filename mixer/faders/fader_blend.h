// What the fader type procs share, and the procs of the table's rows.
#pragma once
#include <cstdint>

#include "mixer/faders/fader_types.h"

// The commands of a type whose parameter stays empty: SELECT empties it;
// true for BLEND.
bool fader_no_param(uint8_t cmd, fader_ctx* ctx);
// The position of a blend call, 0..255.
int32_t fader_position(const fader_ctx* ctx);
// The common frame of a blend: at position 0 input A only, at 255 input B
// only, both false; otherwise input A, then input B, true when both gave
// their frames.
bool fader_inputs(const fader_ctx* ctx, uint32_t** a, uint32_t** b);
// Input A, then input B, at any position; true when both gave their frames.
bool fader_inputs_both(uint32_t** a, uint32_t** b);
// The luma-key slot of the call: 4 + blend slot.
int32_t fader_lumakey_slot(const fader_ctx* ctx);
// The served fader's outline colour as a pixel word, alpha 0, and as its
// three bytes R, G, B for the drawing primitives.
uint32_t fader_outline_colour();
const uint8_t* fader_outline_rgb();
// A result built in channel 0's scratch frame takes the place of the frame
// input A was delivered in: every engine frame pointer naming that frame is
// exchanged with the scratch frame's. A frame no engine pointer names gets a
// copy.
void fader_hand_over(uint32_t* a);

// The types' own state.
#define FADER_BLEND_SLOTS 3
#define MAP_SELECT_ROWS FADER_BLEND_SLOTS
// The map types' weights of the map values, one row per blend slot, filled at
// every blend of the slot.
extern uint8_t map_select[MAP_SELECT_ROWS][256];
// "flash": per blend slot, 1 when the next blend shows input B.
extern int32_t flash_toggle[FADER_BLEND_SLOTS];
// "colorkey": the point whose colour of input B the next blend adds to
// colorkey_set (x -1: none pending), and the pick mode that mouse clicks set
// it in.
extern int32_t colorkey_pick_x, colorkey_pick_y;
extern int32_t colorkey_pick_mode;
// The blend slot of a call, 0..2.
int32_t fader_blend_slot(const fader_ctx* ctx);

// Arithmetic types.
void fader_cross_proc(uint8_t cmd, fader_ctx* ctx);
void fader_add_proc(uint8_t cmd, fader_ctx* ctx);
void fader_addsatur_proc(uint8_t cmd, fader_ctx* ctx);
void fader_dif_proc(uint8_t cmd, fader_ctx* ctx);
void fader_offset_proc(uint8_t cmd, fader_ctx* ctx);
void fader_colorize_proc(uint8_t cmd, fader_ctx* ctx);
void fader_alfa_proc(uint8_t cmd, fader_ctx* ctx);
// Luma types.
void fader_lumakey_proc(uint8_t cmd, fader_ctx* ctx);
void fader_lumashade_proc(uint8_t cmd, fader_ctx* ctx);
void fader_lumacut_proc(uint8_t cmd, fader_ctx* ctx);
void fader_lumacutinv_proc(uint8_t cmd, fader_ctx* ctx);
// Map types.
void fader_map_proc(uint8_t cmd, fader_ctx* ctx);
void fader_mapalfa_proc(uint8_t cmd, fader_ctx* ctx);
void fader_mapalfarot_proc(uint8_t cmd, fader_ctx* ctx);
// Colour key.
void fader_colorkey_proc(uint8_t cmd, fader_ctx* ctx);
// Stripe and cut types.
void fader_stripe_proc(uint8_t cmd, fader_ctx* ctx);
void fader_fatstripe_proc(uint8_t cmd, fader_ctx* ctx);
void fader_1hstripe_proc(uint8_t cmd, fader_ctx* ctx);
void fader_1vstripe_proc(uint8_t cmd, fader_ctx* ctx);
void fader_hstripes_proc(uint8_t cmd, fader_ctx* ctx);
void fader_vstripes_proc(uint8_t cmd, fader_ctx* ctx);
void fader_strobo_proc(uint8_t cmd, fader_ctx* ctx);
void fader_flash_proc(uint8_t cmd, fader_ctx* ctx);
// Push and box types.
void fader_shift1_proc(uint8_t cmd, fader_ctx* ctx);
void fader_shift2_proc(uint8_t cmd, fader_ctx* ctx);
void fader_movebox_proc(uint8_t cmd, fader_ctx* ctx);
