// The capture panel: the background and the thumbnail of the slot the panel
// serves, which the slot's own renders make (the refresh hook only shows it).
#include "gui/gui_kit.h"
#include "gui/win_sources.h"
#include "sources/frame/src_panel.h"
#include "sources/video/capture/src_capture.h"

static gui_hook refresh_hook = {2, capture_panel_refresh};
static gui_picture_item thumbnail = {nullptr, SRC_PANEL_HELP, nullptr, nullptr, 0};

static const src_panel_element elements[] = {
    {0, 0, &refresh_hook, GUI_KIND_HOOK},
    {1, 0, &thumbnail, GUI_KIND_PICTURE},
};

static src_panel panel;

void capture_panel_refresh(int32_t)
{
    const int32_t slot = gui_panel_slot();
    if (slot < 0 || slot >= MOD_SLOTS) {
        thumbnail.picture = nullptr;
        return;
    }
    thumbnail.picture = &capture_thumbs[slot];
    thumbnail.repaint = gui_repaint_count;
    capture_thumb_fresh[slot].store(0);
}

void capture_build_panel(module_ctx* ctx)
{
    for (int32_t s = 0; s < MOD_SLOTS; s++) {
        gfx_pic_create32(&capture_thumbs[s], CAPTURE_THUMB_W, CAPTURE_THUMB_H);
        capture_thumb_fresh[s].store(0);
    }
    src_panel_build_one(&panel, "CAPTURE", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]),
                        ctx);
}
