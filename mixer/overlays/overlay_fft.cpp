// The spectrum overlays over the output frame: mirrored bars and rings
// ("fft_osci"), columns of numbers ("fft_hex") and a star of branching
// polylines ("fft_lines"), drawn from the first 512 entries of the spectrum
// table. Sizes grow as the level falls: a fade-in starts large and faint.
#include <cmath>
#include <cstring>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Both ends beyond one edge of a w x h frame: the segment draws nothing (the
// line's clipping gives it up first thing), so it is left out before the
// line set-up. Most of a star placed off the frame is such segments.
static bool beyond_one_edge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t w, int32_t h)
{
    return (x0 < 0 && x1 < 0) || (x0 >= w && x1 >= w) || (y0 < 0 && y1 < 0) || (y0 >= h && y1 >= h);
}

#define FFT_LINES_DEPTH 2
#define FFT_LINES_STEPS (FFT_LINES_POINTS / 2)
#define FFT_LINES_FORKS (FFT_LINES_POINTS / FFT_LINES_BRANCH_EVERY)
#define FFT_LINES_FORK_STEP (FFT_LINES_BRANCH_EVERY / 2)
#define FFT_LINES_LANES (FFT_LINES_FORKS * FFT_LINES_FORKS)

// The polylines of one depth in an arm of the star (one at the top depth,
// FFT_LINES_FORKS at the next, that many again below each), n of them:
// point j of polyline i is (x[j * n + i], y[j * n + i]); seg[i * 256 ..]
// lists, rising, the count[i] points j whose segment from point j - 1 may
// show on the frame.
struct fft_points {
    int32_t n;
    int32_t* x;
    int32_t* y;
    uint8_t* seg;
    int32_t* count;
};

#ifdef __SSE2__
// held() on four lanes: the same comparisons, NaN to 0.
static __m128i held4(__m128 f)
{
    const __m128 lim = _mm_set1_ps((float)FFT_SIZE_LIMIT), neg = _mm_set1_ps(-(float)FFT_SIZE_LIMIT);
    const __m128i above = _mm_castps_si128(_mm_cmpgt_ps(f, neg));
    const __m128i below = _mm_castps_si128(_mm_cmplt_ps(f, lim));
    const __m128i nan = _mm_castps_si128(_mm_cmpunord_ps(f, f));
    const __m128i inner =
        _mm_or_si128(_mm_and_si128(below, _mm_cvttps_epi32(f)), _mm_andnot_si128(below, _mm_set1_epi32(FFT_SIZE_LIMIT)));
    const __m128i outer = _mm_andnot_si128(nan, _mm_set1_epi32(-FFT_SIZE_LIMIT));
    return _mm_or_si128(_mm_and_si128(above, inner), _mm_andnot_si128(above, outer));
}
#endif

// The polylines of one depth walked from their starts at their angles, all
// taking the same steps: each point is the last one moved by the step turned
// to the angle, in single precision and held, as a walk of one polyline at a
// time gives it, and the segments that may show are listed. Four polylines
// go side by side in vector lanes where the processor has them: a polyline
// alone waits on each point before the next.
static void fft_lines_walk(const fft_points& w, const int32_t* step, const int32_t* x0, const int32_t* y0,
                           const float* angle, int32_t fw, int32_t fh)
{
    const int32_t n = w.n;
    float sa[FFT_LINES_LANES], ca[FFT_LINES_LANES];
    for (int32_t i = 0; i < n; i++) {
        sa[i] = sinf(angle[i]);
        ca[i] = cosf(angle[i]);
        w.count[i] = 0;
    }
    int32_t i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), last_x = _mm_set1_epi32(fw - 1), last_y = _mm_set1_epi32(fh - 1);
    for (; i + 4 <= n; i += 4) {
        const __m128 vsa = _mm_loadu_ps(sa + i), vca = _mm_loadu_ps(ca + i);
        __m128i px = _mm_loadu_si128((const __m128i*)(x0 + i)), py = _mm_loadu_si128((const __m128i*)(y0 + i));
        __m128i left = zero, right = zero, over = zero, under = zero;
        for (int32_t j = 0; j < FFT_LINES_STEPS; j++) {
            const __m128 p = _mm_set1_ps((float)step[2 * j]), q = _mm_set1_ps((float)step[2 * j + 1]);
            px = held4(_mm_add_ps(_mm_add_ps(_mm_cvtepi32_ps(px), _mm_mul_ps(p, vsa)), _mm_mul_ps(q, vca)));
            py = held4(_mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(py), _mm_mul_ps(p, vca)), _mm_mul_ps(q, vsa)));
            _mm_storeu_si128((__m128i*)(w.x + (size_t)j * n + i), px);
            _mm_storeu_si128((__m128i*)(w.y + (size_t)j * n + i), py);
            // Beyond one edge: this point and the last one past the same side.
            const __m128i l = _mm_cmplt_epi32(px, zero), r = _mm_cmpgt_epi32(px, last_x);
            const __m128i o = _mm_cmplt_epi32(py, zero), u = _mm_cmpgt_epi32(py, last_y);
            const __m128i beyond = _mm_or_si128(_mm_or_si128(_mm_and_si128(l, left), _mm_and_si128(r, right)),
                                                _mm_or_si128(_mm_and_si128(o, over), _mm_and_si128(u, under)));
            const int shows = j ? ~_mm_movemask_ps(_mm_castsi128_ps(beyond)) & 15 : 0;
            for (int32_t b = 0; shows && b < 4; b++)
                if (shows >> b & 1)
                    w.seg[(size_t)(i + b) * FFT_LINES_STEPS + w.count[i + b]++] = (uint8_t)j;
            left = l, right = r, over = o, under = u;
        }
    }
