// The posteffect kernel sets this CPU runs, chosen once as the picture
// library chooses its own, and the frame check every exchanging kernel makes.
#include "posteffects/kernels/pfx_kernels.h"

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/pix_kernels.h"
#include "posteffects/kernels/pfx_k_scratch.h"

#if defined(__x86_64__)
extern const pfx_kernels pfx_kernels_sse2;
extern const pfx_kernels pfx_kernels_avx2;
#endif

int pfx_kernel_sets(const pfx_kernels* out[3])
{
    static const pfx_kernels* const all[3] = {
        &pfx_kernels_ref,
#if defined(__x86_64__)
        &pfx_kernels_sse2,
        &pfx_kernels_avx2,
#endif
    };
    // The same CPU check as the picture library's: one set of ours per set
    // of its.
    const pix_kernels* pix[3];
    int n = pix_kernel_sets(pix);
    for (int i = 0; i < n; i++)
        out[i] = all[i];
    return n;
}

const pfx_kernels* pfx_kernels_active()
{
    static const pfx_kernels* const active = [] {
        const pfx_kernels* sets[3];
        return sets[pfx_kernel_sets(sets) - 1];
    }();
    return active;
}

uint32_t** pfx_k_scratch(uint32_t** frame, int32_t channel)
{
    if (!frame || !*frame || channel < 0 || channel >= FX_FRAME_COUNT)
        return nullptr;
    uint32_t** scratch = &fx_frames[channel];
    if (!*scratch || *scratch == *frame || frame_width < 3 || frame_height < 3)
        return nullptr;
    return scratch;
}
