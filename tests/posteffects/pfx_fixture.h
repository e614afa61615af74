// The posteffects engine started at a small frame size, with scratch frames
// and the host's four channel records, and recording fake effect rows.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "modules/mod_slot.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_effect.h"
#include "posteffects/pfx_proc.h"
#include "tests/temp_dir.h"

struct PfxTest : ::testing::Test {
    int32_t w0 = frame_width, h0 = frame_height;
    uint8_t gui0 = gui_shown;
    uint32_t* fx0[FX_FRAME_COUNT];
    uint32_t* tmp0[TMP_FRAME_COUNT];
    pfx_record* channels0[MOD_CHANNELS];
    int32_t record_size0 = mod_pfx_record_size;
    void* work0 = mod_pfx_work;
    pfx_effect effects0[PFX_EFFECTS];
    std::vector<std::vector<uint32_t>> scratch;
    pfx_record records[MOD_CHANNELS];
    bool started = false;

    // The frame size of the test.
    virtual int32_t width() { return 32; }
    virtual int32_t height() { return 24; }

    void SetUp() override
    {
        memcpy(fx0, fx_frames, sizeof fx0);
        memcpy(tmp0, tmp_frames, sizeof tmp0);
        memcpy(channels0, mod_pfx_channel, sizeof channels0);
        memcpy(effects0, pfx_effects, sizeof effects0);
        frame_width = width();
        frame_height = height();
        gui_shown = 0;
        size_t n = engine_frame_pixels() + (size_t)frame_width;
        scratch_make(n);
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            fx_frames[i] = scratch[i].data();
        for (int i = 0; i < TMP_FRAME_COUNT; i++)
            tmp_frames[i] = scratch[FX_FRAME_COUNT + i].data();
    }
    // The scratch frames of n pixels each, zeroed, each made in place (a
    // vector copied from another goes a byte at a time under the sanitizer).
    void scratch_make(size_t n)
    {
        scratch.clear();
        scratch.resize(FX_FRAME_COUNT + TMP_FRAME_COUNT);
        for (auto& f : scratch)
            f.resize(n);
    }
    void TearDown() override
    {
        frame_width = w0;
        frame_height = h0;
        gui_shown = gui0;
        memcpy(fx_frames, fx0, sizeof fx0);
        memcpy(tmp_frames, tmp0, sizeof tmp0);
        memcpy(mod_pfx_channel, channels0, sizeof channels0);
        memcpy(pfx_effects, effects0, sizeof effects0);
        mod_pfx_record_size = record_size0;
        mod_pfx_work = work0;
        if (started)
            release_channel_buffers();
    }
    // The per-channel buffers start() made at this test's frame size: a
    // later test at another size must not clear them by its own.
    static void release_channel_buffers()
    {
        auto drop = [](auto* blocks, int n) {
            for (int i = 0; i < n; i++) {
                free(blocks[i]);
                blocks[i] = nullptr;
            }
        };
        drop(pfx_shot_frames, PFX_CHANNELS);
        drop(pfx_zoom_maps, PFX_CHANNELS);
        drop(pfx_feedback_frames, PFX_CHANNELS);
        drop(pfx_merge_frames, PFX_CHANNELS);
        drop(pfx_emboss_lut, PFX_CHANNELS);
        drop(pfx_gapper_frames, 2 * PFX_CHANNELS);
        drop(pfx_offset_maps, PFX_CHANNELS);
        drop(pfx_snap_maps, PFX_CHANNELS);
    }

    // Start-up with nothing to load, then each channel's defaults into its
    // record, as the host does.
    void start()
    {
        memset(&dpack_directory, 0, sizeof dpack_directory);
        module_ctx ctx{};
        started = true;
        pfx_proc(MOD_CMD_INIT, &ctx);
        for (int32_t c = 0; c < MOD_CHANNELS; c++) {
            records[c] = defaults(c);
            mod_pfx_channel[c] = &records[c];
        }
        mod_pfx_record_size = (int32_t)sizeof(pfx_record);
        mod_pfx_work = &pfx_work;
    }
    static pfx_record defaults(int32_t channel)
    {
        module_ctx ctx{};
        ctx.slot = (uint8_t)channel;
        pfx_proc(MOD_CMD_RESET, &ctx);
        return pfx_work;
    }
    // Runs a command for a channel as the host does.
    static module_ctx call(uint8_t cmd, int32_t channel, module_ctx ctx = {})
    {
        ctx.slot = (uint8_t)channel;
        ctx.instance = mod_pfx_channel[channel];
        pfx_proc(cmd, &ctx);
        return ctx;
    }
    static size_t pixels() { return engine_frame_pixels(); }
};

// The same in a fresh current folder (loose files are read below "dat/"),
// removed afterwards.
struct PfxDirTest : PfxTest {
    std::string dir;
    temp_cwd cwd;

    void SetUp() override
    {
        PfxTest::SetUp();
        ASSERT_TRUE(cwd.enter());
        dir = cwd.dir;
    }
    void TearDown() override
    {
        cwd.leave();
        PfxTest::TearDown();
    }
};
