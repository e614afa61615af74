// A point in single precision on the screen or a plane; zero when
// default-constructed. An array of them is the point list the polygon fill
// takes.
#pragma once

struct vec2 {
    float x = 0, y = 0;
};
