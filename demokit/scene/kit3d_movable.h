// The base of the kit's scene objects: the placement matrix drawing objects
// multiply onto the model-view, a world matrix, a name, and a bounding box in
// local space carried into world space, with drawings of both boxes. Objects
// are made with new and ended through the virtual destructor.
//
// Box corners, both boxes: 0 (min x, min y, min z), 1 (min, min, max),
// 2 (min, max, max), 3 (min, max, min), 4 to 7 as 0 to 3 with max x.
#pragma once
#include <string>

#include "demokit/math/kit3d_math.h"

namespace kit3d {

class movable {
public:
    movable();
    virtual ~movable();
    movable(const movable&) = delete;
    movable& operator=(const movable&) = delete;

    virtual void draw() {}
    virtual void update() {}
    // Fills local_corners, local_center and local_half_size.
    virtual void compute_bounds() {}

    // The local box through world; the earlier centre goes to
    // previous_world_center.
    void update_world_bounds();
    // Twelve line segments in the current space, lighting left on.
    void draw_world_box();
    void draw_local_box();

    mat4 transform;  // identity with z mirrored (element 10 = -1)
    mat4 world;      // all zero until its owner sets it
    std::string name;
    bool show_bounds = false;
    bool highlighted = false;
    vec3 local_center;
    vec3 local_half_size;
    vec3 local_corners[8];
    vec3 previous_world_center;
    vec3 world_center;
    vec3 world_half_size;
    vec3 world_corners[8];
};

// The eight corners of the box from lo to hi, in corner order.
void box_corners(const vec3& lo, const vec3& hi, vec3* corners);
// Grows the box lo..hi to take in p, axis by axis.
void box_extend(vec3& lo, vec3& hi, const vec3& p);

}  // namespace kit3d
