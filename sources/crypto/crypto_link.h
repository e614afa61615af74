// Neighbours by proximity for the walk graph's nodes: every node's slots 2
// to 7 get its 3rd to 8th nearest nodes and their distances, slots 0 and 1
// the next two nodes by index. Nothing in the show calls it; the walk's
// neighbours come from the graph's own layout.
#pragma once
#include <cstdint>

#include "sources/crypto/crypto_state.h"

// The fewest nodes the linking reads (the node itself and eight more).
#define CRYPTO_LINK_MIN_NODES 9

// link_sort filled with every node's distance from node k and sorted by
// it, nearest first (ties in no fixed order). Nothing for a k outside the
// nodes in use.
void src_crypto_sort_by_distance(src_crypto_state* st, int32_t k);
// Every node's next and link_dist slots 2 to 7 and next slots 0 and 1;
// nothing with fewer than 9 or more than 28 nodes.
void src_crypto_link_nearest(src_crypto_state* st);
