// The 3D view sources' models: the tq-3d list (a cube that swells into a
// ball and grows spikes, three keys of one animator placed in front of the
// camera, then a geosphere, a torus, a knot and a cube round the origin for
// states that place and spin them), the gridconnect grid and the lotus of
// the needlewood scenes (their 3DS models in modelgen_pins.cpp), and the
// spectrum source's sphere, geosphere, pyramid, line and plane.
#include <cmath>
#include <functional>

#include "tools/modelgen/modelgen.h"

namespace {

const float pi = 3.14159265f;

// Adds a rows x cols sheet of points p(s, t), s and t from 0 to 1, with
// two triangles a cell.
void sheet(mg_object& o, int rows, int cols, const std::function<std::array<float, 3>(float, float)>& p)
{
    const uint16_t base = (uint16_t)o.points.size();
    for (int r = 0; r <= rows; r++)
        for (int c = 0; c <= cols; c++) {
            float s = (float)c / cols, t = (float)r / rows;
            std::array<float, 3> q = p(s, t);
            o.points.push_back({q[0], q[1], q[2], s, t});
        }
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            uint16_t a = (uint16_t)(base + r * (cols + 1) + c), b = (uint16_t)(a + 1);
            uint16_t d = (uint16_t)(a + cols + 1), e = (uint16_t)(d + 1);
            o.faces.push_back({a, b, e});
            o.faces.push_back({a, e, d});
        }
}

// A cube of half side 1 made of six n x n sheets, each point moved by f
// (which gets the point on the cube), then scaled and shifted along z.
mg_object cube_like(int n, float size, float z, const std::function<std::array<float, 3>(std::array<float, 3>)>& f)
{
    // The six sides: a corner and two edges, counter-clockwise from outside.
    const float sides[6][3][3] = {
        {{-1, -1, -1}, {2, 0, 0}, {0, 2, 0}}, {{1, -1, 1}, {-2, 0, 0}, {0, 2, 0}},
        {{1, -1, -1}, {0, 0, 2}, {0, 2, 0}},  {{-1, -1, 1}, {0, 0, -2}, {0, 2, 0}},
        {{-1, 1, -1}, {2, 0, 0}, {0, 0, 2}},  {{-1, -1, 1}, {2, 0, 0}, {0, 0, -2}},
    };
    mg_object o;
    for (const auto& sd : sides)
        sheet(o, n, n, [&](float s, float t) {
            std::array<float, 3> q;
            for (int k = 0; k < 3; k++)
                q[k] = sd[0][k] + s * sd[1][k] + t * sd[2][k];
            q = f(q);
            return std::array<float, 3>{q[0] * size, q[1] * size, q[2] * size + z};
        });
    return o;
}

std::array<float, 3> on_ball(std::array<float, 3> q)
{
    float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    return {q[0] / l, q[1] / l, q[2] / l};
}

// A ball with a spike at the middle of every side.
std::array<float, 3> spiked(std::array<float, 3> q)
{
    std::array<float, 3> b = on_ball(q);
    float m = std::max(std::fabs(b[0]), std::max(std::fabs(b[1]), std::fabs(b[2])));
    float k = 1.0f + 0.8f * std::pow(m, 12.0f);
    return {b[0] * k, b[1] * k, b[2] * k};
}

