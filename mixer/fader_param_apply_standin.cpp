// Stand-in until the fader types are built: no type takes parameter input.
#include "mixer/mixer.h"

void fader_param_apply(int32_t)
{
}
