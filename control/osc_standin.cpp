// Stand-in for the OSC receiver until it is built: nothing runs.
#include "control/osc.h"

void osc_stop()
{
}
