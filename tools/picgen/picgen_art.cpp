// The procedural art of the show picture generator.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gfx/font_ttf.h"
#include "gfx/font.h"
#include "tools/picgen/picgen.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

static const float kTwoPi = 6.2831853f;

// Each channel is a cosine swing of b around a. The clamp keeps palettes whose a + b passes 1, or
// whose a - b falls below 0, within range. Alpha comes back as 1, so art drawn through the palette
// overwrites any alpha set earlier.
pg_pixel pg_palette_at(const pg_palette& p, float t)
{
    float c[3];
    for (int i = 0; i < 3; i++)
        c[i] = std::clamp(p.a[i] + p.b[i] * std::cos(kTwoPi * (p.c[i] * t + p.d[i])), 0.0f, 1.0f);
    return {c[0], c[1], c[2], 1.0f};
}

void pg_plasma(pg_image& img, const pg_palette& pal, float scale, float phase)
{
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            // Both axes are divided by the height, so the pattern isn't stretched on wide
            // pictures: at 1920 x 1080, u runs to about 1.78 * scale while v stops just short of
            // scale.
            float u = (float)x / img.h * scale, v = (float)y / img.h * scale;
            float cx = u - 0.5f * scale * img.w / img.h, cy = v - 0.5f * scale;
            // The + 1 under the root rounds off the tip that the distance would otherwise have at
            // the centre.
            float s = std::sin(u * 1.7f + phase) + std::sin(v * 2.3f - phase * 0.5f) +
                      std::sin((u + v) * 1.1f + phase * 1.3f) + std::sin(std::sqrt(cx * cx + cy * cy + 1.0f) * 2.9f);
            // Four sines sum to -4..4, which 0.125 and 0.5 map onto 0..1.
            img.at(x, y) = pg_palette_at(pal, s * 0.125f + 0.5f);
        }
}

// The wavelength is in pixels: at 23, a single centre has a crest every 23 pixels. At least one
// centre is needed, because the sum is divided by their count.
void pg_rings(pg_image& img, const pg_palette& pal, const std::vector<std::pair<float, float>>& centres,
              float wavelength)
{
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            float s = 0;
            for (const auto& c : centres) {
                float dx = (float)x - c.first * img.w, dy = (float)y - c.second * img.h;
                s += std::cos(std::sqrt(dx * dx + dy * dy) * kTwoPi / wavelength);
            }
            s /= (float)centres.size();
            img.at(x, y) = pg_palette_at(pal, 0.5f + 0.5f * s);
        }
}

float pg_clouds_at(float x, float y, float scale, int octaves, int seed)
{
    float sum = 0, amp = 0.5f, freq = scale, norm = 0;
    for (int o = 0; o < octaves; o++) {
        // Perlin noise is 0 at whole-number lattice points, so each octave takes its own z slice
        // and seed; otherwise the octaves would share those zeros and line up.
        sum += amp * stb_perlin_noise3_seed(x * freq, y * freq, 0.37f * o, 0, 0, 0, seed + o);
        norm += amp;
        amp *= 0.5f;
        freq *= 2.0f;
    }
    // Dividing by norm makes the range independent of the octave count, which must be at least 1.
    // The 1.6 raises the contrast, and the clamp cuts what that pushes out of range.
    return std::clamp(0.5f + 0.5f * sum / norm * 1.6f, 0.0f, 1.0f);
}

void pg_clouds(pg_image& img, const float top[3], const float horizon[3], float scale, int seed)
{
    for (int32_t y = 0; y < img.h; y++) {
        float t = (float)y / (img.h - 1);
        for (int32_t x = 0; x < img.w; x++) {
            // For example, n = 0.6 gives a cover of 0.45 on the top row and 0.18 on the bottom
            // one; n up to 0.45 leaves clear sky.
            float n = pg_clouds_at((float)x / img.h, (float)y / img.h, scale, 6, seed);
            // Clouds thin out toward the horizon and show where the noise is high.
            float cloud = std::clamp((n - 0.45f) * 3.0f, 0.0f, 1.0f) * (1.0f - 0.6f * t);
            pg_pixel& p = img.at(x, y);
            float sky[3];
            for (int i = 0; i < 3; i++)
                sky[i] = top[i] + (horizon[i] - top[i]) * t;
            float shade = 0.75f + 0.25f * n;
            p = {sky[0] + (shade - sky[0]) * cloud, sky[1] + (shade - sky[1]) * cloud,
                 sky[2] + (shade * 1.02f - sky[2]) * cloud, 1.0f};
        }
    }
}

// A box blur of a coverage map, radius r, three passes each way.
static std::vector<float> blurred(const std::vector<float>& in, int32_t w, int32_t h, int r)
{
    // Each pass goes from a to b along the rows and back to a down the columns, so the result ends
    // in a. Positions past an edge repeat the border pixel, which keeps the divisor at 2r + 1.
    // Three box passes come close to a Gaussian.
    std::vector<float> a = in, b(in.size());
    for (int pass = 0; pass < 3; pass++) {
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                float s = 0;
                for (int k = -r; k <= r; k++)
                    s += a[(size_t)y * w + std::clamp(x + k, 0, w - 1)];
                b[(size_t)y * w + x] = s / (2 * r + 1);
            }
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                float s = 0;
                for (int k = -r; k <= r; k++)
                    s += b[(size_t)std::clamp(y + k, 0, h - 1) * w + x];
                a[(size_t)y * w + x] = s / (2 * r + 1);
            }
    }
    return a;
}

