// The crypto word list and its lookup: the list's own rules (count, order,
// letters, lengths, no repeats, unique three-letter beginnings), every word
// found at its slot, and the texts that are not words.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "sources/crypto/crypto_words.h"

TEST(CryptoWords, TheListKeepsItsRules)
{
    ASSERT_EQ(src_crypto_word_count(), 1626);
    EXPECT_EQ(crypto_word_table[1626], nullptr);
    std::set<std::string> prefixes;
    for (int32_t i = 0; i < 1626; i++) {
        const char* w = crypto_word_table[i];
        ASSERT_NE(w, nullptr) << i;
        const size_t n = strlen(w);
        EXPECT_GE(n, 4u) << w;
        EXPECT_LE(n, 12u) << w;
        for (size_t c = 0; c < n; c++)
            EXPECT_TRUE(w[c] >= 'a' && w[c] <= 'z') << w;
        if (i > 0) {
            EXPECT_LT(strcmp(crypto_word_table[i - 1], w), 0) << "order at " << i;
        }
        EXPECT_TRUE(prefixes.insert(std::string(w, 3)).second) << "prefix of " << w;
    }
}

TEST(CryptoWords, EveryWordGivesItsSlot)
{
    for (int32_t i = 0; i < 1626; i++)
        ASSERT_EQ(src_crypto_word_index(crypto_word_table[i]), i) << crypto_word_table[i];
    // A copy, not the table's own pointer.
    const std::string last = crypto_word_table[1625];
    EXPECT_EQ(src_crypto_word_index(last.c_str()), 1625);
}

TEST(CryptoWords, TextsThatAreNotWordsGiveTheCount)
{
    const std::string w = crypto_word_table[700];
    std::string capital = w, last_capital = w;
    capital[0] = (char)(capital[0] - 32);
    last_capital.back() = (char)(last_capital.back() - 32);
    const std::string cases[] = {"", "zzzzq", w.substr(0, 3), w + "a", w.substr(0, w.size() - 1), capital,
                                 last_capital, " " + w};
    for (const std::string& c : cases)
        EXPECT_EQ(src_crypto_word_index(c.c_str()), 1626) << "'" << c << "'";
}
