// Points in single precision: vec2 on the screen or a plane, vec3 in
// space; zero when default-constructed. An array of vec2 is the point list
// the polygon fill takes.
#pragma once

struct vec2 {
    float x = 0, y = 0;
};

struct vec3 {
    float x = 0, y = 0, z = 0;
};
