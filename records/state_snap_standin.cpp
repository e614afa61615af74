// Stand-in for the state writer until it is built: only the flag it reads.
#include "records/state_snap.h"

uint8_t state_shader_named;
