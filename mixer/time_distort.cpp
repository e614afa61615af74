// Time distortion over the mixer's 17-frame ring (allocated by mixer_init
// with the map and the brightness work area).
#include "mixer/time_distort.h"

#include <cstring>
#include <mutex>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "platform/plat_thread.h"

static plat_mutex tdist_lock;
static int32_t tdist_pos;
// What the map was last built from: amount, fader map number and its pixels;
// amount -1 when nothing (or a brightness map) was built.
static int32_t cache_amount = -1;
static int32_t cache_map = -1;
static const void* cache_pixels;

// The ring, map and work area exist for the render size.
static bool buffers_ready()
{
    return mixer_buffer_pixels != 0 && mixer_buffer_pixels == engine_frame_pixels();
}

static uint32_t* slot(int32_t k)
{
    return mixer_tdist_ring + (size_t)k * engine_frame_pixels();
}

void mixer_time_distort_reset()
{
    std::lock_guard<plat_mutex> hold(tdist_lock);
    tdist_pos = 0;
    cache_amount = cache_map = -1;
    cache_pixels = nullptr;
}

int32_t mixer_time_distort_pos()
{
    std::lock_guard<plat_mutex> hold(tdist_lock);
    return tdist_pos;
}

int32_t mixer_time_distort_amount()
{
    const mixer_state_rec& m = mixer_state;
    if (m.time_distort_gen)
        return engine_gen_offset(m.time_distort, &m.gen, 0, 127, 0);
    return m.time_distort < 0 ? 0 : m.time_distort > 255 ? 255 : m.time_distort;
}

// Pixel i of the distorted frame.
static inline uint32_t tdist_pixel(const uint32_t* const frames[TDIST_RING_FRAMES], const uint8_t* map, size_t i,
                                   int blend)
{
    const int h = map[i] >> 4, l = map[i] & 15;
    const uint32_t p = frames[h][i];
    if (!blend)
        return p;
    const uint32_t q = frames[h + 1][i];
    uint32_t r = 0;
    for (int b = 0; b < 32; b += 8) {
        const int a = (int)(p >> b & 0xFF), c = (int)(q >> b & 0xFF);
        r |= (uint32_t)(a + (((c - a) * l) >> 4)) << b;
    }
    return r;
}

void mixer_tdist_rows_ref(uint32_t* out, const uint32_t* const frames[TDIST_RING_FRAMES], const uint8_t* map,
                          size_t n, int blend)
{
    for (size_t i = 0; i < n; i++)
        out[i] = tdist_pixel(frames, map, i, blend);
}

void mixer_tdist_rows(uint32_t* out, const uint32_t* const frames[TDIST_RING_FRAMES], const uint8_t* map, size_t n,
                      int blend)
{
    size_t i = 0;
#if defined(__x86_64__)
    // Two pixels a step in 16-bit lanes: p + ((q - p) x l >> 4), the shift
    // arithmetic, so the signed difference floors.
    const __m128i zero = _mm_setzero_si128();
    for (; blend && i + 2 <= n; i += 2) {
        const int h0 = map[i] >> 4, h1 = map[i + 1] >> 4;
        const __m128i p = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)frames[h0][i]),
                                                               _mm_cvtsi32_si128((int)frames[h1][i + 1])),
                                            zero);
        const __m128i q = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)frames[h0 + 1][i]),
                                                               _mm_cvtsi32_si128((int)frames[h1 + 1][i + 1])),
                                            zero);
        const __m128i l =
            _mm_unpacklo_epi64(_mm_set1_epi16((short)(map[i] & 15)), _mm_set1_epi16((short)(map[i + 1] & 15)));
        const __m128i r = _mm_add_epi16(p, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(q, p), l), 4));
        _mm_storel_epi64((__m128i*)(out + i), _mm_packus_epi16(r, r));
    }
#endif
    for (; i < n; i++)
        out[i] = tdist_pixel(frames, map, i, blend);
}

// The map of this frame into mixer_tdist_map; false when there is none (a
// fader map that is not 8-bit at the render size).
static bool map_build(int32_t amount)
{
    const int level = 2 * (amount & 255);
    if (mixer_state.time_distort_type == 3) {
        // The brightness goes through a work area of its own: channel 0's
        // scratch frame may be in use by a layer's posteffects meanwhile.
        cache_amount = cache_map = -1;
        cache_pixels = nullptr;
        pix_luma8(mixer_tdist_luma, slot(tdist_pos));
        pix_scale8(mixer_tdist_map, mixer_tdist_luma, level);
        return true;
    }
    const fader_map_entry* e = fader_map_get(mixer_state.time_distort_map);
    if (!e || e->map.kind != PIC_8BIT || !e->map.pixels || e->map.width != frame_width ||
        e->map.height != frame_height) {
        cache_amount = cache_map = -1;
        cache_pixels = nullptr;
        return false;
    }
    const int32_t number = (int32_t)(e - fader_maps);
    if (amount != cache_amount || number != cache_map || e->map.pixels != cache_pixels) {
        pix_scale8(mixer_tdist_map, pic_px8(&e->map), level);
        cache_amount = amount;
        cache_map = number;
        cache_pixels = e->map.pixels;
    }
    return true;
}

static void apply_locked(int32_t amount, uint32_t* frame)
{
    const size_t n = engine_frame_pixels();
    if (!frame || !buffers_ready() || !map_build(amount))
        return;
    const uint32_t* frames[TDIST_RING_FRAMES];
    for (int32_t k = 0; k < TDIST_RING_FRAMES; k++)
        frames[TDIST_RING_FRAMES - 1 - k] = slot((tdist_pos + k) % TDIST_RING_FRAMES);
    mixer_tdist_rows(frame, frames, mixer_tdist_map, n, mixer_state.time_distort_type != 2);
}

void mixer_time_distort_apply(int32_t amount, uint32_t* frame)
{
    std::lock_guard<plat_mutex> hold(tdist_lock);
    apply_locked(amount, frame);
}

void mixer_time_distort(uint32_t* frame, int32_t* filled)
{
    if (!frame || !filled)
        return;
    std::lock_guard<plat_mutex> hold(tdist_lock);
    const size_t bytes = engine_frame_pixels() * 4;
    if (!buffers_ready())
        return;
    const int32_t amount = mixer_time_distort_amount();
    if (!*filled) {
        for (int32_t k = 0; k < TDIST_RING_FRAMES; k++)
            memcpy(slot(k), frame, bytes);
        *filled = 1;
    }
    memcpy(slot(tdist_pos), frame, bytes);
    if (amount != 0)
        apply_locked(amount, frame);
    tdist_pos = (tdist_pos + 1) % TDIST_RING_FRAMES;
}