// An icosahedron split `levels` times, its points on the unit ball.
mg_object geosphere(int levels, float size)
{
    const float g = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<std::array<float, 3>> v = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                                           {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (auto& p : v)
        p = on_ball(p);
    for (int l = 0; l < levels; l++) {
        std::vector<std::array<int, 3>> next;
        std::vector<std::array<int, 3>> mids;   // (a, b, index) of points made
        auto mid = [&](int a, int b) {
            if (a > b)
                std::swap(a, b);
            for (const auto& m : mids)
                if (m[0] == a && m[1] == b)
                    return m[2];
            v.push_back(on_ball({v[a][0] + v[b][0], v[a][1] + v[b][1], v[a][2] + v[b][2]}));
            mids.push_back({a, b, (int)v.size() - 1});
            return (int)v.size() - 1;
        };
        for (const auto& t : f) {
            int a = mid(t[0], t[1]), b = mid(t[1], t[2]), c = mid(t[2], t[0]);
            next.push_back({t[0], a, c});
            next.push_back({t[1], b, a});
            next.push_back({t[2], c, b});
            next.push_back({a, b, c});
        }
        f = next;
    }
    mg_object o;
    for (const auto& p : v) {
        float u = 0.5f + std::atan2(p[2], p[0]) / (2 * pi), w = 0.5f - std::asin(p[1]) / pi;
        o.points.push_back({p[0] * size, p[1] * size, p[2] * size, u, w});
    }
    for (const auto& t : f)
        o.faces.push_back({(uint16_t)t[0], (uint16_t)t[1], (uint16_t)t[2]});
    return o;
}

// A tube of radius r round the closed curve c(s), s from 0 to 1.
mg_object tube(int along, int round, float r, const std::function<std::array<float, 3>(float)>& c)
{
    mg_object o;
    sheet(o, along, round, [&](float s, float t) {
        // A frame from the curve's direction and the z axis (the curves
        // used here never run along z).
        std::array<float, 3> p = c(t), q = c(t + 0.001f);
        std::array<float, 3> d = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        float dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (float& x : d)
            x /= dl;
        std::array<float, 3> n = {-d[1], d[0], 0};
        float nl = std::sqrt(n[0] * n[0] + n[1] * n[1]);
        for (float& x : n)
            x /= nl;
        std::array<float, 3> b = {d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2], d[0] * n[1] - d[1] * n[0]};
        float a = 2 * pi * s, ca = std::cos(a) * r, sa = std::sin(a) * r;
        return std::array<float, 3>{p[0] + ca * n[0] + sa * b[0], p[1] + ca * n[1] + sa * b[1],
                                    p[2] + ca * n[2] + sa * b[2]};
    });
    return o;
}

}  // namespace

int mg_set_view3d()
{
    const float front = 80.0f, size = 4.0f;
    auto same = [](std::array<float, 3> q) { return q; };
    int status = 0;
    status |= mg_write("3dview/cube.3d", {cube_like(8, size, front, same)});
    status |= mg_write("3dview/cubeball.3d", {cube_like(8, size, front, on_ball)});
    status |= mg_write("3dview/cubespike.3d", {cube_like(8, size, front, spiked)});
    status |= mg_write("3dview/geosphere.3d", {geosphere(3, size)});
    status |= mg_write("3dview/torus.3d", {tube(32, 12, 1.2f, [&](float t) {
                           float a = 2 * pi * t;
                           return std::array<float, 3>{3.0f * std::cos(a), 3.0f * std::sin(a), 0.0f};
                       })});
    status |= mg_write("3dview/knot.3d", {tube(128, 8, 0.6f, [&](float t) {
                           // A trefoil.
                           float a = 2 * pi * t;
                           return std::array<float, 3>{1.3f * (std::sin(a) + 2 * std::sin(2 * a)),
                                                       1.3f * (std::cos(a) - 2 * std::cos(2 * a)),
                                                       -1.3f * std::sin(3 * a)};
                       })});
    status |= mg_write("3dview/box.3d", {cube_like(4, size, 0, same)});
    status |= mg_write_text("3dview/list.txt",
                            "; tq-3d models: file, animator word (is, if), key ms, once\r\n"
                            "; the first three in front of the camera, a cube swelling into a ball and spikes\r\n"
                            "cube.3d,is,1500\r\n"
                            "cubeball.3d,if,1500\r\n"
                            "cubespike.3d,if,1500\r\n"
                            "; round the origin, for states that place them\r\n"
                            "geosphere.3d\r\n"
                            "torus.3d\r\n"
                            "knot.3d\r\n"
                            "box.3d\r\n");
    return status;
}