#endif
    for (; i < n; i++) {
        int32_t px = x0[i], py = y0[i];
        for (int32_t j = 0; j < FFT_LINES_STEPS; j++) {
            const float p = (float)step[2 * j], q = (float)step[2 * j + 1];
            const int32_t nx = held((float)px + p * sa[i] + q * ca[i]);
            const int32_t ny = held((float)py + p * ca[i] - q * sa[i]);
            w.x[(size_t)j * n + i] = nx;
            w.y[(size_t)j * n + i] = ny;
            if (j && !beyond_one_edge(px, py, nx, ny, fw, fh))
                w.seg[(size_t)i * FFT_LINES_STEPS + w.count[i]++] = (uint8_t)j;
            px = nx;
            py = ny;
        }
    }
}

// The branches of a depth's polylines: FFT_LINES_FORKS from each, from its
// points 0, FFT_LINES_FORK_STEP, ..., at its angle turned on by an eighth of
// a half turn in alternating sign.
static void fft_lines_fork(const fft_points& out, const fft_points& from, const float* from_angle,
                           const int32_t* step, float* angle, int32_t fw, int32_t fh)
{
    int32_t x0[FFT_LINES_LANES], y0[FFT_LINES_LANES];
    for (int32_t i = 0; i < from.n; i++) {
        float sign = 1.0f;
        for (int32_t f = 0; f < FFT_LINES_FORKS; f++) {
            const int32_t b = i * FFT_LINES_FORKS + f;
            x0[b] = from.x[(size_t)f * FFT_LINES_FORK_STEP * from.n + i];
            y0[b] = from.y[(size_t)f * FFT_LINES_FORK_STEP * from.n + i];
            angle[b] = sign * (from_angle[i] + 0.392699081625f);
            sign = -sign;
        }
    }
    fft_lines_walk(out, step, x0, y0, angle, fw, fh);
}

static void fft_lines_segment(uint32_t* frame, uint8_t v, const fft_points& w, int32_t i, int32_t j)
{
    const size_t at = (size_t)j * w.n + i, before = at - w.n;
    gfx_line_aa(frame, w.x[before], w.y[before], w.x[at], w.y[at], fft_white, v, 1);
}

// The lines of polyline i of depth d in the order the star has always been
// drawn in (each line's blend depends on the ones before it): its segments
// as the walk reaches their ends, and at each point a branch starts from,
// after the segment ending there, the whole branch.
static void fft_lines_draw_walk(uint32_t* frame, uint8_t v, const fft_points* depth, int32_t d, int32_t i)
{
    const fft_points& w = depth[d];
    const uint8_t* seg = w.seg + (size_t)i * FFT_LINES_STEPS;
    const int32_t count = w.count[i];
    int32_t c = 0;
    for (int32_t f = 0; d && f < FFT_LINES_FORKS; f++) {
        for (; c < count && seg[c] <= f * FFT_LINES_FORK_STEP; c++)
            fft_lines_segment(frame, v, w, i, seg[c]);
        fft_lines_draw_walk(frame, v, depth, d - 1, i * FFT_LINES_FORKS + f);
    }
    for (; c < count; c++)
        fft_lines_segment(frame, v, w, i, seg[c]);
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
    const uint8_t v = (uint8_t)overlay_level_byte(level);
    // At no opacity no line is drawn.
    if (!v)
        return;
    int32_t x = FFT_LINES_X, y = FFT_LINES_Y;
    if (param)
        fft_position(param, &x, &y);
    // Each arm is walked a depth at a time, the polylines of a depth side by
    // side, then drawn.
    int32_t x2[FFT_LINES_STEPS], y2[FFT_LINES_STEPS], c2[1];
    int32_t x1[FFT_LINES_STEPS * FFT_LINES_FORKS], y1[FFT_LINES_STEPS * FFT_LINES_FORKS], c1[FFT_LINES_FORKS];
    int32_t x0[FFT_LINES_STEPS * FFT_LINES_LANES], y0[FFT_LINES_STEPS * FFT_LINES_LANES], c0[FFT_LINES_LANES];
    uint8_t s2[FFT_LINES_STEPS], s1[FFT_LINES_STEPS * FFT_LINES_FORKS], s0[FFT_LINES_STEPS * FFT_LINES_LANES];
    const fft_points depth[FFT_LINES_DEPTH + 1] = {{FFT_LINES_LANES, x0, y0, s0, c0},
                                                   {FFT_LINES_FORKS, x1, y1, s1, c1},
                                                   {1, x2, y2, s2, c2}};
    float a2[1], a1[FFT_LINES_FORKS], a0[FFT_LINES_LANES];
    const int32_t fw = frame_width, fh = frame_height;
    for (float a = 0.0f; (double)a < 6.283185306; a = (float)(a + 0.78539816325)) {
        a2[0] = a;
        fft_lines_walk(depth[2], steps[2], &x, &y, a2, fw, fh);
        fft_lines_fork(depth[1], depth[2], a2, steps[1], a1, fw, fh);
        fft_lines_fork(depth[0], depth[1], a1, steps[0], a0, fw, fh);
        fft_lines_draw_walk(frame, v, depth, FFT_LINES_DEPTH, 0);
    }
}
