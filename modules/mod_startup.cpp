/*
 * Brings the table's modules and the posteffects engine up, and takes them down again.
 * mod_init_all sends the init command to the rows the configuration enables, and to those marked
 * for init in any case, while mod_state_max collects the largest state size reported; the slot
 * instances are sized from it. mod_init_posteffects gives each channel a record filled from the
 * engine's state block. Afterwards load_state decides which rows hear of new pictures and of
 * shutdown.
 */
#include "modules/mod_startup.h"

#include <cstdio>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/confman.h"
#include "gfx/imgcache.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "platform/plat_clock.h"
#include "posteffects/combo.h"
#include "posteffects/pfx_record.h"
#include "r3d/r3d_aux.h"
#include "r3d/r3d_row_table.h"

int32_t mod_tool_count;
int32_t mod_overcontrol;

static int row_key_present(const char* format, const char* name)
{
    char key[CONFIG_TEXT * 2];
    snprintf(key, sizeof key, format, name);
    return confman_has(key);
}

static const char* row_word(const module_desc* row)
{
    return (row->kind & MOD_KIND_SOURCE) ? "SOURCE" : "TOOL";
}

// Command 0 to one row and what follows from its answer.
static void init_row(int32_t index, module_ctx* ctx)
{
    module_desc* row = &mod_table[index];
    ctx->name = row->name;
    ctx->init_failed = 0;
    ctx->tool_flag = 0;
    ctx->state_block = nullptr;
    ctx->state_size = 0;
    int64_t before = loaded_bytes.load();
    row->proc(MOD_CMD_INIT, ctx);
    // Whole megabytes, truncated: growth of 32.9 MB gives 32 and is not logged, 33 MB is.
    int64_t growth_mb = (loaded_bytes.load() - before) / (1 << 20);
    if (row->load_state != MOD_NOT_LOADED && growth_mb > 32)
        log_msg("%s > %s < use %d MB", row_word(row), row->name, (int)growth_mb);

    // Taken before the failure check, so a row that fails can still raise the maximum.
    if (ctx->state_size > mod_state_max)
        mod_state_max = ctx->state_size;
    // A failed row leaves before its state block is taken over and before it can count as a tool
    // or become the overcontrol module.
    if (ctx->init_failed) {
        log_printf("source > %s < skipping due to error", row->name);
        row->load_state = MOD_NOT_LOADED;
        return;
    }
    row->state_block = ctx->state_block;
    row->state_size = ctx->state_size;
    if (row->kind & MOD_KIND_TOOL) {
        if (ctx->tool_flag)
            row->kind |= MOD_KIND_TOOL_FLAG;
        mod_tool_count++;
    }
    // Index 0 means no overcontrol module, so row 0 can never be it.
    if (row_key_present("source_%s_overcontrol", row->name))
        mod_overcontrol = index;
}

// The six instance buffers and the swap scratch, zero-filled. On failure none
// is kept, so the slot operations copy nothing.
static int alloc_instances()
{
    uint8_t** buffers[MOD_SLOTS + 1];
    for (int32_t s = 0; s < MOD_SLOTS; s++)
        buffers[s] = &mod_slots[s].instance;
    buffers[MOD_SLOTS] = &mod_swap_scratch;
    int ok = 1;
    for (uint8_t** b : buffers) {
        // Freed first so that a repeated init does not leak the old buffer. After one failed
        // allocation the remaining buffers are only freed and nulled.
        free(*b);
        *b = nullptr;
        if (ok)
            ok = mem_alloc(b, (size_t)mod_state_max, 0);
    }
    if (!ok) {
        for (uint8_t** b : buffers) {
            free(*b);
            *b = nullptr;
        }
    }
    return ok;
}

