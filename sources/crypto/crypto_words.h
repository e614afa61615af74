// The crypto source's word list: CRYPTO_WORDS words in ascending byte order,
// lower-case a..z, 4 to 12 letters, no duplicates, no two sharing their
// first three letters; a null slot ends the table. Made by tools/wordgen.
#pragma once
#include <cstdint>

#define CRYPTO_WORDS 1626

extern const char* const crypto_word_table[CRYPTO_WORDS + 1];

// The slot of the first word equal to word (whole, case-sensitive), or the
// number of words when none is.
int32_t src_crypto_word_index(const char* word);
// The number of words before the table's null slot.
int32_t src_crypto_word_count();
