// The show's test card, drawn by code: the card picture and its strip of
// clock glyphs, written into the assets by the test-card tool.
#pragma once
#include <cstdint>

// Rows of the glyph strip: ten digits at 50-row steps, then the colon.
#define TESTCARD_ART_STRIP_H 540

// The card: TEST_CARD_W x TEST_CARD_H pixels B, G, R, A (alpha 255).
void testcard_art_card(uint32_t* px);
// The glyph strip: TEST_CARD_GLYPH_W x TESTCARD_ART_STRIP_H bytes; the key
// value around the glyphs, white segments edged in near black.
void testcard_art_digits(uint8_t* px);
