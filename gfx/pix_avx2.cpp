// The 256-bit kernel set, for CPUs with AVX2 only (the kernels carry the
// target attribute; nothing here runs unless the CPU check chose this set).
#if defined(__x86_64__)
#define PIX_TARGET __attribute__((target("avx2")))
#define PIX_WIDE 1
#include "gfx/pix_simd_kernels.h"

extern const pix_kernels pix_kernels_avx2;
const pix_kernels pix_kernels_avx2 = PIX_SIMD_KERNELS(V256, "avx2");
#endif
