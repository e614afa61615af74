// What a host loads beside load_assets: meshes 0..10 and shader slots 1..8
// from the demo's folder.
#include <string>

#include "demokit/demo/kit3d_demo.h"

namespace kit3d {

void kit3d_demo::load_set()
{
    meshes[0].load_obj(KIT3D_DEMO_FOLDER "figure.obj", false);
    for (int32_t k = 1; k <= 10; k++) {
        std::string name = std::string(KIT3D_DEMO_FOLDER "mesh") + (k < 10 ? "0" : "") + std::to_string(k) + ".obj";
        meshes[k].load_obj(name.c_str(), false);
    }
    for (int32_t slot = 1; slot <= 8; slot++)
        shader_manager.load_pair(KIT3D_DEMO_FOLDER "v_slot" + std::to_string(slot) + ".vert",
                                 KIT3D_DEMO_FOLDER "f_slot" + std::to_string(slot) + ".frag", slot);
}

}  // namespace kit3d
