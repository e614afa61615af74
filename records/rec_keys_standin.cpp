// Stand-in for the recorder's keys until live recording is built: keys are
// routed as the recorder routes them, without being recorded. Layer keys go
// to the focused layer (or the tool), every other press to the mixer's keys
// and then to the beat-clock keys; releases reach only the layers.
#include "records/rec_keys.h"

#include "mixer/gen.h"
#include "mixer/mixer_keys.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "platform/plat_keys.h"

// Scan codes of the minus and equals keys, which stand for '-' and '+'.
#define SCAN_MINUS 12
#define SCAN_EQUALS 13
// A key that reaches the layers by its scan code alone.
#define SCAN_LAYER 52

static bool layer_focus()
{
    return (mod_key_focus >= 0 && mod_key_focus <= MOD_FOCUS_BOTH) || mod_key_focus == MOD_FOCUS_TOOL;
}

static void fix_key_code()
{
    if (mod_input.scan_code == SCAN_MINUS)
        mod_input.key = '-';
    else if (mod_input.scan_code == SCAN_EQUALS)
        mod_input.key = '+';
}

static bool layer_key()
{
    int8_t c = (int8_t)mod_input.key;
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == PLAT_VK_BACK || c == PLAT_VK_SPACE ||
           c == PLAT_VK_RETURN || c == '+' || c == '-' || mod_input.scan_code == SCAN_LAYER;
}

void rec_key_down()
{
    fix_key_code();
    if (!layer_focus() || !layer_key()) {
        mixer_keys();
        engine_bpm_key();
        return;
    }
    mod_input_to_focus();
    if (mod_key_focus != MOD_FOCUS_TOOL)
        engine_bpm_key();
}

void rec_key_up()
{
    fix_key_code();
    if (layer_focus() && layer_key())
        mod_input_to_focus();
}
