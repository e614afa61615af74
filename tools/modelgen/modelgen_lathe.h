// A closed surface turned round the y axis, points shared by the faces
// round them: the pins' heads and figures and the vexlogo ball. Inline, so
// that the tests build the same meshes the generator writes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "tools/modelgen/modelgen.h"

// A closed surface round the y axis: a pole at the top, rings - 1 rings of
// segs points, a pole at the bottom; p(a, b) gives the point at the polar
// angle a (0 top .. pi bottom) and the turn b (0 .. 2 pi). Faces run
// counter-clockwise seen from outside.
inline void mg_lathe(mg_object& o, int rings, int segs, const std::function<std::array<float, 3>(float, float)>& p)
{
    const float pi = 3.14159265f;
    const uint16_t base = (uint16_t)o.points.size();
    auto add = [&](float a, float b) {
        std::array<float, 3> q = p(a, b);
        o.points.push_back({q[0], q[1], q[2], b / (2 * pi), a / pi});
    };
    add(0.0f, 0.0f);
    for (int r = 1; r < rings; r++)
        for (int s = 0; s < segs; s++)
            add(pi * (float)r / (float)rings, 2 * pi * (float)s / (float)segs);
    add(pi, 0.0f);
    const uint16_t top = base, bottom = (uint16_t)(o.points.size() - 1);
    auto at = [&](int r, int s) { return (uint16_t)(base + 1 + (r - 1) * segs + (s % segs)); };
    for (int s = 0; s < segs; s++)
        o.faces.push_back({top, at(1, s + 1), at(1, s)});
    for (int r = 1; r < rings - 1; r++)
        for (int s = 0; s < segs; s++) {
            o.faces.push_back({at(r, s), at(r, s + 1), at(r + 1, s + 1)});
            o.faces.push_back({at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
    for (int s = 0; s < segs; s++)
        o.faces.push_back({bottom, at(rings - 1, s), at(rings - 1, s + 1)});
}
