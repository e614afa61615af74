// The walk graph's neighbour linking by distance.
#include "sources/crypto/crypto_link.h"

#include <algorithm>
#include <cmath>

#include "app/engine_trunc.h"

// Relinks the graph's nodes by position instead of by the fixed layout. src_crypto_link_nearest
// has src_crypto_sort_by_distance refill link_sort for each node and reads it before the next sort
// overwrites it. In the nodes only next and link_dist change; counts, open edges and current slots
// stay.
void src_crypto_sort_by_distance(src_crypto_state* st, int32_t k)
{
    const int32_t count = std::clamp(st->node_count, 0, CRYPTO_NODES);
    if (k < 0 || k >= count)
        return;
    const crypto_graph_node& from = st->nodes[k];
    for (int32_t i = 0; i < count; i++) {
        const float dx = (float)((int64_t)st->nodes[i].x - from.x);
        const float dy = (float)((int64_t)st->nodes[i].y - from.y);
        st->link_sort[i] = {i, sqrtf(dx * dx + dy * dy)};
    }
    std::sort(st->link_sort, st->link_sort + count,
              [](const crypto_link_sort& a, const crypto_link_sort& b) { return a.distance < b.distance; });
}

void src_crypto_link_nearest(src_crypto_state* st)
{
    const int32_t count = st->node_count;
    if (count < CRYPTO_LINK_MIN_NODES || count > CRYPTO_NODES)
        return;
    for (int32_t k = 0; k < count; k++) {
        src_crypto_sort_by_distance(st, k);
        crypto_graph_node& n = st->nodes[k];
        n.next[0] = (k + 1) % count;
        n.next[1] = (k + 2) % count;
        for (int32_t m = 2; m < 8; m++) {
            // Entry 0 is normally the node itself at distance 0, so m + 1 skips it and the two
            // nearest others; m = 7 reads entry 8, hence the minimum of 9 nodes.
            n.next[m] = st->link_sort[m + 1].node;
            n.link_dist[m] = engine_trunc32(st->link_sort[m + 1].distance);
        }
    }
}
