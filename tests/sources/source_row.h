// A source's row of the program's module table, and the first check of a
// source's row: its function, short name and kind, and that the reset
// (command 1) reports the static block and its size and leaves in the block
// what want holds (the block is filled with 0x5A first, the engine time set).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "config/confman.h"
#include "modules/mod_table.h"
#include "tests/sources/source_harness.h"

inline const module_desc* source_row(const char* name)
{
    for (const module_desc* r = mod_table_rows; r->proc; r++)
        if (strcmp(r->name, name) == 0)
            return r;
    return nullptr;
}

template <class Block>
void expect_row_resets(SourceTest& test, const char* name, mod_proc proc, const char* short_name, Block* block,
                       int32_t size, int32_t now, const Block& want)
{
    const module_desc* row = source_row(name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->proc, proc);
    EXPECT_STREQ(row->short_name, short_name);
    EXPECT_EQ(row->kind, MOD_KIND_SOURCE);
    memset((void*)block, 0x5A, sizeof *block);
    engine_time_ms = now;
    module_ctx ctx{};
    test.call(row->proc, MOD_CMD_RESET, 0, &ctx);
    EXPECT_EQ(ctx.state_block, (void*)block);
    EXPECT_EQ(ctx.state_size, size);
    EXPECT_EQ(memcmp((const void*)block, (const void*)&want, sizeof want), 0);
}

// Starts the source's built row as the host does when its "source_<name>"
// key is set: commands 0 and 10 without a failure. Returns what the start
// wrote to stderr (empty when the row is missing, has no entry or failed,
// which the assertions report).
inline std::string start_row_by_key(SourceTest& test, const char* name)
{
    const module_desc* row = source_row(name);
    EXPECT_NE(row, nullptr);
    if (!row)
        return {};
    EXPECT_NE(row->proc, nullptr);
    const std::string key = std::string("source_") + name;
    confman_set_line(key.c_str());
    EXPECT_TRUE(confman_has(key.c_str()) && !confman_has("sources_off"));
    testing::internal::CaptureStderr();
    int32_t failed = 0;
    for (uint8_t cmd : {MOD_CMD_INIT, MOD_CMD_INIT_DONE}) {
        module_ctx ctx{};
        ctx.name = row->name;
        test.call(row->proc, cmd, -1, &ctx);
        failed |= ctx.init_failed;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failed, 0) << log;
    return log;
}
