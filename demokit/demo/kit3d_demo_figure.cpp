// A figure of the demo's scenes: A below figure_param 0.5, else B.
#include "demokit/demo/kit3d_demo_draw.h"

namespace kit3d {

void (*kit3d_figure_seen)(const body* figure, double play_position);

// Stand-in until the figure class lands: the figure is chosen, not drawn.
void demo_scene_run::figure(double play_position)
{
    body* f = d.figures[figure_param < 0.5f ? 0 : 1];
    if (kit3d_figure_seen)
        kit3d_figure_seen(f, play_position);
}

}  // namespace kit3d
