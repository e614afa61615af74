// Combos: stored setups of one posteffects channel.
#pragma once

// Reads every stored combo, parsing each through the working record.
void combo_load();
