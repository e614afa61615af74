// The render panel: the preview of the slot the GUI shows (the thumbnail its
// renders leave), the store point and the age.
#include "gui/gui_kit.h"
#include "gui/win_sources.h"
#include "modules/compositor.h"
#include "sources/frame/src_panel.h"
#include "sources/generative/src_render.h"

// The slot the preview shows, picked on each refresh pass by the hook
// before the picture element runs.
static int32_t preview_slot;

static void render_panel_refresh(int32_t)
{
    const int32_t s = gui_panel_slot();
    preview_slot = s >= 0 && s < RENDER_THUMB_SLOTS ? s : 0;
}

static void preview_show(gui_picture_item* item)
{
    item->picture = &render_thumbs[preview_slot];
    item->repaint = gui_repaint_count;
}

// A click on the preview does nothing.
static void preview_input(gui_picture_item*)
{
}

static gui_hook hook = {1 << GUI_MSG_REFRESH, render_panel_refresh};
static gui_picture_item preview = {nullptr, SRC_PANEL_HELP, preview_input, preview_show, 0};
static gui_cycle_of<2> store_point = {{2, &render_ring_at_output, -1}, {{"mixer2", ""}, {"output", ""}}};
static gui_number age = SRC_NUMBER("~169~~167~~167~~170~len", 0, RENDER_AGES - 1, &render_block.render_pos);

static const src_panel_element elements[] = {
    {0, 0, &hook, GUI_KIND_HOOK},
    {1, 0, &preview, GUI_KIND_PICTURE},
    {12, 1, &store_point, GUI_KIND_CYCLE},
    {12, 2, &age, GUI_KIND_NUMBER},
};

static src_panels panels;

void render_build_panels(module_ctx* ctx)
{
    for (picture& p : render_thumbs)
        gfx_pic_create32(&p, RENDER_THUMB_W, RENDER_THUMB_H);
    src_panel_build(&panels, "RENDER", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
