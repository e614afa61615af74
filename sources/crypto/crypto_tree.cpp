// The crypto source's word-prefix tree.
#include "sources/crypto/crypto_tree.h"

#include <cmath>
#include <cstdio>

#include "app/engine_trunc.h"
#include "gfx/font.h"
#include "gfx/gfx_line.h"
#include "sources/crypto/crypto_pen.h"
#include "sources/crypto/crypto_svg.h"

// By the letter's lowest base-3 digit, its middle one and its highest.
static const float turns[3] = {-0.13089969754219055f, 0.0f, 0.13089969754219055f};
// colours and strokes are both indexed by the middle digit, marks and sheet_marks by the highest,
// so each pair must stay in the same order.
static const uint8_t colours[3][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 0}};
static const char* const strokes[3] = {"black", "yellow", "green"};
static const char marks[3] = {' ', '1', '2'};
static const char* const sheet_marks[3] = {" ", "|", "||"};

// Radians: a vowel adds 22.5 degrees to the 7.5-degree steps of turns, and a side branch leaves
// its segment at 30 degrees.
#define TREE_VOWEL_TURN 0.392699081625
#define TREE_BRANCH_TURN 0.5235987755

static bool is_vowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// A word the tree can draw: three letters a to z at least.
static bool drawable(const char* w)
{
    if (!w)
        return false;
    // Stops at the first character outside a to z, so the NUL of a short word ends the scan before
    // anything past it is read.
    for (int32_t i = 0; i < 3; i++)
        if (w[i] < 'a' || w[i] > 'z')
            return false;
    return true;
}

void src_crypto_tree(src_crypto_state* st, uint32_t* frame, float x, float y, float len, float heading,
                     int32_t level, const char* const* words, int32_t count, uint8_t branch, int32_t svg)
{
    // Side branches ask for levels up to six past their word without checking the list, so this
    // test ends them: with count 5, the branches of word 0 for levels 5 and 6 draw nothing.
    if (level < 0 || level >= CRYPTO_TREE_LEVELS || !words || level >= count || !drawable(words[level]))
        return;
    const char* word = words[level];
    float px = x, py = y;
    for (int32_t i = 0; i < 3; i++) {
        const char c = word[i];
        const int32_t v = c - 'a';
        // For 'h', v is 7, so the digits are 1, 2 and 0: no turn, the third colour and a blank
        // mark. The largest v, 25, still gives a highest digit of 2.
        const int32_t d0 = v % 3, d1 = v / 3 % 3, d2 = v / 9;
        // The turn is taken from heading, not from the segment before, so the letters' turns do
        // not add up along the word.
        float angle = heading + turns[d0];
        if (is_vowel(c))
            angle = (float)((double)angle + TREE_VOWEL_TURN);
        // Sine goes to x and cosine to y, so a heading of 0 runs toward larger y.
        const float ex = px + len * sinf(angle), ey = py + len * cosf(angle);
        const float mx = (px + ex) * 0.5f - 2, my = (py + ey) * 0.5f - 3;
        gfx_line_aa(frame, engine_trunc32(px), engine_trunc32(py), engine_trunc32(ex), engine_trunc32(ey), colours[d1],
                    255, 0);
        font_printf_screen(frame, src_crypto_pen(mx), src_crypto_pen(my), FONT_6X6_PROP, "%c", marks[d2]);
        if (svg) {
            char* doc = st->snap_svg;
            src_crypto_svg_line(doc, px, py, ex, ey, strokes[d1]);
            src_crypto_svg_text(doc, mx, my + 6, sheet_marks[d2], "red");
            src_crypto_svg_text(doc, px - 2, py + 1, ".", is_vowel(c) ? "orange" : "black");
            // The word number goes on once, a quarter of a segment beyond the end of the third
            // letter, counted from 1.
            if (i == 2) {
                char number[16];
                snprintf(number, sizeof number, "%d", (int)(level + 1));
                src_crypto_svg_text(doc, ex + 0.25f * (ex - px), ey + 0.25f * (ey - py), number, "black");
            }
            const char letter[2] = {c, 0};
            src_crypto_svg_text(doc, mx, my + 6, letter, "grey");
        }
        if (branch) {
            const double dx = (double)ex - px, dy = (double)ey - py;
            // Segment i takes levels 1 and 2, then 3 and 4, then 5 and 6 past this word. Passing
            // branch as 0 stops the recursion after one generation.
            src_crypto_tree(st, frame, (float)(px + 0.25 * dx), (float)(py + 0.25 * dy), len / 2,
                            (float)(angle + TREE_BRANCH_TURN), level + 2 * i + 1, words, count, 0, svg);
            src_crypto_tree(st, frame, (float)(px + 0.75 * dx), (float)(py + 0.75 * dy), len / 2,
                            (float)(angle - TREE_BRANCH_TURN), level + 2 * i + 2, words, count, 0, svg);
        }
        px = ex;
        py = ey;
    }
}
