/*
 * Moves a model's vertices by the levels of the sound spectrum. tq_3d_fft_distort gathers one
 * model's settings, picks the source copy and hands both to tq_3d_distort_object with the engine's
 * spectrum and time. That function first measures the height range and the spectrum range, then
 * picks a bin per vertex and writes the moved point to the slot's work copy. The loaded copies are
 * only read, so distortion does not build up unless the caller works in place.
 */
#include "sources/view3d/tq3d_distort.h"

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "sources/view3d/src_tq_3d.h"

// With e = 64, h = 40 folds back to 24 while h = 20 stays.
static int32_t mirrored(int32_t h, int32_t e)
{
    return h > (e >> 1) ? e - h : h;
}

// The bin of a record: style 0 by height, 1 by height mirrored at half the
// bins, 2 and 3 the same moving one bin every 2 ms, 4 by vertex number; held
// to the table.
static int32_t record_bin(const model3d_vertex* v, int32_t style, int32_t e, float ymin, float yrange, int32_t now)
{
    int32_t h = 0;
    // A model without height keeps h at 0 instead of dividing by zero.
    if (yrange != 0.0f)
        h = engine_trunc32((double)(((v->y - ymin) * (float)e) / yrange));
    int64_t t = (int64_t)(now / 2) % 4000;
    int64_t b;
    switch (style) {
    case 1: b = mirrored(h, e); break;
    case 2: b = ((int64_t)h + t) % e; break;
    case 3: b = ((int64_t)mirrored(h, e) + t) % e; break;
    case 4: b = v->index % e; break;
    default: b = h; break;
    }
    // The topmost vertex gives h = e, so with 1024 bins style 0 reaches 1024 and is held to 1023.
    return (int32_t)(b < 0 ? 0 : b >= TQ3D_SPECTRUM_BINS ? TQ3D_SPECTRUM_BINS - 1 : b);
}

void tq_3d_distort_object(const model3d_object* src, model3d_object* dst, const tq_3d_distort_args* a,
                          const float* spectrum, int32_t now)
{
    int32_t count = src->vertex_count < dst->vertex_count ? src->vertex_count : dst->vertex_count;
    if (count <= 0 || a->type < 0 || a->type > 3)
        return;
    // At least 1, because record_bin takes remainders by e.
    int32_t e = a->bins < 1 ? 1 : a->bins;
    float ymin = 1e9f, ymax = -1e9f;
    for (int32_t k = 0; k < src->vertex_count; k++) {
        float y = src->vertices[k].y;
        ymin = y < ymin ? y : ymin;
        ymax = y > ymax ? y : ymax;
    }
    float yrange = ymax - ymin;
    float smin = 1e9f, smax = -1e9f;
    for (int32_t b = 0; b < TQ3D_SPECTRUM_BINS; b++) {
        smin = spectrum[b] < smin ? spectrum[b] : smin;
        smax = spectrum[b] > smax ? spectrum[b] : smax;
    }
    float srange = smax - smin;
    // A flat spectrum passes nothing and divides by nothing.
    bool flat = !((double)srange >= 0.005);
    // With smin 0, a range of 2 and a gate of 64, the threshold is 0.5.
    float gate = flat ? smax : smin + ((float)a->gate / 256.0f) * srange;
    // The product is formed in 64 bits; an amp of 64 leaves the level unchanged.
    int32_t q = (int32_t)(((int64_t)a->amp * a->level) / 64);
    float r = (float)q;
    const uint8_t bits[3] = {TQ3D_AXIS_X, TQ3D_AXIS_Y, TQ3D_AXIS_Z};
    for (int32_t k = 0; k < count; k++) {
        const model3d_vertex* v = &src->vertices[k];
        // Copied before anything is written, since src may be dst.
        float in[3] = {v->x, v->y, v->z};
        float out[3] = {in[0], in[1], in[2]};
        float level = 0.0f;
        if (!flat) {
            float s = spectrum[record_bin(v, a->style, e, ymin, yrange, now)];
            // At or below the gate the level is 0; above it, it counts from smin, not from the
            // gate.
            level = (s > gate ? s : smin) - smin;
        }
        for (int c = 0; c < 3; c++) {
            if (!(a->component & bits[c]))
                continue;
            int32_t sign = (a->dir & bits[c]) ? 1 : -1;
            float term = 0.0f;  // the term that holds the level, 0 on a flat spectrum
            switch (a->type) {
            case 0:
            case 2:
                if (!flat)
                    term = in[c] * r * level * (float)sign / srange;
                // Type 0 adds a push proportional to the coordinate; type 2 keeps the push alone,
                // so a flat spectrum puts the axis at 0.
                out[c] = a->type == 0 ? in[c] + term : term;
                break;
            default:
                // q enters twice, through r and here, so the shift grows with its square and
                // ignores the coordinate.
                if (!flat)
                    term = r * level * (float)((int64_t)sign * q) / srange;
                out[c] = a->type == 1 ? in[c] + term : term;
                break;
            }
        }
        model3d_vertex* d = &dst->vertices[k];
        d->x = out[0];
        d->y = out[1];
        d->z = out[2];
    }
}

void tq_3d_fft_distort(const tq3d_state* st, int32_t model_slot, int32_t model, int32_t slot, int32_t in_place)
{
    // Also guarantees that objects[0] exists in the copies used below.
    if (!tq3d_model_usable(model, slot))
        return;
    tq_3d_distort_args a;
    if (model_slot == 0)
        a = {st->distort_level, st->distort_type,      st->distort_style, st->distort_component,
             st->distort_dir,   st->fft_bins,          st->fft_gain,      st->fft_floor};
    else
        a = {st->distort2_level, st->distort2_type, st->distort2_style, st->distort2_component,
             st->distort2_dir,   st->fft_bins,      st->fft_gain,       st->fft_floor};
    model3d* loaded = model_slot == 0 ? &tq3d_models[model][slot] : &tq3d_models_b[model][slot];
    model3d_object* work = &tq3d_models_work[model][slot].objects[0];
    const model3d_object* src = in_place ? work : &loaded->objects[0];
    tq_3d_distort_object(src, work, &a, engine_spectrum(), engine_time_ms);
}
