// The clipboard's snapshot and paste. Both run on the engine thread: the
// copy in the GUI pass, the paste in the engine tick after compositing, so
// no render worker is reading the slots or channels they write.
#include "gui/tools/tool_clipboard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"

clipboard_state clipboard_block;
clipboard_store_rec clipboard_store;

void tool_clipboard_defaults()
{
    clipboard_state& st = clipboard_block;
    st = clipboard_state{};
    for (uint8_t n = 0; n < CLIPBOARD_SLOTS; n++)
        st.src_choice[n] = st.pfx_choice[n] = n;
}

static void release_buffer(void* block, int32_t bytes)
{
    if (!block)
        return;
    free(block);
    loaded_bytes.fetch_sub(bytes);
}

void tool_clipboard_forget()
{
    clipboard_store_rec& cs = clipboard_store;
    for (int32_t n = 0; n < CLIPBOARD_SLOTS; n++) {
        release_buffer(cs.src_state[n], cs.src_bytes);
        release_buffer(cs.pfx_state[n], cs.pfx_bytes);
    }
    release_buffer(cs.mixer_copy, (int32_t)sizeof(mixer_state_rec));
    cs = clipboard_store_rec{};
}

// All nine buffers, or none: a copy never writes through a missing one.
static int32_t allocate_buffers()
{
    clipboard_store_rec& cs = clipboard_store;
    cs.src_bytes = std::max(mod_state_max, 0);
    cs.pfx_bytes = std::max(mod_pfx_record_size, 0);
    int ok = 1;
    for (int32_t n = 0; n < CLIPBOARD_SLOTS; n++) {
        ok = ok && mem_alloc(&cs.pfx_state[n], (size_t)cs.pfx_bytes, 1);
        ok = ok && mem_alloc(&cs.src_state[n], (size_t)cs.src_bytes, 1);
    }
    ok = ok && mem_alloc(&cs.mixer_copy, sizeof(mixer_state_rec), 1);
    if (!ok)
        tool_clipboard_forget();
    return ok;
}

// The state size of the module in a slot, as the snapshot holds it.
static int32_t state_bytes(const module_desc* row)
{
    return std::min(row->state_size, clipboard_store.src_bytes);
}

void tool_clipboard_copy()
{
    clipboard_store_rec& cs = clipboard_store;
    if (!cs.have_copy && !allocate_buffers())
        return;
    memcpy((void*)cs.mixer_copy, (const void*)&mixer_state, sizeof(mixer_state_rec));
    for (int32_t n = 0; n < CLIPBOARD_SLOTS; n++) {
        const module_desc* row = mod_slot_row(n);
        cs.src_module[n] = row ? mod_slots[n].module : MOD_NONE;
        if (row)
            mod_copy_bytes(cs.src_state[n], mod_slots[n].instance, state_bytes(row));
    }
    for (int32_t n = 0; n < CLIPBOARD_SLOTS; n++)
        mod_copy_bytes(cs.pfx_state[n], mod_pfx_channel[n], std::min(mod_pfx_record_size, cs.pfx_bytes));
    cs.have_copy = 1;
}

void tool_clipboard_link(int32_t index)
{
    if (index == 0)
        tool_clipboard_copy();
    else if (index == 1 && clipboard_store.have_copy)
        clipboard_paste_request = 1;
}

// Target slot n takes copied slot k. The module that held the target is
// released first, as a slot copy does.
static void paste_slot(int32_t n, int32_t k)
{
    clipboard_store_rec& cs = clipboard_store;
    mod_slot_release(n);
    const int32_t module = cs.src_module[k];
    const module_desc* row = mod_row(module);
    if (!row)
        return;
    mod_slots[n].module = module;
    mod_copy_bytes(mod_slots[n].instance, cs.src_state[k], std::min(state_bytes(row), mod_state_max));
    module_ctx ctx{};
    mod_slot_call(n, MOD_CMD_STATE_PASTED, &ctx);
}

static void paste_channel(int32_t n, int32_t k)
{
    clipboard_store_rec& cs = clipboard_store;
    mod_copy_bytes(mod_pfx_channel[n], cs.pfx_state[k], std::min(mod_pfx_record_size, cs.pfx_bytes));
    module_ctx ctx{};
    mod_pfx_call(n, MOD_CMD_STATE_PASTED, &ctx);
}

void tool_clipboard_paste()
{
    const clipboard_state& st = clipboard_block;
    clipboard_store_rec& cs = clipboard_store;
    if (!cs.have_copy)
        return;
    if (st.paste_mixer)
        memcpy((void*)&mixer_state, (const void*)cs.mixer_copy, sizeof(mixer_state_rec));
    // A choice from outside 0..3 names no copy and pastes nothing.
    for (int32_t n = 0; n < CLIPBOARD_SLOTS; n++) {
        if (st.paste_src[n] && st.src_choice[n] < CLIPBOARD_SLOTS)
            paste_slot(n, st.src_choice[n]);
        if (st.paste_pfx[n] && st.pfx_choice[n] < CLIPBOARD_SLOTS)
            paste_channel(n, st.pfx_choice[n]);
    }
}
