// The nightmural source's six layers, a night landscape painted back to
// front: a sky of deepening blue, stars, the moon with its halo, a range of
// hills, a village with lit windows, and a rock with the grass in front.
// Every layer is as wide as its repeat period (1900 pixels, the rock 2300)
// and repeats without a seam; the cut-out layers carry their coverage in
// alpha. Heights fit a 1920 x 1080 frame at the layers' fixed offsets (the
// hills drawn from row -420, the village from -440, the rock from -400 and
// rising 40 more), so the foreground reaches the frame's bottom row.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/picgen/picgen.h"

namespace {

const float two_pi = 6.28318531f;

// A small generator of its own, so the pictures never change.
struct nm_rand {
    uint32_t s;
    float next()
    {
        s = s * 1664525u + 1013904223u;
        return (float)(s >> 8) / 16777216.0f;
    }
};

float mixf(float a, float b, float t)
{
    return a + (b - a) * t;
}

pg_pixel mixp(const pg_pixel& a, const pg_pixel& b, float t)
{
    return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t), mixf(a.a, b.a, t)};
}

pg_pixel rgb(int r, int g, int b, float a = 1.0f)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// A wave that repeats every period pixels: a sum of sines of whole cycles.
struct nm_wave {
    float amp;
    int cycles;
    float phase;
};
float wave(const std::vector<nm_wave>& w, float x, float period)
{
    float v = 0;
    for (const nm_wave& t : w)
        v += t.amp * std::sin(two_pi * (float)t.cycles * x / period + t.phase);
    return v;
}

// A picture of clear pixels.
pg_image clear_image(int32_t w, int32_t h)
{
    pg_image img(w, h);
    for (pg_pixel& p : img.px)
        p = {0, 0, 0, 0};
    return img;
}

// Paints colour over the pixel by coverage a (the layer's own alpha grows).
void over(pg_image& img, int32_t x, int32_t y, const pg_pixel& c, float a)
{
    if (x < 0 || y < 0 || x >= img.w || y >= img.h || a <= 0)
        return;
    a = std::min(a, 1.0f);
    pg_pixel& p = img.at(x, y);
    const float out = a + p.a * (1 - a);
    if (out <= 0)
        return;
    p.r = (c.r * a + p.r * p.a * (1 - a)) / out;
    p.g = (c.g * a + p.g * p.a * (1 - a)) / out;
    p.b = (c.b * a + p.b * p.a * (1 - a)) / out;
    p.a = out;
}

// A soft disc: full inside r0, fading to nothing at r1.
void soft_disc(pg_image& img, float cx, float cy, float r0, float r1, const pg_pixel& c, float strength)
{
    for (int32_t y = (int32_t)(cy - r1) - 1; y <= (int32_t)(cy + r1) + 1; y++)
        for (int32_t x = (int32_t)(cx - r1) - 1; x <= (int32_t)(cx + r1) + 1; x++) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float a = d <= r0 ? 1.0f : d >= r1 ? 0.0f : 1.0f - (d - r0) / (r1 - r0);
            over(img, x, y, c, a * a * strength);
        }
}

// Fills the pixels below the top line (picture rows, per column) with the
// colour of shade (depth below the top, row) and an antialiased top edge.
void fill_below(pg_image& img, const std::function<float(int32_t)>& top,
                const std::function<pg_pixel(float, int32_t)>& shade)
{
    for (int32_t x = 0; x < img.w; x++) {
        const float t = top(x);
        for (int32_t y = std::max(0, (int32_t)t - 1); y < img.h; y++) {
            const float a = std::clamp((float)y + 1.0f - t, 0.0f, 1.0f);
            over(img, x, y, shade((float)y - t, y), a);
        }
    }
}

