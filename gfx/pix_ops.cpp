// The whole-frame pixel operations: coverage from the render size or the
// count, argument ranges, then the kernel set this CPU runs best.
#include "gfx/pix_ops.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "app/engine_split.h"
#include "app/engine_state.h"
#include "gfx/pix_kernels.h"
#include "mixer/fader_luma.h"

#if defined(__x86_64__)
extern const pix_kernels pix_kernels_sse2;
extern const pix_kernels pix_kernels_avx2;
#endif

int pix_kernel_sets(const pix_kernels* out[3])
{
    int n = 0;
    out[n++] = &pix_kernels_ref;
#if defined(__x86_64__)
    out[n++] = &pix_kernels_sse2;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        out[n++] = &pix_kernels_avx2;
#endif
    return n;
}

static const pix_kernels* choose_kernels()
{
    const pix_kernels* sets[3];
    return sets[pix_kernel_sets(sets) - 1];
}

const pix_kernels* pix_kernels_active()
{
    static const pix_kernels* const active = choose_kernels();
    return active;
}

static size_t count_pixels(int count)
{
    if (count == -1)
        return engine_frame_pixels();
    return count > 0 ? (size_t)count : 0;
}

// Element-wise kernels over a whole frame run in parts on the idle render
// workers (engine_split): the bounds are 64-byte steps, so every part
// starts on the same lanes as the whole. Two arrays that overlap at an
// offset would see each other's writes in another order: those run whole.
static bool apart(const void* a, const void* b, size_t bytes)
{
    const uintptr_t x = (uintptr_t)a, y = (uintptr_t)b;
    return x == y || x + bytes <= y || y + bytes <= x;
}

template <size_t Grain, class F>
static void split_on(size_t n, bool parts, F&& f)
{
    if (parts)
        engine_split_each(n, Grain, f);
    else
        f(0, n);
}

template <class F>
static void bytes_split(size_t bytes, bool parts, F&& f)
{
    split_on<64>(bytes, parts, f);
}

template <class F>
static void pixels_split(size_t n, bool parts, F&& f)
{
    split_on<16>(n, parts, f);
}

// The byte kernels of two or three frames, d = k(a, b) or d = k(d, s).
#define SPLIT_BYTES2(kernel, d, s, arg, bytes)                                                             \
    do {                                                                                                 \
        const pix_kernels* k_ = pix_kernels_active();                                                    \
        uint8_t* d_ = (uint8_t*)(d);                                                                     \
        const uint8_t* s_ = (const uint8_t*)(s);                                                         \
        bytes_split((bytes), apart(d_, s_, (bytes)),                                                     \
                    [&](size_t b, size_t e) { k_->kernel(d_ + b, s_ + b, (arg), e - b); });              \
    } while (0)

#define SPLIT_BYTES3(kernel, d, a, b2, bytes)                                                            \
    do {                                                                                                 \
        const pix_kernels* k_ = pix_kernels_active();                                                    \
        uint8_t* d_ = (uint8_t*)(d);                                                                     \
        const uint8_t *a_ = (const uint8_t*)(a), *b_ = (const uint8_t*)(b2);                             \
        bytes_split((bytes), apart(d_, a_, (bytes)) && apart(d_, b_, (bytes)),                           \
                    [&](size_t b, size_t e) { k_->kernel(d_ + b, a_ + b, b_ + b, e - b); });             \
    } while (0)

static int factor_range(int f)
{
    return std::clamp(f, 0, 256);
}

static int level_range(int level)
{
    return std::clamp(level, 0, 255);
}

void pix_blend(uint32_t* dst, const uint32_t* src, int factor, int count)
{
    SPLIT_BYTES2(blend, dst, src, factor_range(factor), 4 * count_pixels(count));
}

void pix_blend_padded(uint32_t* dst, const uint32_t* src, int factor, int row_gap)
{
    if (engine_frame_pixels() == 0)
        return;
    const pix_kernels* k = pix_kernels_active();
    size_t row = 4 * (size_t)frame_width;
    ptrdiff_t src_row = (ptrdiff_t)row + row_gap;
    for (int y = 0; y < frame_height; y++)
        k->blend((uint8_t*)dst + y * row, (const uint8_t*)src + y * src_row, factor_range(factor), row);
}

