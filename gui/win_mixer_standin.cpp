// Stand-in for the mixer windows until they are built: the previews' record
// of the maps they show.
#include "gui/win_mixer.h"

int32_t fader_map_shown[3];
