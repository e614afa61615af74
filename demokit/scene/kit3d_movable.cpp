// The scene objects' base: placement, world box and box drawings.
#include "demokit/scene/kit3d_movable.h"

#include <GL/glew.h>

namespace kit3d {

movable::movable()
{
    transform.identity();
    transform.m[10] = -1.0f;
    world.zero();
}

movable::~movable() = default;

// lo and hi must start from a real point of the set; starting from zero would keep the origin
// inside the box. Both ends are tested separately, so one point may move either.
void box_extend(vec3& lo, vec3& hi, const vec3& p)
{
    if (p.x > hi.x)
        hi.x = p.x;
    if (p.y > hi.y)
        hi.y = p.y;
    if (p.z > hi.z)
        hi.z = p.z;
    if (p.x < lo.x)
        lo.x = p.x;
    if (p.y < lo.y)
        lo.y = p.y;
    if (p.z < lo.z)
        lo.z = p.z;
}

// Corners i and i + 4 differ only in x, and neighbours within each group of four share an edge.
// box_lines relies on both when it joins corners by index.
void box_corners(const vec3& lo, const vec3& hi, vec3* c)
{
    c[0].set(lo.x, lo.y, lo.z);
    c[1].set(lo.x, lo.y, hi.z);
    c[2].set(lo.x, hi.y, hi.z);
    c[3].set(lo.x, hi.y, lo.z);
    c[4].set(hi.x, lo.y, lo.z);
    c[5].set(hi.x, lo.y, hi.z);
    c[6].set(hi.x, hi.y, hi.z);
    c[7].set(hi.x, hi.y, lo.z);
}

// Needs local_corners and world to be current. All eight corners are carried over because a
// rotation can make any of them the extreme: a square of half size 1 turned 45 degrees needs a
// half size of about 1.414. The result is again aligned to the axes.
void movable::update_world_bounds()
{
    // Saved before the new centre overwrites it. A second call without a change of world makes
    // both centres equal.
    previous_world_center = world_center;
    vec3 lo = world.transform_point(local_corners[0].x, local_corners[0].y, local_corners[0].z);
    vec3 hi = lo;
    for (const vec3& corner : local_corners) {
        box_extend(lo, hi, world.transform_point(corner.x, corner.y, corner.z));
    }
    world_center = vec3::divide(vec3::add(lo, hi), 2.0f);
    world_half_size = vec3::subtract(hi, world_center);
    box_corners(lo, hi, world_corners);
}

// The twelve edges: the four along x, then the loops of the min-x and max-x
// faces. Lighting goes off for the lines and on again after.
static void box_lines(const vec3* c, float r, float g, float b)
{
    glDisable(GL_LIGHTING);
    glColor3f(r, g, b);
    for (int i = 0; i < 4; i++) {
        glBegin(GL_LINES);
        // glVertex3fv reads three floats from this address, so x, y and z must stay adjacent
        // floats in vec3.
        glVertex3fv(&c[i].x);
        glVertex3fv(&c[i + 4].x);
        glEnd();
    }
    for (int face = 0; face < 8; face += 4) {
        glBegin(GL_LINE_LOOP);
        for (int i = face; i < face + 4; i++)
            glVertex3fv(&c[i].x);
        glEnd();
    }
    glEnable(GL_LIGHTING);
}

// These corners already went through world, so the model-view should hold the view alone;
// draw_local_box instead expects the object's own placement in it as well.
void movable::draw_world_box()
{
    glPushMatrix();
    if (highlighted)
        box_lines(world_corners, 0.7f, 0.3f, 0.4f);
    else
        box_lines(world_corners, 0.4f, 0.3f, 0.7f);
    glPopMatrix();
}

void movable::draw_local_box()
{
    if (highlighted)
        box_lines(local_corners, 0.9f, 0.3f, 0.2f);
    else
        box_lines(local_corners, 0.2f, 0.4f, 0.2f);
}

}  // namespace kit3d
