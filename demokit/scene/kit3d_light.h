// The kit's point light: a movable bound to one of GL_LIGHT0..GL_LIGHT7 at
// the translation of its transform, with ambient, diffuse and specular
// colours and a falloff linear in squared distance (full intensity inside
// the inner radius, none past the outer; outer radius 0 turns it off). Any
// other light name makes no light calls; the destructor still disables it.
#pragma once
#include <cstdint>

#include "demokit/scene/kit3d_movable.h"

namespace kit3d {

class light : public movable {
public:
    // Loads the light into GL when its name is in range.
    light(int32_t light_tag, uint32_t light_name, float outer_radius, float inner_radius,
          float light_intensity);
    // Disables gl_light, whatever its value.
    ~light() override;

    // Loads the light with its colours as stored; GL_LIGHTING is off after.
    void draw() override;
    // Loads the light with its colours scaled for a receiving point; leaves
    // GL_LIGHTING as it is.
    void apply_at(vec3 point);
    // The falloff factor for a point at squared distance d2.
    float falloff(float d2) const;

    int32_t tag;
    float outer_radius_sq;
    float inner_radius_sq;
    float intensity;
    float ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    float diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float specular[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    uint32_t gl_light;

private:
    void load(const float* position, const float* amb, const float* dif, const float* spec) const;
};

}  // namespace kit3d
