// The vexlogo source's pictures: our own logo (a ring, a V mark inside it
// and a word set in the show's font) in flat colours. The mask is black on
// the logo and white around it, the colour picture gives each part its
// colour, the logo picture carries the same colours over a transparent
// ground, and the colour pairs of the ribbons are runs of nine pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/picgen/picgen.h"

namespace {

const int32_t W = 1920, H = 1080;

enum part { OUTSIDE, RING, MARK, WORD };

const pg_pixel part_colour[4] = {
    {1.0f, 1.0f, 1.0f, 0.0f},                         // ground
    {0.106f, 0.639f, 0.612f, 1.0f},                   // ring: teal
    {0.949f, 0.549f, 0.157f, 1.0f},                   // mark: orange
    {0.137f, 0.224f, 0.365f, 1.0f},                   // word: dark blue
};

// Distance from p to the segment a-b.
float segment_distance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// The logo's parts over the 1920 x 1080 frame; word holds the word's
// coverage (0..1) set in the font.
std::vector<uint8_t> logo_parts(const pg_image& word)
{
    std::vector<uint8_t> parts((size_t)W * H, OUTSIDE);
    const float cx = 560, cy = 540;
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            const float r = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            uint8_t p = OUTSIDE;
            if (r >= 225 && r <= 345)
                p = RING;
            else if (segment_distance(x + 0.5f, y + 0.5f, 450, 400, 560, 680) <= 40 ||
                     segment_distance(x + 0.5f, y + 0.5f, 670, 400, 560, 680) <= 40)
                p = MARK;
            else if (word.px[(size_t)y * W + x].r < 0.5f)
                p = WORD;
            parts[(size_t)y * W + x] = p;
        }
    return parts;
}

}  // namespace

int pg_set_vexlogo()
{
    // The word: black text on white at the logo's right.
    pg_image word(W, H);
    for (pg_pixel& p : word.px)
        p = {1, 1, 1, 1};
    const float ink[3] = {0, 0, 0};
    if (pg_text(word, "VEXLOGO", "fonts\\arial.ttf", 150, 1390.0f, 540.0f, ink, 0.0f) != 0)
        return -1;
    const std::vector<uint8_t> parts = logo_parts(word);

    pg_image mask(W, H), colour(W, H), logo(W, 1088);
    size_t inside = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        const bool in = parts[i] != OUTSIDE;
        inside += in;
        mask.px[i] = in ? pg_pixel{0, 0, 0, 1} : pg_pixel{1, 1, 1, 1};
        colour.px[i] = part_colour[parts[i]];
        colour.px[i].a = 1;
        logo.px[i] = part_colour[parts[i]];
    }
    // The logo picture's last eight rows lie below the frame: transparent.
    for (size_t i = parts.size(); i < logo.px.size(); i++)
        logo.px[i] = part_colour[OUTSIDE];
    printf("vexlogo: the logo covers %.1f %% of the frame\n", 100.0 * (double)inside / (double)parts.size());

    // Eleven pairs, each a run of nine pixels from its first colour to its
    // second, one run after another in storage order.
    pg_image pairs(11, 9);
    const pg_palette pal = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.33f, 0.67f}};
    for (int32_t r = 0; r < 11; r++) {
        const pg_pixel a = pg_palette_at(pal, r / 11.0f), b = pg_palette_at(pal, r / 11.0f + 0.45f);
        for (int32_t j = 0; j < 9; j++) {
            const float t = j / 8.0f;
            pairs.px[(size_t)r * 9 + j] = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
        }
    }

    // Loaded with the others and read by nothing: a small card of the mark.
    pg_image spare(64, 64);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            spare.at(x, y) = segment_distance(x + 0.5f, y + 0.5f, 12, 12, 32, 54) <= 6 ||
                                     segment_distance(x + 0.5f, y + 0.5f, 52, 12, 32, 54) <= 6
                                 ? part_colour[MARK]
                                 : pg_pixel{1, 1, 1, 1};

    if (pg_write_tga32("vexlogo/vexlogo_bw_sm.tga", mask) != 0 ||
        pg_write_tga32("vexlogo/vexlogo_sm_updateex.tga", colour) != 0 ||
        pg_write_tga_rgba("vexlogo/vexlogo_sm.tga", logo) != 0 || pg_write_tga32("vexlogo/colors.tga", pairs) != 0 ||
        pg_write_tga32("vexlogo/spare.tga", spare) != 0)
        return -1;
    return 0;
}
