// The word-prefix tree: the first three letters of a word as three
// segments from one point, each letter's place in the alphabet in base 3 as
// the segment's turn, colour and mark (a vowel turns further). A branching
// word carries two half-length side branches on each segment, drawing the
// next six words. Draws into a frame and, with svg, appends the lines, the
// marks, the letters and the word numbers to the snapshot document. Nothing
// in the show calls it; marks use gfx_text_colour, left as it is.
#pragma once
#include <cstdint>

#include "sources/crypto/crypto_state.h"

// Word levels from here on draw nothing.
#define CRYPTO_TREE_LEVELS 33

// Word number level of the count words at (x, y), segments of length len
// from the heading (radians); branch draws the side branches. Nothing for a
// level outside the list or from 33 on, nor for a word under three letters
// or with one of them outside a to z.
void src_crypto_tree(src_crypto_state* st, uint32_t* frame, float x, float y, float len, float heading,
                     int32_t level, const char* const* words, int32_t count, uint8_t branch, int32_t svg);
