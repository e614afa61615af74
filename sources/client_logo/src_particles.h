// The particles source: a fixed animation of about 21 s. An intro logo
// dissolves to white, 19800 small shapes are thrown up from three points
// below and beside the frame, those that come to rest on the anniversary
// logo stick there and take its colours, and from 13 s the logo wipes in
// through a grey mask while the large shapes fade out. It has no settings:
// the lines it is given change nothing and it saves none. The particles
// are the module's: slots holding the source share them.
#pragma once
#include <cstdint>

#include "modules/module.h"

void src_particles_proc(uint8_t cmd, module_ctx* ctx);
