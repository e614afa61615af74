// The crypto source's bit drawings and its checksum.
#include "sources/crypto/crypto_bits.h"

#include <array>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/font.h"
#include "gfx/gfx_fill.h"
#include "platform/plat_rand.h"

#define REVEAL_PER_CALL 30
#define REVEAL_COLUMNS 42
#define REVEAL_CELL 6
// Random draws for one unseen bit before the first unseen one is taken.
#define REVEAL_DRAWS_PER_BIT 64

static constexpr std::array<uint32_t, 256> crc32_table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

void src_crypto_byte_split(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value,
                           uint8_t parity, uint8_t lsb_first)
{
    static const uint8_t outline[3] = {128, 128, 128};
    uint32_t mask = lsb_first ? 1 : 0x80;
    for (int32_t i = 0; i < 8; i++) {
        const uint8_t g = (uint8_t)(255 - 8 * i);
        const uint8_t fill[3] = {g, g, g};
        // The far half starts one half-size right of or below the near one.
        int32_t fx = x, fy = y;
        if (parity & 1) {
            w >>= 1;
            fx = x + w;
        } else {
            h >>= 1;
            fy = y + h;
        }
        if (!(value & mask)) {
            gfx_text_colour = 0xFFFFFF;
            gfx_rect(frame, fx, fy, fx + w - 1, fy + h - 1, outline);
            font_printf_screen(frame, fx + w / 2 - 2, fy + h / 2 - 2, FONT_6X6, "0");
        } else {
            gfx_text_colour = 0;
            gfx_fill_rect(frame, x, y, x + w - 1, y + h - 1, fill);
            font_printf_screen(frame, x + w / 2 - 2, y + h / 2 - 2, FONT_6X6, "1");
            x = fx;
            y = fy;
        }
        parity++;
        mask = lsb_first ? mask << 1 : mask >> 1;
    }
    gfx_text_colour = 0xFFFFFF;
}

// Every flag cleared and the frame white: the grid starts over.
static void reveal_restart(uint32_t* frame, src_crypto_state* st, int32_t total)
{
    st->reveal_count = 0;
    if (total > 0)
        memset(st->reveal_seen, 0, (size_t)total);
    if (frame)
        memset(frame, 0xFF, engine_frame_pixels() * 4);
}

// A bit not yet seen: random draws first, then the first unseen one; -1 when
// every flag is set.
static int32_t reveal_pick(const uint8_t* seen, int32_t total)
{
    const int64_t draws = (int64_t)REVEAL_DRAWS_PER_BIT * total;
    for (int64_t d = 0; d < draws; d++) {
        const int32_t b = crt_rand() % total;
        if (!seen[b])
            return b;
    }
    for (int32_t b = 0; b < total; b++)
        if (!seen[b])
            return b;
    return -1;
}

void src_crypto_reveal_grid(uint32_t* frame, src_crypto_state* st)
{
    static const uint8_t white[3] = {255, 255, 255};
    if (!st || !st->reveal_bytes || !st->reveal_seen)
        return;
    int32_t bytes = st->reveal_byte_count;
    bytes = bytes < 0 ? 0 : bytes > CRYPTO_REVEAL_BYTES_MAX ? CRYPTO_REVEAL_BYTES_MAX : bytes;
    const int32_t total = 8 * bytes;
    if (st->reveal_count == total) {
        reveal_restart(frame, st, total);
        return;
    }
    for (int32_t n = 0; n < REVEAL_PER_CALL; n++) {
        const int32_t b = reveal_pick(st->reveal_seen, total);
        if (b < 0) {
            // The count says bits are left but the flags have none.
            reveal_restart(frame, st, total);
            return;
        }
        st->reveal_seen[b] = 1;
        st->reveal_count++;
        const int32_t x = REVEAL_CELL * (b % REVEAL_COLUMNS), y = REVEAL_CELL * (b / REVEAL_COLUMNS);
        if (frame) {
            if (st->reveal_bytes[b / 8] >> (b % 8) & 1)
                gfx_fill_rect(frame, x, y, x + REVEAL_CELL - 1, y + REVEAL_CELL - 1, white);
            else
                gfx_rect(frame, x, y, x + REVEAL_CELL - 1, y + REVEAL_CELL - 1, white);
        }
        if (st->reveal_count == total)
            break;
    }
}

uint32_t src_crypto_crc32(uint32_t crc, const int32_t* values, int32_t count)
{
    if (!values || count <= 0)
        return crc;
    uint32_t c = ~crc;
    int32_t i = 0;
    // Two values a pass, the last one alone when the count is odd.
    for (; i + 1 < count; i += 2) {
        c = crc32_table[(c ^ (uint32_t)values[i]) & 0xFF] ^ (c >> 8);
        c = crc32_table[(c ^ (uint32_t)values[i + 1]) & 0xFF] ^ (c >> 8);
    }
    if (i < count)
        c = crc32_table[(c ^ (uint32_t)values[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}
