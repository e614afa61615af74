// The walk graph's layout and its initialisation, and the key text.
#include "sources/crypto/crypto_graph.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "app/log.h"
#include "platform/plat_rand.h"

// Gives the nodes both bit values.
#define CRYPTO_GRAPH_SEED 28

// Builds the graph the walk moves on and turns the key picture into bits, then renders those bits
// as text and as a CRC-32. src_crypto_graph_init copies the layout rows into the nodes, draws
// their open edges and bits, loads the key bits and then picks the first node. That order matters,
// since src_crypto_node_for_bit reads the node bits and the fingerprint reads the key bits.
struct crypto_layout_row {
    int32_t x, y;
    int32_t next[9];  // ended by -1
};

// The nodes and their neighbours, in the order the walk turns through them.
// Every edge runs both ways but 0 to 3.
static const crypto_layout_row layout[] = {
    {1084, 252, {2, 27, 25, 1, 3, -1}},   {1053, 276, {25, 3, 2, 0, 27, -1}},   {874, 252, {0, 1, 3, 4, 5, -1}},
    {893, 276, {1, 4, 5, 2, -1}},         {829, 519, {3, 7, 6, 2, -1}},         {809, 501, {2, 3, 7, 6, -1}},
    {765, 518, {5, 4, 8, 9, -1}},         {785, 536, {4, 10, 8, 9, 5, -1}},     {763, 619, {7, 11, 9, 6, -1}},
    {727, 658, {6, 7, 8, 11, 10, -1}},    {772, 641, {9, 7, 11, 12, 13, -1}},   {807, 602, {8, 12, 13, 10, 9, -1}},
    {771, 739, {11, 15, 14, 13, 10, -1}}, {739, 764, {10, 11, 12, 15, 14, -1}}, {1187, 764, {13, 12, 15, 17, 16, -1}},
    {1168, 739, {12, 17, 16, 14, 13, -1}}, {1227, 610, {19, 14, 15, 17, 18, -1}}, {1196, 634, {18, 19, 16, 14, 15, -1}},
    {958, 634, {22, 20, 19, 16, 17, -1}}, {990, 610, {20, 16, 17, 18, 22, -1}}, {1005, 554, {19, 18, 23, 21, -1}},
    {1048, 538, {20, 22, 27, 24, 26, -1}}, {985, 536, {18, 23, 21, 19, -1}},   {1028, 520, {22, 24, 26, 20, -1}},
    {1049, 438, {23, 25, 26, 21, -1}},    {1006, 454, {24, 1, 0, 27, 26, -1}},  {1085, 398, {21, 23, 24, 25, 27, -1}},
    {1041, 415, {26, 21, 25, 1, 0, -1}},  {-1, -1, {-1}},
};

int32_t src_crypto_node_for_bit(const src_crypto_state* st, uint8_t bit, int32_t add)
{
    int32_t n = 0;
    for (int32_t k = 0; k < CRYPTO_NODE_DRAWS; k++) {
        // The sum is taken in 64 bits so that a large add cannot overflow, and a negative
        // remainder is lifted back into range: 10 + 255 = 265 gives node 13, a remainder of -3
        // gives node 25.
        n = (int32_t)(((int64_t)crt_rand() + add) % CRYPTO_NODES);
        if (n < 0)
            n += CRYPTO_NODES;
        if (st->nodes[n].key == bit)
            return n;
    }
    for (int32_t i = 0; i < CRYPTO_NODES; i++)
        if (st->nodes[i].key == bit)
            return i;
    return n;
}

void src_crypto_graph_init(src_crypto_state* st, const picture* key)
{
    // Reseeding makes the graph independent of the numbers drawn before it. The rows draw in a
    // fixed order, edges then bit, so an added or moved draw can change every later node.
    crt_srand(CRYPTO_GRAPH_SEED);
    st->node_count = 0;
    for (const crypto_layout_row* row = layout; row->x != -1 && st->node_count < CRYPTO_NODES; row++) {
        crypto_graph_node& n = st->nodes[st->node_count];
        n.x = row->x;
        n.y = row->y;
        int32_t j = 0;
        for (; j < 8 && row->next[j] != -1; j++) {
            n.next[j] = row->next[j];
            // Slot 0 is open without a draw, so each node has at least one open edge and a turn
            // can succeed.
            n.edge_on[j] = j == 0 ? 1 : crt_rand() % 2;
        }
        n.cur = 0;
        n.count = j;
        n.key = (uint8_t)(crt_rand() % 2);
        st->node_count++;
    }
    const uint8_t* bytes = nullptr;
    if (key && key->pixels && pic_buffer_bytes(key->kind, key->width, key->height) >= CRYPTO_KEY_BITS)
        bytes = (const uint8_t*)key->pixels;
    else
        log_msg("WARNING (crypto) >> key picture missing or under %d bytes, key bits 0", CRYPTO_KEY_BITS);
    for (int32_t p = 0; p < CRYPTO_KEY_BITS; p++) {
        st->pos_steps[p] = CRYPTO_POS_STEPS;
        st->key_bits[p] = bytes && bytes[p] ? 1 : 0;
        // -1 marks a position not walked yet; the reverse search rejects it as a target.
        st->path[p] = -1;
    }
    st->path_pos = 0;
    st->path_left = st->pos_steps[0];
    st->path_moved = 1;
    st->path_node = src_crypto_node_for_bit(st, st->key_bits[0], 0);
    char fp[16];
    snprintf(fp, sizeof fp, "%08x", (unsigned)src_crypto_key_fingerprint(st));
    log_printf("priv key: %s", fp);
}

void src_crypto_key_text(const src_crypto_state* st, char out[CRYPTO_KEY_TEXT])
{
    memcpy(out, CRYPTO_KEY_PREFIX, 2);
    static const char hex[] = "0123456789abcdef";
    for (int32_t k = 0; k < 32; k++) {
        uint32_t byte = 0;
        // Byte k takes bits 255 - 8k down to 248 - 8k, highest first. Byte 0 with only bits 255
        // and 248 set is 10000001, written 81.
        for (int32_t i = 255 - 8 * k; i >= 248 - 8 * k; i--)
            byte = byte << 1 | (st->key_bits[i] ? 1u : 0u);
        out[2 + 2 * k] = hex[byte >> 4];
        out[3 + 2 * k] = hex[byte & 15];
    }
    out[CRYPTO_KEY_TEXT - 1] = 0;
}

uint32_t src_crypto_key_fingerprint(const src_crypto_state* st)
{
    char text[CRYPTO_KEY_TEXT];
    src_crypto_key_text(st, text);
    // The closing NUL is left out, so the sum covers the 66 characters before it.
    return (uint32_t)crc32(0L, (const Bytef*)text, (uInt)(CRYPTO_KEY_TEXT - 1));
}
