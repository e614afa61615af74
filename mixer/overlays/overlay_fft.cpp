// The spectrum overlays over the output frame: mirrored bars and rings
// ("fft_osci"), columns of numbers ("fft_hex") and a star of branching
// polylines ("fft_lines"), drawn from the first 512 entries of the spectrum
// table. Sizes grow as the level falls: a fade-in starts large and faint.
#include <cmath>
#include <cstring>
#include <cstdint>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/parse.h"
#include "gfx/font.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_line.h"
#include "mixer/overlay.h"

#define FFT_COORD_MASK 1023
#define FFT_Y_SHIFT 10
// Sizes and points are held within this, far beyond any frame and far from
// the 32-bit limits, whatever the spectrum holds.
#define FFT_SIZE_LIMIT (1 << 22)
#define FFT_OSCI_BARS 128
#define FFT_OSCI_RINGS 512
#define FFT_HEX_VALUES 512
#define FFT_HEX_ROWS 48
#define FFT_LINES_POINTS 512
#define FFT_LINES_BRANCH_EVERY 128
#define FFT_LINES_X 640
#define FFT_LINES_Y 360

static const uint8_t fft_white[3] = {255, 255, 255};


static int32_t held(float f)
{
    if (!(f > -FFT_SIZE_LIMIT))
        return f != f ? 0 : -FFT_SIZE_LIMIT;
    return f < FFT_SIZE_LIMIT ? (int32_t)f : FFT_SIZE_LIMIT;
}

// trunc(s x scale / level) in single precision, held to the size limit.
static int32_t fft_size(float s, int32_t scale, int32_t level)
{
    return held(s * (float)scale / (float)level);
}

static void fft_position(int32_t param, int32_t* x, int32_t* y)
{
    *x = param & FFT_COORD_MASK;
    *y = param >> FFT_Y_SHIFT & FFT_COORD_MASK;
}

// The '-'-separated part i of a text, trimmed and lower-cased.
static void fft_part(const char* text, int32_t i, char* out, size_t size)
{
    parse_field(text, out, size, i, '-', 1);
}

static int32_t fft_xy(const char* text)
{
    char part[32];
    fft_part(text, 0, part, sizeof part);
    const uint32_t x = (uint32_t)parse_decimal(part);
    fft_part(text, 1, part, sizeof part);
    const uint32_t y = (uint32_t)parse_decimal(part);
    return (int32_t)(x + (y << FFT_Y_SHIFT));
}

int32_t overlay_fft_xy_prepare(const char* text)
{
    return fft_xy(text);
}

int32_t overlay_fft_osci_prepare(const char* text)
{
    uint32_t param = (uint32_t)fft_xy(text);
    char part[32];
    for (int32_t i = 2; i < 4; i++) {
        fft_part(text, i, part, sizeof part);
        if (!strcmp(part, "zelv"))
            param += OVERLAY_FFT_ZELV;
        else if (!strcmp(part, "line"))
            param += OVERLAY_FFT_LINE;
    }
    return (int32_t)param;
}

static void osci_bars(uint32_t* frame, const float* spec, int32_t x, int32_t y, int32_t level, int32_t v)
{
    for (int32_t k = 0; k < FFT_OSCI_BARS; k++) {
        const int32_t h = fft_size(spec[k], 2047000, level);
        const uint8_t op = (uint8_t)(((FFT_OSCI_BARS - 1 - k) * v) >> 7);
        const int32_t r = x + 4 * k, l = x - 4 * k - 1;
        gfx_line_aa(frame, r, y, r, y - h, fft_white, op, 0);
        gfx_line_aa(frame, r, y - h, r + 4, y, fft_white, op, 0);
        gfx_line_aa(frame, r, y, r, y + h, fft_white, op, 0);
        gfx_line_aa(frame, r, y + h, r + 4, y, fft_white, op, 0);
        gfx_line_aa(frame, l, y, l, y - h + 1, fft_white, op, 0);
        gfx_line_aa(frame, l, y - h + 1, l - 4, y + 1, fft_white, op, 0);
        gfx_line_aa(frame, l, y, l, y + h + 1, fft_white, op, 0);
        gfx_line_aa(frame, l, y + h + 1, l - 4, y + 1, fft_white, op, 0);
    }
}

// Squared distance from (x, y) to the frame's farthest corner.
static int64_t far_corner2(int32_t x, int32_t y)
{
    const int64_t dx = x > frame_width / 2 ? x : (int64_t)frame_width - x;
    const int64_t dy = y > frame_height / 2 ? y : (int64_t)frame_height - y;
    return dx * dx + dy * dy;
}

static void osci_rings(uint32_t* frame, const float* spec, int32_t x, int32_t y, int32_t level, int32_t v)
{
    const int64_t far2 = far_corner2(x, y);
    for (int32_t i = 0; i < FFT_OSCI_RINGS; i++) {
        const int32_t r = fft_size(spec[i], 2047000, level);
        // A ring beyond every corner has no point on the frame.
        if (r < 0 || (int64_t)(r - 2) * (r - 2) > far2)
            continue;
        gfx_circle(frame, x, y, r, fft_white, (uint8_t)(((r < 255 ? r : 255) * v) >> 8));
    }
}

