// Saves and restores the mixer record, the fader maps and the settings the
// mixer tests change; gives four named fader maps.
#pragma once
#include <gtest/gtest.h>

#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"

struct MixerTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
    // Names the first n fader maps "map0.tga", "map1.tga" ...
    void maps(int32_t n);

private:
    mixer_state_rec saved_state;
    int32_t saved_map_count;
    char* saved_names[FADER_MAPS_MAX];
    int32_t saved_last[MIXER_PARAM_ROWS];
    int32_t saved_width, saved_height;
};
