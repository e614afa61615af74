// The combo table, its count of used slots, and the channels' combo states.
#include <cstdlib>
#include <cstring>

#include "app/mem.h"
#include "config/picture_load.h"
#include "posteffects/combo.h"

combo_entry combo_table[COMBO_SLOTS + 1];
int32_t combo_count;
combo_state combo_states[PFX_CHANNELS];

// The record block the last release gave back: every slot's record has one
// size, so a later load fills this one instead of making a new block.
static pfx_record* spare_record;

void combo_set_used(int32_t slot, uint8_t used)
{
    if (slot < 0 || slot >= COMBO_SLOTS)
        return;
    // Only this call and a release change a slot's flag, so the count
    // follows each change with no walk of the table.
    const uint8_t now = used ? 1 : 0;
    if (combo_table[slot].used == now)
        return;
    combo_table[slot].used = now;
    combo_count += now ? 1 : -1;
}

// Frees what an entry owns and empties it.
static void entry_release(combo_entry* e)
{
    dpack_picture_release(&e->name_bitmap);
    dpack_picture_release(&e->icon);
    if (!spare_record)
        spare_record = e->record;
    else
        free(e->record);
    *e = combo_entry{};
}

pfx_record* combo_record_take()
{
    pfx_record* r = spare_record;
    if (!r)
        return mem_alloc(&r, sizeof(pfx_record), 1) ? r : nullptr;
    spare_record = nullptr;
    memset(r, 0, sizeof *r);
    return r;
}

void combo_release(int32_t slot)
{
    if (slot < 0 || slot > COMBO_DEFAULT)
        return;
    // A fade reads its target's record on every step.
    for (int32_t c = 0; c < PFX_CHANNELS; c++)
        if (combo_states[c].fading && combo_states[c].fade_target == slot)
            combo_fade_stop(c);
    // Counted out before the entry is emptied, flag included.
    combo_set_used(slot, 0);
    entry_release(&combo_table[slot]);
}

void combo_table_clear()
{
    for (int32_t slot = 0; slot <= COMBO_DEFAULT; slot++)
        combo_release(slot);
    free(spare_record);
    spare_record = nullptr;
}

void combo_state_reset(int32_t channel)
{
    if (channel < 0 || channel >= PFX_CHANNELS)
        return;
    combo_state* s = &combo_states[channel];
    memset(s, 0, sizeof *s);
    s->autochange_time = 1;
    s->last_step = -1;
    s->fade_length = 5;
}
