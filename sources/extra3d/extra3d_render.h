// The extra3d frame: by the instance's type one of eight styles places its
// model (or seven copies, or four figures) before the camera, culls,
// transforms and projects it on the slot's 3D channel and hands the visible
// faces, farthest first, to the style's face callbacks (extra3d_faces.h).
// Styles 1 and 4 draw into the slot's two scratch frames and then bend layer
// 0's previous frame by the first and add the second on top.
//
// One render at a time: the per-frame values, the model objects and the
// face-time tables are the process's, so renders hold extra3d_render_lock.
// Slots above 3 and types above 7 draw nothing.
#pragma once
#include <cstdint>

#include "modules/module.h"

// Calls into other subsystems, replaced by tests.
struct extra3d_calls {
    void (*shader_select)(int32_t index);
};

extern extra3d_calls extra3d_call;

void extra3d_render(module_ctx* ctx);
