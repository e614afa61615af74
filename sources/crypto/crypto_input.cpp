// The crypto source's walk: the move, the reverse search and the turn of
// every node, with their log lines and walk document elements.
#include "sources/crypto/crypto_input.h"

#include <cmath>
#include <cstdio>

#include "app/log.h"
#include "platform/plat_clock.h"
#include "platform/plat_rand.h"
#include "sources/crypto/crypto_graph.h"
#include "sources/crypto/crypto_svg.h"
#include "sources/crypto/src_crypto.h"
#include "sources/frame/src_frame.h"

// A node whose table the walk can use: 1 to 8 slots, every neighbour a
// node of the graph, the current slot among them.
static bool node_usable(const crypto_graph_node& n)
{
    if (n.count < 1 || n.count > 8 || n.cur < 0 || n.cur >= n.count)
        return false;
    for (int32_t j = 0; j < n.count; j++)
        if (n.next[j] < 0 || n.next[j] >= CRYPTO_NODES)
            return false;
    return true;
}

// Moves cur by dir (1 or -1) until an open edge; gives up after count tries.
static int32_t turn_by(crypto_graph_node& n, int32_t dir)
{
    if (!node_usable(n))
        return 0;
    for (int32_t t = 0; t < n.count; t++) {
        n.cur = (n.cur + dir + n.count) % n.count;
        if (n.edge_on[n.cur] == 1)
            return 1;
    }
    return 0;
}

int32_t src_crypto_turn(src_crypto_state* st, int32_t n)
{
    if (n < 0 || n >= CRYPTO_NODES)
        return 0;
    return turn_by(st->nodes[n], 1);
}

void src_crypto_step(src_crypto_state* st)
{
    if (st->path_left <= 0) {
        if (st->path_pos < CRYPTO_KEY_BITS)
            st->path_pos = st->path_pos < 0 ? 0 : st->path_pos + 1;
        log_msg("pos: %d", st->path_pos);
        if (st->path_pos < CRYPTO_KEY_BITS) {
            st->path_left = crypto_block.pos_steps[st->path_pos];
            st->path_moved = 1;
            st->path_node = src_crypto_node_for_bit(st, st->key_bits[st->path_pos], st->path_pos);
        }
        return;
    }
    const int32_t a = st->path_node;
    if (a < 0 || a >= CRYPTO_NODES || !src_crypto_turn(st, a))
        return;
    const crypto_graph_node& from = st->nodes[a];
    const int32_t b = from.next[from.cur];
    const crypto_graph_node& to = st->nodes[b];
    st->path_node = b;
    const int32_t pos = st->path_pos < 0 ? 0 : st->path_pos;
    const double r = pos < 128 ? 32.0 : 16.0;
    const double angle = 3.141592653 - (pos % 128) * 0.049087385203125;
    const float ox = (float)(r * sin(angle)), oy = (float)(r * cos(angle));
    if (st->path_left < 3)
        src_crypto_svg_line(st->walk_svg, (float)from.x + ox, (float)from.y + oy, (float)to.x + ox, (float)to.y + oy,
                            "black");
    else
        src_crypto_svg_comment(st->walk_svg, "?");
    st->path_moved = 0;
    st->path_left--;
    if (st->path_left == 0 && st->path_pos >= 0 && st->path_pos < CRYPTO_KEY_BITS)
        st->path[st->path_pos] = st->path_node;
}

