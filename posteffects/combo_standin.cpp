// Stand-in until the combos are built: no combos, no cross-fades, no
// automatic change, commands do nothing.
#include "posteffects/combo.h"

void combo_load()
{
}

void combo_state_reset(int32_t)
{
}

void combo_table_clear()
{
}

uint8_t combo_fade_step(module_ctx*)
{
    return 0;
}

void combo_autochange(module_ctx*)
{
}

void combo_command(module_ctx*)
{
}
