// Stand-in until the combos are built.
#include "posteffects/combo.h"

void combo_load() {}
