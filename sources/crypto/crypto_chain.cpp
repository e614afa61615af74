// The crypto source's letter-wheel chain.
#include "sources/crypto/crypto_chain.h"

#include <cmath>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/font.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_line.h"
#include "sources/crypto/crypto_pen.h"
#include "sources/crypto/crypto_svg.h"

// Draws a text as linked circles, one call per circle. Each call records its circle in
// chain_circles, draws the ring, finds the character's slot on the current wheel row, then looks
// for a free place before calling itself with k + 1. The record has to come before that search,
// because src_crypto_chain_blocked leaves out the last recorded circle. wheel_row carries over
// between circles, so a chain has to start at k = 0 to begin on row 0.
static const uint8_t white[3] = {255, 255, 255};

#define CHAIN_TWO_PI 6.283185306

// Half a slot in radians: a slot spans 2 pi / n and holds an outer and an inner ring point, so n =
// 4 gives pi / 4, about 0.785.
static float step_angle(int32_t n)
{
    return (float)(CHAIN_TWO_PI / (2.0 * n));
}

int32_t src_crypto_ring_points(int32_t n)
{
    if (n < 1 || n > CRYPTO_CHAIN_MAX_SLOTS)
        return 0;
    const float a = step_angle(n);
    const double limit = (double)a + CHAIN_TWO_PI;
    int32_t points = 0;
    // t grows by the same float additions as in the drawing loop; a plain 2n + 1 would lose the
    // extra point that rounding can add.
    for (float t = 0.0f; (double)t < limit; t += a)
        points++;
    return points;
}

int32_t src_crypto_chain_blocked(const src_crypto_state* st, int32_t x, int32_t y, int32_t r)
{
    const int32_t placed = st->chain_count > CRYPTO_CHAIN_CIRCLES ? CRYPTO_CHAIN_CIRCLES : st->chain_count;
    const float reach = (float)(2 * (int64_t)r + 5);
    // The last placed circle is the one the search starts from. Candidates lie 2 r - 9 from it,
    // under the reach of 2 r + 5, so testing it would block them all.
    for (int32_t i = 0; i < placed - 1; i++) {
        const double dx = std::fabs((double)x - st->chain_circles[i].x);
        const double dy = std::fabs((double)y - st->chain_circles[i].y);
        if (reach > sqrtf((float)(dx * dx + dy * dy)))
            return 1;
    }
    return 0;
}

static void line_at(uint32_t* frame, float x0, float y0, float x1, float y1)
{
    gfx_line_aa(frame, engine_trunc32(x0), engine_trunc32(y0), engine_trunc32(x1), engine_trunc32(y1), white, 255, 0);
}

