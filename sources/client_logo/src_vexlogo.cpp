// The vexlogo source's entry: the scene built at start-up, the reset that
// stamps the start time, the render and a panel with only the background.
#include "sources/client_logo/src_vexlogo.h"

#include <cstring>

#include "app/engine_state.h"
#include "sources/client_logo/vexlogo_render.h"
#include "sources/client_logo/vexlogo_scene.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

vexlogo_state vexlogo_block;

static src_panel vexlogo_panel;

void src_vexlogo_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        vexlogo_build_scene();
        break;
    case MOD_CMD_RESET:
        memset(&vexlogo_block, 0, sizeof vexlogo_block);
        vexlogo_block.words[VEXLOGO_START_TIME] = engine_time_ms;
        break;
    case MOD_CMD_RENDER:
        vexlogo_render(ctx);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&vexlogo_panel, "EXTRA3D", nullptr, 0, nullptr, 0, ctx);
        break;
    default:
        // Lines are taken and change nothing; no input, no saved lines,
        // nothing to free.
        break;
    }
    src_report(ctx, vexlogo_block);
}
