// Stand-in until the parameter lines and the effect keys are built: nothing
// is written, read or changed by keys.
#include "posteffects/engine/pfx_lines.h"

void posteffects_save(module_ctx*)
{
}

void posteffects_parse_line(module_ctx*)
{
}

void posteffects_keys(module_ctx*)
{
}
