// The particles source's pictures, at twice the 1920 x 1080 output: the
// intro logo (a teal ring round an orange V) over a transparent ground, the
// anniversary logo map (a ring of coloured bands round a bar) on opaque
// white, its 8-bit reveal mask (0 outside the logo, brightest at its
// centre) and a 64-colour palette row.
#include <cmath>
#include <cstdio>

#include "tools/picgen/picgen.h"

namespace {

const int32_t W = 3840, H = 2160;

float segment_distance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

}  // namespace

int pg_set_particles()
{
    const float cx = W / 2.0f, cy = H / 2.0f;
    const pg_palette pal = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.33f, 0.67f}};

    pg_image intro(W, H), map(W, H);
    std::vector<uint8_t> mask((size_t)W * H, 0);
    size_t inside = 0;
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float r = std::hypot(px - cx, py - cy);
            // Intro: ring and V mark, transparent elsewhere.
            pg_pixel in = {1, 1, 1, 0};
            if (r >= 450 && r <= 690)
                in = {0.106f, 0.639f, 0.612f, 1};
            else if (segment_distance(px, py, cx - 220, cy - 280, cx, cy + 280) <= 80 ||
                     segment_distance(px, py, cx + 220, cy - 280, cx, cy + 280) <= 80)
                in = {0.949f, 0.549f, 0.157f, 1};
            intro.at(x, y) = in;
            // Map: a wide ring in bands of the palette and a bar across it.
            const bool ring = r >= 500 && r <= 900;
            const bool bar = std::fabs(py - cy) <= 120 && std::fabs(px - cx) <= 1400;
            pg_pixel m = {1, 1, 1, 1};
            if (ring || bar) {
                const float angle = std::atan2(py - cy, px - cx);
                m = pg_palette_at(pal, ring ? angle / 6.2831853f + 0.5f : px / W);
                m.a = 1;
                inside++;
                const float d = std::hypot((px - cx) / 1400.0f, (py - cy) / 900.0f);
                mask[(size_t)y * W + x] = (uint8_t)(d >= 1 ? 1 : 255 - (int)(254 * d));
            }
            map.at(x, y) = m;
        }
    printf("particles: the logo covers %.1f %% of the frame\n", 100.0 * (double)inside / ((double)W * H));

    pg_image palette(64, 1);
    for (int32_t i = 0; i < 64; i++) {
        palette.px[(size_t)i] = pg_palette_at(pal, i / 64.0f + 0.2f);
        palette.px[(size_t)i].a = 1;
    }
    if (pg_write_png_rgba("vexlogo/vexlogo_trans_2x.png", intro) != 0 ||
        pg_write_png_rgba("vexlogo/particles_map_2x.png", map) != 0 ||
        pg_write_png_grey("vexlogo/particles_mask_2x.png", W, H, mask) != 0 ||
        pg_write_tga32("vexlogo/particles_palette.tga", palette) != 0)
        return -1;
    return 0;
}
