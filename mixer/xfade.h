// Preset transitions.
#pragma once

// Prepares the transitions that keep state from start to end (from mixer_init).
void xfade_init();
// The script word "fx_scene_fade": the duration, the transition's name and
// its parameter text, comma-separated, request that transition.
void fx_scene_fade(const char* text);
