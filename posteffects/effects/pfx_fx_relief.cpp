// 3D sphere and vertical 3D: the picture drawn as a lit sphere or as a
// relief of vertical lines by their kernels, at a size of 1 to 255.
#include <algorithm>

#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/kernels/pfx_k_3dsphere.h"
#include "posteffects/kernels/pfx_k_vertical3d.h"

typedef void (*relief_kernel)(uint32_t** frame, int32_t channel, uint8_t level);

static const relief_kernel vertical3d_kernels[] = {
    pfx_k_vertical3d_line_luma, pfx_k_vertical3d_line_rgb, pfx_k_vertical3d_wire_luma,
    pfx_k_vertical3d_wire_rgb,  pfx_k_vertical3d_alfa_luma,
};

// The size for this frame (0..255); 0 when the frame is missing.
static int32_t size_of(module_ctx* ctx, int32_t* field, uint8_t link)
{
    if (!ctx->target || !*ctx->target)
        return 0;
    return std::clamp(pfx_fx_level(ctx, field, link, 0, 255), 0, 255);
}

void pfx_fx_3dsphere(module_ctx* ctx)
{
    pfx_record* rec = (pfx_record*)ctx->instance;
    const int32_t size = rec ? size_of(ctx, &rec->_3dsphere_size, rec->_3dsphere_size_gen) : 0;
    if (size > 0)
        pfx_k_3dsphere(ctx->target, ctx->slot, (uint8_t)size, rec->_3dsphere_type);
}

void pfx_fx_vertical3d(module_ctx* ctx)
{
    pfx_record* rec = (pfx_record*)ctx->instance;
    const int32_t size = rec ? size_of(ctx, &rec->vertical3d_size, rec->vertical3d_size_gen) : 0;
    if (size > 0 && rec->vertical3d_type < sizeof vertical3d_kernels / sizeof vertical3d_kernels[0])
        vertical3d_kernels[rec->vertical3d_type](ctx->target, ctx->slot, (uint8_t)size);
}
