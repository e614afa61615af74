// The variance-cut box quantizer. Number formats and orders are part of the
// result: the integer moments are 64-bit (a frame of any size stays in
// range; every sum a 32-bit moment could hold comes out the same), the
// square moments and every score and variance are single-precision floats
// computed in the order written here, and ties go to red before green before
// blue, to the lowest cut position and to the lowest box number.
#include "gif/gif_quant.h"

#include <cstdlib>
#include <cstring>

#include "app/log.h"

// The moment tables over the grid: pixel count, sums of the 8-bit red, green
// and blue values, and the sum of R*R + G*G + B*B. After the cumulation each
// entry holds the total over all cells at most its coordinates.
static int64_t moment_w[GIF_QUANT_CELLS];
static int64_t moment_r[GIF_QUANT_CELLS];
static int64_t moment_g[GIF_QUANT_CELLS];
static int64_t moment_b[GIF_QUANT_CELLS];
static float moment_sq[GIF_QUANT_CELLS];

static inline int32_t cell_at(int32_t r, int32_t g, int32_t b)
{
    return r * GIF_QUANT_SIDE * GIF_QUANT_SIDE + g * GIF_QUANT_SIDE + b;
}

// The sum of a cumulative table over a box, by its eight corners.
static int64_t box_sum(const gif_quant_box* c, const int64_t* t)
{
    return t[cell_at(c->r_hi, c->g_hi, c->b_hi)] - t[cell_at(c->r_hi, c->g_hi, c->b_lo)] -
           t[cell_at(c->r_hi, c->g_lo, c->b_hi)] + t[cell_at(c->r_hi, c->g_lo, c->b_lo)] -
           t[cell_at(c->r_lo, c->g_hi, c->b_hi)] + t[cell_at(c->r_lo, c->g_hi, c->b_lo)] +
           t[cell_at(c->r_lo, c->g_lo, c->b_hi)] - t[cell_at(c->r_lo, c->g_lo, c->b_lo)];
}

// The same for the square table, in single precision, strictly left to right.
static float box_sum_sq(const gif_quant_box* c, const float* t)
{
    float s = t[cell_at(c->r_hi, c->g_hi, c->b_hi)];
    s = s - t[cell_at(c->r_hi, c->g_hi, c->b_lo)];
    s = s - t[cell_at(c->r_hi, c->g_lo, c->b_hi)];
    s = s + t[cell_at(c->r_hi, c->g_lo, c->b_lo)];
    s = s - t[cell_at(c->r_lo, c->g_hi, c->b_hi)];
    s = s + t[cell_at(c->r_lo, c->g_hi, c->b_lo)];
    s = s + t[cell_at(c->r_lo, c->g_lo, c->b_hi)];
    s = s - t[cell_at(c->r_lo, c->g_lo, c->b_lo)];
    return s;
}

// The part of a box sum that does not depend on the cut position: the four
// corners on the axis's lower bound, negated.
static int64_t cut_base(const gif_quant_box* c, gif_quant_axis axis, const int64_t* t)
{
    switch (axis) {
    case GIF_QUANT_RED:
        return -t[cell_at(c->r_lo, c->g_hi, c->b_hi)] + t[cell_at(c->r_lo, c->g_hi, c->b_lo)] +
               t[cell_at(c->r_lo, c->g_lo, c->b_hi)] - t[cell_at(c->r_lo, c->g_lo, c->b_lo)];
    case GIF_QUANT_GREEN:
        return -t[cell_at(c->r_hi, c->g_lo, c->b_hi)] + t[cell_at(c->r_hi, c->g_lo, c->b_lo)] +
               t[cell_at(c->r_lo, c->g_lo, c->b_hi)] - t[cell_at(c->r_lo, c->g_lo, c->b_lo)];
    default:
        return -t[cell_at(c->r_hi, c->g_hi, c->b_lo)] + t[cell_at(c->r_hi, c->g_lo, c->b_lo)] +
               t[cell_at(c->r_lo, c->g_hi, c->b_lo)] - t[cell_at(c->r_lo, c->g_lo, c->b_lo)];
    }
}

