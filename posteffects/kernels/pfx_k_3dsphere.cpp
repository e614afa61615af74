// The 3D sphere's polar maps and kernel.
//
// Every output pixel p at distance g on ray a shows the innermost sample of
// that ray, from radius g / 2 outward, whose lifted radius reaches g. The
// kernel answers that search for every ray and distance at once (distances
// in increasing order, samples dropping out as g passes their lifted
// radius, the next sample still in found through a union-find), then looks
// each pixel's answer up.
#include "posteffects/kernels/pfx_k_3dsphere.h"

#include <cmath>
#include <cstdlib>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "posteffects/kernels/pfx_k_scratch.h"

pfx_sphere_map_set pfx_sphere_maps;

#define SPHERE_PI 3.141592653

static void release_maps()
{
    pfx_sphere_map_set& m = pfx_sphere_maps;
    free(m.angle);
    free(m.dist);
    free(m.ray);
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        free(m.height[c]);
        free(m.hit[c]);
    }
    m = pfx_sphere_map_set{};
}

static int alloc_maps(size_t pixels)
{
    pfx_sphere_map_set& m = pfx_sphere_maps;
    const size_t ray_bytes = (size_t)PFX_SPHERE_RAYS * PFX_SPHERE_RADII * 4;
    if (!mem_alloc(&m.angle, pixels * 4, 1) || !mem_alloc(&m.dist, pixels * 4, 1))
        return 0;
    for (int32_t c = 0; c < PFX_CHANNELS; c++)
        if (!mem_alloc(&m.height[c], ray_bytes, 1))
            return 0;
    if (!mem_alloc(&m.ray, ray_bytes, 1))
        return 0;
    for (int32_t c = 0; c < PFX_CHANNELS; c++)
        if (!mem_alloc(&m.hit[c], (size_t)PFX_SPHERE_RAYS * PFX_SPHERE_REACH * 2, 1))
            return 0;
    return 1;
}

void pfx_k_3dsphere_init()
{
    release_maps();
    const int32_t w = frame_width, h = frame_height;
    const size_t pixels = engine_frame_pixels();
    if (pixels == 0 || !alloc_maps(pixels)) {
        release_maps();
        return;
    }
    pfx_sphere_map_set& m = pfx_sphere_maps;
    const int32_t cx = w >> 1, cy = h >> 1;
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            const size_t p = (size_t)y * w + x;
            const int64_t dx = x - cx, dy = y - cy;
            const int32_t centre = dx == 0 && dy == 0;
            m.angle[p] = centre ? 0 : engine_angle512(cx, cy, x, y) * PFX_SPHERE_RADII;
            m.dist[p] = (int32_t)std::sqrt((double)(dx * dx + dy * dy));
        }
    }
    for (int32_t j = 0; j < PFX_SPHERE_RAYS; j++) {
        const double theta = j * 2 * SPHERE_PI / 511;
        const double cs = std::cos(theta), sn = std::sin(theta);
        int32_t* row = m.ray + (size_t)j * PFX_SPHERE_RADII;
        m.ray_len[j] = PFX_SPHERE_RADII;
        for (int32_t k = 0; k < PFX_SPHERE_RADII; k++) {
            // Truncated toward zero: (-1, 0) counts as column or row 0.
            const int32_t x = (int32_t)(cx + k * cs), y = (int32_t)(cy + k * sn);
            row[k] = x >= 0 && x < w && y >= 0 && y < h ? y * w + x : -1;
            if (row[k] < 0 && m.ray_len[j] == PFX_SPHERE_RADII)
                m.ray_len[j] = k;
        }
    }
    m.built_w = w;
    m.built_h = h;
}

// The first sample still in at or after k (len when none): parents point
// past samples that dropped out.
static int32_t next_in(int16_t* parent, int32_t k)
{
    while (parent[k] != k) {
        parent[k] = parent[parent[k]];
        k = parent[k];
    }
    return k;
}

// Lifts the samples of ray j and answers its distances 0 .. 2 len - 1.
static void resolve_ray(const uint32_t* src, int32_t size, int32_t j, const uint8_t* shade, const uint8_t* radius,
                        int32_t channel)
{
    const pfx_sphere_map_set& m = pfx_sphere_maps;
    const int32_t len = m.ray_len[j], reach = 2 * len;
    const int32_t* ray = m.ray + (size_t)j * PFX_SPHERE_RADII;
    int32_t* height = m.height[channel] + (size_t)j * PFX_SPHERE_RADII;
    int16_t* hit = m.hit[channel] + (size_t)j * PFX_SPHERE_REACH;
    int16_t parent[PFX_SPHERE_RADII + 1];
    int16_t first[PFX_SPHERE_REACH + 1], next[PFX_SPHERE_RADII];
    for (int32_t g = 0; g <= reach; g++)
        first[g] = -1;
    for (int32_t k = 0; k < len; k++) {
        const uint32_t p = src[ray[k]];
        const int32_t s = shade[(p & 255) + (p >> 8 & 255) + (p >> 16 & 255)];
        height[k] = k + radius[k] * s / (size - s);
        parent[k] = (int16_t)k;
        // Sample k drops out at distance height + 1.
        if (height[k] < reach) {
            next[k] = first[height[k] + 1];
            first[height[k] + 1] = (int16_t)k;
        }
    }
    parent[len] = (int16_t)len;
    for (int32_t g = 0; g < reach; g++) {
        for (int32_t k = first[g]; k >= 0; k = next[k])
            parent[k] = (int16_t)(k + 1);
        const int32_t k = next_in(parent, g / 2);
        hit[g] = (int16_t)(k < len ? k : -1);
    }
}

void pfx_k_3dsphere(uint32_t** frame, int32_t channel, uint8_t size, uint8_t type)
{
    const pfx_sphere_map_set& m = pfx_sphere_maps;
    if (size == 0 || channel < 0 || channel >= PFX_CHANNELS || !m.hit[channel] || m.built_w != frame_width ||
        m.built_h != frame_height)
        return;
    uint32_t** scratch = pfx_k_scratch(frame, channel);
    if (!scratch)
        return;
    const int32_t c = size;
    uint8_t shade[768], radius[PFX_SPHERE_RADII];
    for (int32_t i = 0; i < 768; i++)
        shade[i] = (uint8_t)((type ? 767 - i : i) * (c - 1) / 767);
    for (int32_t k = 0; k < PFX_SPHERE_RADII; k++)
        radius[k] = (uint8_t)(k * c / 511);
    const uint32_t* src = *frame;
    for (int32_t j = 0; j < PFX_SPHERE_RAYS; j++)
        resolve_ray(src, c, j, shade, radius, channel);
    uint32_t* dst = *scratch;
    const int16_t* hits = m.hit[channel];
    const size_t n = engine_frame_pixels();
    for (size_t p = 0; p < n; p++) {
        const int32_t a = m.angle[p], g = m.dist[p];
        const int32_t j = a / PFX_SPHERE_RADII;
        if (g / 2 >= m.ray_len[j])
            continue;
        const int32_t k = hits[(size_t)j * PFX_SPHERE_REACH + g];
        if (k >= 0)
            dst[p] = src[m.ray[a + k]];
    }
    mem_swap_ptr(frame, scratch);
}
