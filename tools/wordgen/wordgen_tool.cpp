// Writes the crypto source's word list as a C++ source file: 1626 made-up
// words of syllables, drawn from a fixed seed, in ascending byte order,
// lower-case a..z only, 4 to 12 letters, no two sharing their first three
// letters. The output is committed as sources/crypto/crypto_words.cpp.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#define WORDS 1626

static uint32_t seed = 0x5EED1626u;

static uint32_t draw(uint32_t n)
{
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: zelvane_wordgen <file.cpp>\n");
        return 2;
    }
    static const char* onsets[] = {"b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",  "m",  "n",
                                   "p",  "r",  "s",  "t",  "v",  "w",  "z",  "br", "cr", "dr", "fl",
                                   "gr", "pl", "pr", "sk", "sl", "sp", "st", "tr", "ch", "sh", "th"};
    static const char* vowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "ou", "y"};
    static const char* codas[] = {"", "", "", "n", "r", "s", "t", "l", "m", "nd", "st", "x"};
    const uint32_t n_on = sizeof onsets / sizeof *onsets, n_vo = sizeof vowels / sizeof *vowels,
                   n_co = sizeof codas / sizeof *codas;
    std::set<std::string> prefixes;
    std::vector<std::string> words;
    while (words.size() < WORDS) {
        std::string w;
        // A word may open on a bare vowel.
        if (draw(6) == 0)
            w += vowels[draw(5)];
        const uint32_t syllables = 2 + draw(3);
        for (uint32_t s = 0; s < syllables; s++) {
            w += onsets[draw(n_on)];
            w += vowels[draw(n_vo)];
        }
        w += codas[draw(n_co)];
        if (w.size() < 4 || w.size() > 12)
            continue;
        if (!prefixes.insert(w.substr(0, 3)).second)
            continue;
        words.push_back(w);
    }
    std::sort(words.begin(), words.end());
    FILE* f = fopen(argv[1], "w");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    fprintf(f, "// Written by tools/wordgen: made-up words of syllables from a fixed seed.\n");
    fprintf(f, "#include \"sources/crypto/crypto_words.h\"\n\n");
    fprintf(f, "const char* const crypto_word_table[CRYPTO_WORDS + 1] = {\n");
    for (const std::string& w : words)
        fprintf(f, "    \"%s\",\n", w.c_str());
    fprintf(f, "    nullptr,\n};\n");
    return fclose(f) == 0 ? 0 : 1;
}
