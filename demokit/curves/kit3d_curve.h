// The kit's spline: control points through which a Catmull-Rom curve
// passes, with two further per-point tracks interpolated the same way (the
// tube reads the first as its radius). The parameter counts control points:
// 2.5 lies halfway between points 2 and 3.
//
// Curve files are text: the point count, then x y z per point, written
// with six significant digits; reading is free-form.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "demokit/math/kit3d_rowmat.h"

namespace kit3d {

// Evaluation works on 16-bit point indices; loading and resampling never
// make more points than this.
#define KIT3D_CURVE_MAX_POINTS 32767
// The most curve samples one resample measures (its length table).
#define KIT3D_CURVE_MAX_SAMPLES (1 << 20)

class kit3d_curve {
public:
    std::vector<flagged_vec3> points;
    std::vector<flagged_vec3> attrib;   // x: the tube's radius
    std::vector<flagged_vec3> attrib2;
    // Tracks frame_at interpolates: 1 points, 2 also attrib, 3 also attrib2.
    int32_t track_count = 3;
    // 1: the points form a loop (indices wrap); 0: indices clamp to the ends.
    uint8_t closed = 1;
    // Points in use; a caller appending to points raises it itself.
    int32_t count = 0;
    double polygon_length = 0.0;

    // Copies the other curve's points, tracks, count and flags (not its
    // length); copying a curve onto itself changes nothing.
    kit3d_curve& assign_from(const kit3d_curve& other);

    // Position at t into out's x, y, z. An open curve gives copies of its end
    // points (flag included) outside 0..count. No points in use (or fewer in
    // points than count): (1, 0, 0, 0). A t that is not finite counts as 0.
    void eval(float t, flagged_vec3& out) const;
    // Position and the tracks at t, always wrapping. No points at all: all
    // three (1, 100, 0, 0); count below 2: nothing written. A track shorter
    // than count leaves its output untouched.
    void frame_at(float t, flagged_vec3& position, flagged_vec3& attribute, flagged_vec3& attribute2) const;

    // polygon_length = the control polygon's length from the first point to
    // the last (the closing chord not included).
    void compute_length();
    // Replaces the points by out_count points evenly spaced along the curve,
    // measured with subdiv samples per span. Fewer than 4 points, subdiv
    // below 1, or more than KIT3D_CURVE_MAX_SAMPLES samples: no change.
    void resample(int32_t out_count, int32_t subdiv);
    // Ten passes of a 0.1 / 0.8 / 0.1 filter over the inner points' y.
    void smooth_y();

    // Replaces the points by a curve file's (nothing when it cannot be
    // opened, or is a folder or a FIFO: refused with a line); the tracks are
    // emptied, track_count becomes 3.
    void load(const std::string& name);
    // The same from an open stream.
    void load_stream(FILE* f);
    // Writes count points; a failed save keeps the earlier file.
    void save(const std::string& name) const;
    // The file's text.
    std::string save_text() const;

    // 1 when every point in use lies inside the other curve taken as a closed
    // polygon in the x-y plane (even-odd rule), else 0.
    int32_t quit_if_inside(const kit3d_curve* other) const;
};

}  // namespace kit3d
