// Device frames into the capture source: the input picks a device format
// (the ones the converters know, MJPEG, or any code with any bytes per
// line), a frame size, the source's switches and keys, and the length of the
// frame handed to src_capture_frame_in (the frame's bytes come from the
// input, in a buffer exactly that long); then the slot renders at one engine
// time (the first render refreshes the live picture, a second finds it
// fresh). Most sizes are small at a 64 x 48 render and render twice; some are
// the 320 x 240 and 640 x 480 devices of a 640 x 480 render, the fast paths,
// which render once from a ring of one: every line a second render or a
// second ring slot runs is the same at either size, and a fast-path frame
// is a hundred times the pixels.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sanitizer/asan_interface.h>
#include <utility>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/confman.h"
#include "gfx/bilinear_weights.h"
#include "gfx/scalers.h"
#include "sources/video/capture/src_capture.h"
#include "tests/capture_fake.h"
#include "tests/fuzz/fuzz_reader.h"

namespace {

const int SLOT = 1;
// The layer, effect and spare frames of each render size, made once (each
// exactly its size). The layer and the effect frame (the source's scratch)
// are filled again before every input that uses them, copied from a frame of
// the fill made once; the spare frame, which the source never uses, only
// when it is made.
const uint32_t FILL = 0x11223344;
std::vector<uint32_t> small_frames[3], large_frames[3], fill_frame;
uint32_t* layer;
capture_state instance;
mod_env env;

// The live picture of the other render size, kept here while this size
// renders: the source makes its picture again whenever the render size
// changes (a 640 x 480 block, fresh pages under the sanitizer), and the
// sizes alternate from input to input. The first change is left to the
// source, so its replacing of a picture is still run.
picture live_other;
bool live_replaced;

void keep_live_picture(int32_t w)
{
    if (!capture_live_picture.pixels || capture_live_picture.width == w)
        return;
    if (!live_replaced) {
        live_replaced = true;
        return;
    }
    std::swap(capture_live_picture, live_other);
}

void use_size(int32_t w, int32_t h)
{
    keep_live_picture(w);
    frame_width = w;
    frame_height = h;
    resolution_index = w == 640 && h == 480 ? RES_640X480 : RES_CUSTOM;
    std::vector<uint32_t>* frames = w == 640 ? large_frames : small_frames;
    const size_t n = (size_t)w * (h + 1);
    if (fill_frame.size() < n)
        fill_frame.assign(n, FILL);
    for (int i = 0; i < 3; i++) {
        if (frames[i].empty())
            frames[i].assign(n, FILL);
        else if (i < 2)
            memcpy(frames[i].data(), fill_frame.data(), n * 4);
    }
    layer = frames[0].data();
    fx_frames[SLOT] = frames[1].data();
    tmp_frames[SLOT] = frames[2].data();
}

// The device frame's bytes: one block kept for the run (grown when an input
// is longer than any before) whose bytes past the frame are poisoned, so a
// read beyond the frame is still reported, without a fresh block (a mapping
// under the sanitizer for a large frame) every input.
uint8_t* frame_block;
size_t frame_block_size;

const uint8_t* frame_of(const uint8_t* bytes, size_t n)
{
    if (n == 0)
        return nullptr;   // no frame, as an empty buffer gives
    if (n > frame_block_size) {
        ASAN_UNPOISON_MEMORY_REGION(frame_block, frame_block_size);
        free(frame_block);
        frame_block = (uint8_t*)malloc(n);
        if (!frame_block)
            abort();
        frame_block_size = n;
    }
    ASAN_UNPOISON_MEMORY_REGION(frame_block, n);
    memcpy(frame_block, bytes, n);
    ASAN_POISON_MEMORY_REGION(frame_block + n, frame_block_size - n);
    return frame_block;
}

const uint32_t codes[] = {PLAT_CAPTURE_YUYV,  PLAT_CAPTURE_UYVY,   PLAT_CAPTURE_YU12,  PLAT_CAPTURE_BGR24,
                          PLAT_CAPTURE_XBGR32, PLAT_CAPTURE_RGB555, PLAT_CAPTURE_MJPEG};
const char* const switches[] = {"capture_flip_vert", "capture_16:9", "capture_wide_full", "capture_deinterlace"};

void call(uint8_t cmd, module_ctx* ctx)
{
    ctx->slot = SLOT;
    ctx->env = &env;
    ctx->instance = &instance;
    ctx->target = &layer;
    src_capture_proc(cmd, ctx);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gfx_bilinear_weights_init();
    img_bilinear_weights_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_reader in{data, size};
    const uint8_t pick = in.u8();
    const uint32_t code = pick % 8 < 7 ? codes[pick % 8] : (uint32_t)in.i32();
    const uint8_t sizes = in.u8();
    int32_t w = in.u8() % 80, h = in.u8() % 64;
    const bool fast = sizes % 16 == 0;
    if (fast) {
        use_size(640, 480);
        w = sizes & 16 ? 640 : 320;
        h = sizes & 16 ? 480 : 240;
    } else {
        use_size(64, 48);
    }
    const uint16_t bytes_per_line = (uint16_t)(in.u8() | in.u8() << 8);
    const uint8_t flags = in.u8();

    // A ring of two at 64 x 48 (the ring's turns and the playhead's steps);
    // the fast paths take the same turns with a ring of one, each of whose
    // frames is a 640 x 480 block made and touched at every start.
    confman_clear();
    confman_add_line(fast ? "capture_buffer_size=1" : "capture_buffer_size=2");
    for (int i = 0; i < 4; i++)
        if (flags & (1 << i))
            confman_add_line(switches[i]);
    capture_fake_scope dev(code, w, h);
    if (dev.fake.format.bytes_per_line == 0)
        dev.fake.format.bytes_per_line = bytes_per_line;

    module_ctx ctx{};
    call(MOD_CMD_INIT, &ctx);
    if (ctx.init_failed)
        return 0;
    ctx = {};
    call(MOD_CMD_RESET, &ctx);
    instance = capture_block;
    // Keys: a style, then the switches the flags' high bits name.
    env = {};
    env.kind = MOD_EVENT_KEY_DOWN;
    for (uint8_t k : {(uint8_t)('1' + (flags >> 4) % 4), (uint8_t)(flags & 0x40 ? 'Z' : 0),
                      (uint8_t)(flags & 0x80 ? 'B' : 'R')}) {
        env.key = k;
        ctx = {};
        call(MOD_CMD_INPUT, &ctx);
    }
    env.kind = MOD_EVENT_NONE;
    env.x = in.i32();
    env.y = in.i32();

    const uint32_t length = (uint32_t)in.i32();
    const size_t take = in.n < length ? in.n : length;
    src_capture_frame_in(frame_of(in.p, take), (uint32_t)take);

    engine_time_ms = 0;
    for (int i = 0; i < (fast ? 1 : 2); i++) {
        ctx = {};
        call(MOD_CMD_RENDER, &ctx);
    }
    ctx = {};
    call(MOD_CMD_SHUTDOWN, &ctx);
    // The ring and maps go back now, not at the next input's start: an input
    // that keeps them makes libFuzzer scan the heap for leaks after it.
    src_capture_forget();
    return 0;
}
