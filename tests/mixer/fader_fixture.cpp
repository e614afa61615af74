/*
 * Gives a fader test its own frames, layer buffers and colour-key set, and puts the engine's
 * global pointers back afterwards. SetUp saves those pointers, then swaps in the fixture's storage
 * and two fake input functions. blend() looks a type up by name and calls its proc directly, and
 * the fakes log to the running test through `current`.
 */
#include "fader_fixture.h"

#include <cstdio>
#include <cstring>

#include "gfx/coltab.h"
#include "mixer/faders/fader_blend.h"
#include "modules/osd.h"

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
    saved_cur = cur_frame;
    saved_mix = mix_frame;
    saved_out = out_frame;
    // Saved before resize(), which overwrites these pointers with the fixture's own buffers.
    memcpy(saved_layers, layer_frames, sizeof saved_layers);
    saved_colorkey = colorkey_set;
    colorkey.assign(COLORKEY_SET_BYTES, 0);
    colorkey_set = colorkey.data();
    colorkey_pick_x = colorkey_pick_y = -1;
    colorkey_pick_mode = 0;
    osd_pointer_on = 0;
    memset(flash_toggle, 0, sizeof flash_toggle);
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
    cur_frame = saved_cur;
    mix_frame = saved_mix;
    out_frame = saved_out;
    memcpy(layer_frames, saved_layers, sizeof saved_layers);
    colorkey_set = saved_colorkey;
    size.reset();
    MixerTest::TearDown();
}

void FaderTest::resize(int w, int h)
{
    size.reset();
    size.emplace(w, h);
    a = frame_of(0);
    b = frame_of(0);
    for (int i = 0; i < LAYER_FRAMES; i++) {
        // The new assignment may move the buffer, so the pointer is taken again; pointers held
        // from before a resize may be stale.
        layers[i] = frame_of(0);
        layer_frames[i] = layers[i].data();
    }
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
