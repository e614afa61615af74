// The letter-wheel chain: a text drawn as a chain of circles, each a zig-zag
// ring of 2n slots around its centre with its character below it, some
// showing a wheel alphabet around the ring. The next circle stands outside
// the ring towards the slot of the current character, turned on slot by
// slot past circles already placed (the count of turns shown in a small
// circle). Draws into a frame and, with svg, appends the geometry to the
// snapshot document. Nothing in the show calls it; texts use
// gfx_text_colour, which the chain leaves as it is.
#pragma once
#include <cstdint>

#include "sources/crypto/crypto_state.h"

// The slot counts a ring may have.
#define CRYPTO_CHAIN_MAX_SLOTS 256

// Points of a ring of n slots: its step angle summed in single precision
// from 0 while below a full turn and one step, so 2n + 1 or, where the sum
// stays just under, 2n + 2. 0 for n outside 1 to 256.
int32_t src_crypto_ring_points(int32_t n);

// Circle k of the chain at (x, y) and the rest of it from there. text and
// pattern come with their lengths: the text ends at its length (or NUL),
// and a pattern shorter than the text reads as blanks ("+": the circle
// shows the next row's alphabet, "_": a cross on its centre). number is
// the turn count to start from (0 to n), tag is kept in the circle's
// record. Draws nothing for n outside 1 to 256, a number outside 0 to n, or
// a radius or phase that is not finite; a circle index past 63 ends the
// chain.
void src_crypto_chain(src_crypto_state* st, uint32_t* frame, float x, float y, float r, int32_t n, const char* text,
                      int32_t text_len, int32_t k, int32_t tag, float phase, int32_t number, const char* pattern,
                      int32_t pattern_len, int32_t svg);

// 1 when (x, y) lies closer than 2 r + 5 to a circle placed before the
// current one (0 to chain_count - 2), else 0.
int32_t src_crypto_chain_blocked(const src_crypto_state* st, int32_t x, int32_t y, int32_t r);