int pg_text(pg_image& img, const char* text, const char* font, uint8_t size, float cx, float cy,
            const float colour[3], float glow)
{
    picture pic{};
    if (font_ttf_render((const uint8_t*)text, 0, -1, font, size, 1.0f, 1.2f, &pic, 0, 0, 0, 0) != 0)
        return -1;
    // Centred on the inked part of the text picture, not on its margins.
    int32_t left = pic.width, right = -1, top = pic.height, bottom = -1;
    for (int32_t y = 0; y < pic.height; y++)
        for (int32_t x = 0; x < pic.width; x++)
            if (pic_px8(&pic)[(size_t)y * pic.width + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    std::vector<float> cover((size_t)img.w * img.h, 0.0f);
    // With ink in columns 4 to 23 and cx = 320, x0 is 306 and the ink covers 310 to 329. If
    // nothing is inked, the starting bounds give half the width, so the arithmetic still holds.
    int32_t x0 = (int32_t)(cx - (left + right + 1) / 2.0f), y0 = (int32_t)(cy - (top + bottom + 1) / 2.0f);
    for (int32_t y = 0; y < pic.height; y++)
        for (int32_t x = 0; x < pic.width; x++) {
            int32_t tx = x0 + x, ty = y0 + y;
            if (tx >= 0 && ty >= 0 && tx < img.w && ty < img.h)
                cover[(size_t)ty * img.w + tx] = pic_px8(&pic)[(size_t)y * pic.width + x] / 255.0f;
        }
    free(pic.pixels);
    // The radius grows with the type: size 96 gives 12, and sizes below 16 give 1.
    std::vector<float> halo = glow > 0 ? blurred(cover, img.w, img.h, std::max(1, (int)(size / 8))) : cover;
    for (size_t i = 0; i < cover.size(); i++) {
        pg_pixel& p = img.px[i];
        float c = cover[i];
        p.r += (colour[0] - p.r) * c;
        p.g += (colour[1] - p.g) * c;
        p.b += (colour[2] - p.b) * c;
        // The halo raises alpha only, so the picture's own colours show through it. It is visible
        // only where alpha was below 1 beforehand; without glow, alpha stays untouched.
        if (glow > 0)
            p.a = std::max(p.a, std::max(c, std::min(1.0f, halo[i] * glow)));
    }
    return 0;
}

// Replaces the alpha of the whole picture, so it has to follow the drawing. r1 must differ from
// r0. With radii 40 and 126, a pixel at distance 83 gets t = 0.5 and alpha 0.5.
void pg_alpha_disc(pg_image& img, float r0, float r1)
{
    float cx = (img.w - 1) / 2.0f, cy = (img.h - 1) / 2.0f;
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            float r = std::hypot(x - cx, y - cy);
            float t = std::clamp((r1 - r) / (r1 - r0), 0.0f, 1.0f);
            img.at(x, y).a = t * t * (3 - 2 * t);
        }
}

void pg_fill(pg_image& img, int32_t x0, int32_t y0, int32_t w, int32_t h, pg_pixel c)
{
    // Clipping trims the rectangle without shifting it: x0 = -2 with w = 5 fills columns 0 to 2. A
    // zero or negative size draws nothing.
    for (int32_t y = std::max(0, y0); y < std::min(img.h, y0 + h); y++)
        for (int32_t x = std::max(0, x0); x < std::min(img.w, x0 + w); x++)
            img.at(x, y) = c;
}

int32_t pg_bitmap_text(pg_image& img, int32_t x, int32_t y, const char* text, pg_pixel c, bool proportional)
{
    const bitmap_font& f = bitmap_fonts[proportional ? FONT_6X6_PROP : FONT_6X6];
    for (const char* p = text; *p; p++) {
        // The cast keeps bytes above 127 from turning negative where char is signed. Characters
        // the font lacks are skipped without moving the pen.
        const uint8_t code = (uint8_t)*p;
        if (code < f.first_char || code > f.last_char)
            continue;
        const int32_t g = code - f.first_char;
        const int32_t w = f.proportional ? f.data[f.width_table_offset + g] : f.default_width;
        const uint8_t* glyph = f.data + (size_t)g * f.height * f.bytes_per_row;
        // The highest bit of each row byte is the leftmost pixel. Pixels outside the picture are
        // dropped one by one, yet the pen still advances by the full width.
        for (int32_t r = 0; r < f.height; r++)
            for (int32_t j = 0; j < w; j++)
                if (glyph[r * f.bytes_per_row + j / 8] >> (7 - j % 8) & 1)
                    if (x + j >= 0 && x + j < img.w && y + r >= 0 && y + r < img.h)
                        img.at(x + j, y + r) = c;
        x += w;
    }
    return x;
}
