// The painter's panel "TQ-COLORS": brush colour, mode, size and strength,
// clear, keep, and the fader map with its thumbnail, number, links and live
// switch. The panel is built twice (first and second panel) by the sources'
// panel builder, each with private item records bound to the module's state
// block.
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_knob.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/elements/gui_slider.h"
#include "gui/tools/tool_painter.h"
#include "mixer/fader_maps.h"
#include "sources/frame/src_panel.h"

#define HELP "^HELP^"
#define THUMB_LAST_X 31
#define THUMB_LAST_Y 23

static void painter_map_thumb(gui_picture_item* item);
static void painter_map_wheel(gui_picture_item* item);

static gui_palette colour = {&painter_block.red, &painter_block.green, &painter_block.blue, -1, 0, {}, 0, 0};
static gui_cycle_of<2> mode = {{2, &painter_block.mode, -1}, {{"PAINT", ""}, {"ERASE", ""}}};
static gui_slider size = {GUI_SLIDER_VERTICAL, "#02#size", 4, 6, 1, PAINTER_RAMP_MAX, &painter_block.size, -1, "",
                          0, nullptr, {}, 0, 0, 0, 0, 0, 0};
static gui_slider alfa = {GUI_SLIDER_VERTICAL, "#02#alfa", 4, 6, 0, 255, &painter_block.alfa, -1, "",
                          0, nullptr, {}, 0, 0, 0, 0, 0, 0};
static gui_button clear = {">clear<", painter_clear_button, ""};
static gui_toggle keep = {&painter_block.keep, -1, {"#02#keep~166~#05#~160~~161~", HELP},
                          {"#02#keep~166~#01#~162~~163~", HELP}};
static gui_picture_item thumb = {nullptr, HELP, painter_map_wheel, painter_map_thumb, 0};
static gui_number map = {"#02#~169~map", 0, 0, &painter_block.map, -1, HELP, -1};
static gui_links_rows<4> links = {
    {4, painter_map_links},
    {{0, 0, ">get<", "^desc^"}, {0, 1, ">put<", "^desc^"}, {0, 2, ">add<", "^desc^"}, {0, 3, ">save<", "^desc^"}},
};
static gui_toggle live = {&painter_block.live, -1, {"#0e#live~166~#05#~160~~161~", HELP},
                          {"#0e#live~166~#01#~162~~163~", HELP}};

static const src_panel_element elements[] = {
    {1, 0, &colour, GUI_KIND_PALETTE}, {1, 5, &mode, GUI_KIND_CYCLE},   {1, 7, &size, GUI_KIND_SLIDER},
    {6, 7, &alfa, GUI_KIND_SLIDER},    {20, 7, &clear, GUI_KIND_BUTTON}, {20, 9, &keep, GUI_KIND_TOGGLE},
    {30, 7, &thumb, GUI_KIND_PICTURE}, {30, 11, &map, GUI_KIND_NUMBER}, {35, 7, &links, GUI_KIND_LINKS},
    {35, 12, &live, GUI_KIND_TOGGLE},
};

static src_panels panels;

static void painter_map_thumb(gui_picture_item* item)
{
    painter_state& st = painter_block;
    if (st.map != st.map_shown) {
        st.map_shown = st.map;
        item->repaint = gui_repaint_count;
    }
    item->picture = st.map >= 0 && st.map < fader_map_count ? &fader_maps[st.map].thumb : nullptr;
}

// The wheel over the thumbnail steps through the maps, wrapping both ways.
static void painter_map_wheel(gui_picture_item*)
{
    int32_t count = fader_map_count;
    int32_t w = gui_input_state.wheel;
    if (count <= 0 || w == 0 || !gui_mouse_in(0, 0, THUMB_LAST_X, THUMB_LAST_Y))
        return;
    int64_t m = ((int64_t)painter_block.map + w) % count;
    painter_block.map = (int32_t)(m < 0 ? m + count : m);
}

// The panels are built once for the run (the fader maps are loaded before
// the panels); a later build command hands out the same windows.
void painter_build_panels(module_ctx* ctx)
{
    if (!panels.built)
        map.max = fader_map_count > 0 ? fader_map_count - 1 : 0;
    src_panel_build(&panels, "TQ-COLORS", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
