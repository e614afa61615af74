// The walk graph and the key bits: 28 nodes laid out inside the M figure,
// each with up to eight neighbours (some edges closed) and a bit of its own,
// and the 256 bits of the key picture that the walk spells out position by
// position.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "sources/crypto/crypto_state.h"

// The moves the walk makes at each position.
#define CRYPTO_POS_STEPS 4
// Draws of a node for a bit before the first node carrying it is taken.
#define CRYPTO_NODE_DRAWS 256
// The key text: a two-digit version prefix and 64 hexadecimal digits.
#define CRYPTO_KEY_PREFIX "b0"
#define CRYPTO_KEY_TEXT 67

// Fills the graph, the key bits from the first 256 bytes of the key
// picture's pixels (all 0, logged, when it is missing or smaller), the step
// counts, the unwalked path and the cursor at position 0, from a fixed seed;
// logs the key's fingerprint.
void src_crypto_graph_init(src_crypto_state* st, const picture* key);

// A node for a bit: the first of up to CRYPTO_NODE_DRAWS draws of
// (crt_rand() + add) % 28 whose node carries the bit, else the first node
// that does, else the last draw.
int32_t src_crypto_node_for_bit(const src_crypto_state* st, uint8_t bit, int32_t add);

// The key text: the prefix, then the 256 bits as a big-endian number (bit i
// is key_bits[i], so the last position is the highest bit).
void src_crypto_key_text(const src_crypto_state* st, char out[CRYPTO_KEY_TEXT]);
// Its CRC-32, the fingerprint the log shows in place of the key.
uint32_t src_crypto_key_fingerprint(const src_crypto_state* st);