// Layer 0: the sky, opaque, deep blue at the top to a violet glow at the
// horizon, with faint bands of cloud.
pg_image sky()
{
    const int32_t w = 1900, h = 1480;
    pg_image img(w, h);
    const pg_pixel stops[4] = {rgb(4, 6, 22), rgb(12, 18, 50), rgb(34, 34, 76), rgb(60, 46, 86)};
    const float at[4] = {0.0f, 0.5f, 0.78f, 1.0f};
    const pg_pixel cloud = rgb(70, 74, 112);
    struct band {
        float row, half, strength;
        std::vector<nm_wave> shape;
    };
    const band bands[3] = {
        {330, 34, 0.10f, {{0.6f, 3, 0.4f}, {0.3f, 7, 2.0f}, {0.2f, 13, 4.1f}}},
        {610, 46, 0.14f, {{0.5f, 2, 1.3f}, {0.35f, 9, 0.2f}, {0.2f, 17, 3.0f}}},
        {930, 60, 0.16f, {{0.55f, 4, 2.6f}, {0.3f, 11, 1.1f}, {0.2f, 19, 5.0f}}},
    };
    for (int32_t y = 0; y < h; y++) {
        const float t = (float)y / (float)(h - 1);
        int k = 0;
        while (k < 2 && t > at[k + 1])
            k++;
        const pg_pixel base = mixp(stops[k], stops[k + 1], (t - at[k]) / (at[k + 1] - at[k]));
        for (int32_t x = 0; x < w; x++) {
            pg_pixel p = base;
            for (const band& b : bands) {
                const float centre = b.row + 18.0f * wave(b.shape, (float)x, (float)w);
                const float d = std::fabs((float)y - centre) / b.half;
                if (d >= 1)
                    continue;
                const float body = std::clamp(0.5f + 0.5f * wave(b.shape, (float)x + 211, (float)w), 0.0f, 1.0f);
                p = mixp(p, cloud, b.strength * body * (1 - d * d));
            }
            p.a = 1;
            img.at(x, y) = p;
        }
    }
    return img;
}

// Layer 1: stars on clear pixels, fewer toward the horizon, a few large
// ones with a glow.
pg_image stars()
{
    const int32_t w = 1900, h = 760;
    pg_image img = clear_image(w, h);
    nm_rand r{20261214u};
    const pg_pixel tints[3] = {rgb(255, 255, 255), rgb(200, 215, 255), rgb(255, 236, 200)};
    for (int i = 0; i < 1100; i++) {
        const float x = 6 + r.next() * (w - 12);
        const float y = 4 + std::pow(r.next(), 1.4f) * (h - 60);
        const float bright = 0.3f + 0.7f * std::pow(r.next(), 3.0f);
        const pg_pixel c = tints[(int)(r.next() * 3) % 3];
        const float kind = r.next();
        if (kind < 0.02f) {
            soft_disc(img, x, y, 0.8f, 4.5f, c, bright);
            for (int d = -4; d <= 4; d++) {   // a faint cross of light
                over(img, (int32_t)x + d, (int32_t)y, c, bright * 0.5f * (1 - std::abs(d) / 5.0f));
                over(img, (int32_t)x, (int32_t)y + d, c, bright * 0.5f * (1 - std::abs(d) / 5.0f));
            }
        } else if (kind < 0.15f) {
            soft_disc(img, x, y, 0.6f, 1.8f, c, bright);
        } else {
            over(img, (int32_t)x, (int32_t)y, c, bright);
        }
    }
    return img;
}

// Layer 2: the full moon with darker seas and a wide halo, on clear pixels.
pg_image moon()
{
    const int32_t w = 1900, h = 760;
    pg_image img = clear_image(w, h);
    const float cx = 1320, cy = 430, radius = 58;
    soft_disc(img, cx, cy, radius, 230, rgb(150, 165, 210), 0.30f);
    soft_disc(img, cx, cy, radius, 110, rgb(200, 205, 225), 0.35f);
    const pg_pixel face = rgb(238, 234, 212), sea = rgb(188, 186, 172);
    struct spot {
        float dx, dy, r;
    };
    const spot seas[5] = {{-18, -14, 16}, {10, -22, 12}, {16, 6, 18}, {-10, 18, 11}, {-30, 6, 8}};
    for (int32_t y = (int32_t)(cy - radius) - 2; y <= (int32_t)(cy + radius) + 2; y++)
        for (int32_t x = (int32_t)(cx - radius) - 2; x <= (int32_t)(cx + radius) + 2; x++) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            const float d = std::hypot(px, py);
            const float a = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (a <= 0)
                continue;
            float s = 0;
            for (const spot& m : seas) {
                const float e = std::hypot(px - m.dx, py - m.dy) / m.r;
                s = std::max(s, e < 1 ? 0.8f * (1 - e * e) : 0.0f);
            }
            // Darker toward the lower left limb.
            const float limb = std::clamp((-px - py) / (2 * radius), 0.0f, 1.0f) * 0.25f;
            pg_pixel c = mixp(face, sea, s);
            c = mixp(c, rgb(120, 120, 130), limb);
            over(img, x, y, c, a);
        }
    return img;
}

