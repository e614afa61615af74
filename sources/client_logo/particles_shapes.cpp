#include "sources/client_logo/particles_shapes.h"

#include <cmath>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "r3d/r3d_fill_polygon.h"
#include "sources/client_logo/particles_drawlist.h"

picture particles_pic_map;

namespace {

// The turn of three angles, sines and cosines taken once a shape; every
// step is kept as a float.
struct turn {
    double sa, ca, sb, cb, sc, cc;
    turn(float a, float b, float c)
        : sa(sin(a)), ca(cos(a)), sb(sin(b)), cb(cos(b)), sc(sin(c)), cc(cos(c))
    {
    }
    vec3 apply(vec3 p) const
    {
        const float x1 = (float)(p.x * sb + p.z * cb), z1 = (float)(p.x * cb - p.z * sb);
        const float y1 = (float)(x1 * sa + p.y * ca), depth = (float)(x1 * ca - p.y * sa);
        vec3 out;
        out.x = (float)(z1 * cc + y1 * sc);
        out.y = (float)(y1 * cc - z1 * sc);
        out.z = depth;
        return out;
    }
};

int32_t level_of(int32_t level)
{
    return level < 0 ? 0 : level > 255 ? 255 : level;
}

// The remainder, never negative.
int32_t wrap(int32_t v, int32_t m)
{
    const int32_t r = v % m;
    return r < 0 ? r + m : r;
}

const uint8_t black[3] = {0, 0, 0};

// The map pixel under a frame point, or null when the point is off the
// working frame.
const uint32_t* map_at(const particles_frame& f, float x, float y)
{
    const int32_t px = engine_trunc32(x), py = engine_trunc32(y);
    if (px < 0 || py < 0 || px >= f.width || py >= f.height)
        return nullptr;
    return pic_px32(&particles_pic_map) + (size_t)py * f.width + px;
}

bool map_usable(const particles_frame& f)
{
    const picture* m = &particles_pic_map;
    return m->kind == PIC_32BIT && m->pixels && f.width > 0 && f.height > 0 && m->width == f.width &&
           m->height >= f.height;
}

// Fills the polygon now, or appends it to the frame's draw list.
void shape_fill(const particles_frame& f, const uint8_t* rgb, const vec2* points, int32_t count, int32_t level)
{
    if (f.defer)
        particles_drawlist_add(f.defer, f.height, rgb, points, count, level);
    else
        r3d_fill_polygon_on(f.pixels, f.width, f.height, rgb, points, count, level);
}

particles_frame render_size(uint32_t* frame)
{
    return {frame, frame_width, frame_height};
}

// Whether a shape whose points all lie within reach of (x, y) once turned
// is wholly off the frame: every point at least a pixel left of column 0,
// right of the last column, above row 0 or below the last row, where the
// fill crosses no pixel and the logo test finds no frame pixel. A turn
// keeps lengths (to a few float roundings: the 0.1 % and the 2 pixels
// spare); NaNs and infinities are left to the full path.
bool off_frame(const particles_frame& f, float x, float y, double reach, float a, float b, float c)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(reach) || !std::isfinite(a) ||
        !std::isfinite(b) || !std::isfinite(c))
        return false;
    const double r = reach * 1.001 + 2.0;
    return (double)x + r < -1.0 || (double)x - r > (double)f.width || (double)y + r < -1.0 ||
           (double)y - r > (double)f.height;
}

}  // namespace

void particles_tile_corners(int32_t variant, float x, float y, float size, float a, float b, float c, vec2 out[4])
{
    const turn t(a, b, c);
    const float r = 2.0f * size;
    const bool bar = variant != 0;
    const double f = bar ? 1.25 : 1.0;
    for (int k = 0; k < 4; k++) {
        const double o = bar ? (k % 2 == 0 ? 0.3141592741012573 : -0.3141592741012573) : 0.0;
        const double q = k * 1.5707963265 + a + o;
        vec3 p;
        p.x = (float)(r * f * sin(q));
        p.y = (float)(r * f * cos(q));
        const vec3 turned = t.apply(p);
        out[k].x = x + turned.x;
        out[k].y = y + turned.y;
    }
}

void particles_coil_points(int32_t variant, float x, float y, float size, float a, float b, float c,
                           vec2 out[PARTICLES_COIL_POINTS])
{
    const turn t(a, b, c);
    const double pitch = wrap(variant, 16) * 0.5 + 4.0;
    const float step = (float)(3.141592653 / (8 + wrap(variant, 4)));
    const float r = 2.0f * size;
    for (int i = 0; i < PARTICLES_COIL_POINTS; i++) {
        // One edge out, the other back, 8 further along the axis.
        const int k = i < 32 ? i : 63 - i;
        const double v = (double)k * step + a;
        vec3 p;
        p.x = (float)(r * sin(v));
        p.y = (float)(r * cos(v));
        p.z = (float)(pitch * k + (i < 32 ? 0 : 8));
        const vec3 turned = t.apply(p);
        out[i].x = x + turned.x;
        out[i].y = y + turned.y;
    }
}

bool particles_tile_off_frame(const particles_frame& f, int32_t variant, float x, float y, float size, float a,
                              float b, float c)
{
    // Each corner's offset before the turn: at most 2 x size, a bar's 1.25
    // times that.
    const float r = 2.0f * size;
    return off_frame(f, x, y, std::fabs((double)r) * (variant != 0 ? 1.25 : 1.0), a, b, c);
}

