// The viewpoint's three modes of turning and moving.
#include "demokit/scene/kit3d_camera.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kit3d {

// Turn limits and the yaw's wrap, in radians.
#define CAMERA_CLAMP_LIMIT 1.5707965
// The float just below CAMERA_CLAMP_LIMIT, so an angle already clamped does not exceed the limit
// when it is tested again.
#define CAMERA_CLAMP_VALUE 1.5707964897155762f
// Twice the 3.141593 that degree_radians uses, so a full turn of 360 degrees and one wrap agree.
#define CAMERA_WRAP 6.283186

camera::camera()
{
    reset();
}

camera::camera(std::string camera_name, int32_t camera_mode) : camera()
{
    name = std::move(camera_name);
    mode = camera_mode;
    printf("%d\n", (int)mode);
}

void camera::reset()
{
    distance = 10.0f;
    base_view.identity();
    base_view.m[10] = -1.0f;
    base_view.rotate_y_deg(180);
    for (mat4& m : matrix_table) {
        m.identity();
        m.m[10] = -1.0f;
    }
    angles.set(0.0f, 0.0f, 0.0f);
}

// (k x delta) / 8 toward zero, in 64 bits so that no delta overflows.
static int32_t eighths(int64_t k, int32_t delta)
{
    // Remainders are dropped and not carried to the next move: a delta of 20 with k = -1 gives -20
    // / 8 = -2 degrees, and a delta of 7 gives none. With k at most 2 in size the quotient fits 32
    // bits.
    return (int32_t)((k * delta) / 8);
}

// A whole-degree turn as float radians, with the short pi.
static float degree_radians(int32_t degrees)
{
    return (float)((double)(float)degrees * 3.141593 / 180.0);
}

static float clamp_turn(float a)
{
    if ((double)a > CAMERA_CLAMP_LIMIT)
        a = CAMERA_CLAMP_VALUE;
    if ((double)a < -CAMERA_CLAMP_LIMIT)
        a = -CAMERA_CLAMP_VALUE;
    return a;
}

// Brings a finite yaw into 0 to CAMERA_WRAP: 7.0 becomes about 0.7168 and -1.0 about 5.2832.
static float wrap_yaw(float y)
{
    // Past 2^24 a float no longer moves by one wrap: such a yaw (only set
    // from outside) is brought into range first.
    if (std::isfinite(y) && fabs((double)y) > 16777216.0)
        y = (float)fmod((double)y, CAMERA_WRAP);
    // An infinity stays infinite however often the wrap is subtracted or added, so the loops below
    // would not end.
    if (!std::isfinite(y))
        return y;
    while ((double)y > CAMERA_WRAP)
        y = (float)((double)y - CAMERA_WRAP);
    while (y < 0.0f)
        y = (float)((double)y + CAMERA_WRAP);
    return y;
}

// Angles accumulate in the angles field and the rotation is rebuilt from them on each call, so
// only the position carries over in the matrix.
void camera::move_euler(int32_t pitch, int32_t yaw, int32_t roll, float dx, float dy, float dz)
{
    angles.x += degree_radians(eighths(-1, pitch));
    angles.y += degree_radians(eighths(-1, yaw));
    angles.z += degree_radians(eighths(1, roll));
    angles.x = clamp_turn(angles.x);
    angles.y = wrap_yaw(angles.y);
    angles.z = clamp_turn(angles.z);

    int3 kept;
    // The translation is set aside because identity() clears it; without this each move would
    // start again from the origin.
    memcpy(&kept, &transform.m[12], sizeof kept);
    transform.identity();
    memcpy(&transform.m[12], &kept, sizeof kept);
    transform.m[10] = -1.0f;

    // The order decides the direction of travel: translating after the yaw but before pitch and
    // roll keeps looking up or down from tilting the movement.
    transform.rotate_y(angles.y);
    transform.translate(dx, dy, dz);
    transform.rotate_x(angles.x);
    transform.rotate_z(angles.z);
}

mat4& camera::move(int32_t pitch, int32_t yaw, int32_t roll, float dx, float dy, float dz)
{
    switch (mode) {
    case CAMERA_MATRIX:
        if (pitch)
            transform.rotate_x_deg(eighths(-1, pitch));
        if (yaw)
            transform.rotate_y_deg(eighths(-1, yaw));
        if (roll)
            transform.rotate_z_deg(eighths(1, roll));
        transform.translate(dx, dy, dz);
        break;
    case CAMERA_EULER:
        move_euler(pitch, yaw, roll, dx, dy, dz);
        break;
    case CAMERA_ORBIT:
        if (pitch)
            transform.rotate_x_deg(eighths(-2, pitch));
        if (yaw)
            transform.rotate_y_deg(eighths(-2, yaw));
        if (roll)
            transform.rotate_z_deg(eighths(2, roll));
        // The position is put back on center before backing off, otherwise each call would add
        // another distance to the last one. The turns above must come first, since the step back
        // runs along the turned z axis.
        transform.m[12] = center.x;
        transform.m[13] = center.y;
        transform.m[14] = center.z;
        // A positive dz moves closer: distance 10 with dz 2 leaves 8.
        distance = distance - dz;
        transform.translate(0.0f, 0.0f, -distance);
        break;
    default:
        break;
    }
    // The returned reference is the world member itself, so what a caller writes into it lasts
    // only until the next move.
    world.assign(transform);
    return world;
}

}  // namespace kit3d
