// A figure of the demo's scenes: A below figure_param 0.5, else B; both take
// the play position, the chosen one draws with mesh 0 at its joints.
#include "demokit/demo/kit3d_demo_draw.h"
#include "demokit/figures/kit3d_body.h"

namespace kit3d {

void (*kit3d_figure_seen)(const body* figure, double play_position);

void demo_scene_run::figure(double play_position)
{
    body* f = d.figures[figure_param < 0.5f ? 0 : 1];
    if (kit3d_figure_seen)
        kit3d_figure_seen(f, play_position);
    for (body* b : d.figures)
        if (b)
            b->frame_position = (float)play_position;
    if (f)
        f->draw_skeleton(&d.meshes[0], 1.0, 1.0, 1.0);
}

}  // namespace kit3d