bool particles_coil_off_frame(const particles_frame& f, int32_t variant, float x, float y, float size, float a,
                              float b, float c)
{
    // A point's offset before the turn: radius 2 x size across the axis, at
    // most 31 pitches and the band's 8 along it.
    const float r = 2.0f * size;
    const double pitch = wrap(variant, 16) * 0.5 + 4.0;
    return off_frame(f, x, y, std::fabs((double)r) + pitch * 31 + 8, a, b, c);
}

int32_t particles_draw_tile(uint32_t* frame, int32_t variant, float x, float y, float z, float size,
                            const uint8_t* colour, int32_t stick_time, uint8_t* logo, float a, float b, float c,
                            int32_t level)
{
    return particles_draw_tile_on(render_size(frame), variant, x, y, z, size, colour, stick_time, logo, a, b, c,
                                  level);
}

int32_t particles_draw_coil(uint32_t* frame, int32_t variant, float x, float y, float z, float size,
                            const uint8_t* colour, int32_t stick_time, uint8_t* logo, float a, float b, float c,
                            int32_t level)
{
    return particles_draw_coil_on(render_size(frame), variant, x, y, z, size, colour, stick_time, logo, a, b, c,
                                  level);
}

int32_t particles_draw_tile_on(const particles_frame& f, int32_t variant, float x, float y, float z, float size,
                               const uint8_t* colour, int32_t stick_time, uint8_t* logo, float a, float b, float c,
                               int32_t level)
{
    vec2 corner[4];
    if (!particles_fill_tile(f, variant, x, y, z, size, colour, stick_time, logo, a, b, c, level, corner))
        return 0;
    return particles_tile_logo_test(f, size, corner, logo);
}

bool particles_fill_tile(const particles_frame& f, int32_t variant, float x, float y, float z, float size,
                         const uint8_t* colour, int32_t stick_time, const uint8_t* logo, float a, float b, float c,
                         int32_t level, vec2 corner[4])
{
    (void)z;
    if (particles_tile_off_frame(f, variant, x, y, size, a, b, c))
        return false;
    particles_tile_corners(variant, x, y, size, a, b, c, corner);
    const uint8_t* from = colour ? colour : black;
    uint8_t rgb[3] = {from[0], from[1], from[2]};
    if (stick_time != 0 && logo) {
        const int64_t e = (int64_t)engine_time_ms - stick_time;
        // A time before the sticking (the clock set back) has not faded yet.
        const int64_t w = e > 2000 ? 256 : e < 0 ? 0 : e * 256 / 2000;
        for (int i = 0; i < 3; i++) {
            const int64_t d = ((int64_t)logo[i] - from[i]) * w;
            rgb[i] = (uint8_t)(from[i] + (d >= 0 ? d / 256 : -((-d + 255) / 256)));
        }
    }
    if (f.pixels)
        shape_fill(f, rgb, corner, 4, level_of(level));
    return true;
}

// The map's pixels under the tile's four corners and centre, or null for a
// point off the frame.
static int32_t tile_test_points(const particles_frame& f, const vec2 corner[4], const uint32_t* under[5])
{
    const vec2 centre{(corner[0].x + corner[1].x + corner[2].x + corner[3].x) * 0.25f,
                      (corner[0].y + corner[1].y + corner[2].y + corner[3].y) * 0.25f};
    for (int k = 0; k < 5; k++) {
        const vec2 p = k < 4 ? corner[k] : centre;
        under[k] = map_at(f, p.x, p.y);
    }
    return 5;
}

bool particles_tile_testable(const particles_frame& f, float size)
{
    return 2.0f * size <= 30.0f && map_usable(f);
}

void particles_tile_logo_prefetch(const particles_frame& f, float size, const vec2 corner[4])
{
    if (!particles_tile_testable(f, size))
        return;
    const uint32_t* under[5];
    tile_test_points(f, corner, under);
    for (const uint32_t* p : under)
        if (p)
            __builtin_prefetch(p);
}

int32_t particles_tile_logo_test(const particles_frame& f, float size, const vec2 corner[4], uint8_t* logo)
{
    if (!particles_tile_testable(f, size))
        return 0;
    const uint32_t* under[5];
    tile_test_points(f, corner, under);
    for (const uint32_t* p : under)
        if (!p || *p == 0xFFFFFFFFu)
            return 0;
    if (logo) {
        logo[0] = (uint8_t)(*under[4] >> 16);
        logo[1] = (uint8_t)(*under[4] >> 8);
        logo[2] = (uint8_t)*under[4];
    }
    return 1;
}

int32_t particles_draw_coil_on(const particles_frame& f, int32_t variant, float x, float y, float z, float size,
                               const uint8_t* colour, int32_t stick_time, uint8_t* logo, float a, float b, float c,
                               int32_t level)
{
    (void)z;
    (void)stick_time;
    (void)logo;
    if (!f.pixels || particles_coil_off_frame(f, variant, x, y, size, a, b, c))
        return 0;
    vec2 pts[PARTICLES_COIL_POINTS];
    particles_coil_points(variant, x, y, size, a, b, c, pts);
    shape_fill(f, colour ? colour : black, pts, PARTICLES_COIL_POINTS, level_of(level));
    return 0;
}
