// zelvane_kit3dshot <out.tga> <scene> <position> [time p1 p2 p3]: one frame
// of the demo kit's embedded demo through the host's frame calls, with the
// "kit3d" set written into a scratch folder, saved as TGA upright as the show
// shows it. The demo's scenes are 0 to 7 and 9; any other scene number is
// refused.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/glshader.h"
#include "config/tga.h"
#include "demokit/demo/kit3d_demo.h"
#include "demokit/figures/kit3d_body.h"
#include "platform/plat_window.h"
#include "tools/modelgen/modelgen_kit3d.h"

namespace fs = std::filesystem;

// The demo draws scenes 0 to 7 and 9; 8 and every other number draw nothing.
static bool scene_drawn(const char* text)
{
    return strlen(text) == 1 && text[0] >= '0' && text[0] <= '9' && text[0] != '8';
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s <out.tga> <scene 0-7 or 9> <position> [time p1 p2 p3]\n", argv[0]);
        return 2;
    }
    if (!scene_drawn(argv[2])) {
        fprintf(stderr, "kit3dshot: no scene \"%s\": the demo's scenes are 0 to 7 and 9\n", argv[2]);
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    const int32_t scene = argv[2][0] - '0';
    float v[5] = {(float)atof(argv[3]), 0.0f, 0.5f, 0.5f, 0.0f};
    for (int i = 4; i < argc && i < 8; i++)
        v[i - 3] = (float)atof(argv[i]);
    char tmpl[] = "/tmp/zelvane-kit3dshot-XXXXXX";
    if (!mkdtemp(tmpl)) {
        fprintf(stderr, "kit3dshot: no scratch folder\n");
        return 1;
    }
    const fs::path scratch = tmpl;
    int status = 1;
    if (mg_kit3d_write_data(scratch)) {
        fs::current_path(scratch);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (plat_video_init() == 0 && glshaders_init(64, 48) == 1) {
            {
                kit3d::kit3d_demo demo;
                demo.load_assets(KIT3D_FRAME_W, KIT3D_FRAME_H);
                demo.load_set();
                kit3d::body a(KIT3D_DEMO_FOLDER "walk_a.bvh"), b(KIT3D_DEMO_FOLDER "walk_b.bvh");
                demo.figures[0] = &a;
                demo.figures[1] = &b;
                kit3d_attach(&demo, &demo);
                kit3d_run_frame(scene, v[0], v[1], v[2], v[3], v[4]);
                const uint8_t* pixels = kit3d_frame_pixels();
                if (pixels) {
                    // The kit's rows as its host copies them into the
                    // show's frame: the top row first.
                    status = tga_save_top_first(out.c_str(), pixels, KIT3D_FRAME_W, KIT3D_FRAME_H) == 0 ? 0 : 1;
                } else {
                    fprintf(stderr, "kit3dshot: the demo made no frame\n");
                }
                kit3d_detach();
            }
            gl_shutdown();
        } else {
            fprintf(stderr, "kit3dshot: no X display with GL\n");
        }
        plat_video_quit();
    }
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(scratch, ec);
    return status;
}
