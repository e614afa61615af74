#include <algorithm>

#include "app/mem.h"
#include "gfx/gfx_line.h"
#include "gfx/gfx_line_walk.h"
#include "gfx/gfx_pixel.h"

namespace {

// Coverage weights of a point's two pixels for fraction f and T = 255 -
// opacity: keep is what stays of the old pixel, put what the colour adds.
struct aa_weights {
    uint32_t put0, keep0, put1, keep1;
};

aa_weights weights_of(uint32_t f, uint32_t t)
{
    aa_weights w;
    w.keep0 = f + (((65535 - f) * t) >> 8);
    w.put0 = 65535 - w.keep0;
    w.keep1 = (65535 - f) + ((f * t) >> 8);
    w.put1 = 65535 - w.keep1;
    return w;
}

void aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_walk_opts o, gfx_rgb colour,
        uint8_t opacity)
{
    const __m128i c = gfx_aa_colour16(gfx_rgb_value(colour)), t = gfx_aa_t256(255 - opacity);
    size_t w = (size_t)frame_width;
    gfx_line_walk(x0, y0, x1, y1, o, [&](int32_t x, int32_t y, int32_t f, bool x_major) {
        uint32_t* p0 = frame + (size_t)y * w + x;
        gfx_mix_aa_pair(p0, x_major ? p0 + w : p0 + 1, c, (uint32_t)f, t);
    });
}

void add_alpha(uint32_t* px, uint32_t a, uint32_t put)
{
    uint32_t sum = std::min<uint32_t>(255, (*px >> 24) + ((a * put) >> 16));
    *px = (*px & 0x00FFFFFFu) | sum << 24;
}

void face_sides(uint32_t* frame, const model3d_face* face, gfx_walk_opts o, gfx_rgb colour, uint8_t opacity)
{
    const model3d_vertex *a = face->v[0], *b = face->v[1], *c = face->v[2];
    aa(frame, a->sx, a->sy, b->sx, b->sy, o, colour, opacity);
    aa(frame, a->sx, a->sy, c->sx, c->sy, o, colour, opacity);
    aa(frame, c->sx, c->sy, b->sx, b->sy, o, colour, opacity);
}

}  // namespace

void gfx_line_aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour,
                 uint8_t opacity, uint8_t skip_first)
{
    aa(frame, x0, y0, x1, y1, {1, skip_first != 0, true}, colour, opacity);
}

void gfx_line_aa_dotted(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                        gfx_rgb colour, uint8_t opacity, uint8_t skip_first)
{
    aa(frame, x0, y0, x1, y1, {step, skip_first != 0, true}, colour, opacity);
}

void r3d_line_aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                 gfx_rgb colour, uint8_t opacity)
{
    aa(frame, x0, y0, x1, y1, {step, false, true}, colour, opacity);
}

void gfx_line_aa_fn(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_line_fn fn,
                    int32_t user, uint8_t param, uint8_t skip_first)
{
    size_t w = (size_t)frame_width;
    uintptr_t base = (uintptr_t)cur_frame;
    gfx_line_walk(x0, y0, x1, y1, {1, skip_first != 0, true}, [&](int32_t x, int32_t y, int32_t f, bool x_major) {
        uint32_t* p0 = frame + (size_t)y * w + x;
        uint32_t c = fn((int32_t)((uintptr_t)p0 - base), x, y, user, param);
        uint32_t a = c >> 24, t = 255 - a;
        aa_weights k = weights_of((uint32_t)f, t);
        if (x_major) {
            // The first pixel's share is rounded down once more in this walk.
            uint32_t rest = 65535 - (uint32_t)f;
            k.put0 = rest - (rest * t + 255) / 256;
        }
        uint32_t* p1 = x_major ? p0 + w : p0 + 1;
        gfx_mix_pixel(p0, c, k.put0, k.keep0, 16);
        gfx_mix_pixel(p1, c, k.put1, k.keep1, 16);
        add_alpha(p0, a, k.put0);
        add_alpha(p1, a, k.put1);
    });
}

void gfx_face_outline_aa(uint32_t* frame, const model3d_face* face, gfx_rgb colour)
{
    face_sides(frame, face, {1, false, true}, colour, 255);
}

void gfx_face_outline_aa_alpha(uint32_t* frame, const model3d_face* face, gfx_rgb colour, uint8_t opacity)
{
    face_sides(frame, face, {1, false, true}, colour, opacity);
}

void gfx_face_outline_aa_dotted(uint32_t* frame, const model3d_face* face, int32_t step, gfx_rgb colour,
                                uint8_t opacity)
{
    face_sides(frame, face, {step, false, true}, colour, opacity);
}
