/*
 * Computes curve points, projections, rotations, normals and range mappings from the arguments
 * alone, apart from the factorial table and the render size, which is read at each call to find
 * the screen centre. gfx_project wraps gfx_projected, and gfx_rotate3d_offset wraps gfx_rotate3d,
 * so a change to the inner function reaches both callers' results.
 */
#include "gfx/gfx_geom.h"

#include <cmath>
#include <cstdint>

#include "app/engine_state.h"
#include "app/log.h"
#include "gfx/gfxlib.h"

// k! from the table; beyond it the lookup is logged and counts as 0.
static double bezier_factorial(int64_t k)
{
    if (k < 0 || k >= GFX_FACTORIALS) {
        log_msg("under fac!");
        return 0.0;
    }
    return gfx_factorials[k];
}

void gfx_bezier_curve(unsigned int n, const double* pts, int count, double* out)
{
    // Five samples give a step of 0.25; a single sample stays at t = 0 and avoids a division by
    // zero.
    double step = count > 1 ? 1.0 / (double)(count - 1) : 0.0;
    double t = 0.0;
    int64_t last = (int64_t)n - 1;
    for (int k = 0; k < count; k++) {
        double x = 0.0, y = 0.0;
        // Repeated addition can end just beside 1. Snapping makes the last sample hit the last
        // control point exactly, since pow(0, 0) is 1 and the other weights become 0.
        if (1.0 - t < 0.000005)
            t = 1.0;
        for (int64_t i = 0; i < (int64_t)n; i++) {
            // top / below is the binomial coefficient: with four points and i = 1 it is 3! / (1! *
            // 2!) = 3.
            double top = bezier_factorial(last);
            double below = bezier_factorial(i) * bezier_factorial(last - i);
            // A missing factorial leaves the term out rather than dividing by 0.
            double weight = below != 0.0 ? pow(t, (double)i) * pow(1.0 - t, (double)(last - i)) * top / below : 0.0;
            x += pts[2 * i] * weight;
            y += pts[2 * i + 1] * weight;
        }
        out[2 * k] = x;
        out[2 * k + 1] = y;
        t += step;
    }
}

float gfx_bezier2(float p0, float p1, float p2, float t)
{
    float u = 1.0f - t;
    double first = (double)u * u * p0;
    double last = (double)t * t * p2;
    float middle = 2.0f * u * t * p1;
    return (float)(first + last + middle);
}

gfx_projected_point gfx_projected(float x, float y, float z, float focal)
{
    // Written as a negated comparison so that a NaN z is replaced too.
    if (!(z > 0.0001))
        z = 0.00001f;
    gfx_projected_point out;
    // On a 640-pixel-wide frame, x = 1, z = 2 and focal = 100 give 320 + 50 = 370. The line for y
    // subtracts instead, because screen rows grow downward.
    out.x = (float)(frame_width >> 1) + (x * focal) / z;
    out.y = (float)(frame_height >> 1) - (focal * y) / z;
    out.z = z;
    return out;
}

void gfx_project(float* x, float* y, float* z, float focal)
{
    const gfx_projected_point p = gfx_projected(*x, *y, *z, focal);
    *x = p.x;
    *y = p.y;
    *z = p.z;
}

void gfx_rotate2d(float* out_x, float* out_y, float x, float y, float cx, float cy, float angle)
{
    double s = sin((double)angle), c = cos((double)angle);
    // The inputs are copies, so the outputs may point at the caller's own x and y. A quarter turn
    // takes offset (1, 0) to (0, 1), which looks clockwise on screen.
    float dx = x - cx, dy = y - cy;
    *out_x = (float)(cx + c * dx - s * dy);
    *out_y = (float)(cy + s * dx + c * dy);
}

void gfx_rotate3d(float* out_x, float* out_y, float* out_z, float x, float y, float z, float ax, float ay,
                  float az)
{
    double sy = sin((double)ay), cy = cos((double)ay);
    double sx = sin((double)ax), cx = cos((double)ax);
    double sz = sin((double)az), cz = cos((double)az);
    // Each turn feeds the next: z1 and x1 come from the y turn, the x turn mixes z1 with y, and
    // the z turn mixes x1 with y1. Swapping the steps changes the result.
    float z1 = (float)(x * sy + z * cy);
    float x1 = (float)(x * cy - z * sy);
    *out_z = (float)(cx * z1 - y * sx);
    float y1 = (float)(y * cx + z1 * sx);
    *out_x = (float)(cz * x1 + sz * y1);
    *out_y = (float)(cz * y1 - sz * x1);
}

void gfx_rotate3d_offset(float* out_x, float* out_y, float* out_z, float x, float y, float z, float dx, float dy,
                         float dz, float ax, float ay, float az)
{
    // The shift comes before the turn, so the offset is rotated as well.
    gfx_rotate3d(out_x, out_y, out_z, x + dx, y + dy, z + dz, ax, ay, az);
}

void gfx_tri_normal(float* out_x, float* out_y, float* out_z, float x1, float y1, float z1, float x2, float y2,
                    float z2, float x3, float y3, float z3)
{
    float ax = x2 - x1, ay = y2 - y1, az = z2 - z1;
    float bx = x3 - x1, by = y3 - y1, bz = z3 - z1;
    // Swapping p2 and p3 flips the sign. (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1).
    float nx = ay * bz - by * az;
    float ny = az * bx - bz * ax;
    float nz = by * ax - ay * bx;
    float len = sqrtf(nx * nx + ny * ny + nz * nz);
    if (len == 0.0f) {
        *out_x = *out_y = *out_z = 0.0f;
        return;
    }
    *out_x = nx / len;
    *out_y = ny / len;
    *out_z = nz / len;
}

int gfx_map_range(int v, int lo, int hi, int a, int b)
{
    // If lo is not below hi, every v meets one of these two tests and the division is not reached.
    if (v <= lo)
        return a;
    if (v >= hi)
        return b;
    // Here lo < v < hi, so the divisor is at least 3; 64 bits keep the
    // product from overflowing.
    int64_t span = (int64_t)hi - lo + 1;
    // For 0..9 onto 0..100, v = 8 gives 100 * 8 / 10 = 80, while v = 9 has already returned 100.
    return (int)(a + ((int64_t)b - a) * ((int64_t)v - lo) / span);
}
