// Stand-in for the mixer presets until they are built: no banks, drops are
// ignored.
#include "mixer/preset.h"

int32_t preset_drop_file(const char*)
{
    return 0;
}

void preset_clear_all()
{
}
