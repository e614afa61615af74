// The tube along a curve.
#include "demokit/curves/kit3d_tube.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/engine_trunc.h"

namespace kit3d {

namespace {

// The sample within 0.0001 of a whole parameter is that control point, as
// it is; the index is held inside the array.
bool whole_sample(double u, const std::vector<flagged_vec3>& v, flagged_vec3& out)
{
    double w = std::trunc(u);
    // trunc cuts toward 0, so for positive u only values just above a whole number match: 2.00005
    // takes point 2, while 2.99995 is interpolated.
    if (!(fabs(u - w) < 0.0001))
        return false;
    double last = (double)v.size() - 1.0;
    // v must not be empty; the size checks in kit3d_draw_tube see to that.
    out = v[(size_t)std::min(std::max(w, 0.0), last)];
    return true;
}

// Centre and track entry of a ring sample at u.
void ring_sample(const kit3d_curve& c, double u, flagged_vec3& centre, flagged_vec3& attribute)
{
    flagged_vec3 centre_w{1, 0.0f, 0.0f, 0.0f};
    if (whole_sample(u, c.points, centre_w)) {
        centre = centre_w;
        whole_sample(u, c.attrib, attribute);
        return;
    }
    flagged_vec3 unused{1, 0.0f, 0.0f, 0.0f};
    // frame_at writes the attribute only when track_count is above 1, which the drawing loop sets
    // beforehand.
    c.frame_at((float)u, centre, attribute, unused);
}

// The ring's unit frame (normal, binormal) for the tangent from a to b.
void ring_frame(const flagged_vec3& a, const flagged_vec3& b, const flagged_vec3& up, flagged_vec3& n,
                flagged_vec3& bn)
{
    flagged_vec3 t;
    flagged_subtract(b, a, t);
    t.normalise();
    // bn is perpendicular to the tangent and up, n to the tangent and bn; bn is then rebuilt from
    // n and the tangent. up must not be parallel to the tangent, or the first cross product
    // vanishes.
    flagged_cross(t, up, bn);
    bn.normalise();
    flagged_cross(t, bn, n);
    flagged_cross(n, t, bn);
    n.normalise();
    bn.normalise();
}

// c + s a + co b
flagged_vec3 ring_point(const flagged_vec3& c, const flagged_vec3& a, const flagged_vec3& b, float s, float co)
{
    flagged_vec3 sa, cb, sum, out;
    flagged_scale(a, s, sa);
    flagged_scale(b, co, cb);
    flagged_add(c, sa, sum);
    flagged_add(sum, cb, out);
    return out;
}

}  // namespace

void kit3d_draw_tube(kit3d_curve& curve, const flagged_vec3& up, const double& start, const double& end,
                     int32_t steps, int32_t segments)
{
    if (curve.count < 3 || curve.points.size() < (size_t)curve.count || curve.attrib.size() < (size_t)curve.count)
        return;
    // The upper bound keeps the index segments inside the two arrays below.
    segments = std::min(std::max(segments, 1), (int32_t)KIT3D_TUBE_MAX_SEGMENTS);
    float sines[KIT3D_TUBE_MAX_SEGMENTS + 1];
    float cosines[KIT3D_TUBE_MAX_SEGMENTS + 1];
    double angle = -2.0 * M_PI / segments;
    // One entry more than segments, so the last angle closes the ring: 4 segments give 0, -90,
    // -180, -270 and -360 degrees.
    for (int32_t k = 0; k <= segments; k++) {
        sines[k] = (float)sin(k * angle);
        cosines[k] = (float)cos(k * angle);
    }
    double dt = (std::trunc(end) - std::trunc(start)) / steps;
    // dt covers only the whole parts, so further steps are added for the fraction of end. From 0
    // to 4.5 with 9 steps, dt is 4/9 and 9 + 0.5 * 9 / 4.5 = 10 steps are drawn.
    double drawn = std::trunc(steps + (end - std::trunc(end)) * steps / end);
    // An end of 0 makes 0 / 0, a NaN, which must not reach the integer conversion; nothing is
    // drawn then.
    int32_t n = std::isfinite(drawn) ? engine_trunc32(drawn) : 0;
    if (n <= 0)
        return;
    double u = start, u2 = start + dt, u3 = start + 2.0 * dt;
    for (int32_t step = 0; step < n; step++) {
        // 2 makes frame_at fill the radius and skip attrib2; the curve keeps this value after the
        // call.
        curve.track_count = 2;
        flagged_vec3 c1{1, 0.0f, 0.0f, 0.0f}, a1{1, 0.0f, 0.0f, 0.0f};
        flagged_vec3 c2{1, 0.0f, 0.0f, 0.0f}, a2{1, 0.0f, 0.0f, 0.0f};
        flagged_vec3 c3{1, 0.0f, 0.0f, 0.0f};
        ring_sample(curve, u, c1, a1);
        ring_sample(curve, u2, c2, a2);
        // The third centre gives the second ring its own tangent, the one the next step uses for
        // its first ring, so neighbouring pieces meet.
        if (!whole_sample(u3, curve.points, c3))
            curve.eval((float)u3, c3);
        float r1 = a1.x, r2 = a2.x;

        flagged_vec3 n1u, b1u, n2u, b2u;
        ring_frame(c1, c2, up, n1u, b1u);
        ring_frame(c2, c3, up, n2u, b2u);
        flagged_vec3 n1, b1, n2, b2;
        flagged_scale(n1u, r1, n1);
        flagged_scale(b1u, r1, b1);
        flagged_scale(n2u, r2, n2);
        flagged_scale(b2u, r2, b2);
        u += dt;
        u2 += dt;
        u3 += dt;

        glBegin(GL_TRIANGLE_STRIP);
        for (int32_t k = 0; k <= segments; k++) {
            float s = sines[k], co = cosines[k];
            flagged_vec3 v1 = ring_point(c1, n1, b1, s, co);
            flagged_vec3 v2 = ring_point(c2, n2, b2, s, co);
            // Around the origin with the unscaled frame, ring_point gives the outward direction
            // alone, whatever the radius.
            flagged_vec3 nr1 = ring_point(flagged_vec3{1, 0.0f, 0.0f, 0.0f}, n1u, b1u, s, co);
            flagged_vec3 nr2 = ring_point(flagged_vec3{1, 0.0f, 0.0f, 0.0f}, n2u, b2u, s, co);
            glNormal3f(nr1.x, nr1.y, nr1.z);
            glVertex3f(v1.x, v1.y, v1.z);
            glNormal3f(nr2.x, nr2.y, nr2.z);
            glVertex3f(v2.x, v2.y, v2.z);
        }
        glEnd();
    }
}

}  // namespace kit3d
