// Stand-in for the 3D demo kit's frame calls until the kit is built: no
// scene runs and there is no frame.
#include "demokit/kit3d.h"

void kit3d_run_frame(int32_t, float, float, float, float, float)
{
}

uint8_t* kit3d_frame_pixels()
{
    return nullptr;
}
