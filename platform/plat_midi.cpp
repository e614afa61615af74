/*
 * Stops, closes and sends on MIDI handles; the input calls build on one started flag, and closing
 * stops delivery before it clears open.
 */
#include "platform/plat_midi.h"

void plat_midi_in_stop(plat_midi_in* in)
{
    if (in)
        in->started.store(0);
}

void plat_midi_in_reset(plat_midi_in* in)
{
    plat_midi_in_stop(in);
}

void plat_midi_in_close(plat_midi_in* in)
{
    if (!in)
        return;
    plat_midi_in_stop(in);
    in->open = 0;
}

int plat_midi_out_short(plat_midi_out* out, uint32_t message)
{
    if (!out || !out->open || !out->sink)
        return -1;
    out->sink(out, message);
    return 0;
}
