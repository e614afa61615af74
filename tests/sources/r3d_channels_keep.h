// The 3D channels' clip distances and face callbacks as a test found them,
// put back when it ends (sources set them in their renders).
#pragma once
#include <cstring>

#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"

struct r3d_channels_keep {
    int32_t near_dist[R3D_CHANNELS], far_dist[R3D_CHANNELS];
    r3d_face_callback callbacks[R3D_CALLBACK_CHANNELS];

    r3d_channels_keep()
    {
        memcpy(near_dist, r3d_near_dist, sizeof near_dist);
        memcpy(far_dist, r3d_far_dist, sizeof far_dist);
        memcpy(callbacks, r3d_face_cb, sizeof callbacks);
    }
    ~r3d_channels_keep()
    {
        memcpy(r3d_near_dist, near_dist, sizeof near_dist);
        memcpy(r3d_far_dist, far_dist, sizeof far_dist);
        memcpy(r3d_face_cb, callbacks, sizeof callbacks);
    }
};
