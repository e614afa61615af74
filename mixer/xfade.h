// Preset transitions.
#pragma once

// Prepares the transitions that keep state from start to end (from mixer_init).
void xfade_init();
