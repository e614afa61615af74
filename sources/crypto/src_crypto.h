// The crypto source: a puzzle hiding a 25-word recovery phrase among decoy
// words of its word list. Its level lines are black's; the sliders "ang" and
// "pos" and the "snap" link work on the static block, which the reset fills.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "sources/crypto/crypto_state.h"

// The module-wide pictures, in this order: dot, dash, the sheet of signs,
// the Morse strip's text picture (drawn, not loaded), the emblem and the key
// picture. Loaded once by command 0 and only read afterwards.
enum {
    CRYPTO_PIC_DOT,
    CRYPTO_PIC_MINUS,
    CRYPTO_PIC_SIGNS,
    CRYPTO_PIC_STRIP,
    CRYPTO_PIC_EMBLEM,
    CRYPTO_PIC_KEY,
    CRYPTO_PICS
};
extern picture src_crypto_pics[CRYPTO_PICS];

extern src_crypto_state crypto_block;
extern const src_line_table crypto_lines;

void src_crypto_proc(uint8_t cmd, module_ctx* ctx);

// The "snap" link: index 0 asks the render for the snapshot header.
void src_crypto_snap(int32_t link);

// The phrase: 24 list words and a 25th that repeats one of them.
extern const char* const src_crypto_phrase[CRYPTO_GROUPS];
// The reset on a state block for a render of w x h: zero-fill, defaults,
// the puzzle built from phrase with the fixed seed, the walk document's
// header, then the walk graph and the key bits from the key picture.
void src_crypto_reset(src_crypto_state* st, int32_t w, int32_t h, const char* const* phrase);
