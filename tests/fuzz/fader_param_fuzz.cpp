// Fader types with the parameter texts and positions that events replay: a
// type chosen by the first byte blends at the second byte's position, the
// outline on by the third, with the rest (up to 29 characters) as its
// parameter text, after the key and mouse of the fourth to sixth bytes went
// to its input command. On 24 x 18 frames (18 rows: 2 below the last band
// of 8), nothing may be read or written outside them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer.h"
#include "modules/mod_input.h"

namespace {

const int W = 24, H = 18;
const size_t FRAME = (size_t)W * (H + 1);

struct Frames {
    std::vector<uint32_t> a, b, scratch, layers[LAYER_FRAMES];
    std::vector<uint8_t> map, keyed;
    Frames()
    {
        frame_width = W;
        frame_height = H;
        coltab_build(nullptr, 0);
        mixer_reset();
        a.resize(FRAME);
        b.resize(FRAME);
        scratch.resize(FRAME);
        for (int i = 0; i < LAYER_FRAMES; i++) {
            layers[i].assign(FRAME, 0x00406080u * (uint32_t)i);
            layer_frames[i] = layers[i].data();
        }
        map.resize(FRAME);
        for (size_t i = 0; i < map.size(); i++)
            map[i] = (uint8_t)(i * 37);
        fader_maps[0].map = picture{};
        fader_maps[0].map.kind = PIC_8BIT;
        fader_maps[0].map.width = W;
        fader_maps[0].map.height = H;
        fader_maps[0].map.pixels = map.data();
        fader_map_count = 1;
        keyed.assign(COLORKEY_SET_BYTES, 0);
        colorkey_set = keyed.data();
        fader_input_a = [] { return get().a.data(); };
        fader_input_b = [] { return get().b.data(); };
    }
    static Frames& get()
    {
        static Frames f;
        return f;
    }
};

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    Frames& f = Frames::get();
    for (size_t i = 0; i < FRAME; i++) {
        f.a[i] = (uint32_t)(i * 2654435761u);
        f.b[i] = (uint32_t)(i * 40503u) ^ data[i % size];
    }
    fx_frames[0] = f.scratch.data();
    cur_frame = mix_frame = f.a.data();
    out_frame = nullptr;
    mixer_state.fader.outline = data[2] & 1;
    mixer_state.fader.rotate_pos = data[2];
    mixer_state.fader_map = (int8_t)data[3];
    const fader_type& row = fader_types[data[0] % FADER_TYPES];

    fader_ctx ctx{};
    const size_t n = size - 6 < sizeof ctx.param - 1 ? size - 6 : sizeof ctx.param - 1;
    memcpy(ctx.param, data + 6, n);
    mod_env in{};
    in.kind = data[3] & 1 ? MOD_EVENT_KEY_DOWN : MOD_EVENT_POINTER;
    in.key = data[3];
    in.ctrl_left = 1;
    in.left = 1;
    in.x = (int8_t)data[4] * 3;
    in.y = (int8_t)data[5] * 3;
    ctx.input = &in;
    row.proc(FADER_CMD_INPUT, &ctx);
    ctx.param[sizeof ctx.param - 1] = 0;

    mod_input.x = in.x;
    mod_input.y = in.y;
    ctx.position = data[1] == 0xFF && data[2] & 2 ? 300 : data[1];
    ctx.blend_slot = data[2] >> 4;
    row.proc(FADER_CMD_BLEND, &ctx);
    if (strlen(ctx.param) >= sizeof ctx.param)
        abort();
    return 0;
}
