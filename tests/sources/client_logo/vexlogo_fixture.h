// The vexlogo tests' fixture: the source harness at 160 x 90 with the
// scene emptied after each test, masks drawn from shapes, and a reference
// of the mask sampling written out step by step (every candidate tested
// against every disc kept), which the sampling must match disc for disc.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/gfxlib.h"
#include "platform/plat_rand.h"
#include "sources/client_logo/src_vexlogo.h"
#include "sources/client_logo/vexlogo_render.h"
#include "sources/client_logo/vexlogo_sample.h"
#include "sources/client_logo/vexlogo_scene.h"
#include "tests/sources/source_harness.h"

#define VEX_BLACK 0xFF000000u
#define VEX_WHITE 0xFFFFFFFFu

// One disc of the reference, with the level that found it.
struct vex_ref_disc {
    vexlogo_sample s;
    int32_t level;
};

inline std::vector<vex_ref_disc> vex_reference(const vexlogo_grid* g, int32_t limit, bool* out_of_data = nullptr)
{
    std::vector<vex_ref_disc> kept;
    std::vector<vexlogo_sample> plain;
    crt_srand(0x3537);
    if (out_of_data)
        *out_of_data = false;
    for (int32_t n = 16; n >= 5; n--) {
        if (g->h <= 2 * n || g->w <= 2 * n)
            continue;
        const int32_t c = n / 2;
        for (int32_t y = n; y + n < g->h; y += c)
            for (int32_t x = n; x + n < g->w; x += c) {
                const int32_t s = c + crt_rand() % c;
                if (!vexlogo_sample_fits(g, x, y, s, plain.data(), (int32_t)plain.size()))
                    continue;
                if ((int32_t)plain.size() == limit) {
                    if (out_of_data)
                        *out_of_data = true;
                    return kept;
                }
                const uint32_t v = g->colour[(size_t)y * g->colour_stride + x];
                crt_rand();
                vexlogo_sample d{x, y, s, (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
                plain.push_back(d);
                kept.push_back({d, n});
            }
    }
    return kept;
}

struct VexlogoTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        gfx_factorials_init();   // the curves need them, as after the engine's start
        size(160, 90);
        vexlogo_scene_free();
    }
    void TearDown() override
    {
        vexlogo_scene_free();
        SourceTest::TearDown();
    }
    // A picture of the render size (or w x h) from a shape.
    picture* mask(const pixel_fn& fn, int32_t w = 0, int32_t h = 0)
    {
        return make_pic32(w ? w : width(), h ? h : height(), fn);
    }
    // The logo-like test mask: a ring and a bar in black on white.
    static uint32_t ring_and_bar(int32_t x, int32_t y)
    {
        const int32_t dx = x - 60, dy = y - 45;
        const int32_t r2 = dx * dx + dy * dy;
        if (r2 >= 20 * 20 && r2 <= 38 * 38)
            return VEX_BLACK;
        return x >= 105 && x < 150 && y >= 20 && y < 70 ? VEX_BLACK : VEX_WHITE;
    }
    static uint32_t colour_of(int32_t x, int32_t y)
    {
        return 0xFF000000u | (uint32_t)(x * 3 & 255) << 16 | (uint32_t)(y * 5 & 255) << 8 | 0x40u;
    }
    std::vector<vexlogo_sample> sample(const picture* m, const picture* c, int32_t limit = VEXLOGO_POINT_LIMIT,
                                       bool linear = false)
    {
        vexlogo_grid g;
        EXPECT_TRUE(vexlogo_grid_of(&g, m, c, width(), height()));
        std::vector<vexlogo_sample> out((size_t)limit + 1);
        int32_t count = -1;
        vexlogo_sample_mask(&g, out.data(), &count, limit, linear);
        EXPECT_GE(count, 0);
        out.resize((size_t)count);
        return out;
    }
};