void pix_blend_map(uint32_t* dst, const uint32_t* src, const uint8_t* map, const uint8_t* table)
{
    const pix_kernels* k = pix_kernels_active();
    const size_t n = engine_frame_pixels();
    pixels_split(n, apart(dst, src, 4 * n) && apart(dst, map, 4 * n),
                 [&](size_t b, size_t e) { k->blend_map(dst + b, src + b, map + b, table, e - b); });
}

void pix_blend_lumakey(int row, uint32_t* dst, const uint32_t* src, int offset, int count)
{
    // Row and offset stay inside the weight table: (765 + 6 x 256) < 2304.
    const uint32_t* words = fader_lumakey_weights[std::clamp(row, 0, FADER_LUMAKEY_ROWS - 1)] +
                            6 * std::clamp(offset, 0, 256);
    const pix_kernels* k = pix_kernels_active();
    const size_t n = count_pixels(count);
    pixels_split(n, apart(dst, src, 4 * n), [&](size_t b, size_t e) { k->blend_lumakey(dst + b, src + b, words, e - b); });
}

void pix_invert_mix(uint32_t* frame, int level)
{
    const pix_kernels* k = pix_kernels_active();
    uint8_t* v = (uint8_t*)frame;
    const int l = level_range(level);
    bytes_split(4 * engine_frame_pixels(), true, [&](size_t b, size_t e) { k->invert_mix(v + b, l, e - b); });
}

void pix_add_mix(uint32_t* dst, const uint32_t* src, int level, int count)
{
    SPLIT_BYTES2(add_mix, dst, src, level_range(level), 4 * count_pixels(count));
}

void pix_add_fold_mix(uint32_t* dst, const uint32_t* src, int level, int count)
{
    SPLIT_BYTES2(add_fold_mix, dst, src, level_range(level), 4 * count_pixels(count));
}

void pix_sub_fold_mix(uint32_t* dst, const uint32_t* src, int level)
{
    SPLIT_BYTES2(sub_fold_mix, dst, src, level_range(level), 4 * engine_frame_pixels());
}

void pix_mul_mix(uint32_t* dst, const uint32_t* src, int level)
{
    SPLIT_BYTES2(mul_mix, dst, src, level_range(level), 4 * engine_frame_pixels());
}

void pix_add(uint32_t* dst, const uint32_t* src)
{
    SPLIT_BYTES3(add, dst, dst, src, 4 * engine_frame_pixels());
}

void pix_sub(uint32_t* dst, const uint32_t* src)
{
    SPLIT_BYTES3(sub, dst, dst, src, 4 * engine_frame_pixels());
}

void pix_diff(uint32_t* dst, const uint32_t* a, const uint32_t* b)
{
    SPLIT_BYTES3(sub, dst, b, a, 4 * engine_frame_pixels());
}

void pix_add_const(uint32_t* frame, uint32_t colour, int count)
{
    pix_kernels_active()->add_const(frame, colour, count_pixels(count));
}

void pix_mul(uint32_t* dst, const uint32_t* src)
{
    SPLIT_BYTES3(mul, dst, dst, src, 4 * engine_frame_pixels());
}

void pix_tint(uint32_t* frame, uint32_t colour)
{
    const pix_kernels* k = pix_kernels_active();
    pixels_split(engine_frame_pixels(), true, [&](size_t b, size_t e) { k->tint(frame + b, colour, e - b); });
}

void pix_scale(uint32_t* dst, const uint32_t* src, int level)
{
    SPLIT_BYTES2(scale, dst, src, level, 4 * engine_frame_pixels());
}

void pix_scale8(uint8_t* dst, const uint8_t* src, int level)
{
    pix_kernels_active()->scale(dst, src, level, engine_frame_pixels());
}

