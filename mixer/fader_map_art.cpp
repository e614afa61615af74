// Ramps, radial and diamond shapes, blinds and equalised value noise.
#include "mixer/fader_map_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

// A value 0..1 as a map byte.
static uint8_t level(double t)
{
    // Clamping before the cast keeps stray values from wrapping round in the byte; rounding to
    // nearest turns 0.5 into 128.
    return (uint8_t)std::lround(std::clamp(t, 0.0, 1.0) * 255.0);
}

// f(u, v) over the picture, u and v 0..1, stretched to the whole range.
template <class F>
static void fill(uint8_t* px, int32_t w, int32_t h, F f)
{
    std::vector<double> v((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            v[(size_t)y * w + x] = f((double)x / (w - 1), (double)y / (h - 1));
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    // A flat picture has no range to stretch; a span of 1 avoids dividing by zero and makes it all
    // 0.
    const double low = *lo, span = *hi > *lo ? *hi - *lo : 1;
    for (size_t i = 0; i < v.size(); i++)
        px[i] = level((v[i] - low) / span);
}

static void hramp(uint8_t* px, int32_t w, int32_t h)
{
    fill(px, w, h, [](double u, double) { return u; });
}

static void vramp(uint8_t* px, int32_t w, int32_t h)
{
    fill(px, w, h, [](double, double v) { return v; });
}

static void diagonal(uint8_t* px, int32_t w, int32_t h)
{
    fill(px, w, h, [](double u, double v) { return (u + v) / 2; });
}

// Light in the middle: B opens from the centre.
static void radial(uint8_t* px, int32_t w, int32_t h)
{
    // At 320 x 180 the aspect is about 1.78. Scaling the horizontal offset by it keeps the rings
    // circular, and dividing by the corner distance brings the corners to 0.
    const double aspect = (double)w / h;
    const double corner = std::hypot(aspect, 1.0);
    fill(px, w, h, [&](double u, double v) { return 1 - std::hypot((2 * u - 1) * aspect, 2 * v - 1) / corner; });
}

static void diamond(uint8_t* px, int32_t w, int32_t h)
{
    // No aspect correction here, so the diamonds stretch with the picture.
    fill(px, w, h, [](double u, double v) { return 1 - (std::fabs(2 * u - 1) + std::fabs(2 * v - 1)) / 2; });
}

// A ramp within each of n bands.
static double band(double t, int n)
{
    // With t 0.3 and 8 bands b is 2.4, giving 0.4. At t = 1 the fraction would fall back to 0 and
    // leave a dark last line, hence the fixed 1.
    const double b = t * n;
    return t >= 1 ? 1 : b - std::floor(b);
}

static void hblinds(uint8_t* px, int32_t w, int32_t h)
{
    fill(px, w, h, [](double, double v) { return band(v, 8); });
}

static void vblinds(uint8_t* px, int32_t w, int32_t h)
{
    fill(px, w, h, [](double u, double) { return band(u, 12); });
}

// A lattice value 0..1 from an integer hash of the point and the octave.
static double lattice(int32_t x, int32_t y, int32_t octave)
{
    // Unsigned arithmetic lets the products wrap. The value depends on the arguments alone, so a
    // redraw gives the same noise.
    uint32_t k = (uint32_t)x * 0x8DA6B343u ^ (uint32_t)y * 0xD8163841u ^ (uint32_t)octave * 0xCB1AB31Fu;
    k ^= k >> 15;
    k *= 0x2C1B3C6Du;
    k ^= k >> 12;
    k *= 0x297A2D39u;
    k ^= k >> 15;
    return (k & 0xFFFFFF) / (double)0xFFFFFF;
}

static double smooth(double t)
{
    // The curve is flat at 0 and 1, which hides the borders where neighbouring cells meet.
    return t * t * (3 - 2 * t);
}

static double value_noise(double x, double y, int32_t octave)
{
    const int32_t x0 = (int32_t)std::floor(x), y0 = (int32_t)std::floor(y);
    const double fx = smooth(x - x0), fy = smooth(y - y0);
    const double top = lattice(x0, y0, octave) * (1 - fx) + lattice(x0 + 1, y0, octave) * fx;
    const double bottom = lattice(x0, y0 + 1, octave) * (1 - fx) + lattice(x0 + 1, y0 + 1, octave) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Four octaves of value noise, equalised: every map value covers the same
// share of the picture, so the wipe reveals B at an even pace.
static void noise(uint8_t* px, int32_t w, int32_t h)
{
    const size_t n = (size_t)w * h;
    std::vector<double> v(n);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            // Cells of 48, 24, 12 and 6 pixels weigh 1, 0.5, 0.25 and 0.125. The sum may pass 1,
            // since only its rank counts below.
            double sum = 0, amp = 1, cell = 48;
            for (int32_t o = 0; o < 4; o++, amp /= 2, cell /= 2)
                sum += amp * value_noise(x / cell, y / cell, o);
            v[(size_t)y * w + x] = sum;
        }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    // At 320 x 180, n is 57600 and each byte value gets exactly 225 pixels; r stays below n, so
    // the result never reaches 256.
    for (size_t r = 0; r < n; r++)
        px[order[r]] = (uint8_t)(r * 256 / n);
}

// The null file ends the walk in fader_map_art_list. File names must hold no blank, as
// fader_list_read would cut them there.
const fader_map_art fader_map_arts[] = {
    {'a', "hramp.tga", hramp},     {'b', "vramp.tga", vramp},     {'c', "diagonal.tga", diagonal},
    {'d', "radial.tga", radial},   {'e', "diamond.tga", diamond}, {'f', "hblinds.tga", hblinds},
    {'g', "vblinds.tga", vblinds}, {'h', "noise.tga", noise},     {0, nullptr, nullptr},
};

size_t fader_map_art_list(char* out, size_t size)
{
    std::string text =
        "; Fader maps: a key letter, a blank and the map's file name below this\r\n"
        "; folder. Maps are 8-bit grey pictures of any size, scaled to the render\r\n"
        "; size; where a map is light the fader shows its second input first.\r\n";
    for (const fader_map_art* m = fader_map_arts; m->file; m++)
        text += std::string(1, m->key) + " " + m->file + "\r\n";
    // Text that is too long is cut and still ends in a zero. The returned length leaves out that
    // zero, so the text fits only when size is greater.
    if (out && size > 0)
        snprintf(out, size, "%s", text.c_str());
    return text.size();
}
