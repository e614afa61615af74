// The crypto shooter scene's pictures: the player's ship (three frames of
// its engine flame), its shot and muzzle blast, the enemy saucer (two frames
// of its lights) and its shots, sixteen explosion frames, a column of
// blocky rock for the terrain strips, all on opaque black (the scene keys it
// out), and the stage-end banner, white text with a soft alpha halo.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/picgen/picgen.h"

namespace {

float smooth_edge(float d, float soft)
{
    return std::clamp(0.5f - d / soft, 0.0f, 1.0f);
}

// Adds colour c at weight k (0..1) over the black ground.
void add(pg_image& img, int32_t x, int32_t y, const float c[3], float k)
{
    if (k <= 0 || x < 0 || y < 0 || x >= img.w || y >= img.h)
        return;
    pg_pixel& p = img.at(x, y);
    p.r = std::min(1.0f, p.r + c[0] * k);
    p.g = std::min(1.0f, p.g + c[1] * k);
    p.b = std::min(1.0f, p.b + c[2] * k);
}

// Distance from (px, py) to the triangle's inside (negative within).
float triangle_distance(float px, float py, const float v[6])
{
    float d = -1e9f;
    for (int i = 0; i < 3; i++) {
        const float ax = v[2 * i], ay = v[2 * i + 1], bx = v[(2 * i + 2) % 6], by = v[(2 * i + 3) % 6];
        const float nx = by - ay, ny = ax - bx, len = std::sqrt(nx * nx + ny * ny);
        d = std::max(d, ((px - ax) * nx + (py - ay) * ny) / len);
    }
    return d;
}

pg_image player_ship(int32_t frame)
{
    pg_image img(64, 64);
    const float hull[6] = {32, 4, 58, 52, 6, 52};
    const float steel[3] = {0.35f, 0.55f, 0.8f}, canopy[3] = {0.7f, 0.95f, 1.0f};
    const float flame[3] = {1.0f, 0.6f, 0.15f}, core[3] = {1.0f, 1.0f, 0.6f};
    const float flame_len[3] = {7, 10, 5};
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = triangle_distance(px, py, hull);
            add(img, x, y, steel, smooth_edge(d, 1.5f) * (0.6f + 0.4f * (1 - py / 64)));
            const float cd = std::hypot(px - 32, (py - 30) * 0.6f) - 5;
            add(img, x, y, canopy, smooth_edge(cd, 1.5f));
            if (py > 52) {
                const float fx = std::fabs(px - 32) / 5, fy = (py - 52) / flame_len[frame];
                const float k = std::clamp(1 - fx - fy, 0.0f, 1.0f);
                add(img, x, y, flame, k);
                add(img, x, y, core, k * k);
            }
        }
    return img;
}

pg_image player_shot()
{
    pg_image img(6, 24);
    const float cyan[3] = {0.3f, 0.9f, 1.0f}, white[3] = {0.7f, 0.7f, 0.7f};
    for (int32_t y = 0; y < 24; y++)
        for (int32_t x = 0; x < 6; x++) {
            const float k = std::clamp(1 - std::fabs(x + 0.5f - 3) / 3, 0.0f, 1.0f) * (1 - y / 30.0f);
            add(img, x, y, cyan, k);
            add(img, x, y, white, k * k);
        }
    return img;
}

pg_image enemy_ship(int32_t frame)
{
    pg_image img(64, 64);
    const float body[3] = {0.75f, 0.15f, 0.35f}, dome[3] = {0.95f, 0.7f, 0.9f}, lamp[3] = {1.0f, 0.95f, 0.3f};
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float bd = std::hypot((px - 32) / 28, (py - 36) / 10) - 1;
            add(img, x, y, body, smooth_edge(bd * 10, 1.5f) * (0.7f + 0.3f * (py < 36)));
            const float dd = std::hypot((px - 32) / 11, (py - 28) / 10) - 1;
            add(img, x, y, dome, smooth_edge(dd * 10, 1.5f) * (py < 32));
            for (int32_t l = 0; l < 5; l++) {
                if ((l + frame) % 2)
                    continue;
                const float ld = std::hypot(px - (12 + 10 * l), py - 38) - 2.5f;
                add(img, x, y, lamp, smooth_edge(ld, 1.5f));
            }
        }
    return img;
}

