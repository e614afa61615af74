// The clipboard tool: a snapshot of the live show (the whole mixer state,
// the module and instance state of the four layer slots, the four
// posteffects channel records), taken from the panel at once, and a paste of
// chosen parts of it into chosen places, carried out by the engine tick
// between frames (tool_clipboard_paste in gui/gui_tools.h).
#pragma once
#include <cstdint>

#include "gui/gui_tools.h"
#include "modules/module.h"

struct mixer_state_rec;

#define CLIPBOARD_SLOTS 4

// The tool's state block, edited by its panel.
struct clipboard_state {
    uint8_t src_choice[CLIPBOARD_SLOTS];   // copied slot pasted into target slot n
    uint8_t pfx_choice[CLIPBOARD_SLOTS];   // copied channel pasted into target channel n
    uint8_t paste_mixer;
    uint8_t paste_src[CLIPBOARD_SLOTS];
    uint8_t paste_pfx[CLIPBOARD_SLOTS];
};

extern clipboard_state clipboard_block;

// The snapshot, one for the process. Its nine buffers are allocated together
// by the first copy (or not at all) and kept for the run.
struct clipboard_store_rec {
    uint8_t have_copy;
    int32_t src_module[CLIPBOARD_SLOTS];   // module index at copy time, -1 empty
    uint8_t* src_state[CLIPBOARD_SLOTS];   // src_bytes each
    uint8_t* pfx_state[CLIPBOARD_SLOTS];   // pfx_bytes each
    mixer_state_rec* mixer_copy;
    int32_t src_bytes;
    int32_t pfx_bytes;
};

extern clipboard_store_rec clipboard_store;

// The module entry: command 0 forgets the snapshot, 1 writes the defaults,
// 11 builds the two panels; every command hands back the state block.
void tool_clipboard_proc(uint8_t cmd, module_ctx* ctx);
// The panel's links: 0 copies, 1 asks the engine tick for a paste (only once
// a copy was taken).
void tool_clipboard_link(int32_t index);
void tool_clipboard_copy();
// Slot n takes copied slot n, channel n copied channel n; every switch off.
void tool_clipboard_defaults();
// Forgets the snapshot (its buffers are freed).
void tool_clipboard_forget();
