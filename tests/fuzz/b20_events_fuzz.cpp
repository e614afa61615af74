// The b20 note-event file: the input is the file's bytes. The source is
// reset at 64 x 48, the input's last four bytes pressed as keys (letters
// start their channels, other bytes are ignored), then rendered once a record
// (at least twice, at most eight times, as the byte before the keys says) at
// engine times spread from the first record's time to the last one's, ticked
// by steps taken from the bytes.
// Eight frames reach everything ten did: the first frame never brings a star,
// each later one may, so the eighth is the first that can hold seven stars
// (the lines drawn only then). The frame stays 64 x 48: beads start 32 pixels
// left of the centre, so a narrower frame never draws them, and cross-hairs
// are linked only where H / 15 is at least 3.
// A frame draws every running effect: the channels that run and the frames
// follow what the input holds, so a short file costs a few small frames.
// Every reset is at 64 x 48: after the first input it copies the point table
// it kept rather than splitting the quarters again.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "sources/b20/src_b20.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<uint32_t> frame;
    static src_b20_state instance;
    static mod_env env;
    if (frame.empty()) {
        coltab_build(nullptr, 0);
        frame.resize(64 * 49);
    }
    frame_width = 64;
    frame_height = 48;
    // Stars, bursts, rays and beads draw from crt_rand: seeded from the bytes,
    // so an input draws the same whatever ran before it.
    crt_srand((uint32_t)std::hash<std::string_view>{}(std::string_view((const char*)data, size)));
    src_b20_forget();
    const int32_t records = src_b20_events_load(data, size);
    engine_time_ms = 0;
    module_ctx ctx{};
    ctx.env = &env;
    src_b20_proc(MOD_CMD_RESET, &ctx);
    memcpy(&instance, ctx.state_block, sizeof instance);
    uint32_t* target = frame.data();
    ctx.instance = &instance;
    ctx.target = &target;
    for (size_t i = size > 4 ? size - 4 : 0; i < size; i++) {
        env.kind = MOD_EVENT_KEY_DOWN;
        env.key = data[i];
        src_b20_proc(MOD_CMD_INPUT, &ctx);
    }
    env.kind = MOD_EVENT_NONE;
    const int64_t first = records ? src_b20_events[0].time : 0;
    const int64_t last = records ? src_b20_events[records - 1].time : 0;
    // A frame a record, at least two, and at most what the byte before the
    // keys asks for (two to eight): an input that needs its eight frames
    // asks for them, one that does not costs fewer.
    const int32_t most = size > 4 ? 2 + data[size - 5] % 7 : 8;
    const int32_t frames = std::clamp<int32_t>(records, 2, most);
    for (int32_t k = 0; k < frames; k++) {
        const int64_t t = first + (last - first) * k / (frames - 1);
        engine_time_ms = (int32_t)std::clamp<int64_t>(t, INT32_MIN, INT32_MAX);
        ctx.arg = size ? data[(size_t)k * 7 % size] : 0;
        src_b20_proc(MOD_CMD_TICK, &ctx);
        src_b20_proc(MOD_CMD_RENDER, &ctx);
    }
    return 0;
}
