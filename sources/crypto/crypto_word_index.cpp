// Lookup in the crypto word list: a linear scan for the whole word.
#include <cstring>

#include "sources/crypto/crypto_words.h"

int32_t src_crypto_word_index(const char* word)
{
    int32_t i = 0;
    for (; crypto_word_table[i]; i++)
        if (word && strcmp(crypto_word_table[i], word) == 0)
            return i;
    return i;
}

int32_t src_crypto_word_count()
{
    int32_t i = 0;
    while (crypto_word_table[i])
        i++;
    return i;
}
