// The painter's brush: a 256-entry table of the blob's grey levels, then one
// table look-up for every pixel of the blob. The n highest grey levels form
// the ramp, the lower ones take the fill value. Arithmetic is signed 32-bit
// with truncating division; the erase ramp's components are not clamped, so
// a negative one sets every bit above its own byte (the shifts are made on
// the unsigned bit pattern).
#include <algorithm>
#include <atomic>

#include "app/log.h"
#include "gui/tools/tool_painter.h"

#define ERASE_FILL 0x808080u

picture painter_blob_src;
picture painter_blob[MOD_SLOTS];

static uint32_t rgb_bits(int32_t r, int32_t g, int32_t b)
{
    return (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
}

// The erase ramp's component: the inverted value halved, scaled by the
// strength around 128.
static int32_t erase_component(int32_t i, int32_t c, int32_t n, int32_t a)
{
    int32_t v = i * c / n;
    int32_t x = (v ^ 255) >> 1;
    return x + a * (x - 128) / 255;
}

uint32_t paint_blob_table(uint32_t table[256], int32_t r, int32_t g, int32_t b, int32_t n, int32_t a,
                          uint8_t erase, uint8_t alpha)
{
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    a = std::clamp(a, 0, 255);
    n = std::clamp(n, 0, PAINTER_RAMP_MAX);
    for (int32_t i = 0; i < n; i++) {
        uint32_t e;
        if (alpha)
            e = (uint32_t)(i * 255 / n) << 24;
        else if (erase)
            e = rgb_bits(erase_component(i, r, n, a), erase_component(i, g, n, a), erase_component(i, b, n, a));
        else
            e = rgb_bits(i * r / n, i * g / n, i * b / n);
        table[256 - n + i] = e;
    }
    for (int32_t i = 0; i < 256 - n; i++)
        table[i] = erase ? ERASE_FILL : 0;
    return erase ? 0 : rgb_bits(r, g, b);
}

static bool blob_usable(const picture* brush)
{
    const picture& p = painter_blob_src;
    return p.pixels && p.kind == PIC_8BIT && p.width > 0 && p.height > 0 &&
           (int64_t)p.width * p.height >= (int64_t)PAINTER_BLOB_SIZE * PAINTER_BLOB_SIZE && brush &&
           brush->pixels && brush->kind == PIC_32BIT && brush->width == PAINTER_BLOB_SIZE &&
           brush->height == PAINTER_BLOB_SIZE;
}

int paint_blob_make(const painter_state* st, picture* brush)
{
    static std::atomic<bool> told;
    if (!blob_usable(brush)) {
        if (!told.exchange(true))
            log_printf("painter: no brush picture %s", PAINTER_BLOB_PATH);
        return 0;
    }
    uint32_t table[256];
    uint32_t base = paint_blob_table(table, st->red, st->green, st->blue, st->size, st->alfa, st->mode,
                                     st->alpha_stamp);
    if (!st->alpha_stamp)
        base = 0;
    // The blob's first 512 x 512 bytes, whatever its width.
    const uint8_t* src = pic_px8(&painter_blob_src);
    uint32_t* dst = pic_px32(brush);
    for (size_t k = 0; k < (size_t)PAINTER_BLOB_SIZE * PAINTER_BLOB_SIZE; k++)
        dst[k] = table[src[k]] | base;
    return 1;
}
