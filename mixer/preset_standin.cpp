// Stand-in for the mixer presets until they are built: drops are ignored.
#include "mixer/preset.h"

int32_t preset_drop_file(const char*)
{
    return 0;
}
