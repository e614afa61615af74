// The Morse quote strip: a quote cut into groups of four characters, the
// first and last of each group exchanged, every group drawn as Morse symbols
// after a sign of a 5 x 5 sheet and followed by the direction word that
// leads to the next group's sign. The groups get a shuffled order and
// random positions; nothing lays the whole strip out yet.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define CRYPTO_SIGN_STEPS 30
#define CRYPTO_QUOTE_BYTES 117

// The quote, rewritten in place by every preparation (two restore it).
extern char crypto_quote[CRYPTO_QUOTE_BYTES];
// Character, blank, code: "0" a dot, "1" a dash, "-" a gap of seven dot
// widths. Ends with a null pointer.
extern const char* const crypto_morse_table[];

// Step k of the sign path belongs to group k: its cell on the sheet of signs
// and the direction word (rendered by the preparation) to the next step.
struct crypto_sign_step {
    int32_t col, row;
    const char* text;
    picture word_pic;
};
extern crypto_sign_step crypto_sign_path[CRYPTO_SIGN_STEPS];

// Scrambles the quote, renders the direction words and the asterisk, shuffles
// strip_order and measures and places the groups of the module's block for
// the render size. Pictures of an earlier preparation are released first.
void src_crypto_strip_prepare();

// Draws group g of text (its characters 4g to 4g + 3) from the left edge x
// on the baseline y and returns the x after it; with measure_only non-zero
// only the advance is counted. A group the text or the sign path does not
// hold draws nothing and returns x.
int32_t src_crypto_strip_group(uint32_t* frame, int32_t x, int32_t y, const char* text, int32_t g,
                               uint8_t measure_only);
