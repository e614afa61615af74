#include "fader_fixture.h"

#include <cstdio>

#include "gfx/coltab.h"

static FaderTest* current;

static uint32_t* fake_a()
{
    current->calls += "a";
    return current->a.data();
}

static uint32_t* fake_b()
{
    current->calls += "b";
    return current->b.data();
}

void FaderTest::SetUp()
{
    MixerTest::SetUp();
    if (!coltab) {
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
    }
    resize(16, 8);
    saved_a = fader_input_a;
    saved_b = fader_input_b;
    current = this;
    fader_input_a = fake_a;
    fader_input_b = fake_b;
}

void FaderTest::TearDown()
{
    fader_input_a = saved_a;
    fader_input_b = saved_b;
    current = nullptr;
    size.reset();
    MixerTest::TearDown();
}

void FaderTest::resize(int w, int h)
{
    size.reset();
    size.emplace(w, h);
    a = frame_of(0);
    b = frame_of(0);
}

void FaderTest::blend(const char* type, int p, uint8_t blend_slot)
{
    int32_t row = fader_type_find(type);
    ASSERT_GE(row, 0) << type;
    fader_ctx ctx{};
    ctx.position = p;
    ctx.blend_slot = blend_slot;
    snprintf(ctx.param, sizeof ctx.param, "%s", param.c_str());
    calls.clear();
    fader_types[row].proc(FADER_CMD_BLEND, &ctx);
}
