// What the fader type procs share, and the procs of the table's rows.
#pragma once
#include <cstdint>

#include "mixer/faders/fader_types.h"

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
// The served fader's outline colour as a pixel word, alpha 0.
uint32_t fader_outline_colour();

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
// The rows not built yet: the ends and an empty parameter only.
void fader_standin_proc(uint8_t cmd, fader_ctx* ctx);
