// The posteffects engine started in a fresh current folder (combo files go
// below "dat/zelvane/combos/"), with helpers that put combos into slots and
// run the channels' ticks.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/tga.h"
#include "pfx_fixture.h"
#include "posteffects/combo.h"
#include "tests/temp_dir.h"

struct ComboTest : PfxDirTest {
    pfx_record base;   // command 1's defaults

    void SetUp() override
    {
        PfxDirTest::SetUp();
        start();
        base = records[0];
    }
    void TearDown() override
    {
        combo_table_clear();
        for (int32_t c = 0; c < PFX_CHANNELS; c++)
            combo_state_reset(c);
        PfxDirTest::TearDown();
    }

    static void put_combo(const std::string& name, const std::string& text)
    {
        TempDirTest::put_text("dat/zelvane/combos/" + name, text);
    }
    // A one-colour 32-bit picture below "dat/".
    static void put_picture(const std::string& name, int32_t w, int32_t h, uint32_t colour)
    {
        std::filesystem::create_directories(std::filesystem::path("dat/" + name).parent_path());
        std::vector<uint32_t> px((size_t)w * h, colour);
        ASSERT_EQ(tga_save(("dat/" + name).c_str(), px.data(), w, h, 2, 0), 0);
    }

    // Puts a combo into a slot: the channel defaults changed by edit.
    pfx_record* give(int32_t slot, const std::function<void(pfx_record&)>& edit = nullptr)
    {
        combo_entry* e = &combo_table[slot];
        free(e->record);
        e->record = (pfx_record*)calloc(1, sizeof(pfx_record));
        *e->record = base;
        if (edit)
            edit(*e->record);
        if (slot < COMBO_SLOTS)
            combo_set_used(slot, 1);
        return e->record;
    }
    // The channel's tick by some 20 ms ticks.
    static void tick(int32_t channel, int32_t ticks = 1)
    {
        module_ctx ctx{};
        ctx.arg = (uint8_t)ticks;
        call(MOD_CMD_TICK, channel, ctx);
    }
};
