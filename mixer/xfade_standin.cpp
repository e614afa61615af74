// Stand-in for the preset transitions until they are built: nothing to prepare.
#include "mixer/xfade.h"

void xfade_init()
{
}
