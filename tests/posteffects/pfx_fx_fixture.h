// The effects' process functions on one channel of a started engine: the
// channel's frame pointer, random and uniform frames of the render size
// (with the spare row), a run as the pipeline makes it and the rows' active
// tests.
#pragma once
#include <cstring>
#include <vector>

#include "gfx/coltab.h"
#include "pfx_fixture.h"
#include "platform/plat_rand.h"

typedef std::vector<uint32_t> pframe;

struct PfxFxTest : PfxTest {
    uint32_t* frame = nullptr;   // the variable the pipeline hands the effects
    int channel = 1;

    void SetUp() override
    {
        PfxTest::SetUp();
        start();
        if (!coltab)
            ASSERT_EQ(coltab_build(nullptr, 0), 0);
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