void overlay_fft_osci_draw(uint32_t* frame, uint32_t*, int32_t level, int32_t param)
{
    if (level <= 0)
        return;
    const float* spec = engine_spectrum();
    const int32_t v = overlay_level_byte(level);
    int32_t x = frame_width / 2, y = frame_height / 2;
    bool bars = true, rings = false;
    if (param) {
        fft_position(param, &x, &y);
        bars = param & OVERLAY_FFT_LINE;
        rings = param & OVERLAY_FFT_ZELV;
    }
    if (bars)
        osci_bars(frame, spec, x, y, level, v);
    if (rings)
        osci_rings(frame, spec, x, y, level, v);
}

void overlay_fft_hex_draw(uint32_t* frame, uint32_t*, int32_t level, int32_t param)
{
    const int32_t n = level * FFT_HEX_VALUES / OVERLAY_LEVEL_MAX;
    if (n <= 0)
        return;
    const float* spec = engine_spectrum();
    int32_t x, y;
    fft_position(param, &x, &y);
    // A number starting right of or below the frame draws nothing (the
    // text runs right and down from its start): it is not formatted.
    for (int32_t i = 0; i < n; i++) {
        const int32_t nx = x + 128 * (i / FFT_HEX_ROWS), ny = y + 8 * (i % FFT_HEX_ROWS);
        if (nx < frame_width && ny < frame_height)
            font_printf_screen(frame, nx, ny, FONT_6X6, "%.7f", (double)spec[i]);
    }
}

// Both ends beyond one edge of the frame: the segment draws nothing (the
// line's clipping gives it up first thing), so it is left out before the
// line set-up. Most of a star placed off the frame is such segments.
static bool beyond_one_edge(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return (x0 < 0 && x1 < 0) || (x0 >= frame_width && x1 >= frame_width) || (y0 < 0 && y1 < 0) ||
           (y0 >= frame_height && y1 >= frame_height);
}

#define FFT_LINES_DEPTH 2

// The steps of a polyline at each depth: every polyline of one depth takes
// the same sizes from the spectrum, so they are worked out once a draw.
struct fft_arm {
    uint32_t* frame;
    const int32_t (*steps)[FFT_LINES_POINTS];
    uint8_t v;
};

// One polyline of 256 points from (x, y) at angle a, and its branches every
// 128 entries while depth lasts, their angle alternating in sign.
static void overlay_fft_lines_branch(const fft_arm& arm, int32_t x, int32_t y, float a, int32_t depth)
{
    const float sa = sinf(a), ca = cosf(a);
    const int32_t* step = arm.steps[depth];
    int32_t px = x, py = y;
    float sign = 1.0f;
    for (int32_t k = 0; k < FFT_LINES_POINTS; k += 2) {
        const int32_t p = step[k];
        const int32_t q = step[k + 1];
        const int32_t nx = held((float)px + (float)p * sa + (float)q * ca);
        const int32_t ny = held((float)py + (float)p * ca - (float)q * sa);
        if (k && arm.v && !beyond_one_edge(px, py, nx, ny))
            gfx_line_aa(arm.frame, px, py, nx, ny, fft_white, arm.v, 1);
        if (k % FFT_LINES_BRANCH_EVERY == 0 && depth) {
            overlay_fft_lines_branch(arm, nx, ny, sign * (a + 0.392699081625f), depth - 1);
            sign = -sign;
        }
        px = nx;
        py = ny;
    }
}

void overlay_fft_lines_draw(uint32_t* frame, uint32_t*, int32_t level, int32_t param)
{
    if (level <= 0)
        return;
    // The star's arms at 40 x the level's scale, their branches at 32, the
    // branches' branches at 25 (each 80 % of the one before, cut down).
    const float* spec = engine_spectrum();
    int32_t steps[FFT_LINES_DEPTH + 1][FFT_LINES_POINTS];
    int32_t scale = 40 * OVERLAY_LEVEL_MAX, branch_scale = 32;
    for (int32_t d = FFT_LINES_DEPTH; d >= 0; d--) {
        for (int32_t k = 0; k < FFT_LINES_POINTS; k++)
            steps[d][k] = fft_size(spec[k], scale, level);
        scale = branch_scale * OVERLAY_LEVEL_MAX;
        branch_scale = branch_scale * 80 / 100;
    }
    const fft_arm arm = {frame, steps, (uint8_t)overlay_level_byte(level)};
    int32_t x = FFT_LINES_X, y = FFT_LINES_Y;
    if (param)
        fft_position(param, &x, &y);
    for (float a = 0.0f; (double)a < 6.283185306; a = (float)(a + 0.78539816325))
        overlay_fft_lines_branch(arm, x, y, a, FFT_LINES_DEPTH);
}
