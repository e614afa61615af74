// Stand-ins until the clip player's panel is built: there is no panel and
// no button to light.
#include "sources/video/aviplay/aviplay.h"

void aviplay_panel_blink(int32_t button)
{
    (void)button;
}

void src_aviplay_build_panels(module_ctx* ctx)
{
    ctx->panel1 = nullptr;
    ctx->panel2 = nullptr;
}

