/*
 * Writes new vertex positions into a destination object: a plain copy, a linear blend of two
 * objects, or a twist or pulse driven by the clock. tq_3d_morph reduces the time since start to a
 * phase within one period and passes it to twist or pulse. The blend, the morph and the twist turn
 * to the plain copy when a divisor of theirs would be zero.
 */
#include "sources/view3d/tq3d_morph.h"

#include <cmath>

static int32_t common_count(const model3d_object* a, const model3d_object* b)
{
    return a->vertex_count < b->vertex_count ? a->vertex_count : b->vertex_count;
}

void tq_3d_copy_points(const model3d_object* src, model3d_object* dst)
{
    if (src == dst)
        return;
    int32_t n = common_count(src, dst);
    for (int32_t k = 0; k < n; k++) {
        dst->vertices[k].x = src->vertices[k].x;
        dst->vertices[k].y = src->vertices[k].y;
        dst->vertices[k].z = src->vertices[k].z;
    }
}

void tq_3d_blend(const model3d_object* a, const model3d_object* b, model3d_object* dst, int32_t t,
                 int32_t duration)
{
    if (duration < 1) {
        tq_3d_copy_points(a, dst);
        return;
    }
    int32_t n = common_count(a, b);
    n = n < dst->vertex_count ? n : dst->vertex_count;
    // t is not clamped, so the caller keeps it within 0..duration. With t = 250 of 1000 each
    // coordinate goes a quarter of the way from a to b.
    float ft = (float)t, fd = (float)duration;
    for (int32_t k = 0; k < n; k++) {
        const model3d_vertex* p = &a->vertices[k];
        const model3d_vertex* q = &b->vertices[k];
        model3d_vertex* d = &dst->vertices[k];
        d->x = p->x + (q->x - p->x) * ft / fd;
        d->y = p->y + (q->y - p->y) * ft / fd;
        d->z = p->z + (q->z - p->z) * ft / fd;
    }
}

static void twist(const model3d_object* src, model3d_object* dst, int32_t n, int32_t level, int32_t speed,
                  int64_t q)
{
    float ymin = 1e9f, ymax = -1e9f;
    for (int32_t k = 0; k < src->vertex_count; k++) {
        ymin = src->vertices[k].y < ymin ? src->vertices[k].y : ymin;
        ymax = src->vertices[k].y > ymax ? src->vertices[k].y : ymax;
    }
    float h = ymax - ymin;
    // h divides below, so a model without height, or with one that is not finite, is copied
    // instead.
    if (!(h != 0.0f) || !std::isfinite(h)) {
        tq_3d_copy_points(src, dst);
        return;
    }
    float l = (float)((double)level * 6.283185306 / 1000.0);
    int64_t half = speed >> 1, quarter = speed >> 2;
    float g = 1.0f;
    if (q > half) {
        q -= half;
        g = -1.0f;
    }
    // The phase climbs to a quarter period and falls back: at speed 1000, 300 becomes 200, and 600
    // becomes 100 with the sign turned by g.
    if (q > quarter)
        q = half - q;
    float turn = (float)q / 1000.0f;
    for (int32_t k = 0; k < n; k++) {
        const model3d_vertex* v = &src->vertices[k];
        float a = ((v->y - ymin) * (g * l) / h) * turn - 0.5f * l;
        double c = std::cos((double)a), s = std::sin((double)a);
        // The old position is held in locals because d may be the same vertex as v.
        float x = v->x, y = v->y, z = v->z;
        model3d_vertex* d = &dst->vertices[k];
        d->x = (float)(x * c + z * s);
        d->z = (float)(z * c - x * s);
        d->y = y;
    }
}

static void pulse(const model3d_object* src, model3d_object* dst, int32_t n, int32_t speed, int64_t q)
{
    int64_t half = speed >> 1;
    // The factor is 1 + q / (2 x half): at speed 1000, phase 250 gives 1.25, while phase 750
    // becomes -250 and gives 0.75.
    if (q > half)
        q = half - q;
    float f = 0.5f * (float)q, fh = (float)half;
    for (int32_t k = 0; k < n; k++) {
        const model3d_vertex* v = &src->vertices[k];
        model3d_vertex* d = &dst->vertices[k];
        float x = v->x, y = v->y, z = v->z;
        d->y = y + f * y / fh;
        d->x = x + f * x / fh;
        d->z = z + f * z / fh;
    }
}

void tq_3d_morph(const model3d_object* src, model3d_object* dst, int32_t type, int32_t level, int32_t speed,
                 int32_t start, int32_t now)
{
    if (type != TQ3D_MORPH_TWIST && type != TQ3D_MORPH_PULSE)
        return;
    // Speed is the modulus below and pulse divides by half of it, so 0 and 1 must not get through.
    if (speed < 2) {
        tq_3d_copy_points(src, dst);
        return;
    }
    int32_t n = common_count(src, dst);
    int64_t q = ((int64_t)now - start) % speed;
    if (type == TQ3D_MORPH_TWIST)
        twist(src, dst, n, level, speed, q);
    else
        pulse(src, dst, n, speed, q);
}
