// Stand-in until the effect keys and MIDI encoders are built: keys change
// nothing.
#include "posteffects/engine/pfx_lines.h"

void posteffects_keys(module_ctx*)
{
}