// The four corners on position t of the axis; base + top is the sum over the
// box's cells whose coordinate on the axis is at most t.
static int64_t cut_top(const gif_quant_box* c, gif_quant_axis axis, int32_t t, const int64_t* m)
{
    switch (axis) {
    case GIF_QUANT_RED:
        return m[cell_at(t, c->g_hi, c->b_hi)] - m[cell_at(t, c->g_hi, c->b_lo)] -
               m[cell_at(t, c->g_lo, c->b_hi)] + m[cell_at(t, c->g_lo, c->b_lo)];
    case GIF_QUANT_GREEN:
        return m[cell_at(c->r_hi, t, c->b_hi)] - m[cell_at(c->r_hi, t, c->b_lo)] -
               m[cell_at(c->r_lo, t, c->b_hi)] + m[cell_at(c->r_lo, t, c->b_lo)];
    default:
        return m[cell_at(c->r_hi, c->g_hi, t)] - m[cell_at(c->r_hi, c->g_lo, t)] -
               m[cell_at(c->r_lo, c->g_hi, t)] + m[cell_at(c->r_lo, c->g_lo, t)];
    }
}

// Squared colour sum over the weight, in single precision: red, green, blue
// squared and added in that order, then divided.
static float spread(int64_t r, int64_t g, int64_t b, int64_t w)
{
    float fr = (float)r, fg = (float)g, fb = (float)b;
    float sq = fr * fr + fg * fg;
    sq = sq + fb * fb;
    return sq / (float)w;
}

void gif_quant_histogram(const uint8_t* pixels, int32_t count, uint16_t* cells)
{
    int32_t square[256];
    for (int32_t v = 0; v < 256; v++)
        square[v] = v * v;
    for (int32_t p = 0; p < count; p++) {
        const uint8_t* px = pixels + (size_t)p * 4;
        int32_t r = px[2], g = px[1], b = px[0];
        int32_t cell = cell_at((r >> 3) + 1, (g >> 3) + 1, (b >> 3) + 1);
        cells[p] = (uint16_t)cell;
        moment_w[cell] += 1;
        moment_r[cell] += r;
        moment_g[cell] += g;
        moment_b[cell] += b;
        moment_sq[cell] = moment_sq[cell] + (float)(square[r] + square[g] + square[b]);
    }
}

void gif_quant_cumulate()
{
    for (int32_t r = 1; r < GIF_QUANT_SIDE; r++) {
        int64_t area_w[GIF_QUANT_SIDE] = {}, area_r[GIF_QUANT_SIDE] = {};
        int64_t area_g[GIF_QUANT_SIDE] = {}, area_b[GIF_QUANT_SIDE] = {};
        float area_sq[GIF_QUANT_SIDE] = {};
        for (int32_t g = 1; g < GIF_QUANT_SIDE; g++) {
            int64_t line_w = 0, line_r = 0, line_g = 0, line_b = 0;
            float line_sq = 0.0f;
            for (int32_t b = 1; b < GIF_QUANT_SIDE; b++) {
                int32_t i = cell_at(r, g, b);
                int32_t j = i - GIF_QUANT_SIDE * GIF_QUANT_SIDE;
                line_w += moment_w[i];
                line_r += moment_r[i];
                line_g += moment_g[i];
                line_b += moment_b[i];
                line_sq = line_sq + moment_sq[i];
                area_w[b] += line_w;
                area_r[b] += line_r;
                area_g[b] += line_g;
                area_b[b] += line_b;
                area_sq[b] = area_sq[b] + line_sq;
                moment_w[i] = moment_w[j] + area_w[b];
                moment_r[i] = moment_r[j] + area_r[b];
                moment_g[i] = moment_g[j] + area_g[b];
                moment_b[i] = moment_b[j] + area_b[b];
                moment_sq[i] = moment_sq[j] + area_sq[b];
            }
        }
    }
}

