/*
 * Copies the mixer's global state before a test and writes it back after, and in between gives the
 * test a 64 by 48 frame, cleared settings and a reset mixer.
 */
#include "mixer_fixture.h"

#include <cstdio>

#include "app/engine_state.h"
#include "config/confman.h"

// The fader maps keep only pointers to their names, so the text needs static storage to outlive
// the call of maps() that writes it.
static char map_names[FADER_MAPS_MAX][24];

void MixerTest::SetUp()
{
    saved_state = mixer_state;
    saved_map_count = fader_map_count;
    for (int32_t i = 0; i < FADER_MAPS_MAX; i++)
        saved_names[i] = fader_maps[i].name;
    for (int32_t i = 0; i < MIXER_PARAM_ROWS; i++)
        saved_last[i] = mixer_params[i].last_recorded;
    saved_width = frame_width;
    saved_height = frame_height;
    frame_width = 64;
    frame_height = 48;
    confman_clear();
    mixer_reset();
    maps(1);
}

void MixerTest::TearDown()
{
    mixer_state = saved_state;
    fader_map_count = saved_map_count;
    for (int32_t i = 0; i < FADER_MAPS_MAX; i++)
        fader_maps[i].name = saved_names[i];
    for (int32_t i = 0; i < MIXER_PARAM_ROWS; i++)
        mixer_params[i].last_recorded = saved_last[i];
    frame_width = saved_width;
    frame_height = saved_height;
    confman_clear();
}

void MixerTest::maps(int32_t n)
{
    fader_map_count = n;
    for (int32_t i = 0; i < n; i++) {
        snprintf(map_names[i], sizeof map_names[i], "map%d.tga", i);
        fader_maps[i].name = map_names[i];
    }
}
