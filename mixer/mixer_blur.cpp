// The master blur types. The recursive ones keep their history in
// mixer_blur_frame and exchange it with the mix frame after folding the mix
// in; the box ones blur the mix frame through channel 0's scratch frame. A
// missing frame or colour table blurs nothing.
#include "mixer/mixer_blur.h"

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "gfx/img_blur.h"
#include "gfx/pix_ops.h"
#include "mixer/mixer.h"

const mixer_blur_type mixer_blur_types[MIXER_BLUR_TYPES + 1] = {
    {mixer_blur_motion, "motion", 'Z'},         {mixer_blur_lumasatur, "lumasatur", 'X'},
    {mixer_blur_luma, "luma", 'C'},             {mixer_blur_horizontal, "horizontal", 'V'},
    {mixer_blur_vertical, "vertical", 'B'},     {mixer_blur_gausian, "gausian", 'N'},
    {nullptr, nullptr, 0},
};

static bool history_ready()
{
    return cur_frame && mixer_blur_frame && cur_frame != mixer_blur_frame && mixer_buffer_pixels != 0 &&
           mixer_buffer_pixels == engine_frame_pixels();
}

static int32_t amount_range(int32_t amount)
{
    return amount < 0 ? 0 : amount > 127 ? 127 : amount;
}

void mixer_blur_motion(int32_t amount)
{
    if (!history_ready())
        return;
    amount = amount_range(amount);
    const int factor = amount >= 127 ? 0 : 255 - 2 * amount;
    pix_blend(mixer_blur_frame, cur_frame, factor, -1);
    mem_swap_ptr(&cur_frame, &mixer_blur_frame);
}

// Row of the colour-mixing table for each B + G + R of a history pixel:
// amount x (sum / 3) / 255.
static void brightness_rows(int32_t amount, uint8_t rows[768])
{
    for (int32_t s = 0; s < 768; s++)
        rows[s] = (uint8_t)(amount * (s / 3) / 255);
}

void mixer_blur_lumasatur(int32_t amount)
{
    if (!history_ready() || !coltab)
        return;
    uint8_t rows[768];
    brightness_rows(amount_range(amount), rows);
    const size_t n = engine_frame_pixels();
    const uint8_t* mix = (const uint8_t*)cur_frame;
    uint8_t* hist = (uint8_t*)mixer_blur_frame;
    for (size_t i = 0; i < n; i++, mix += 4, hist += 4) {
        const uint8_t* row = coltab + rows[hist[0] + hist[1] + hist[2]] * 256;
        for (int c = 0; c < 3; c++)
            hist[c] = mixer_satur_table[mix[c] + row[hist[c]]];
    }
    mem_swap_ptr(&cur_frame, &mixer_blur_frame);
}

// hist = coltab[k][hist] + coltab[127 - k][mix] for B, G and R with the row k
// of each pixel given by pick(i, hist pixel).
template <class Pick>
static void fold_by_rows(Pick pick)
{
    const size_t n = engine_frame_pixels();
    const uint8_t* mix = (const uint8_t*)cur_frame;
    uint8_t* hist = (uint8_t*)mixer_blur_frame;
    for (size_t i = 0; i < n; i++, mix += 4, hist += 4) {
        const coltab_rows r = coltab_mix_rows(coltab, pick(i, hist));
        for (int c = 0; c < 3; c++)
            hist[c] = (uint8_t)(r.put[hist[c]] + r.keep[mix[c]]);
    }
    mem_swap_ptr(&cur_frame, &mixer_blur_frame);
}

void mixer_blur_luma(int32_t amount)
{
    if (!history_ready() || !coltab)
        return;
    uint8_t rows[768];
    brightness_rows(amount_range(amount), rows);
    fold_by_rows([&](size_t, const uint8_t* h) { return (int32_t)rows[h[0] + h[1] + h[2]]; });
}

void mixer_blur_mask(int32_t amount)
{
    const picture& m = mixer_blur_mask_picture;
    if (!history_ready() || !coltab || m.kind != PIC_8BIT || !m.pixels || m.width != frame_width ||
        m.height != frame_height)
        return;
    amount = amount_range(amount);
    uint8_t rows[256];
    for (int32_t v = 0; v < 256; v++)
        rows[v] = (uint8_t)(v * amount / 256);
    const uint8_t* mask = pic_px8(&m);
    fold_by_rows([&](size_t i, const uint8_t*) { return (int32_t)rows[mask[i]]; });
}

void mixer_blur_horizontal(int32_t amount)
{
    img_box_blur_h(&cur_frame, (uint8_t)amount_range(amount), 0);
}

void mixer_blur_vertical(int32_t amount)
{
    img_box_blur_v(&cur_frame, (uint8_t)amount_range(amount), 0);
}

void mixer_blur_gausian(int32_t amount)
{
    img_box_blur_hv(&cur_frame, (uint8_t)amount_range(amount), 0);
}
