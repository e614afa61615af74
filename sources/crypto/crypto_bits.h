// Bits of data shown and checked: a byte drawn as a rectangle halved once per
// bit, the bits of a byte string uncovered cell by cell over many frames, and
// the CRC-32 of a run of values.
#pragma once
#include <cstdint>

#include "sources/crypto/crypto_state.h"

// The largest byte string the reveal grid takes: longer counts are cut to it.
#define CRYPTO_REVEAL_BYTES_MAX 65536

// Draws value into the rectangle (x, y, w, h): each bit (from bit 0 with
// lsb_first, else from bit 7) halves the rectangle across (odd parity) or
// down (even parity). A 1 fills the near half grey, darker with depth, and
// goes on in the far half; a 0 outlines the far half and stays in the near
// one. Each half is labelled with its bit. The text colour ends white.
void src_crypto_byte_split(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value,
                           uint8_t parity, uint8_t lsb_first);

// One step of uncovering the bits of st->reveal_bytes: up to 30 bits not yet
// seen, drawn in random order as 6 x 6 cells, 42 a row (filled for a 1,
// outlined for a 0). When every bit has been shown the frame turns white and
// the flags start over. Null bytes or flags draw nothing.
void src_crypto_reveal_grid(uint32_t* frame, src_crypto_state* st);

// The CRC-32 (the reflected polynomial 0xEDB88320) of the low bytes of count
// values, continuing from crc; a count of 0 or less returns crc.
uint32_t src_crypto_crc32(uint32_t crc, const int32_t* values, int32_t count);
