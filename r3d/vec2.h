// Points in single precision: vec2 on the screen or a plane, vec3 in
// space; zero when default-constructed. An array of vec2 is the point list
// the polygon fill takes.
#pragma once
#include <type_traits>

struct vec2 {
    float x = 0, y = 0;
};

static_assert(sizeof(vec2) == 8 && std::is_standard_layout_v<vec2>, "vec2 is two packed floats");

#include "r3d/vec3.h"
