// The tq-3d source's panel (command 11), built once as two private windows
// over the static state block.
#pragma once
#include "modules/module.h"

// The label of the spin reset buttons.
#define TQ3D_RESET_LABEL "#09#~175~r~134~"

void tq3d_build_panel(module_ctx* ctx);
// The buttons' actions on the static block: model 1's spins to 0, model 2's,
// and the colors tool's five colours into col1 .. col5.
void tq3d_reset_spins();
void tq3d_reset_spins2();
void tq3d_take_colours();