namespace {

// The search's view of the graph: the nodes it may turn (their tables stay
// usable, since a turn keeps cur among the slots) and, for every node, the
// set of those nodes whose current edge leads into it, kept up to date by
// every turn the search makes. Bit n stands for node n.
struct solve_index {
    uint32_t usable;
    uint32_t into[CRYPTO_NODES];
};

void index_build(const src_crypto_state* st, solve_index* ix)
{
    ix->usable = 0;
    for (uint32_t& m : ix->into)
        m = 0;
    for (int32_t n = 0; n < CRYPTO_NODES; n++)
        if (node_usable(st->nodes[n])) {
            ix->usable |= 1u << n;
            ix->into[st->nodes[n].next[st->nodes[n].cur]] |= 1u << n;
        }
}

// turn_by on a node of the usable set (so without its checks), moving the
// node's bit to the node it then leads into.
int32_t index_turn(src_crypto_state* st, solve_index* ix, int32_t n, int32_t dir)
{
    crypto_graph_node& node = st->nodes[n];
    ix->into[node.next[node.cur]] &= ~(1u << n);
    int32_t turned = 0;
    for (int32_t t = 0; t < node.count && !turned; t++) {
        const int32_t c = node.cur + dir;
        node.cur = c < 0 ? c + node.count : c >= node.count ? c - node.count : c;
        turned = node.edge_on[node.cur] == 1;
    }
    ix->into[node.next[node.cur]] |= 1u << n;
    return turned;
}

// The search over the index: the candidates for a target are taken from
// its set, highest node first, each looked up again after the search below
// the previous one returned (that search may have turned nodes).
int32_t solve(src_crypto_state* st, solve_index* ix, int32_t p, int32_t depth, int32_t target, int32_t* calls)
{
    if (*calls <= 0)
        return 0;
    (*calls)--;
    if (p == -1) {
        for (int32_t i = 0; i < CRYPTO_SOLVE_BITS; i++)
            if (st->guess_bits[i] != st->key_bits[i])
                return 0;
        log_printf("DONE: %s", " <---------- WIN");
        return 1;
    }
    if (p < 0 || p >= CRYPTO_KEY_BITS)
        return 0;
    if (depth == 0)
        target = st->path[p];
    if (target < 0 || target >= CRYPTO_NODES)
        return 0;
    for (int32_t n = CRYPTO_NODES - 1; n >= 0; n--) {
        const uint32_t below = n >= 31 ? 0xFFFFFFFFu : (2u << n) - 1;
        const uint32_t candidates = ix->into[target] & ~(1u << target) & below;
        if (!candidates)
            break;
        n = 31 - __builtin_clz(candidates);
        crypto_graph_node& node = st->nodes[n];
        if (!index_turn(st, ix, n, -1))
            continue;
        int32_t found;
        if (depth >= CRYPTO_POS_STEPS - 1) {
            st->guess_bits[p] = node.key;
            // A chain whose bit differs at a compared position can never
            // win: it is given up here rather than after every position
            // below it has been taken back (which grows with the number of
            // chains, past any budget).
            found = p < CRYPTO_SOLVE_BITS && node.key != st->key_bits[p] ? 0 : solve(st, ix, p - 1, 0, -1, calls);
        } else {
            found = solve(st, ix, p, depth + 1, n, calls);
        }
        if (found)
            return 1;
        index_turn(st, ix, n, 1);
    }
    return 0;
}

}  // namespace

int32_t src_crypto_solve(src_crypto_state* st, int32_t p, int32_t depth, int32_t target, int32_t* calls)
{
    solve_index ix;
    index_build(st, &ix);
    return solve(st, &ix, p, depth, target, calls);
}

void src_crypto_dump_and_solve(src_crypto_state* st)
{
    char fp[16];
    snprintf(fp, sizeof fp, "%08x", (unsigned)src_crypto_key_fingerprint(st));
    log_printf("PRIV: %s", fp);
    const uint32_t start = plat_time_ms();
    int32_t calls = CRYPTO_SOLVE_CALLS;
    const int32_t p = st->path_pos >= CRYPTO_KEY_BITS ? CRYPTO_KEY_BITS - 1 : st->path_pos;
    src_crypto_solve(st, p, 0, -1, &calls);
    log_msg("time: %d", (int)(plat_time_ms() - start));
}

void src_crypto_turn_all(src_crypto_state* st)
{
    for (int32_t i = 0; i < CRYPTO_NODES; i++) {
        st->path_node = i;
        src_crypto_turn(st, i);
    }
}

void src_crypto_input(module_ctx* ctx)
{
    src_knob_add(ctx, 0, &crypto_block.levels.red_level);
    src_knob_add(ctx, 1, &crypto_block.levels.green_level);
    src_knob_add(ctx, 2, &crypto_block.levels.blue_level);
    src_crypto_state* st = src_instance<src_crypto_state>(ctx);
    if (!st)
        return;
    switch (src_key_down(ctx)) {
    case ' ':
        src_crypto_step(st);
        break;
    case 'D':
        src_crypto_dump_and_solve(st);
        break;
    case 'S':
        src_crypto_turn_all(st);
        break;
    default:
        break;
    }
}
