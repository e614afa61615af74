// Stand-ins until the clip player's keys, panel and stroke recorder are
// built: input changes nothing, there is no panel, and strokes are not
// recorded.
#include "sources/video/aviplay/aviplay.h"

void src_aviplay_input(module_ctx* ctx)
{
    (void)ctx;
}

void src_aviplay_build_panels(module_ctx* ctx)
{
    ctx->panel1 = nullptr;
    ctx->panel2 = nullptr;
}

int32_t src_aviplay_vec_write(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                              const uint8_t* rgb, int32_t value)
{
    (void)kind, (void)x1, (void)y1, (void)x2, (void)y2, (void)x3, (void)y3, (void)rgb, (void)value;
    return 0;
}

void src_aviplay_vec_end_frame(const uint32_t* thumb)
{
    (void)thumb;
}

void src_aviplay_vec_close()
{
}
