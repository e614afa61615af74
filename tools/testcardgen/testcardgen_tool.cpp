// Writes the show's test card, drawn by the compositor's own code, into an
// assets folder: zelvane/testcard/testcard.tga (24-bit) and digits.tga (8-bit
// grey).
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "config/tga.h"
#include "modules/compositor.h"
#include "modules/testcard_art.h"

int main(int argc, char** argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    mkdir("zelvane", 0755);
    mkdir("zelvane/testcard", 0755);
    std::vector<uint32_t> card((size_t)TEST_CARD_W * TEST_CARD_H);
    std::vector<uint8_t> digits((size_t)TEST_CARD_GLYPH_W * TESTCARD_ART_STRIP_H);
    testcard_art_card(card.data());
    testcard_art_digits(digits.data());
    int failed = tga_save("zelvane/testcard/testcard.tga", card.data(), TEST_CARD_W, TEST_CARD_H, 2, 0) != 0;
    failed |= tga_save("zelvane/testcard/digits.tga", digits.data(), TEST_CARD_GLYPH_W, TESTCARD_ART_STRIP_H, 1, 0) != 0;
    if (failed) {
        fprintf(stderr, "cannot write the test card below %s/zelvane/testcard\n", argv[1]);
        return 1;
    }
    return 0;
}
