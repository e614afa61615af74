// The crypto reset: the defaults and the puzzle, 25 groups of 3 to 7 words
// each hiding one phrase word among decoys, drawn from one fixed seed so that
// every reset builds the same puzzle.
#include <cstring>

#include "app/log.h"
#include "platform/plat_rand.h"
#include "sources/crypto/crypto_graph.h"
#include "sources/crypto/crypto_svg.h"
#include "sources/crypto/crypto_words.h"
#include "sources/crypto/src_crypto.h"

#define CRYPTO_SEED 1626

// Groups of fixed size; 0 draws a size of 3 to 7.
static const int32_t group_sizes[CRYPTO_GROUPS] = {0, 0, 0, 0, 0, 6, 3, 3, 3, 3, 7, 6, 4,
                                                   6, 7, 3, 3, 3, 3, 6, 0, 0, 0, 0, 0};

#define W(i) crypto_word_table[i]
const char* const src_crypto_phrase[CRYPTO_GROUPS] = {
    W(1201), W(88),   W(640), W(1502), W(377),  W(923), W(45),   W(1333), W(702),
    W(1588), W(260),  W(811), W(1099), W(19),   W(566), W(1410), W(1004), W(301),
    W(1265), W(150),  W(977), W(1621), W(488),  W(1166), W(923),
};
#undef W

void src_crypto_reset(src_crypto_state* st, int32_t w, int32_t h, const char* const* phrase)
{
    memset(st, 0, sizeof *st);
    st->ang = 107;
    st->pos = 23;
    st->wheel_row = 0;
    st->word_count = src_crypto_word_count();
    log_msg("dist size: %d", st->word_count);

    crt_srand(CRYPTO_SEED);
    int32_t total = 0;
    for (int32_t g = 0; g < CRYPTO_GROUPS; g++) {
        src_crypto_group& gr = st->groups[g];
        gr.word = src_crypto_word_index(phrase[g]);
        gr.size = group_sizes[g] ? group_sizes[g] : crt_rand() % 5 + 3;
        gr.position = crt_rand() % gr.size;
        total += gr.size;
    }
    log_msg("seed size: %d", total);
    st->sequence_len = total;

    int32_t k = 0;
    for (int32_t g = 0; g < CRYPTO_GROUPS; g++) {
        const src_crypto_group& gr = st->groups[g];
        for (int32_t j = 0; j < gr.size; j++, k++) {
            if (j == gr.position)
                st->sequence[k] = gr.word;
            else if (g < CRYPTO_GROUPS - 2)
                st->sequence[k] = crt_rand() % st->word_count;
            else
                st->sequence[k] = st->sequence[crt_rand() % (k - 1)];
        }
    }
    src_crypto_svg_start(st->walk_svg, w, h);
    // The walk needs its graph and the key bits in place.
    src_crypto_graph_init(st, &src_crypto_pics[CRYPTO_PIC_KEY]);
}