void pix_grey(uint32_t* frame)
{
    const pix_kernels* k = pix_kernels_active();
    pixels_split(engine_frame_pixels(), true, [&](size_t b, size_t e) { k->grey(frame + b, e - b); });
}

void pix_luma8(uint8_t* dst, const uint32_t* src)
{
    pix_kernels_active()->luma8(dst, src, engine_frame_pixels());
}

void pix_luma_to_alpha(uint32_t* frame)
{
    pix_kernels_active()->luma_to_alpha(frame, engine_frame_pixels());
}

void pix_saturation(uint32_t* frame, int level)
{
    const pix_kernels* k = pix_kernels_active();
    pixels_split(engine_frame_pixels(), true, [&](size_t b, size_t e) { k->saturation(frame + b, level, e - b); });
}

void pix_threshold2(uint32_t* frame, int t, uint32_t low, uint32_t high)
{
    int above = 255 - (t & 0xFF);
    pix_kernels_active()->threshold2(frame, above ? 3 * above - 1 : 0, low, high, engine_frame_pixels());
}

void pix_threshold2_rgb(uint32_t* frame, int t, uint32_t low, uint32_t high)
{
    pix_kernels_active()->threshold2_rgb(frame, 255 - (t & 0xFF), low, high, engine_frame_pixels());
}

void pix_remap(const uint32_t* src, uint32_t* dst, const int32_t* offsets)
{
    pix_remap_sized(src, 4 * engine_frame_pixels(), dst, offsets);
}

#if defined(__x86_64__)
// Eight offsets at a time; returns the pixels done. For sources below 2 GiB,
// whose offsets fit the signed 32-bit lanes. Eight offsets that are whole
// pixels apart within a window of 16 pixels (the zooms and fits callers
// build step along the source a pixel or less at a time) come from two plain
// loads of the window and a lane permute; the rest go through the CPU's
// gather, offsets past `last` masked off to 0. The offsets go in runs; a run
// that had to gather more than a quarter of its steps has the next runs
// gather without trying the windows, but for one in REMAP_PLAIN_RUNS.
constexpr uint32_t REMAP_WINDOW = 64;       // bytes
constexpr uint32_t REMAP_WINDOW_BACK = 16;  // bytes before the first offset
constexpr size_t REMAP_RUN = 256;           // offsets
constexpr int REMAP_PLAIN_RUNS = 8;
__attribute__((target("avx2"))) static size_t remap_gather8(const uint32_t* src, size_t last, uint32_t* dst,
                                                            const int32_t* offsets, size_t n)
{
    const __m256i bias = _mm256_set1_epi32((int)0x80000000u);
    const __m256i top = _mm256_xor_si256(_mm256_set1_epi32((int)(uint32_t)last), bias);
    // Bits that must be clear in an offset's place in the window: past its
    // end, or between whole pixels.
    const __m256i off_window = _mm256_set1_epi32((int)~(REMAP_WINDOW - 4));
    const uint8_t* bytes = (const uint8_t*)src;
    // The window's last start that keeps it inside the source.
    const bool windows = last + 4 >= REMAP_WINDOW;
    const size_t base_max = windows ? last + 4 - REMAP_WINDOW : 0;
    bool plain = !windows;
    int plain_runs = 0;
    size_t i = 0;
    while (i + 8 <= n) {
        const size_t end = i + std::min(REMAP_RUN, (n - i) & ~(size_t)7);
        size_t gathered = 0;
        for (; i < end; i += 8) {
            const __m256i off = _mm256_loadu_si256((const __m256i*)(offsets + i));
            if (!plain) {
                const uint32_t first = (uint32_t)offsets[i];
                const size_t base = std::min<size_t>(first - std::min(first, REMAP_WINDOW_BACK), base_max);
                const __m256i rel = _mm256_sub_epi32(off, _mm256_set1_epi32((int)(uint32_t)base));
                if (_mm256_testz_si256(rel, off_window)) {
                    const __m256i lane = _mm256_srli_epi32(rel, 2);
                    const __m256i lo =
                        _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(bytes + base)), lane);
                    const __m256i hi =
                        _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(bytes + base + 32)), lane);
                    const __m256 second = _mm256_castsi256_ps(_mm256_slli_epi32(lane, 28));
                    _mm256_storeu_si256((__m256i*)(dst + i),
                                        _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(lo),
                                                                             _mm256_castsi256_ps(hi), second)));
                    continue;
                }
            }
            gathered += 8;
            // Unsigned off <= last: signed after flipping the top bits.
            const __m256i past = _mm256_cmpgt_epi32(_mm256_xor_si256(off, bias), top);
            const __m256i in = _mm256_xor_si256(past, _mm256_set1_epi32(-1));
            const __m256i p = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), (const int*)src, off, in, 1);
            _mm256_storeu_si256((__m256i*)(dst + i), p);
        }
        if (windows)
            plain = plain ? ++plain_runs % REMAP_PLAIN_RUNS != 0 : gathered * 4 > REMAP_RUN;
    }
    return i;
}
#endif

