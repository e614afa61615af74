// The launch pad under test: its LED messages go to a recorder, every test
// works in a folder of its own (loose files under "dat/"), and the pad's
// state, the combo table's used flags, the posteffects entry and the output
// frame are kept and put back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "app/midi_devices.h"
#include "control/lpad.h"
#include "control/midi_input.h"
#include "modules/mod_slot.h"
#include "posteffects/combo.h"
#include "tests/log_capture.h"
#include "tests/mod_host_state.h"
#include "tests/temp_dir.h"

// Messages stay in sending order, packed the way led() builds them, so a test can compare entries
// directly.
inline std::vector<uint32_t> lpad_sent;
inline std::vector<int32_t> lpad_pfx_resets;   // channels reset

inline void lpad_sink(plat_midi_out*, uint32_t m)
{
    lpad_sent.push_back(m);
}

// Only the reset command leaves a trace, as the slot number of the context passed in; other
// commands are ignored.
inline void lpad_pfx_fake(uint8_t cmd, module_ctx* ctx)
{
    if (cmd == MOD_CMD_RESET)
        lpad_pfx_resets.push_back(ctx->slot);
}

// One LED message as packed for the output.
inline uint32_t led(uint8_t status, uint8_t number, uint8_t value)
{
    // The status sits in the low byte: led(0x90, 0x10, 0x0C) gives 0x000C1090, and shifting right
    // by 16 leaves the value.
    return (uint32_t)status | (uint32_t)number << 8 | (uint32_t)value << 16;
}

struct LpadFixture : TempDirTest {
    plat_midi_out out{1, lpad_sink};
    plat_midi_out* saved_out;
    int32_t saved_device, saved_combo_count;
    uint8_t saved_used[COMBO_SLOTS];
    mod_host_saved host;
    pfx_record* channels[MOD_CHANNELS];
    void* work;
    int32_t record_size;
    uint32_t* saved_out_frame;
    uint8_t channel_bytes[MOD_CHANNELS][16];
    uint8_t work_bytes[16];
    std::vector<uint32_t> frame;

    void SetUp() override
    {
        TempDirTest::SetUp();
        saved_out = midi_out_handle;
        saved_device = lpad_in_device;
        saved_combo_count = combo_count;
        for (int32_t i = 0; i < COMBO_SLOTS; i++)
            saved_used[i] = combo_table[i].used;
        // Saving has to finish before the first replacement below, or TearDown would put the
        // fixture's own values back.
        host.save();
        memcpy(channels, mod_pfx_channel, sizeof channels);
        work = mod_pfx_work;
        record_size = mod_pfx_record_size;
        saved_out_frame = out_frame;

        midi_out_handle = &out;
        lpad_in_device = 3;
        set_combos(0);
        mod_pfx_proc = lpad_pfx_fake;
        // The 16 bytes per channel match the record size set below; they are plain storage that
        // the fixture itself never fills in.
        for (int32_t c = 0; c < MOD_CHANNELS; c++)
            mod_pfx_channel[c] = (pfx_record*)channel_bytes[c];
        mod_pfx_work = work_bytes;
        mod_pfx_record_size = 16;
        frame_width = 8;
        frame_height = 4;
        // 8 * 4 = 32 pixels. out_frame points into this vector, so resizing it during a test could
        // leave that pointer dangling.
        frame.assign(32, 0x11223344u);
        out_frame = frame.data();
        reset_pad();
    }
    void TearDown() override
    {
        // Must run while the recorder is still the output, so that LED messages sent by the reset
        // do not reach the restored handle.
        reset_pad();
        midi_out_handle = saved_out;
        lpad_in_device = saved_device;
        for (int32_t i = 0; i < COMBO_SLOTS; i++)
            combo_table[i].used = saved_used[i];
        combo_count = saved_combo_count;
        host.restore();
        memcpy(mod_pfx_channel, channels, sizeof channels);
        mod_pfx_work = work;
        mod_pfx_record_size = record_size;
        out_frame = saved_out_frame;
        TempDirTest::TearDown();
    }
    static void reset_pad()
    {
        // The mutex is not recursive, so the caller must not hold lpad_lock already. The recorders
        // are emptied last, which drops whatever the reset itself sent.
        std::lock_guard<std::mutex> hold(lpad_lock);
        lpad_clear();
        lpad_page = 0;
        lpad_records_count = 0;
        lpad_samples_count = 0;
        lpad_refresh_pending.store(0);
        lpad_sent.clear();
        lpad_pfx_resets.clear();
    }
    // n used combos, every third slot from 1 on.
    static void set_combos(int32_t n)
    {
        // Old flags go first so that flags and count agree: set_combos(3) marks slots 1, 4 and 7.
        // The highest slot, 1 + 3 * (n - 1), must stay below COMBO_SLOTS.
        for (int32_t i = 0; i < COMBO_SLOTS; i++)
            combo_table[i].used = 0;
        for (int32_t k = 0; k < n; k++)
            combo_table[1 + 3 * k].used = 1;
        combo_count = n;
    }
    // Writes heap copies straight into the table without a load, so the record and sample counts
    // stay as they were. Without a name, the slot's name is left alone.
    static void fill(int32_t slot, const char* text, const char* name = nullptr)
    {
        std::lock_guard<std::mutex> hold(lpad_lock);
        lpad_pad_table[slot].data = (uint8_t*)strdup(text);
        if (name)
            lpad_pad_table[slot].name = strdup(name);
    }
    static void msg(int32_t status, int32_t data1, int32_t data2) { lpad_handle_message(status, data1, data2); }
    // The row goes in the high four bits of the note: column 2 of row 3 is 3 * 16 + 2 = 50.
    static void press(int32_t column, int32_t row) { msg(0x90, row * 16 + column, 127); }
    static void page(int32_t p, int32_t sub)
    {
        // Picks the page with a top button, then the sub-page with the note in column 8, for
        // example 24 for sub 1. Emptying the recorder leaves only messages from the test's later
        // steps.
        msg(0xB0, LPAD_TOP_FIRST + p, 127);
        msg(0x90, sub * 16 + 8, 127);
        lpad_sent.clear();
    }
};
