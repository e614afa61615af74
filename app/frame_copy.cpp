// Whole-frame copies into display buffers and bitmaps. The destination is
// memory the program does not read back, so rows go out with non-temporal
// stores where the destination is aligned for them.
#include "app/frame_copy.h"

#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "app/engine_state.h"

static void copy_row(uint8_t* dst, const uint32_t* src, size_t bytes)
{
#ifdef __SSE2__
    if (((uintptr_t)dst & 15) == 0) {
        const __m128i* s = (const __m128i*)src;
        __m128i* d = (__m128i*)dst;
        size_t blocks = bytes / 64;
        for (size_t i = 0; i < blocks; i++, s += 4, d += 4) {
            __m128i a = _mm_loadu_si128(s);
            __m128i b = _mm_loadu_si128(s + 1);
            __m128i c = _mm_loadu_si128(s + 2);
            __m128i e = _mm_loadu_si128(s + 3);
            _mm_stream_si128(d, a);
            _mm_stream_si128(d + 1, b);
            _mm_stream_si128(d + 2, c);
            _mm_stream_si128(d + 3, e);
        }
        size_t done = blocks * 64;
        memcpy(dst + done, (const uint8_t*)src + done, bytes - done);
        return;
    }
#endif
    memcpy(dst, src, bytes);
}

void frame_copy_rows(uint8_t* dst, int32_t pitch, const uint32_t* src, int32_t src_stride, int32_t width,
                     int32_t height)
{
    if (!dst || !src || width < 1 || height < 1)
        return;
    size_t bytes = (size_t)width * 4;
    for (int32_t y = 0; y < height; y++)
        copy_row(dst + (ptrdiff_t)y * pitch, src + (size_t)y * src_stride, bytes);
#ifdef __SSE2__
    _mm_sfence();
#endif
}

void frame_copy_to_surface(uint8_t* dst, const uint32_t* src, int32_t pitch)
{
    frame_copy_rows(dst, pitch, src, frame_width, frame_width, frame_height);
}