// Layer 3: a range of hills, its ridge lit by the moon; drawn from row
// -420, the ridge rises and falls around frame row 600.
pg_image hills()
{
    const int32_t w = 1900, h = 1500;
    pg_image img = clear_image(w, h);
    const std::vector<nm_wave> ridge = {{58, 2, 0.7f}, {30, 5, 2.1f}, {12, 11, 0.3f}, {5, 23, 1.9f}};
    const pg_pixel rim = rgb(58, 66, 108), near_top = rgb(30, 36, 66), low = rgb(14, 18, 36);
    fill_below(
        img, [&](int32_t x) { return 420.0f + 600.0f + wave(ridge, (float)x, (float)w); },
        [&](float depth, int32_t) {
            if (depth < 3)
                return mixp(rim, near_top, depth / 3);
            return mixp(near_top, low, std::clamp((depth - 3) / 420.0f, 0.0f, 1.0f));
        });
    return img;
}

// Layer 4: the village on its slope: houses with gabled roofs and lit
// windows, a church with its spire, round trees; drawn from row -440, the
// ground lies around frame row 870.
pg_image village()
{
    const int32_t w = 1900, h = 1520;
    pg_image img = clear_image(w, h);
    const float off = 440.0f;
    const std::vector<nm_wave> ground = {{10, 3, 1.2f}, {4, 7, 0.4f}};
    auto ground_at = [&](float x) { return off + 870.0f + wave(ground, x, (float)w); };
    const pg_pixel dark = rgb(11, 12, 24), roof = rgb(16, 17, 32), lit = rgb(255, 198, 98),
                   dim = rgb(40, 34, 40), tree = rgb(8, 12, 20);
    fill_below(img, [&](int32_t x) { return ground_at((float)x); },
               [&](float depth, int32_t) { return mixp(dark, rgb(6, 7, 14), std::clamp(depth / 200, 0.0f, 1.0f)); });

    nm_rand r{777u};
    // Coverage of one shape by 4 x 4 samples of the pixel.
    auto shape = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::function<bool(float, float)>& in,
                     const pg_pixel& c) {
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++) {
                int n = 0;
                for (int sy = 0; sy < 4; sy++)
                    for (int sx = 0; sx < 4; sx++)
                        n += in(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                over(img, x, y, c, n / 16.0f);
            }
    };
    auto window = [&](int32_t x, int32_t y, int32_t ww, int32_t wh) {
        const bool on = r.next() < 0.7f;
        for (int32_t j = 0; j < wh; j++)
            for (int32_t i = 0; i < ww; i++)
                over(img, x + i, y + j, on ? lit : dim, 1.0f);
        if (on)
            soft_disc(img, x + ww / 2.0f, y + wh / 2.0f, 2, 14, lit, 0.12f);
    };
    // Trees first, behind the houses.
    for (float x = 40; x < w - 40; x += 60 + r.next() * 140) {
        const float rad = 14 + r.next() * 16, gy = ground_at(x);
        const float cy = gy - rad - 10 - r.next() * 12;
        shape((int32_t)(x - rad) - 1, (int32_t)(cy - rad) - 1, (int32_t)(x + rad) + 1, (int32_t)gy,
              [&](float px, float py) {
                  return std::hypot(px - x, py - cy) < rad || (std::fabs(px - x) < 3 && py > cy && py < gy + 4);
              },
              tree);
    }
    // The church, near the middle of the period.
    {
        const float cx = 980, gy = ground_at(cx);
        const float tw = 28, top = gy - 170, spire = top - 70;
        shape((int32_t)(cx - 60), (int32_t)spire - 1, (int32_t)(cx + 80), (int32_t)gy + 12,
              [&](float px, float py) {
                  const bool tower = std::fabs(px - cx) < tw / 2 && py > top && py < gy + 12;
                  const bool point = py >= spire && py <= top && std::fabs(px - cx) < (py - spire) / 70 * (tw / 2 + 3);
                  const bool nave = px > cx && px < cx + 78 && py > gy - 70 && py < gy + 12;
                  const bool nave_roof = px > cx && px < cx + 78 && py <= gy - 70 && py > gy - 70 - (px - cx) * 0.3f &&
                                         py > gy - 94;
                  return tower || point || nave || nave_roof;
              },
              roof);
        window((int32_t)cx - 4, (int32_t)top + 30, 8, 16);
        for (int k = 0; k < 3; k++)
            window((int32_t)cx + 16 + k * 20, (int32_t)gy - 52, 8, 18);
    }
    // Houses in clusters along the period, none across its ends.
    float x = 30;
    while (x < w - 130) {
        if (x > 900 && x < 1080) {   // room for the church
            x = 1080;
            continue;
        }
        const float hw = 44 + r.next() * 50, wall = 34 + r.next() * 36, pitch = 16 + r.next() * 20;
        const float gy = ground_at(x + hw / 2), base = gy + 12, eave = gy - wall, ridge = eave - pitch;
        const float left = x, right = x + hw;
        shape((int32_t)left - 5, (int32_t)ridge - 1, (int32_t)right + 5, (int32_t)base,
              [&](float px, float py) {
                  const bool body = px >= left && px < right && py >= eave && py < base;
                  const float half = hw / 2 + 5, mid = left + hw / 2;
                  const bool gable = py >= ridge && py < eave + 1 && std::fabs(px - mid) < half * (py - ridge) / pitch;
                  return body || gable;
              },
              r.next() < 0.5f ? dark : roof);
        const int windows = 1 + (int)(r.next() * 3);
        for (int k = 0; k < windows; k++) {
            const float wx = left + 8 + (hw - 24) * (windows == 1 ? 0.5f : (float)k / (windows - 1));
            window((int32_t)wx, (int32_t)(eave + wall * 0.35f), 8, 10);
        }
        x = right + (r.next() < 0.3f ? 70 + r.next() * 120 : 6 + r.next() * 18);
    }
    return img;
}

