// A tube around a curve in immediate mode: the parameter range is cut into
// equal steps and each step is one closed triangle strip between two rings,
// with per-vertex normals. The radius at a sample is the x of the curve's
// attrib track; the fixed up vector orients the rings.
#pragma once
#include <cstdint>

#include "demokit/curves/kit3d_curve.h"

namespace kit3d {

// The most ring segments (the angle tables hold one more entry).
#define KIT3D_TUBE_MAX_SEGMENTS 999

// Draws with the caller's GL state from start, in steps of
// (trunc(end) - trunc(start)) / steps, for
// trunc(steps + frac(end) x steps / end) steps. segments is held to
// 1..KIT3D_TUBE_MAX_SEGMENTS. Nothing is drawn for a curve of fewer than 3
// points in use, or whose points or attrib hold fewer than count entries.
// Leaves the curve's track_count at 2.
void kit3d_draw_tube(kit3d_curve& curve, const flagged_vec3& up, const double& start, const double& end,
                     int32_t steps, int32_t segments);

}  // namespace kit3d
