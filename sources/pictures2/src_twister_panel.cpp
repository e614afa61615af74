// The twister source's panel: one window with the spectrum gain.
#include "sources/frame/src_panel.h"
#include "sources/pictures2/src_twister.h"

static src_panel_slider sliders[] = {
    SRC_SLIDER(38, 0, "hi", 2, 0, 255, &twister_block.hi),
};

static src_panel panel;

void twister_build_panel(module_ctx* ctx)
{
    src_panel_build_one(&panel, "BLACK", sliders, 1, nullptr, 0, ctx);
}
