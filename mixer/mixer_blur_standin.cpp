// Stand-in for the master blur until it is built: the six types by name and
// hotkey, none of which blurs.
#include "mixer/mixer_blur.h"

static void blur_none(int32_t)
{
}

const mixer_blur_type mixer_blur_types[MIXER_BLUR_TYPES + 1] = {
    {blur_none, "motion", 'Z'},     {blur_none, "lumasatur", 'X'}, {blur_none, "luma", 'C'},
    {blur_none, "horizontal", 'V'}, {blur_none, "vertical", 'B'},  {blur_none, "gausian", 'N'},
    {nullptr, nullptr, 0},
};
