// The kit's viewpoint: a movable turned by whole eighths of a degree and
// moved by float deltas, in one of three modes fixed when it is made. Each
// move updates transform and copies it into world, which it returns.
#pragma once
#include <cstdint>
#include <string>

#include "demokit/scene/kit3d_movable.h"

namespace kit3d {

enum camera_mode : int32_t {
    CAMERA_MATRIX = 0,  // turns and moves accumulate in the matrix
    CAMERA_EULER = 1,   // clamped pitch and roll, wrapped yaw, moves along yaw
    CAMERA_ORBIT = 2,   // turns about center at distance
};

class camera : public movable {
public:
    // Matrix mode.
    camera();
    // Writes the mode and a line feed to standard output.
    camera(std::string camera_name, int32_t camera_mode);

    // Turns in eighths of a degree (each divided by 8 toward zero), then the
    // mode's move; returns world, now equal to transform. Modes other than
    // the three only copy transform.
    mat4& move(int32_t pitch, int32_t yaw, int32_t roll, float dx, float dy, float dz);
    // distance, base_view, matrix_table and angles as made; the placement
    // stays.
    void reset();

    float distance;
    mat4 matrix_table[20];
    mat4 base_view;
    vec3 center;
    vec3 angles;  // pitch, yaw, roll in radians (Euler mode)
    int32_t mode = CAMERA_MATRIX;

private:
    void move_euler(int32_t pitch, int32_t yaw, int32_t roll, float dx, float dy, float dz);
};

}  // namespace kit3d
