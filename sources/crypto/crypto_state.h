// The crypto source's records: the state block that every crypto routine
// shares (zero-filled by each reset), the walk graph's node, the phrase
// groups, and the records of the chain, linking and shooter drawings.
#pragma once
#include <cstdint>

#include "sources/frame/src_levels.h"

#define CRYPTO_SVG_BYTES 262144
#define CRYPTO_NODES 28
#define CRYPTO_KEY_BITS 256
#define CRYPTO_SEQUENCE 256
#define CRYPTO_GROUPS 25
#define CRYPTO_CHAIN_CIRCLES 64
#define CRYPTO_WHEEL_ROWS 3
#define CRYPTO_WHEEL_LETTERS 27
#define CRYPTO_STRIP_GROUPS 32
#define CRYPTO_ENEMIES 7
#define CRYPTO_DEBRIS 16
#define CRYPTO_ENEMY_SHOTS 8
#define CRYPTO_ENEMY_STEPS 10
#define CRYPTO_SCRIPT_STEPS 32

// One node of the walk graph.
struct crypto_graph_node {
    int32_t x, y;
    int32_t next[8];     // neighbour node numbers
    int32_t edge_on[8];  // 1: the edge in the same slot may be taken
    int32_t cur;         // slot of the edge the node points along
    int32_t count;       // slots in use
    int32_t link_dist[8];
    uint8_t key;         // the node's bit
};

// One phrase word and its decoys.
struct src_crypto_group {
    int32_t word;      // index in crypto_word_table
    int32_t size;      // sequence entries of the group, 3 to 7
    int32_t position;  // place of the phrase word among them, 0-based
};

struct crypto_chain_circle {
    int32_t x, y;
    int32_t tag;  // turn count of the circle before it
};

struct crypto_link_sort {
    int32_t node;
    float distance;
};

struct crypto_shooter_debris {
    int32_t dx, dy;
    int32_t start;
};

struct crypto_shooter_shot {
    int32_t on;
    float x, y;
    int32_t fired;
};

struct crypto_shooter_step {
    int32_t dir;  // -1 left, 0 stay, 1 right; -2 ends the constant table
    int32_t ms;
    int32_t fire;
};

struct crypto_shooter_enemy {
    int32_t active;
    int32_t gone;
    float x, y;
    int32_t appear;
    int32_t dirs[CRYPTO_ENEMY_STEPS];
    int32_t step;
    int32_t step_start;
    uint8_t pattern;
    int32_t hit;
    crypto_shooter_debris debris[CRYPTO_DEBRIS];
    int32_t hit_time;
    crypto_shooter_shot shots[CRYPTO_ENEMY_SHOTS];
};

struct src_crypto_state {
    src_levels levels;
    crypto_chain_circle chain_circles[CRYPTO_CHAIN_CIRCLES];
    int32_t chain_count;
    int32_t ang;
    int32_t pos;
    int32_t snap_request;
    char snap_svg[CRYPTO_SVG_BYTES];
    int8_t wheel_letters[CRYPTO_WHEEL_ROWS][CRYPTO_WHEEL_LETTERS];
    int32_t wheel_row;
    const uint8_t* reveal_bytes;
    uint8_t* reveal_seen;
    int32_t reveal_byte_count;
    int32_t reveal_count;
    int32_t strip_widths[CRYPTO_STRIP_GROUPS];
    int32_t strip_x[CRYPTO_STRIP_GROUPS];
    int32_t strip_y[CRYPTO_STRIP_GROUPS];
    int32_t strip_count;
    int32_t strip_order[CRYPTO_STRIP_GROUPS];
    int32_t scene_start;
    char walk_svg[CRYPTO_SVG_BYTES];
    crypto_graph_node nodes[CRYPTO_NODES];
    uint8_t key_bits[CRYPTO_KEY_BITS];
    uint8_t pos_steps[CRYPTO_KEY_BITS];
    int32_t path[CRYPTO_KEY_BITS];
    int32_t node_count;
    int32_t path_pos;
    int32_t path_left;
    uint8_t path_moved;
    int32_t path_node;
    uint8_t guess_bits[CRYPTO_KEY_BITS];
    crypto_link_sort link_sort[CRYPTO_NODES];
    crypto_shooter_enemy enemies[CRYPTO_ENEMIES];
    float ship_x;
    float ship_rise;
    int32_t script_pos;
    int32_t script_count;
    int32_t shot_on;
    int32_t shot_x, shot_y;
    int32_t kills;
    int32_t kill_time;
    int32_t shot_time;
    crypto_shooter_step script[CRYPTO_SCRIPT_STEPS];
    int32_t word_count;
    int32_t sequence[CRYPTO_SEQUENCE];
    int32_t sequence_len;
    src_crypto_group groups[CRYPTO_GROUPS];
};
