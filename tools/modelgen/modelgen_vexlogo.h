// The vexlogo source's three models, built from a few numbers: the logo
// mark (a ring round a V, flat with a little relief), a small ball and a
// box. Every mesh shares its points between the faces round them, so that
// walks from vertex to vertex cross the whole surface. Inline, so that the
// tests build the same objects the generator writes.
#pragma once
#include <cmath>
#include <cstdint>

#include "tools/modelgen/modelgen.h"
#include "tools/modelgen/modelgen_lathe.h"

// A grid of (cols + 1) x (rows + 1) points from at(i, j) (i across, j
// along), two faces a cell; its points follow those already in the object.
template <class At>
inline void mg_vexlogo_grid(mg_object& o, int cols, int rows, bool wrap, At at)
{
    const uint16_t base = (uint16_t)o.points.size();
    const int across = wrap ? cols : cols + 1;
    for (int j = 0; j <= rows; j++)
        for (int i = 0; i < across; i++) {
            std::array<float, 3> p = at(i, j);
            o.points.push_back({p[0], p[1], p[2], (float)i / (float)cols, (float)j / (float)rows});
        }
    auto id = [&](int i, int j) { return (uint16_t)(base + j * across + (i % across)); };
    for (int j = 0; j < rows; j++)
        for (int i = 0; i < cols; i++) {
            o.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            o.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
}

// The mark some 100 across, facing -z: a ring of 40 cells round by 3 across
// (radius 38 to 50, bulging 3 toward the viewer in the middle), and a V of
// two bars of 12 x 2 cells meeting at the bottom.
inline mg_object mg_vexlogo_mark()
{
    mg_object o;
    const float pi = 3.14159265f;
    mg_vexlogo_grid(o, 40, 3, true, [&](int i, int j) {
        const float a = 2 * pi * (float)i / 40.0f, r = 38.0f + 4.0f * (float)j;
        const float bulge = (j == 1 || j == 2) ? -3.0f : 0.0f;
        return std::array<float, 3>{r * std::cos(a), r * std::sin(a), bulge};
    });
    for (int side = -1; side <= 1; side += 2)
        mg_vexlogo_grid(o, 2, 12, false, [&](int i, int j) {
            // From the top of the arm (j 0) to the point of the V (j 12).
            const float t = (float)j / 12.0f, x = (float)side * (22.0f * (1.0f - t) + 3.0f * (float)i);
            return std::array<float, 3>{x, 24.0f - 50.0f * t, i == 1 ? -2.0f : 0.0f};
        });
    return o;
}

// A ball of radius 5: a pole, 7 rings of 12 points, a pole.
inline mg_object mg_vexlogo_ball()
{
    mg_object o;
    mg_lathe(o, 8, 12, [](float a, float b) {
        return std::array<float, 3>{5 * std::sin(a) * std::cos(b), 5 * std::cos(a), 5 * std::sin(a) * std::sin(b)};
    });
    return o;
}

// A box 20 x 10 x 6 about the origin: 8 corners, 12 faces.
inline mg_object mg_vexlogo_box()
{
    mg_object o;
    for (int k = 0; k < 8; k++)
        o.points.push_back({k & 1 ? 10.0f : -10.0f, k & 2 ? 5.0f : -5.0f, k & 4 ? 3.0f : -3.0f, (float)(k & 1),
                            (float)((k >> 1) & 1)});
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        o.faces.push_back({q[0], q[1], q[2]});
        o.faces.push_back({q[0], q[2], q[3]});
    }
    return o;
}

// The files of the set, below the assets folder, with their objects.
struct mg_vexlogo_model {
    const char* path;
    mg_object (*make)();
};
inline const mg_vexlogo_model mg_vexlogo_models[3] = {
    {"vexlogo/vexlogo2.3ds", mg_vexlogo_mark},
    {"vexlogo/model_b.3ds", mg_vexlogo_ball},
    {"vexlogo/model_c.3ds", mg_vexlogo_box},
};
