// The 128-bit kernel set (the x86-64 baseline).
#if defined(__x86_64__)
#define PIX_WIDE 0
#include "gfx/pix_simd_kernels.h"

extern const pix_kernels pix_kernels_sse2;
const pix_kernels pix_kernels_sse2 = PIX_SIMD_KERNELS(V128, "sse2");
#endif
