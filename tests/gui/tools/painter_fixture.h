// The painter driven by its entry: a small render frame with the slot's
// persistent and scratch frames, a test-made brush blob, and fader maps of
// the frame size owned by the test. Every global it sets is given back.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "gfx/gfx_fill.h"
#include "gui/tools/tool_painter.h"
#include "gui/win_mixer.h"
#include "mixer/fader_maps.h"

// Lends the painter a complete set of globals: frames, brush source, one brush picture per slot
// and three fader maps, all backed by memory the fixture owns. painter_start saves the old values,
// installs its own, resets the tool and copies the fresh state block into st; painter_stop puts
// the old values back. In between, key and pointer send input and render draws, all through call()
// with st as the instance. It is no gtest fixture itself, so other fixtures can inherit it beside
// their own base.
struct PainterFixture {
    static constexpr int32_t W = 96, H = 64, MAPS = 3;
    int32_t saved_w = 0, saved_h = 0, saved_count = 0;
    uint32_t* saved_keep[KEEP_FRAME_COUNT] = {};
    uint32_t* saved_fx[FX_FRAME_COUNT] = {};
    fader_map_entry saved_maps[MAPS] = {};
    picture saved_src{}, saved_blob[MOD_SLOTS]{};
    std::vector<uint32_t> frame, keep[KEEP_FRAME_COUNT], scratch[FX_FRAME_COUNT];
    std::vector<uint8_t> blob, maps[MAPS], thumbs[MAPS];
    char map_path[MAPS][64] = {};
    char map_name[MAPS][16] = {};
    painter_state st{};
    uint32_t* target = nullptr;

    void painter_start()
    {
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
        saved_w = frame_width, saved_h = frame_height, saved_count = fader_map_count;
        frame_width = W, frame_height = H;
        frame.assign((size_t)W * (H + 1), 0);
        target = frame.data();
        for (int i = 0; i < KEEP_FRAME_COUNT; i++) {
            saved_keep[i] = keep_frames[i];
            keep[i].assign((size_t)W * (H + 1), 0);
            keep_frames[i] = keep[i].data();
        }
        for (int i = 0; i < FX_FRAME_COUNT; i++) {
            saved_fx[i] = fx_frames[i];
            // Scratch frames start with a pattern instead of 0, so a render that reads them before
            // writing would show it.
            scratch[i].assign((size_t)W * (H + 1), 0xDEADBEEF);
            fx_frames[i] = scratch[i].data();
        }
        // A cone: 255 in the middle, falling by 4 a pixel.
        blob.assign((size_t)PAINTER_BLOB_SIZE * PAINTER_BLOB_SIZE, 0);
        for (int32_t y = 0; y < PAINTER_BLOB_SIZE; y++)
            for (int32_t x = 0; x < PAINTER_BLOB_SIZE; x++) {
                // At radius 10 the value is 255 - 40 = 215. The cut at 63.75 = 255 / 4 keeps the
                // difference from going negative and wrapping in the byte cast: radius 100 would
                // give -145, stored as 111.
                double r = std::hypot(x - 256.0, y - 256.0);
                blob[(size_t)y * PAINTER_BLOB_SIZE + x] = (uint8_t)(r >= 63.75 ? 0 : 255 - (int)(r * 4));
            }
        saved_src = painter_blob_src;
        painter_blob_src = picture{PIC_8BIT, PAINTER_BLOB_SIZE, PAINTER_BLOB_SIZE, blob.data(), nullptr, nullptr, 0};
        for (int i = 0; i < MOD_SLOTS; i++) {
            saved_blob[i] = painter_blob[i];
            // Emptied after saving, so the new picture shares no pixels with the saved one.
            painter_blob[i] = picture{};
            ASSERT_EQ(gfx_pic_create32(&painter_blob[i], PAINTER_BLOB_SIZE, PAINTER_BLOB_SIZE), 1);
        }
        for (int i = 0; i < MAPS; i++) {
            saved_maps[i] = fader_maps[i];
            // The fills 0, 40 and 80 differ, so a write to the wrong map is noticed.
            maps[i].assign((size_t)W * H, (uint8_t)(40 * i));
            thumbs[i].assign(32 * 24, 0);
            snprintf(map_name[i], sizeof map_name[i], "map%d.tga", i);
            // The path uses backslashes and is relative to the data folder; the save tests find
            // the file under dat/ with forward slashes.
            snprintf(map_path[i], sizeof map_path[i], "zelvane\\fadermaps\\map%d.tga", i);
            fader_maps[i] = fader_map_entry{(uint8_t)('a' + i),
                                            picture{PIC_8BIT, W, H, maps[i].data(), nullptr, nullptr, 0},
                                            picture{PIC_8BIT, 32, 24, thumbs[i].data(), nullptr, nullptr, 0},
                                            map_path[i], map_name[i]};
        }
        fader_map_count = MAPS;
        module_ctx ctx{};
        tool_painter_proc(MOD_CMD_RESET, &ctx);
        // st is a copy taken after the reset, so later edits to it leave the global block as it
        // was.
        st = painter_block;
    }
    void painter_stop()
    {
        painter_blob_src = saved_src;
        for (int i = 0; i < MOD_SLOTS; i++) {
            // The fixture's own pixels are freed before the saved picture overwrites the only
            // pointer to them.
            free(painter_blob[i].pixels);
            painter_blob[i] = saved_blob[i];
        }
        for (int i = 0; i < MAPS; i++)
            fader_maps[i] = saved_maps[i];
        fader_map_count = saved_count;
        for (int i = 0; i < KEEP_FRAME_COUNT; i++)
            keep_frames[i] = saved_keep[i];
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            fx_frames[i] = saved_fx[i];
        module_ctx ctx{};
        // Sent once the saved pictures, maps and frames are back, so the command does not meet the
        // fixture's buffers through them; the frame size is still the test's.
        tool_painter_proc(MOD_CMD_SHUTDOWN, &ctx);
        frame_width = saved_w, frame_height = saved_h;
    }

    void call(uint8_t cmd, int32_t slot = 0, mod_env* env = nullptr)
    {
        module_ctx ctx{};
        ctx.slot = (uint8_t)slot;
        ctx.instance = &st;
        ctx.target = &target;
        ctx.env = env;
        tool_painter_proc(cmd, &ctx);
        ASSERT_EQ(ctx.state_block, &painter_block);
        ASSERT_EQ(ctx.state_size, (int32_t)sizeof(painter_state));
    }
    void render(int32_t slot = 0) { call(MOD_CMD_RENDER, slot); }
    void key(uint8_t k, uint8_t ctrl = 0)
    {
        mod_env env{};
        env.kind = MOD_EVENT_KEY_DOWN;
        env.key = k;
        env.ctrl = ctrl;
        call(MOD_CMD_INPUT, 0, &env);
    }
    void pointer(int32_t x, int32_t y, uint8_t left = 1)
    {
        mod_env env{};
        env.kind = MOD_EVENT_POINTER;
        env.x = x;
        env.y = y;
        env.left = left;
        call(MOD_CMD_INPUT, 0, &env);
    }
    uint64_t frame_sum() const
    {
        // The weights 1, 3 and 7 make equal amounts in different channels count differently. The
        // top byte is left out, and the sum is 0 only for a frame whose colour bytes are all 0.
        uint64_t s = 0;
        for (int32_t i = 0; i < W * H; i++)
            s += (frame[i] & 0xFF) + (frame[i] >> 8 & 0xFF) * 3 + (frame[i] >> 16 & 0xFF) * 7;
        return s;
    }
};
