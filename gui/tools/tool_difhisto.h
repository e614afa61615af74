// The difference histogram job: reads the numbered PNG frames
// "difhisto\frame_0000.png" ... (below the working folder), measures how much
// each differs from the one before, channel by channel, and writes the three
// curves as one wide picture "difoutput.tga" (bars above, a colour strip
// below; the blue difference drawn in green and the green one in blue). No
// module row, no panel: nothing in the show calls it.
#pragma once
#include <cstdint>

#define DIFHISTO_FRAMES 3583
#define DIFHISTO_HEIGHT 512
#define DIFHISTO_FRAME_NAME "difhisto\\frame_%04d.png"
#define DIFHISTO_OUTPUT "difoutput.tga"

// Mean absolute differences to the previous frame by frame number.
extern int32_t dif_r[DIFHISTO_FRAMES];
extern int32_t dif_b[DIFHISTO_FRAMES];
extern int32_t dif_g[DIFHISTO_FRAMES];

// Runs the job once: frames from 0 up to the first missing or unreadable one
// (or one of another size than the first), then the picture.
void tool_difhisto_run();
