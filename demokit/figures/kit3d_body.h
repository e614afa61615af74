// The animated figure: a scene object playing one BVH motion. update steps
// the play position through 1..N (N motion frames); draw_skeleton walks the
// joint tree, blending each joint's matrix between the two frames around
// the play position, and draws bone lines (style 0) or the numbered objects
// of a mesh placed at the joints (styles 1 and 2, through two tables).
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "demokit/figures/kit3d_bvh.h"
#include "demokit/math/kit3d_math.h"
#include "demokit/scene/kit3d_movable.h"

namespace kit3d {

struct kit3d_mesh;

class body : public movable {
public:
    // Loads the motion; its fileNotFound leaves the constructor.
    explicit body(std::string path);
    // The motion from words already open.
    body(std::istream& in, std::string path);
    // Releases the motion with its joints and parts.
    ~body() override;

    // frame_position + 1, back to 1 past N; stays 1 without frames.
    void update() override;
    void draw_skeleton(kit3d_mesh* mesh, double p1, double p2, double spread);
    void draw_joint(bvh_joint* j, double p1, double p2, double spread);
    // Motion frames: the root's matrices less the rest matrix (0 without a
    // root).
    int32_t motion_frames() const;

    std::deque<mat4> matrix_stack;
    float frame_position = 1.0f;
    kit3d_mesh* figure_mesh = nullptr;
    int32_t lower_head = 0;
    int32_t figure_style = 1;
    bvh_motion* motion = nullptr;

private:
    void init();
    void draw_figure(const bvh_joint* j, const bvh_joint* child, const mat4& a, double spread);
};

}  // namespace kit3d