void pix_remap_sized(const uint32_t* src, size_t src_bytes, uint32_t* dst, const int32_t* offsets)
{
    size_t n = engine_frame_pixels();
    if (n == 0)
        return;
    if (src_bytes < 4) {
        memset(dst, 0, 4 * n);
        return;
    }
    size_t last = src_bytes - 4;
    size_t i = 0;
#if defined(__x86_64__)
    static const bool gather = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    // A source that is the frame itself is read pixel by pixel, as the
    // walk below reads pixels it has just written.
    const bool apart = (const uint8_t*)(dst + n) <= (const uint8_t*)src || (const uint8_t*)src + src_bytes <= (const uint8_t*)dst;
    if (gather && apart && last < 0x80000000u)
        i = remap_gather8(src, last, dst, offsets, n);
#endif
    for (; i < n; i++) {
        size_t off = (size_t)(uint32_t)offsets[i];
        uint32_t p = 0;
        if (off <= last)
            memcpy(&p, (const uint8_t*)src + off, 4);
        dst[i] = p;
    }
}

void pix_displace(uint32_t* dst, const uint32_t* src, const uint32_t* map, int amount)
{
    if (engine_frame_pixels() == 0)
        return;
    pix_kernels_active()->displace(dst, src, map, amount & 0xFF, frame_width, frame_height);
}

// Keeps rows first, first + 2, ... and fills each row between two kept rows
// with their byte-wise halves added.
static void deinterlace(const uint32_t* src, uint32_t* dst, int width, int height, int first)
{
    if (width <= 0 || height < 4)
        return;
    const pix_kernels* k = pix_kernels_active();
    size_t w = (size_t)width;
    for (int y = first; y + 2 <= 2 * (height / 2) - 2 + first; y += 2) {
        const uint32_t* a = src + y * w;
        const uint32_t* b = a + 2 * w;
        if (src != dst) {
            memcpy(dst + y * w, a, 4 * w);
            memcpy(dst + (y + 2) * w, b, 4 * w);
        }
        k->halves((uint8_t*)(dst + (y + 1) * w), (const uint8_t*)a, (const uint8_t*)b, 4 * w);
    }
}

bool pix_deint_row(const uint32_t* src, uint32_t* dst, int width, int height, int odd, int row)
{
    const int first = odd ? 1 : 0;
    if (width <= 0 || height < 4 || row < first || row > 2 * (height / 2) - 2 + first)
        return false;
    const size_t w = (size_t)width;
    if ((row - first) % 2 == 0) {
        if (src != dst)
            memcpy(dst + row * w, src + row * w, 4 * w);
        return true;
    }
    pix_kernels_active()->halves((uint8_t*)(dst + row * w), (const uint8_t*)(src + (row - 1) * w),
                                 (const uint8_t*)(src + (row + 1) * w), 4 * w);
    return true;
}

void pix_deint_even(const uint32_t* src, uint32_t* dst, int width, int height)
{
    deinterlace(src, dst, width, height, 0);
}

void pix_deint_odd(const uint32_t* src, uint32_t* dst, int width, int height)
{
    deinterlace(src, dst, width, height, 1);
}
