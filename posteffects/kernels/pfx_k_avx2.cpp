// The 256-bit posteffect kernel set, for CPUs with AVX2 only (nothing here
// runs unless the CPU check chose this set).
#if defined(__x86_64__)
#define PIX_TARGET __attribute__((target("avx2")))
#define PIX_WIDE 1
#include "posteffects/kernels/pfx_simd_kernels.h"

extern const pfx_kernels pfx_kernels_avx2;
const pfx_kernels pfx_kernels_avx2 = PFX_SIMD_KERNELS(V256, "avx2");
#endif
