// A posteffects channel record. Stand-in with the generators only, until the
// posteffects engine brings the whole record.
#pragma once
#include "mixer/gen_state.h"

#define PFX_GEN_COUNT 6

struct pfx_record {
    gen_state gens[PFX_GEN_COUNT];   // generators 1..6 in record order
};
