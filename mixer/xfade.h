// Preset transitions.
#pragma once

// Prepares the transitions that keep state from start to end (from mixer_init).
void xfade_init();
// The script word "fx_scene_fade": the duration, the transition's name and
// its parameter text, comma-separated, request that transition.
void fx_scene_fade(const char* text);
// At the start of a frame: the last output frame kept as the picture a
// requested transition starts from.
void xfade_frame_snapshot();
// After the output frame is composed: the running transition's picture
// becomes the output frame.
void xfade_frame_step();
