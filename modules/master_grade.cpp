// The master grading's tables and pixel pass. Every division truncates
// toward zero.
#include "modules/master_grade.h"

#include <cstring>
#include <initializer_list>

#include "mixer/colour_tables.h"
#include "mixer/mixer.h"

uint8_t master_lut[768];
uint8_t master_grey_lut[768];
// The channel tables leave every value as it is (the settings of a show at
// rest): the colour pass copies the colour bytes.
static bool lut_identity;

static int32_t clamp127(int32_t v)
{
    return v < 0 ? 0 : v > 127 ? 127 : v;
}

// A value plus the generator's output when its switch is on, held to 0..127.
static int32_t with_gen(int32_t value, int32_t gen_on, int32_t g)
{
    return clamp127(gen_on ? value + g : value);
}

// The tint colour: the generator's output added with one wrap, then held.
static int32_t tint_index(const mixer_state_rec& m, int32_t g)
{
    int32_t c = m.colorize_color;
    if (m.colorize_color_gen) {
        c += g;
        if (c < 0) {
            c += 255;
            if (c < 0)
                c = 0;
        }
        if (c > 255) {
            c -= 255;
            if (c >= 255)
                c = 255;
        }
    }
    return c < 0 ? 0 : c > 255 ? 255 : c;
}

// The key band and its soft edges, 15 entries each side (never entries 0
// and 255).
static void key_band(const mixer_state_rec& m)
{
    const int32_t down = (uint8_t)m.key_down, up = (uint8_t)m.key_up;
    if (down >= up)
        return;
    const uint8_t* k = hue_palette[(uint8_t)m.key_color];
    const int32_t key[3] = {k[2], k[1], k[0]};   // blue, green, red
    for (int32_t c = 0; c < 3; c++) {
        uint8_t* t = master_lut + 256 * c;
        for (int32_t x = down; x <= up; x++)
            t[x] = (uint8_t)key[c];
        for (int32_t d = 1; d <= 15; d++) {
            for (const int32_t x : {down - d, up + d}) {
                if (x < 1 || x > 254)
                    continue;
                t[x] = (uint8_t)(t[x] + (key[c] - t[x]) * (17 - d) / 17);
            }
        }
    }
}

void master_grade_tables()
{
    const mixer_state_rec& m = mixer_state;
    const int32_t g = m.gen.out_a;
    const uint8_t* tint = hue_palette[tint_index(m, g)];
    const int32_t z = with_gen(m.colorize, m.colorize_gen, g);
    const int32_t br = with_gen(m.brightness, m.brightness_gen, g);
    const int32_t ct = with_gen(m.contrast, m.contrast_gen, g);
    const int32_t p[3] = {tint[2], tint[1], tint[0]};   // blue, green, red
    uint8_t light[256], contrast[256];
    for (int32_t i = 0; i < 256; i++) {
        if (br >= 64)
            light[i] = (uint8_t)(i + (tone_curve_up[i] - i) * (br - 64) / 63);
        else
            light[i] = (uint8_t)(i + (tone_curve_down[i] - i) * (63 - br) / 63);
    }
    for (int32_t j = 0; j < 256; j++)
        contrast[j] = j < ct ? 0 : light[(j - ct) * 255 / (255 - ct)];
    for (int32_t c = 0; c < 3; c++)
        for (int32_t i = 0; i < 256; i++)
            master_lut[256 * c + i] = contrast[(uint8_t)(i + ((i * p[c] / 255) - i) * z / 127)];
    // The grey output passes the contrast and brightness curve once more.
    for (int32_t j = 0; j < 256; j++)
        memset(master_grey_lut + 3 * j, contrast[master_lut[j]], 3);
    if (m.key_level_clear)
        memset(master_lut, 0, sizeof master_lut);
    key_band(m);
    lut_identity = true;
    for (int32_t i = 0; i < 768 && lut_identity; i++)
        lut_identity = master_lut[i] == (uint8_t)i;
}

static inline uint32_t graded(uint32_t p)
{
    return (uint32_t)master_lut[p & 0xFF] | (uint32_t)master_lut[256 + (p >> 8 & 0xFF)] << 8 |
           (uint32_t)master_lut[512 + (p >> 16 & 0xFF)] << 16;
}

static inline uint32_t grey(uint32_t p)
{
    return master_grey_lut[(p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF)] * 0x010101u;
}

void master_grade_pass_ref(uint32_t* out, const uint32_t* in, size_t n)
{
    for (size_t i = 0; i < n; i++)
        out[i] = (out[i] & 0xFF000000u) | graded(in[i]);
}

void master_grade_pass_grey_ref(uint32_t* out, const uint32_t* in, size_t n)
{
    for (size_t i = 0; i < n; i++)
        out[i] = grey(in[i]);
}

void master_grade_pass(uint32_t* out, const uint32_t* in, size_t n)
{
    if (lut_identity) {
        for (size_t i = 0; i < n; i++)
            out[i] = (out[i] & 0xFF000000u) | (in[i] & 0xFFFFFFu);
        return;
    }
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        uint64_t p, o;
        memcpy(&p, in + i, 8);
        memcpy(&o, out + i, 8);
        o = (o & 0xFF000000FF000000ull) | graded((uint32_t)p) | (uint64_t)graded((uint32_t)(p >> 32)) << 32;
        memcpy(out + i, &o, 8);
    }
    master_grade_pass_ref(out + i, in + i, n - i);
}

void master_grade_pass_grey(uint32_t* out, const uint32_t* in, size_t n)
{
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        uint64_t p;
        memcpy(&p, in + i, 8);
        const uint64_t o = grey((uint32_t)p) | (uint64_t)grey((uint32_t)(p >> 32)) << 32;
        memcpy(out + i, &o, 8);
    }
    master_grade_pass_grey_ref(out + i, in + i, n - i);
}