float gif_quant_maximize(const gif_quant_box* box, gif_quant_axis axis, int32_t first, int32_t last, int32_t* cut,
                         int64_t whole_r, int64_t whole_g, int64_t whole_b, int64_t whole_w)
{
    int64_t base_r = cut_base(box, axis, moment_r);
    int64_t base_g = cut_base(box, axis, moment_g);
    int64_t base_b = cut_base(box, axis, moment_b);
    int64_t base_w = cut_base(box, axis, moment_w);
    float best = 0.0f;
    *cut = -1;
    for (int32_t t = first; t < last; t++) {
        int64_t lr = base_r + cut_top(box, axis, t, moment_r);
        int64_t lg = base_g + cut_top(box, axis, t, moment_g);
        int64_t lb = base_b + cut_top(box, axis, t, moment_b);
        int64_t lw = base_w + cut_top(box, axis, t, moment_w);
        int64_t uw = whole_w - lw;
        // A cut never leaves a side without pixels.
        if (lw == 0 || uw == 0)
            continue;
        float score = spread(whole_r - lr, whole_g - lg, whole_b - lb, uw) + spread(lr, lg, lb, lw);
        if (score > best) {
            best = score;
            *cut = t;
        }
    }
    return best;
}

float gif_quant_variance(const gif_quant_box* box)
{
    float dr = (float)box_sum(box, moment_r);
    float dg = (float)box_sum(box, moment_g);
    float db = (float)box_sum(box, moment_b);
    float xx = box_sum_sq(box, moment_sq);
    float sq = dr * dr + dg * dg;
    sq = sq + db * db;
    return xx - sq / (float)box_sum(box, moment_w);
}

void gif_quant_mark(const gif_quant_box* box, uint8_t number, uint8_t* tag)
{
    for (int32_t r = box->r_lo + 1; r <= box->r_hi; r++)
        for (int32_t g = box->g_lo + 1; g <= box->g_hi; g++)
            for (int32_t b = box->b_lo + 1; b <= box->b_hi; b++)
                tag[cell_at(r, g, b)] = number;
}

static int32_t box_volume(const gif_quant_box* c)
{
    return (c->r_hi - c->r_lo) * (c->g_hi - c->g_lo) * (c->b_hi - c->b_lo);
}

// Cuts boxes until k boxes exist or none can usefully be cut; the number of
// boxes formed.
static int32_t split_boxes(gif_quant_box* boxes, int32_t k)
{
    float variance[GIF_QUANT_MAX_COLORS];
    int32_t next = 0;
    for (int32_t i = 1; i < k; i++) {
        gif_quant_box* a = &boxes[next];
        gif_quant_box* b = &boxes[i];
        int64_t whole_r = box_sum(a, moment_r), whole_g = box_sum(a, moment_g);
        int64_t whole_b = box_sum(a, moment_b), whole_w = box_sum(a, moment_w);
        int32_t cut_r, cut_g, cut_b;
        float max_r = gif_quant_maximize(a, GIF_QUANT_RED, a->r_lo + 1, a->r_hi, &cut_r, whole_r, whole_g, whole_b,
                                         whole_w);
        float max_g = gif_quant_maximize(a, GIF_QUANT_GREEN, a->g_lo + 1, a->g_hi, &cut_g, whole_r, whole_g, whole_b,
                                         whole_w);
        float max_b = gif_quant_maximize(a, GIF_QUANT_BLUE, a->b_lo + 1, a->b_hi, &cut_b, whole_r, whole_g, whole_b,
                                         whole_w);
        gif_quant_axis axis;
        if (max_r >= max_g && max_r >= max_b)
            axis = GIF_QUANT_RED;
        else if (max_g >= max_r && max_g >= max_b)
            axis = GIF_QUANT_GREEN;
        else
            axis = GIF_QUANT_BLUE;
        if (axis == GIF_QUANT_RED && cut_r < 0) {
            // Box a cannot be cut: never chosen again, and its number i is
            // filled by the next cut.
            variance[next] = 0.0f;
            i--;
        } else {
            b->r_hi = a->r_hi;
            b->g_hi = a->g_hi;
            b->b_hi = a->b_hi;
            b->r_lo = a->r_lo;
            b->g_lo = a->g_lo;
            b->b_lo = a->b_lo;
            if (axis == GIF_QUANT_RED)
                b->r_lo = a->r_hi = cut_r;
            else if (axis == GIF_QUANT_GREEN)
                b->g_lo = a->g_hi = cut_g;
            else
                b->b_lo = a->b_hi = cut_b;
            a->volume = box_volume(a);
            b->volume = box_volume(b);
            variance[next] = a->volume > 1 ? gif_quant_variance(a) : 0.0f;
            variance[i] = b->volume > 1 ? gif_quant_variance(b) : 0.0f;
        }
        // The next box to cut: the largest variance, the lowest number among equals.
        next = 0;
        float largest = variance[0];
        for (int32_t n = 1; n <= i; n++) {
            if (variance[n] > largest) {
                largest = variance[n];
                next = n;
            }
        }
        if (largest <= 0.0f)
            return i + 1;
    }
    return k;
}

