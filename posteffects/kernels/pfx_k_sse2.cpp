// The 128-bit posteffect kernel set (the x86-64 baseline).
#if defined(__x86_64__)
#define PIX_WIDE 0
#include "posteffects/kernels/pfx_simd_kernels.h"

extern const pfx_kernels pfx_kernels_sse2;
const pfx_kernels pfx_kernels_sse2 = PFX_SIMD_KERNELS(V128, "sse2");
#endif
