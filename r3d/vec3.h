// A point in single precision in space; zero when default-constructed. An
// array of them is a plain list of x, y, z floats.
#pragma once
#include <type_traits>

struct vec3 {
    float x = 0, y = 0, z = 0;
};

static_assert(sizeof(vec3) == 12 && std::is_standard_layout_v<vec3>, "vec3 is three packed floats");