int32_t gif_quantize(const uint8_t* pixels, int32_t count, uint8_t* indices, gif_palette* palette)
{
    if (!palette || count < 0 || (count > 0 && (!pixels || !indices)))
        return 0;
    int32_t k = palette->count;
    if (k > GIF_QUANT_MAX_COLORS)
        k = GIF_QUANT_MAX_COLORS;
    memset(moment_w, 0, sizeof moment_w);
    memset(moment_r, 0, sizeof moment_r);
    memset(moment_g, 0, sizeof moment_g);
    memset(moment_b, 0, sizeof moment_b);
    memset(moment_sq, 0, sizeof moment_sq);

    uint16_t* cells = (uint16_t*)gif_alloc((size_t)count, sizeof(uint16_t));
    if (!cells) {
        log_msg("Gif quantizer: out of memory");
        return 0;
    }
    gif_quant_histogram(pixels, count, cells);
    log_msg("Histogram done");
    gif_quant_cumulate();
    log_msg("Moments done");

    gif_quant_box boxes[GIF_QUANT_MAX_COLORS];
    boxes[0] = gif_quant_box{0, GIF_QUANT_SIDE - 1, 0, GIF_QUANT_SIDE - 1, 0, GIF_QUANT_SIDE - 1, 0};
    boxes[0].volume = box_volume(&boxes[0]);
    k = k > 1 ? split_boxes(boxes, k) : 1;

    uint8_t* tag = (uint8_t*)gif_alloc(GIF_QUANT_CELLS, 1);
    if (!tag) {
        free(cells);
        log_msg("Gif quantizer: out of memory");
        return 0;
    }
    uint8_t colors[GIF_QUANT_MAX_COLORS][3];
    for (int32_t n = 0; n < k; n++) {
        int64_t w = box_sum(&boxes[n], moment_w);
        if (w == 0) {
            colors[n][0] = colors[n][1] = colors[n][2] = 0;
        } else {
            colors[n][0] = (uint8_t)(box_sum(&boxes[n], moment_r) / w);
            colors[n][1] = (uint8_t)(box_sum(&boxes[n], moment_g) / w);
            colors[n][2] = (uint8_t)(box_sum(&boxes[n], moment_b) / w);
        }
        gif_quant_mark(&boxes[n], (uint8_t)n, tag);
    }
    for (int32_t p = 0; p < count; p++)
        indices[p] = tag[cells[p]];
    for (int32_t j = 0; palette->entries && j < palette->count; j++) {
        gif_color& e = palette->entries[j];
        // Entries no box reaches are black.
        e.red = j < k ? colors[j][0] : 0;
        e.green = j < k ? colors[j][1] : 0;
        e.blue = j < k ? colors[j][2] : 0;
    }
    free(tag);
    free(cells);
    return 1;
}
