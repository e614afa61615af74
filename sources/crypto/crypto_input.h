// The crypto source's input (command 3): knobs 0 to 2 step the colour levels
// of the module's block; without Control, the space bar makes the walk's
// next move, D searches the walk in reverse for the key bits and S turns
// every node one open edge on.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/crypto/crypto_state.h"

// Calls of the reverse search one D press may make; a search that spends
// them fails.
#define CRYPTO_SOLVE_CALLS (1 << 20)
// Positions the search compares once every move is taken back.
#define CRYPTO_SOLVE_BITS 85

void src_crypto_input(module_ctx* ctx);

// The three keys on an instance.
void src_crypto_step(src_crypto_state* st);
void src_crypto_dump_and_solve(src_crypto_state* st);
void src_crypto_turn_all(src_crypto_state* st);

// Turns node n to its next open edge (1), or leaves it when its neighbour
// table is unusable (count outside 1 to 8, a neighbour outside the graph)
// or no edge opens within count tries (0).
int32_t src_crypto_turn(src_crypto_state* st, int32_t n);

// The reverse search from position p at depth (moves taken back there) to
// the target node (at depth 0 the end of p's walk): 1 when every position
// down to 0 was taken back and the first 85 guessed bits equal the key's.
// Every call spends one of *calls; a spent budget fails. A failed search
// leaves every cur as it found it.
int32_t src_crypto_solve(src_crypto_state* st, int32_t p, int32_t depth, int32_t target, int32_t* calls);
