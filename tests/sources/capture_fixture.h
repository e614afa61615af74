// The capture source on a fake device under the source harness: the device's
// format and size, the configuration lines, and frames whose pixels tell
// where they come from.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "sources/video/capture/src_capture.h"
#include "tests/capture_fake.h"
#include "tests/sources/source_harness.h"

// Pixel (x, y) of device frame k as 32-bit B, G, R, x (y counted from the
// top): green is y + k, red x xor k, so a pixel tells its frame.
inline uint32_t capture_test_pixel(int32_t x, int32_t y, int32_t k)
{
    const uint32_t b = (uint32_t)(x * 3 + y * 5 + k * 11) & 0xFF;
    const uint32_t g = (uint32_t)(y + k) & 0xFF;
    const uint32_t r = (uint32_t)(x ^ k) & 0xFF;
    return 0x77000000u | r << 16 | g << 8 | b;
}

struct CaptureSourceTest : SourceTest {
    std::unique_ptr<capture_fake_scope> dev;
    int32_t res_was = 0;
    uint8_t gui_was = 0;
    bool started = false;

    void SetUp() override
    {
        SourceTest::SetUp();
        confman_clear();
        res_was = resolution_index;
        gui_was = gui_shown;
        resolution_index = RES_CUSTOM;
        gui_shown = 0;
    }
    void TearDown() override
    {
        stop();
        dev.reset();
        confman_clear();
        resolution_index = res_was;
        gui_shown = gui_was;
        SourceTest::TearDown();
    }
    // The render size, with the 640 x 480 index where it is that size.
    void render_size(int32_t w, int32_t h)
    {
        size(w, h);
        resolution_index = w == 640 && h == 480 ? RES_640X480 : RES_CUSTOM;
    }
    // A fake device of the format and size, the lines configured, the
    // source started (commands 0 and 13): whether it started.
    bool begin(uint32_t code, int32_t w, int32_t h, const std::vector<std::string>& lines = {})
    {
        for (const std::string& l : lines)
            confman_add_line(l.c_str());
        dev = std::make_unique<capture_fake_scope>(code, w, h);
        module_ctx ctx{};
        ctx.name = "capture";
        call(src_capture_proc, MOD_CMD_INIT, -1, &ctx);
        started = !ctx.init_failed;
        if (started)
            start_done();
        return started;
    }
    void start_done()
    {
        module_ctx ctx{};
        ctx.name = "capture";
        call(src_capture_proc, MOD_CMD_INIT_DONE, -1, &ctx);
    }
    void stop()
    {
        if (started)
            call(src_capture_proc, MOD_CMD_SHUTDOWN, -1);
        started = false;
    }
    // Device frame k of the fake's format: XBGR32 frames of
    // capture_test_pixel; other formats filled with the byte k.
    std::vector<uint8_t> device_frame(int32_t k)
    {
        const plat_capture_format& f = dev->fake.format;
        if (f.fourcc != PLAT_CAPTURE_XBGR32)
            return std::vector<uint8_t>(f.image_bytes ? f.image_bytes : 4096, (uint8_t)k);
        std::vector<uint8_t> bytes((size_t)f.width * f.height * 4);
        uint32_t* p = (uint32_t*)bytes.data();
        for (int32_t y = 0; y < f.height; y++)
            for (int32_t x = 0; x < f.width; x++)
                p[(size_t)y * f.width + x] = capture_test_pixel(x, y, k);
        return bytes;
    }
    void push(int32_t k) { dev->fake.push(device_frame(k)); }
    // Input events as the host hands them.
    void ctrl_left_key(uint8_t k)
    {
        env.ctrl = env.ctrl_left = 1;
        key(src_capture_proc, 0, k, 1);
        env.ctrl_left = 0;
    }
    void pointer(int32_t slot, int32_t x, int32_t y, int32_t wheel)
    {
        env.x = x;
        env.y = y;
        env.wheel = wheel;
        key(src_capture_proc, slot, 0, 0, MOD_EVENT_POINTER);
        env.wheel = 0;
    }
    // The frame k shown at (0, 0) of a slot's frame drawn 1:1 (green minus row 0).
    int32_t shown(int32_t slot) { return (int32_t)((pixel(slot, 0, 0) >> 8) & 0xFF); }
    // The first pixel of the slot's frame that differs from fn in the bits
    // of mask, or "" when all match.
    std::string differs(int32_t slot, const std::function<uint32_t(int32_t, int32_t)>& fn, uint32_t mask = ~0u)
    {
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++) {
                const uint32_t want = fn(x, y) & mask, got = pixel(slot, x, y) & mask;
                if (want != got) {
                    char text[96];
                    snprintf(text, sizeof text, "(%d, %d): %08x, wanted %08x", x, y, got, want);
                    return text;
                }
            }
        return "";
    }
};
