// The pin scenes' seven 3DS models: two heads, a human figure in four
// poses and a block of titles. Each model is one mesh whose points are
// shared by the faces around them, so that walks from vertex to vertex run
// over the whole surface. Model units: the heads some 8 high, the figures
// some 20, the titles four lines of letters 35 high, centred at x 5 and
// reaching from y -15 to 235.
#include <cmath>
#include <functional>

#include "gfx/font_art_8x8.h"
#include "tools/modelgen/modelgen.h"
#include "tools/modelgen/modelgen_lathe.h"

namespace {

const float pi = 3.14159265f;

float bump(float d, float width)
{
    return std::exp(-(d * d) / (width * width));
}

// A head looking toward -z: an egg with a brow, a nose, cheeks, a chin and
// the eyes set in. wide and long shape it.
mg_object head(int rings, int segs, float wide, float long_)
{
    mg_object o;
    mg_lathe(o, rings, segs, [&](float a, float b) {
        float sx = std::sin(a) * std::sin(b), sy = std::cos(a), sz = -std::sin(a) * std::cos(b);
        // Front is b near 0 (z negative); a from the top.
        float front = std::cos(b) > 0 ? std::cos(b) : 0.0f;
        float r = 1.0f;
        r += 0.22f * bump(a - 1.55f, 0.18f) * bump(b, 0.22f) * front;                  // nose
        r += 0.08f * bump(a - 1.15f, 0.12f) * front;                                    // brow
        r -= 0.07f * bump(a - 1.3f, 0.1f) * (bump(b - 0.45f, 0.15f) + bump(b + 0.45f, 0.15f));  // eyes
        r += 0.05f * bump(a - 1.75f, 0.2f) * (bump(b - 0.7f, 0.3f) + bump(b + 0.7f, 0.3f));     // cheeks
        r += 0.06f * bump(a - 2.25f, 0.15f) * bump(b, 0.35f) * front;                   // chin
        float y = sy * long_ * (sy < 0 ? 1.1f : 1.0f);
        return std::array<float, 3>{sx * wide * r, y * r, sz * wide * 1.1f * r};
    });
    return o;
}

// A limb or trunk between two points, thickness t at its middle.
void part(mg_object& o, std::array<float, 3> from, std::array<float, 3> to, float t, int rings, int segs)
{
    std::array<float, 3> d = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& x : d)
        x /= len;
    // Two directions across the part.
    std::array<float, 3> n = std::fabs(d[2]) < 0.9f ? std::array<float, 3>{-d[1], d[0], 0}
                                                     : std::array<float, 3>{0, -d[2], d[1]};
    float nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& x : n)
        x /= nl;
    std::array<float, 3> m = {d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2], d[0] * n[1] - d[1] * n[0]};
    mg_lathe(o, rings, segs, [&](float a, float b) {
        float along = (1.0f - std::cos(a)) * 0.5f;   // 0 at the top pole
        float w = t * std::sin(a);
        std::array<float, 3> q;
        for (int k = 0; k < 3; k++)
            q[k] = from[k] + d[k] * len * along + (n[k] * std::cos(b) + m[k] * std::sin(b)) * w;
        return q;
    });
}

// A standing figure some 20 high, feet at y -10, facing -z; pose turns the
// arms and legs (0 .. 3).
mg_object figure(int pose)
{
    mg_object o;
    float lift = 0.5f * (float)pose, step = 0.25f * (float)(pose % 2 ? pose : -pose);
    part(o, {0, 1.0f, 0}, {0, 6.5f, 0}, 2.0f, 10, 12);                      // trunk
    part(o, {0, 6.8f, 0}, {0, 9.8f, 0}, 1.3f, 8, 10);                       // head
    for (int side = -1; side <= 1; side += 2) {
        float sx = (float)side;
        float ax = std::sin(0.3f + lift) * 6.0f, ay = -std::cos(0.3f + lift) * 6.0f;
        part(o, {sx * 2.0f, 6.0f, 0}, {sx * (2.0f + ax), 6.0f + ay, sx * step}, 0.6f, 8, 8);   // arm
        part(o, {sx * 0.9f, 1.0f, 0}, {sx * (0.9f + 0.8f * lift), -10.0f, -sx * step * 3.0f}, 0.8f, 10, 8);  // leg
    }
    return o;
}

// The ink of a character of the 8 x 8 font, rows top first, column j in bit
// 15 - j.
font_glyph glyph(char c)
{
    for (const font_art& a : font_art_8x8)
        if (a.code == (unsigned char)c)
            return font_art_glyph(a.rows);
    return font_glyph{};
}

// Lines of text as tiles of cell units: every inked cell a square cut into
// four triangles round its centre, corners shared with the cells beside it.
mg_object titles(const std::vector<const char*>& lines, float cell, float gap)
{
    mg_object o;
    const float line_h = 8 * cell + gap;
    for (size_t l = 0; l < lines.size(); l++) {
        const std::string text = lines[l];
        const int cols = (int)text.size() * 8;
        const float left = 5.0f - cols * cell * 0.5f, top = 235.0f - (float)l * line_h;
        // Grid corners of this line, made when a cell needs them.
        std::vector<int32_t> corner((size_t)(cols + 1) * 9, -1);
        auto grid = [&](int x, int y) {
            int32_t& k = corner[(size_t)y * (cols + 1) + x];
            if (k < 0) {
                k = (int32_t)o.points.size();
                o.points.push_back({left + x * cell, top - y * cell, 0.0f, (float)x / cols, (float)y / 8});
            }
            return (uint16_t)k;
        };
        for (size_t ch = 0; ch < text.size(); ch++) {
            font_glyph g = glyph(text[ch]);
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++) {
                    if (!(g.row[y] & (0x8000 >> x)))
                        continue;
                    int gx = (int)ch * 8 + x;
                    uint16_t a = grid(gx, y), b = grid(gx + 1, y), c = grid(gx + 1, y + 1), d = grid(gx, y + 1);
                    // A little depth at the centre, so the tiles catch light.
                    uint16_t m = (uint16_t)o.points.size();
                    o.points.push_back({left + (gx + 0.5f) * cell, top - (y + 0.5f) * cell, -cell * 0.3f,
                                        (gx + 0.5f) / cols, (y + 0.5f) / 8});
                    o.faces.push_back({m, b, a});
                    o.faces.push_back({m, c, b});
                    o.faces.push_back({m, d, c});
                    o.faces.push_back({m, a, d});
                }
        }
    }
    return o;
}

}  // namespace

int mg_pin_models()
{
    int status = 0;
    status |= mg_write_3ds("demos/needlewood/head.3ds", {head(17, 24, 3.2f, 4.2f)});
    for (int pose = 0; pose < 4; pose++) {
        const char* names[4] = {"demos/needlewood/human_angle.3ds", "demos/needlewood/human_angle2.3ds",
                                "demos/needlewood/human_angle3.3ds", "demos/needlewood/human_angle4.3ds"};
        status |= mg_write_3ds(names[pose], {figure(pose)});
    }
    status |= mg_write_3ds("demos/needlewood/head2.3ds", {head(21, 20, 3.0f, 4.6f)});
    status |= mg_write_3ds("demos/needlewood/titles.3ds",
                           {titles({"NEEDLEWOOD", "PIN SCENES", "EXTRA 3D", "ZELVANE"}, 5.0f, 30.0f)});
    return status;
}