pg_image enemy_shot(int32_t frame)
{
    pg_image img(12, 32);
    const float orange[3] = {1.0f, 0.45f, 0.1f}, hot[3] = {1.0f, 0.9f, 0.5f};
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 12; x++) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float stretch = frame ? 0.35f : 1.0f;
            const float d = std::hypot(px - 6, (py - 24) * (py < 24 ? stretch : 1.0f)) - 5;
            const float k = smooth_edge(d, 2.0f);
            add(img, x, y, orange, k);
            add(img, x, y, hot, smooth_edge(d + 2.5f, 2.0f));
        }
    return img;
}

// Frame f of 16: a ring widening and cooling from white through yellow and
// orange to a dim red.
pg_image explosion(int32_t f)
{
    pg_image img(48, 48);
    const float t = f / 15.0f;
    const float colour[3] = {1.0f, std::max(0.15f, 1.0f - 0.9f * t), std::max(0.0f, 0.8f - 1.6f * t)};
    const float radius = 3 + 18 * t, width = 3 + 4 * t, strength = 1 - 0.8f * t;
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 48; x++) {
            const float d = std::hypot(x + 0.5f - 24, y + 0.5f - 24);
            const float ring = std::exp(-(d - radius) * (d - radius) / (width * width));
            const float core = std::exp(-d * d / 16) * (1 - t);
            // Inside the frame's disc, so that the ground keeps its black.
            const float edge = std::clamp((23.5f - d) / 2, 0.0f, 1.0f);
            add(img, x, y, colour, (ring + core) * strength * edge);
        }
    return img;
}

// Frame f of 7: the flash at the gun, shrinking.
pg_image blast(int32_t f)
{
    pg_image img(12, 16);
    const float colour[3] = {1.0f, 0.95f, 0.6f};
    const float size = 7 - f * 0.85f;
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 12; x++) {
            const float d = std::hypot((x + 0.5f - 6) * 1.4f, y + 0.5f - 10);
            add(img, x, y, colour, smooth_edge(d - size, 2.0f));
        }
    return img;
}

// Rock: 8 x 8 blocks of four brown-grey shades from a hash of the block,
// lit on their top and left edges.
pg_image terrain()
{
    pg_image img(328, 2160);
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            uint32_t hash = (uint32_t)(x / 8) * 73856093u ^ (uint32_t)(y / 8) * 19349663u;
            hash ^= hash >> 13;
            hash *= 0x5BD1E995u;
            hash ^= hash >> 15;
            const float shade = 0.22f + 0.08f * (hash & 3) + ((x % 8 == 0 || y % 8 == 0) ? 0.1f : 0.0f);
            img.at(x, y) = {shade * 1.1f, shade * 0.9f, shade * 0.7f, 1};
        }
    return img;
}

pg_image stage_end()
{
    pg_image img(640, 64);
    for (pg_pixel& p : img.px)
        p = {1, 1, 1, 0};
    const float white[3] = {1, 1, 1};
    if (pg_text(img, "STAGE CLEAR", "fonts\\arial.ttf", 40, 320, 32, white, 1.0f) != 0)
        img.w = 0;
    return img;
}

}  // namespace

int pg_crypto_shooter()
{
    int r = 0;
    const char* const ships[3] = {"crypto/exodus.png", "crypto/exodus_.png", "crypto/exodus__.png"};
    for (int32_t f = 0; f < 3; f++)
        r |= pg_write_png_rgba(ships[f], player_ship(f));
    r |= pg_write_png_rgba("crypto/exodus_shot2.png", player_shot());
    r |= pg_write_png_rgba("crypto/exodus2.png", enemy_ship(0)) | pg_write_png_rgba("crypto/exodus2_.png", enemy_ship(1));
    r |= pg_write_png_rgba("crypto/exodus2_shot.png", enemy_shot(0)) |
         pg_write_png_rgba("crypto/exodus2_shot2.png", enemy_shot(1));
    r |= pg_write_png_rgba("crypto/exodus_terrain.png", terrain());
    for (int32_t f = 0; f < 16; f++)
        r |= pg_write_png_rgba("crypto/explozia" + std::to_string(f + 1) + ".png", explosion(f));
    for (int32_t f = 0; f < 7; f++)
        r |= pg_write_png_rgba("crypto/exodus_shot_blast" + std::to_string(f + 1) + ".png", blast(f));
    const pg_image banner = stage_end();
    r |= banner.w ? pg_write_png_rgba("crypto/exodus_stage_end.png", banner) : -1;
    return r;
}
