// The maker-logo screen's model: the letter Z, three slabs (the two bars and
// the diagonal) of a given depth, every side textured across the letter.
#include "tools/modelgen/modelgen.h"

// A slab over the quad a, b, c, d (x, y, counter-clockwise seen from the
// front at -z), depth 2 x half: front, back and the four sides, each its own
// points so that every side takes the texture whole.
static void slab(mg_object& o, const float (&q)[4][2], float half)
{
    const float w = 14.0f, h = 16.0f;   // the letter's box, for u and v
    const float scale = 0.4f;           // model units: a letter some 130 pixels high on the page
    auto point = [&](float x, float y, float z) {
        o.points.push_back({x * scale, y * scale, z * scale, x / w + 0.5f, 0.5f - y / h});
        return (uint16_t)(o.points.size() - 1);
    };
    auto quad = [&](const float (&p)[4][3]) {
        uint16_t i[4];
        for (int k = 0; k < 4; k++)
            i[k] = point(p[k][0], p[k][1], p[k][2]);
        o.faces.push_back({i[0], i[1], i[2]});
        o.faces.push_back({i[0], i[2], i[3]});
    };
    float front[4][3], back[4][3];
    for (int k = 0; k < 4; k++) {
        front[k][0] = back[3 - k][0] = q[k][0];
        front[k][1] = back[3 - k][1] = q[k][1];
        front[k][2] = -half;
        back[3 - k][2] = half;
    }
    quad(front);
    quad(back);
    for (int k = 0; k < 4; k++) {
        const int n = (k + 1) % 4;
        const float side[4][3] = {{q[n][0], q[n][1], -half},
                                  {q[k][0], q[k][1], -half},
                                  {q[k][0], q[k][1], half},
                                  {q[n][0], q[n][1], half}};
        quad(side);
    }
}

int mg_set_korvalt()
{
    mg_object z;
    const float top[4][2] = {{-7, 5}, {7, 5}, {7, 8}, {-7, 8}};
    const float bottom[4][2] = {{-7, -8}, {7, -8}, {7, -5}, {-7, -5}};
    const float diagonal[4][2] = {{-7, -5}, {-3, -5}, {7, 5}, {3, 5}};
    slab(z, top, 1.5f);
    slab(z, bottom, 1.5f);
    slab(z, diagonal, 1.5f);
    return mg_write("zelvane/korvalt/korvalt.3d", {z});
}