void src_crypto_chain(src_crypto_state* st, uint32_t* frame, float x, float y, float r, int32_t n, const char* text,
                      int32_t text_len, int32_t k, int32_t tag, float phase, int32_t number, const char* pattern,
                      int32_t pattern_len, int32_t svg)
{
    if (k < 0 || k >= CRYPTO_CHAIN_CIRCLES || n < 1 || n > CRYPTO_CHAIN_MAX_SLOTS || number < 0 || number > n ||
        !std::isfinite(r) || !std::isfinite(phase))
        return;
    const uint8_t c = text && k < text_len ? (uint8_t)text[k] : 0;
    const char mark = pattern && k < pattern_len ? pattern[k] : ' ';
    const float a = step_angle(n);

    if (k == 0)
        st->wheel_row = 0;
    if (mark == '+')
        st->wheel_row++;
    // A third "+" keeps the last row.
    if (st->wheel_row < 0 || st->wheel_row >= CRYPTO_WHEEL_ROWS)
        st->wheel_row = st->wheel_row < 0 ? 0 : CRYPTO_WHEEL_ROWS - 1;
    const int8_t* letters = st->wheel_letters[st->wheel_row];

    st->chain_circles[k] = {engine_trunc32(x), engine_trunc32(y), tag};
    // Set outright, so records left from a longer chain drop out of the blocking test.
    st->chain_count = k + 1;
    font_printf_screen(frame, src_crypto_pen(x - 2), src_crypto_pen(y - 3 + 20), FONT_6X6_PROP, "%c", c);

    // The ring, zig-zagging between r and r - 10.
    const int32_t points = src_crypto_ring_points(n);
    const bool alphabet = k == 0 || mark == '+';
    float s = 0.0f, t = 0.0f, px = 0.0f, py = 0.0f;
    for (int32_t m = 0; m < points; m++, t += a) {
        const float d = m % 2 ? r - 10 : r;
        const float qx = x + d * sinf(phase + t), qy = y + d * cosf(phase + t);
        if (m > 0) {
            line_at(frame, qx, qy, px, py);
            if (svg)
                src_crypto_svg_line(st->snap_svg, qx, qy, px, py, "black");
        }
        px = qx;
        py = qy;
        const int32_t j = m / 2;
        if (m % 2 == 0 && j < CRYPTO_WHEEL_LETTERS) {
            // 'A' matches a stored 1, since 65 - 64 = 1. The last match sets s; a character not on
            // the row leaves s at 0, so the search starts at the phase itself.
            if (c && letters[j] == (int32_t)c - 64)
                s = t;
            if (alphabet)
                font_printf_screen(frame, src_crypto_pen(x + (r - 10) * sinf(phase + t)),
                                   src_crypto_pen(y + (r - 10) * cosf(phase + t)), FONT_6X6_PROP, "%c",
                                   (uint8_t)(letters[j] + 64));
        }
    }
    if (!c)
        return;

    // The next circle: towards the character's slot, turned on past the
    // circles already placed.
    const float reach = 2 * r - 9;
    // A slot is two steps wide. With n = 4, a character in slot 1 and number = 1, u starts at pi /
    // 2 + pi / 2 = pi.
    float u = s + 2 * number * a;
    const double limit = CHAIN_TWO_PI + 2.0 * number * a + s;
    float qx = 0.0f, qy = 0.0f;
    bool free = false;
    // At most one try a slot: the sum of u may stop growing long before.
    for (int32_t tries = 0; tries <= n && (double)u < limit; tries++) {
        qx = x + reach * sinf(phase + u);
        qy = y + reach * cosf(phase + u);
        if (!src_crypto_chain_blocked(st, engine_trunc32(qx), engine_trunc32(qy), engine_trunc32(r))) {
            free = true;
            break;
        }
        number++;
        u += 2 * a;
    }
    // With no slot free, a cross over the whole frame marks the failure and the chain ends.
    if (!free) {
        const int32_t w = frame_width, h = frame_height;
        gfx_line_aa(frame, 0, 0, w - 1, h - 1, white, 255, 0);
        gfx_line_aa(frame, 0, h - 1, w - 1, 0, white, 255, 0);
        return;
    }
    if (number != 0) {
        const int32_t ring = 3 * number + 2;
        gfx_circle_aa(frame, engine_trunc32(x), engine_trunc32(y), ring, white, 255);
        font_printf_screen(frame, src_crypto_pen(x), src_crypto_pen(y), FONT_6X6_PROP, "%d", (int)number);
        if (svg)
            src_crypto_svg_circle(st->snap_svg, x, y, (float)ring, "black", nullptr);
    }
    if (mark == '_') {
        line_at(frame, x - 10, y - 10, x + 10, y + 10);
        line_at(frame, x + 10, y - 10, x - 10, y + 10);
        if (svg) {
            src_crypto_svg_line(st->snap_svg, x - 10, y - 10, x + 10, y + 10, "black");
            src_crypto_svg_line(st->snap_svg, x + 10, y - 10, x - 10, y + 10, "black");
        }
    }
    // The turn count becomes the next circle's tag, and that circle starts counting from 0. The
    // recursion ends at the end of the text, at a circle with no free slot or at the check of k on
    // entry.
    src_crypto_chain(st, frame, qx, qy, r, n, text, text_len, k + 1, number, phase, 0, pattern, pattern_len, svg);
}
