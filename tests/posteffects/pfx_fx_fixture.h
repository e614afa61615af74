// The effects' process functions on one channel of a started engine: the
// channel's frame pointer, random and uniform frames of the render size
// (with the spare row), a run as the pipeline makes it and the rows' active
// tests; and the same at a size each test picks, for the effects that move
// pixels.
#pragma once
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/coltab.h"
#include "gfx/picture.h"
#include "pfx_fixture.h"
#include "platform/plat_rand.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/pfx_maps.h"

typedef std::vector<uint32_t> pframe;

struct PfxFxTest : PfxTest {
    uint32_t* frame = nullptr;   // the variable the pipeline hands the effects
    int channel = 1;

    void SetUp() override
    {
        PfxTest::SetUp();
        start();
        if (!coltab) {
            ASSERT_EQ(coltab_build(nullptr, 0), 0);
        }
        crt_srand(21);
    }
    pfx_record& rec() { return records[channel]; }
    static pframe random()
    {
        pframe f(pixels() + (size_t)frame_width);
        for (auto& p : f)
            p = (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 6 ^ (uint32_t)crt_rand();
        return f;
    }
    static pframe uniform(uint32_t v) { return pframe(pixels() + (size_t)frame_width, v); }
    // The render frame of f or of the channel's frame (the spare row left out).
    static pframe shown(const pframe& f) { return pframe(f.begin(), f.begin() + (long)pixels()); }
    pframe shown() const { return pframe(frame, frame + pixels()); }
    static bool same(const uint32_t* p, const pframe& f) { return memcmp(p, f.data(), pixels() * 4) == 0; }
    void run(void (*fx)(module_ctx*))
    {
        module_ctx ctx{};
        ctx.slot = (uint8_t)channel;
        ctx.instance = &records[channel];
        ctx.target = &frame;
        fx(&ctx);
    }
    // The row's active test in the effect table, on the channel's record.
    int32_t active(const char* key)
    {
        for (auto& e : pfx_effects)
            if (strcmp(e.key, key) == 0)
                return e.active(&rec());
        ADD_FAILURE() << "no row " << key;
        return 0;
    }
    static int byte(uint32_t p, int k) { return (int)((p >> (8 * k)) & 0xFF); }
};

// Effects that move pixels: the engine restarted at a size the test picks,
// channel 0 by default, the layer mouse, frames whose pixels name their
// places, and offset pair 0 drawn by the test.
struct FxTest : PfxFxTest {
    mod_env env{};
    pframe image;   // the frame the effect works on
    bool pair_added = false;

    void SetUp() override
    {
        PfxFxTest::SetUp();
        channel = 0;
        crt_srand(5);
    }
    // A started engine at w x h with each channel's defaults.
    void begin(int32_t w, int32_t h)
    {
        frame_width = w;
        frame_height = h;
        scratch_make(pixels() + (size_t)w);
        set(uniform(0));
        start();
        env.x = w / 2;
        env.y = h / 2;
    }
    void TearDown() override
    {
        if (pair_added) {
            pfx_offset_pair& p = pfx_offset_pairs[0];
            free(p.first.pixels);
            free(p.second.pixels);
            free(p.table);
            p = pfx_offset_pair{};
            pfx_offset_count = 0;
        }
        PfxFxTest::TearDown();
    }
    // Offset pair 0 from two pictures of byte(x, y) and byte(x, y) + 77,
    // with its full-strength table, smoothed.
    template <class F>
    void add_pair(F byte_at)
    {
        pfx_offset_pair& p = pfx_offset_pairs[0];
        pair_added = true;
        ASSERT_TRUE(gfx_pic_create8(&p.first, frame_width, frame_height));
        ASSERT_TRUE(gfx_pic_create8(&p.second, frame_width, frame_height));
        for (int32_t y = 0; y < frame_height; y++)
            for (int32_t x = 0; x < frame_width; x++) {
                pic_px8(&p.first)[(size_t)y * frame_width + x] = (uint8_t)byte_at(x, y);
                pic_px8(&p.second)[(size_t)y * frame_width + x] = (uint8_t)(byte_at(x, y) + 77);
            }
        ASSERT_TRUE(mem_alloc(&p.table, pixels() * 4, 1));
        offset_table_build(&p, p.table, 255, 1);
        pfx_offset_count = 1;
    }
    // The frame the effect gets: a copy of f; the scratch entries back on the
    // fixture's frames (an exchange leaves them on the test's own).
    void set(const pframe& f)
    {
        image.resize(f.size());
        memcpy(image.data(), f.data(), f.size() * sizeof f[0]);
        frame = image.data();
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            fx_frames[i] = scratch[i].data();
        for (int i = 0; i < TMP_FRAME_COUNT; i++)
            tmp_frames[i] = scratch[FX_FRAME_COUNT + i].data();
    }
    // One call of the effect on channel c as the pipeline makes it, with the
    // layer mouse.
    void run(void (*fx)(module_ctx*), int32_t c = 0)
    {
        module_ctx ctx{};
        ctx.slot = (uint8_t)c;
        ctx.instance = &records[c];
        ctx.target = &frame;
        ctx.env = &env;
        fx(&ctx);
    }
    using PfxFxTest::rec;
    pfx_record& rec(int32_t c) { return records[c]; }
    // Every pixel names its place: x in the low half, y in the high half.
    static pframe coords()
    {
        pframe f = uniform(0);
        for (int32_t y = 0; y < frame_height; y++)
            for (int32_t x = 0; x < frame_width; x++)
                f[(size_t)y * frame_width + x] = (uint32_t)x | (uint32_t)y << 16;
        return f;
    }
    static uint32_t at(const pframe& f, int32_t x, int32_t y) { return f[(size_t)y * frame_width + x]; }
    static uint32_t at(const uint32_t* f, int32_t x, int32_t y) { return f[(size_t)y * frame_width + x]; }
};