int mod_init_all()
{
    int off = confman_has("sources_off");
    module_ctx ctx{};
    for (int32_t i = 0; mod_table[i].proc; i++) {
        module_desc* row = &mod_table[i];
        // The source bit is tested first, so a row with both bits is looked up under its source
        // key only.
        const char* format = (row->kind & MOD_KIND_SOURCE) ? "source_%s" : (row->kind & MOD_KIND_TOOL) ? "tool_%s" : nullptr;
        int enabled = !off && format && row_key_present(format, row->name);
        if (!enabled) {
            // A row marked MOD_INIT_ALWAYS gets the init command even when disabled, but ends as
            // not loaded, so the later loops pass it over.
            if (row->load_state != MOD_INIT_ALWAYS)
                continue;
            row->load_state = MOD_NOT_LOADED;
        } else if (row->load_state == MOD_NOT_LOADED) {
            log_msg("%s > %s < loading", row_word(row), row->name);
            row->load_state = MOD_LOADED;
        } else if (row->load_state == MOD_INIT_ALWAYS) {
            row->load_state = MOD_NOT_LOADED;
        }
        init_row(i, &ctx);
        plat_sleep_ms(1);
    }
    // A second pass, so that a module hears MOD_CMD_INIT_DONE only after the init command has gone
    // to the whole table.
    for (int32_t i = 0; mod_table[i].proc; i++) {
        if (mod_table[i].load_state == MOD_NOT_LOADED)
            continue;
        ctx.name = mod_table[i].name;
        mod_table[i].proc(MOD_CMD_INIT_DONE, &ctx);
    }
    // Must follow the init loop, because mod_state_max is final only then.
    if (!alloc_instances()) {
        log_msg("> modules < no memory for the slot instances");
        return 0;
    }
    gfx_imgcache_add_noise();
    return 1;
}

int mod_init_posteffects()
{
    log_msg("> posteffects < init");
    module_ctx ctx{};
    mod_pfx_proc(MOD_CMD_INIT, &ctx);
    int ok = 1;
    for (int32_t c = 0; c < MOD_CHANNELS; c++) {
        ctx.slot = (uint8_t)c;
        // Called directly, since mod_pfx_call does nothing for a channel that has no record yet.
        mod_pfx_proc(MOD_CMD_RESET, &ctx);
        // Never smaller than the record the host's callers read.
        size_t size = ctx.state_size > (int32_t)sizeof(pfx_record) ? (size_t)ctx.state_size : sizeof(pfx_record);
        free(mod_pfx_channel[c]);
        if (!mem_alloc(&mod_pfx_channel[c], size, 0))
            ok = 0;
        mod_copy_bytes(mod_pfx_channel[c], ctx.state_block, ctx.state_size);
    }
    // Both must be set before mod_pfx_channel_store below, which copies this many bytes out of the
    // working record.
    mod_pfx_record_size = ctx.state_size;
    mod_pfx_work = ctx.state_block;
    if (!ok) {
        log_msg("> posteffects < no memory for the channels");
        return 0;
    }
    log_msg(". loading combos");
    combo_load();
    // Channel 0 is reset again now that combo_load has run, and its record is replaced with the
    // result.
    ctx.slot = 0;
    mod_pfx_proc(MOD_CMD_RESET, &ctx);
    mod_pfx_channel_store(0);
    log_msg("> 3dsystem < init");
    r3d_init_row_table();
    return 1;
}

void mod_notify_picture(uint8_t flag, picture* item)
{
    module_ctx ctx{};
    ctx.picture_flag = flag;
    ctx.picture_item = item;
    for (int32_t i = 0; mod_table[i].proc; i++) {
        if (mod_table[i].load_state == MOD_NOT_LOADED)
            continue;
        ctx.name = mod_table[i].name;
        mod_table[i].proc(MOD_CMD_PICTURE_ADDED, &ctx);
    }
}

void mod_shutdown_all()
{
    module_ctx ctx{};
    for (int32_t i = 0; mod_table[i].proc; i++) {
        module_desc* row = &mod_table[i];
        if (row->load_state == MOD_NOT_LOADED)
            continue;
        // Marked before the call, so a picture notice raised during shutdown skips this row, and a
        // second shutdown does not reach it.
        row->load_state = MOD_NOT_LOADED;
        row->proc(MOD_CMD_SHUTDOWN, &ctx);
        row->state_block = nullptr;
        row->state_size = 0;
    }
    mod_pfx_proc(MOD_CMD_SHUTDOWN, &ctx);
    mod_free_aux_buffer();
}

void mod_free_aux_buffer()
{
    free(r3d_aux_buffer);
    // Nulled so that another call frees nothing.
    r3d_aux_buffer = nullptr;
}
