// The point light's set-up in GL and its distance falloff.
#include "demokit/scene/kit3d_light.h"

#include <GL/glew.h>

namespace kit3d {

static bool light_in_range(uint32_t name)
{
    // Names below GL_LIGHT0 wrap to huge unsigned values, so one comparison rejects both sides of
    // the range.
    return name - (uint32_t)GL_LIGHT0 <= 7u;
}

// The radii are squared once here so that falloff can compare squared distances without a root.
// The constructor already makes GL calls, so a context must be current, and the model-view of that
// moment applies to the position.
light::light(int32_t light_tag, uint32_t light_name, float outer_radius, float inner_radius,
             float light_intensity)
    : tag(light_tag),
      outer_radius_sq(outer_radius * outer_radius),
      inner_radius_sq(inner_radius * inner_radius),
      intensity(light_intensity),
      gl_light(light_name)
{
    float position[4] = {transform.m[12], transform.m[13], transform.m[14], 1.0f};
    load(position, ambient, diffuse, specular);
}

light::~light()
{
    glDisable(gl_light);
}

// Enables the light and sends position and colours, in that order; the
// position goes through the caller's model-view.
void light::load(const float* position, const float* amb, const float* dif, const float* spec) const
{
    if (!light_in_range(gl_light))
        return;
    glEnable(gl_light);
    glLightfv(gl_light, GL_POSITION, position);
    glLightfv(gl_light, GL_AMBIENT, amb);
    glLightfv(gl_light, GL_DIFFUSE, dif);
    glLightfv(gl_light, GL_SPECULAR, spec);
}

// The matrix stack does not hold enable flags, so the pop restores the model-view but leaves
// GL_LIGHTING off.
void light::draw()
{
    glPushMatrix();
    glEnable(GL_LIGHTING);
    float position[4] = {transform.m[12], transform.m[13], transform.m[14], 1.0f};
    load(position, ambient, diffuse, specular);
    glDisable(GL_LIGHTING);
    glPopMatrix();
}

// With radii 4 and 2 and intensity 1, the stored squares are 16 and 4, and d2 = 10 gives (16 - 10)
// / 12 = 0.5. Equal radii never reach the division, because any d2 below the outer square has
// already returned at the inner test.
float light::falloff(float d2) const
{
    if (outer_radius_sq == 0.0f)
        return 1.0f;
    if (d2 < inner_radius_sq)
        return intensity;
    if (d2 < outer_radius_sq)
        return (outer_radius_sq - d2) * intensity / (outer_radius_sq - inner_radius_sq);
    return 0.0f;
}

// The scaled colours live in local arrays, so the stored ones stay intact and successive points do
// not compound. Alpha is passed on unscaled.
void light::apply_at(vec3 point)
{
    glPushMatrix();
    vec3 p{transform.m[12], transform.m[13], transform.m[14]};
    float f = falloff(vec3::subtract(p, point).length_squared());
    float amb[4], dif[4], spec[4];
    for (int i = 0; i < 3; i++) {
        amb[i] = ambient[i] * f;
        dif[i] = diffuse[i] * f;
        spec[i] = specular[i] * f;
    }
    amb[3] = ambient[3];
    dif[3] = diffuse[3];
    spec[3] = specular[3];
    float position[4] = {p.x, p.y, p.z, 1.0f};
    load(position, amb, dif, spec);
    glPopMatrix();
}

}  // namespace kit3d
