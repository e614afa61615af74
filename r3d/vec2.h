// A point in single precision on the screen or a plane; zero when
// default-constructed. An array of them is the point list the polygon fill
// takes.
#pragma once
#include <type_traits>

struct vec2 {
    float x = 0, y = 0;
};

static_assert(sizeof(vec2) == 8 && std::is_standard_layout_v<vec2>, "vec2 is two packed floats");