// Layer 5: a dark crag on the left of its 2300-pixel period, its edges lit
// toward the moon, and the grass along the whole bottom; drawn from row
// -400 and rising 40 more.
pg_image rock()
{
    const int32_t w = 2300, h = 1520;
    pg_image img = clear_image(w, h);
    const float off = 400.0f;
    const std::vector<nm_wave> crag = {{22, 9, 0.5f}, {11, 23, 1.7f}, {6, 41, 2.9f}};
    const std::vector<nm_wave> grass = {{6, 31, 0.2f}, {4, 97, 1.1f}, {3, 211, 2.3f}};
    const pg_pixel black = rgb(5, 6, 11), rim = rgb(46, 52, 84), grass_c = rgb(7, 10, 16);
    auto crag_top = [&](float x) {
        // The crag's height above the frame's bottom, 0 outside 40..820.
        if (x < 40 || x > 820)
            return -1.0f;
        const float t = (x - 40) / 780;   // 0 .. 1 across it
        const float body = std::sin(3.14159265f * std::pow(t, 0.75f));
        return std::max(0.0f, 560 * body * body + wave(crag, x, (float)w) * body);
    };
    fill_below(
        img,
        [&](int32_t x) {
            const float c = crag_top((float)x);
            const float g = off + 1040.0f + wave(grass, (float)x, (float)w);
            return c > 0 ? std::min(g, off + 1080.0f - c) : g;
        },
        [&](float depth, int32_t) { return depth < 2.5f ? mixp(rim, black, depth / 2.5f) : black; });
    // The grass's tufts darken the strip's top edge a little.
    for (int32_t x = 0; x < w; x++)
        for (int32_t y = (int32_t)(off + 1040 - 12); y < (int32_t)(off + 1040); y++) {
            const float blade = 0.5f + 0.5f * std::sin(two_pi * 173.0f * x / w);
            if (y > off + 1040 - 12 * blade)
                over(img, x, y, grass_c, 0.6f);
        }
    return img;
}

}  // namespace

int pg_set_nightmural()
{
    int status = 0;
    status |= pg_write_tga_rgba("nightmural/00-obloha.tga", sky());
    status |= pg_write_tga_rgba("nightmural/01-stars.tga", stars());
    status |= pg_write_tga_rgba("nightmural/02-mesiac.tga", moon());
    status |= pg_write_tga_rgba("nightmural/03-hory.tga", hills());
    status |= pg_write_tga_rgba("nightmural/04-dedina.tga", village());
    status |= pg_write_tga_rgba("nightmural/05-skala.tga", rock());
    return status;
}
