// The GUI mouse and the pointer state of the layer views.
#pragma once
#include <cstdint>

#include "modules/module.h"

// Fills the record's x, y, left, right, wheel and middle from the view's
// entries (view -1: the view of the current preview mode); returns the view's
// left button.
int32_t engine_layer_mouse(mod_env* rec, int32_t view);

// The GUI mouse, once a frame: the window mouse into the GUI and the layers.
void app_gui_mouse();
