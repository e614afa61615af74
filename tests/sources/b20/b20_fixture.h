// The b20 tests' fixture: the source harness with the module-wide data
// forgotten before and after each test, slot 0 as the instance.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_rand.h"
#include "sources/b20/b20_fx.h"
#include "sources/b20/src_b20.h"
#include "tests/sources/source_harness.h"

struct B20Test : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        src_b20_forget();
    }
    void TearDown() override
    {
        src_b20_forget();
        SourceTest::TearDown();
    }
    src_b20_state* st() { return state<src_b20_state>(0); }
    // Slot 0 placed at w x h.
    void at(int32_t w, int32_t h)
    {
        size(w, h);
        place(src_b20_proc, 0);
    }
    // One frame of slot 0 that advances steps (1 to 256).
    void step_frame(int32_t steps)
    {
        tick(src_b20_proc, 0, (uint8_t)(steps - 1));
        render(src_b20_proc, 0);
    }
    // The events as the file holds them.
    static void events(const std::vector<src_b20_note_event>& list)
    {
        std::vector<uint8_t> bytes;
        for (const src_b20_note_event& e : list)
            for (int32_t v : {e.time, e.channel, e.trigger, e.running, e.note, e.size})
                for (int i = 0; i < 4; i++)
                    bytes.push_back((uint8_t)((uint32_t)v >> (8 * i)));
        src_b20_events_load(bytes.data(), bytes.size());
    }
    bool blank(const uint32_t* f) const
    {
        for (int32_t i = 0; i < width() * height(); i++)
            if (f[i])
                return false;
        return true;
    }
    // A fresh frame of the render size, zero.
    std::vector<uint32_t> canvas() const { return std::vector<uint32_t>((size_t)width() * (height() + 1), 0); }
    // From a fresh start at w x h (crt_srand(1), the star rings' wait past
    // 8), the letters pressed, then the golden hashes "<name>_<w>_trigger"
    // of the first one-step frame and "<name>_<w>_10" of the frame 10
    // steps on.
    void golden_run(int32_t w, int32_t h, const std::string& letters, const std::string& name)
    {
        src_b20_forget();
        crt_srand(1);
        at(w, h);
        src_b20_e2_wait = 9;
        for (char k : letters)
            key(src_b20_proc, 0, (uint8_t)k);
        step_frame(1);
        const std::string base = name + "_" + std::to_string(w);
        expect_hash("b20", base + "_trigger", frame(0));
        for (int i = 0; i < 10; i++)
            step_frame(1);
        expect_hash("b20", base + "_10", frame(0));
    }
    bool same(const uint32_t* a, const uint32_t* b) const
    {
        return memcmp(a, b, (size_t)width() * height() * 4) == 0;
    }
};
