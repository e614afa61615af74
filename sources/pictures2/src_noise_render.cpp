// The noise source's render: the choice of the frame, the line walk through
// the picture and its mix over the previous frame.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/coltab_mix.h"
#include "mixer/fader_layer.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures2/src_noise.h"

// rand() mod r less half of r rounded up: a spread of r centred on 0.
static int64_t spread(int64_t r)
{
    return crt_rand() % r - (r + 1) / 2;
}

// The choice this frame shows: the sequence's, a random entry in about
// three frames in four, or the fixed one.
static int32_t frame_choice(const noise_state* st, int32_t count)
{
    if (count == 0)
        return -1;
    if (st->pic_seq)
        return st->seq[st->seq_play % NOISE_SEQ_LEN];
    if (st->pic_rand && crt_rand() % 4 != 3)
        return crt_rand() % count;
    return st->pic;
}

static int64_t floor_div256(int64_t v)
{
    return v >= 0 ? v / 256 : -((-v + 255) / 256);
}

// One output line: W pixels of the picture from pixel `at` on, each colour
// byte the sum of the picture's byte through row `put` and the frame's
// through row `keep`; alpha stays. put_k and keep_k, when not -1, are the
// levels of those rows in a table of computed weights: the line is then
// summed by multiplication.
static void draw_line(uint8_t* out, const picture* p, int64_t at, int32_t w, const uint8_t* put,
                      const uint8_t* keep, int put_k, int keep_k)
{
    if (p->kind == PIC_8BIT) {
        const uint8_t* s = (const uint8_t*)p->pixels + at;
        for (int32_t x = 0; x < w; x++, out += 4) {
            uint8_t v = put[s[x]];
            out[0] = (uint8_t)(v + keep[out[0]]);
            out[1] = (uint8_t)(v + keep[out[1]]);
            out[2] = (uint8_t)(v + keep[out[2]]);
        }
        return;
    }
    const uint8_t* s = (const uint8_t*)p->pixels + at * 4;
    if (put_k >= 0 && keep_k >= 0 && (s + 4 * (size_t)w <= out || out + 4 * (size_t)w <= s)) {
        const size_t done = coltab_sum_row(out, s, put_k, keep_k, (size_t)w);
        out += 4 * done;
        s += 4 * done;
        w -= (int32_t)done;
    }
    for (int32_t x = 0; x < w; x++, out += 4, s += 4) {
        out[0] = (uint8_t)(put[s[0]] + keep[out[0]]);
        out[1] = (uint8_t)(put[s[1]] + keep[out[1]]);
        out[2] = (uint8_t)(put[s[2]] + keep[out[2]]);
    }
}

void noise_render(const noise_state* st, int32_t slot, uint32_t* frame)
{
    uint32_t** scratch = src_scratch_frame(slot);
    if (!frame || !scratch || !*scratch || !coltab)
        return;
    const int32_t w = frame_width, h = frame_height;
    int32_t count = src_pics_count(&noise_pics);
    int32_t v = frame_choice(st, count);
    picture src{};
    if (!mixer_layer_as_picture(slot, v, &src, src_pics_entry(&noise_pics, v), count))
        return;
    // Every picture that reaches the list is at least the render width and
    // 9 rows; a layer is the render size.
    if (!src.pixels || src.width < w || src.height < 9 || (src.kind != PIC_8BIT && src.kind != PIC_32BIT))
        return;

    int64_t k = st->attr_blur < 0 ? 0 : st->attr_blur > 127 ? 127 : st->attr_blur;
    const uint8_t *put, *keep;
    int put_k = -1, keep_k = -1;
    if (!st->attr_blur_type) {
        if (st->attr_blur_rand > 0)
            k = std::min<int64_t>(k + crt_rand() % st->attr_blur_rand, 127);
        put = coltab + (127 - k) * 256;
        keep = coltab + k * 256;
        if (coltab_weighed()) {
            put_k = (int)(127 - k);
            keep_k = (int)k;
        }
    } else {
        if (st->attr_blur_rand > 0)
            k = std::min<int64_t>(k + crt_rand() % (2 * (int64_t)st->attr_blur_rand), 255);
        put = keep = coltab + k * 256;
        // Rows above 127 lighten: those stay lookups.
        if (k <= 127 && coltab_weighed())
            put_k = keep_k = (int)k;
    }
    int64_t f = st->attr_hadd;
    if (st->attr_hadd_rand > 0)
        f += spread(st->attr_hadd_rand);

    // Positions count pixels from the picture's first one; line starts stay
    // within 0 .. last, so a line of W pixels never leaves the picture.
    const int64_t last = (int64_t)(src.height - 1) * w, wrap = last;
    int64_t at = st->attr_static ? 0 : src_trunc64(st->attr_pos);
    int64_t frac = 0, acc = 0;
    const double sine =
        st->attr_hadd_amp * sin(src_wave_angle(engine_time_ms, st->attr_hadd_freq > 0 ? st->attr_hadd_freq : 1));
    uint8_t* out = (uint8_t*)*scratch;
    for (int32_t y = 0; y < h; y++, out += (size_t)w * 4) {
        if (at < 0)
            at = 0;
        else if (at > last)
            at = st->attr_solid ? (at - last) % wrap : 0;
        int64_t s = src_trunc64(sine + (double)f);
        if (st->attr_hadd_rand_line > 0)
            s += spread(st->attr_hadd_rand_line);
        draw_line(out, &src, at, w, put, keep, put_k, keep_k);
        acc += st->attr_hadd_line;
        at += w + (src.width - w) + floor_div256(frac + s + acc);
        frac = (frac + s) % 256;
    }
    memcpy(frame, *scratch, (size_t)w * h * 4);
}
