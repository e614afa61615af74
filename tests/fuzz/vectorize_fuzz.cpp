// The vectorize triangulation over random frame sizes, capacities, counts,
// cursor positions, placed points (duplicates, lines and corners included)
// and frames: every triangle names points of the result, the counts stay
// within the work areas and every point lies within the bounds. The work
// areas are made once for the most points asked so far, not every input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_reader.h"
#include "platform/plat_rand.h"
#include "posteffects/kernels/pfx_k_vectorize.h"
#include "tests/fuzz/fuzz_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_reader in{data, size};
    const int32_t w = 1 + in.u8() % 160, h = 1 + in.u8() % 120;
    const int32_t n = 1 + (int32_t)((uint32_t)(in.u8() | in.u8() << 8) % 1100);
    crt_srand((uint32_t)in.i32());
    if (!pfx_k_vectorize_setup(n, 0, 0, w - 1, h - 1))
        return 0;
    // Points placed over the pool's start (and its repeated copy).
    const int placed = in.u8() % 96;
    for (int i = 0; i < placed; i++) {
        const pfx_vz_point p = {(float)(in.u8() % w), (float)(in.u8() % h)};
        pfx_vz.pool[i] = pfx_vz.pool[i + PFX_VZ_POOL] = p;
    }
    pfx_vz.pool_pos = in.i32();
    // Pixel i is the rest's byte i mod n as grey, shifted right by i mod 3:
    // the pattern repeats every 3 n pixels, so one period is worked out and
    // then copied on, doubling.
    const size_t pixels = (size_t)w * (h + 1), period = in.n ? 3 * in.n : 1;
    uint32_t* frame = fuzz_frame<160 * (120 + 1)>(pixels);
    for (size_t i = 0; i < pixels && i < period; i++)
        frame[i] = in.n ? in.p[i % in.n] * 0x01010101u >> (i % 3) : 0;
    for (size_t have = period; have < pixels; have *= 2)
        memcpy(frame + have, frame, std::min(have, pixels - have) * sizeof *frame);
    for (int call = 0; call < 2; call++) {
        pfx_vz_triangle* tris;
        pfx_vz_point* points;
        int32_t tri_count, point_count;
        pfx_k_vectorize_triangulate(frame, w, &tris, &tri_count, &points, &point_count, in.i32() % 1200);
        if (tri_count < 0 || tri_count > 18 * n || point_count < 0 || point_count > 73 * n + 3)
            abort();
        for (int32_t i = 0; i < tri_count; i++) {
            const pfx_vz_triangle& t = tris[i];
            if (t.p1 < 0 || t.p2 < 0 || t.p3 < 0 || t.p1 >= point_count || t.p2 >= point_count ||
                t.p3 >= point_count)
                abort();
        }
        for (int32_t i = 0; i < point_count; i++)
            if (!(points[i].x >= 0 && points[i].x <= w - 1 && points[i].y >= 0 && points[i].y <= h - 1))
                abort();
    }
    // The work areas stay for the next input: a set-up for no more points
    // keeps them (the rest closed to the sanitizer), and one for more frees
    // them first, so an input's allocations and frees still balance.
    return 0;
}