int mg_set_gridconnect()
{
    // A 24 x 24 sheet of points, 48 units a side.
    mg_object o;
    sheet(o, 23, 23, [](float s, float t) { return std::array<float, 3>{(s - 0.5f) * 48, (t - 0.5f) * 48, 0.0f}; });
    // Four anchors, each a point that one or two of the source's six
    // placements put on the cube's centre of turn, which the camera always
    // looks at: placement 0 the model's origin, 1 (0, 200, 0), 2 and 4
    // (0, 100, -100), 3 and 5 (0, -100, -100). A face ties every two sheet
    // points to each anchor, so that in every placement the anchor in view
    // brings all the sheet's points into the projection with it: the lines
    // between the copies then cross the frame however near the camera is
    // (at the default distance the sheet alone leaves most frames black).
    const uint16_t sheet_points = (uint16_t)o.points.size();
    static const float anchors[4][3] = {{0, 0, 0}, {0, 200, 0}, {0, 100, -100}, {0, -100, -100}};
    for (const auto& a : anchors)
        o.points.push_back({a[0], a[1], a[2], 0.5f, 0.5f});
    for (uint16_t k = 0; k < 4; k++)
        for (uint16_t j = 0; j + 1 < sheet_points; j += 2)
            o.faces.push_back({j, (uint16_t)(j + 1), (uint16_t)(sheet_points + k)});
    return mg_write("gridconnect/grid.3d", {o});
}

int mg_set_needlewood()
{
    // A lotus: sixteen rings of 64 points, eight petals rising from the middle.
    mg_object o;
    sheet(o, 16, 64, [](float s, float t) {
        float a = 2 * pi * s;
        float petal = std::sqrt(std::fabs(std::cos(4 * a)));
        float r = t * 1.5f * (0.55f + 0.45f * petal);
        float h = 0.9f * t * t * (0.3f + 0.7f * petal);
        return std::array<float, 3>{r * std::cos(a), h, r * std::sin(a)};
    });
    return mg_write("demos/needlewood/lotus.3d", {o}) | mg_pin_models();
}

int mg_set_spectrum()
{
    // Six units round the middle: 197 pixels on the screen 125 units in
    // front of the camera, heights -6..6 reading bins 426..478.
    const float r = 6.0f;
    mg_object sphere;
    sheet(sphere, 24, 32, [&](float s, float t) {
        float a = 2 * pi * s, b = pi * t;
        return std::array<float, 3>{r * std::sin(b) * std::cos(a), r * std::cos(b), r * std::sin(b) * std::sin(a)};
    });
    // Four sides of 12 x 12 cells from the base edges up to the apex, and
    // the base.
    mg_object pyramid;
    const float corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int k = 0; k < 4; k++)
        sheet(pyramid, 12, 12, [&](float s, float t) {
            float x = corners[k][0] + s * (corners[k + 1][0] - corners[k][0]);
            float z = corners[k][1] + s * (corners[k + 1][1] - corners[k][1]);
            return std::array<float, 3>{r * x * (1 - t), r * (2 * t - 1), r * z * (1 - t)};
        });
    sheet(pyramid, 1, 1, [&](float s, float t) {
        return std::array<float, 3>{r * (2 * s - 1), -r, r * (2 * t - 1)};
    });
    // A thin upright ribbon of 128 cells, and a flat 16 x 16 sheet.
    mg_object line;
    sheet(line, 128, 1, [&](float s, float t) {
        return std::array<float, 3>{0.2f * (2 * s - 1), r * (2 * t - 1), 0.0f};
    });
    mg_object plane;
    sheet(plane, 16, 16, [&](float s, float t) {
        return std::array<float, 3>{r * (2 * s - 1), 0.0f, r * (2 * t - 1)};
    });
    int status = 0;
    status |= mg_write("spectrum/sphere.3d", {sphere});
    status |= mg_write("spectrum/geosph.3d", {geosphere(3, r)});
    status |= mg_write("spectrum/pyramid.3d", {pyramid});
    status |= mg_write("spectrum/line_128.3d", {line});
    status |= mg_write("spectrum/plane.3d", {plane});
    return status;
}
