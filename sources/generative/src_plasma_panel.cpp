// The plasma panel: one window with the two ramp colours, the four drift
// periods, the eight shape values of each table and the "gen1"/"gen2" links.
#include "sources/frame/src_panel.h"
#include "sources/generative/src_plasma.h"

// The controls hold pointers into plasma_block, so moving one edits the block itself. The shape
// values reach a table only after a gen link has set its flag.
#define B plasma_block

#define S_VALUE(label, field) gui_float{label, 0.1f, 6.2831855f, 0.01f, &B.field, -1, "", 0, 0}
#define P_VALUE(label, field) gui_float{label, 0.001f, 1.0f, 0.001f, &B.field, -1, "", 0, 0}
// Eight values in this order; the element table picks them by index, 0 to 7 for shape1 and 8 to 15
// for shape2, so a change of order here must be made there too.
#define SHAPE(s)                                                                                      \
    S_VALUE("#02#~169~s1x", s.s1x), S_VALUE("#02#~169~s2x", s.s2x), S_VALUE("#02#~169~s1y", s.s1y), \
        S_VALUE("#02#~169~s2y", s.s2y), P_VALUE("#02#~169~p1x", s.p1x), P_VALUE("#02#~169~p2x", s.p2x), \
        P_VALUE("#02#~169~p1y", s.p1y), P_VALUE("#02#~169~p2y", s.p2y)

// The sliders follow the palettes: placed through the element table.
static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 10, "tx", 2, 200, 20000, &B.plasma1_tx),
    SRC_SLIDER(4, 10, "ty", 2, 200, 20000, &B.plasma1_ty),
    SRC_SLIDER(10, 10, "tx", 2, 200, 20000, &B.plasma2_tx),
    SRC_SLIDER(14, 10, "ty", 2, 200, 20000, &B.plasma2_ty),
};
// The ramp colours are stored blue, green, red, so the indexes run 2, 1, 0 to hand over red first.
static gui_palette palettes[] = {
    SRC_PALETTE(&B.ramp_from[2], &B.ramp_from[1], &B.ramp_from[0]),
    SRC_PALETTE(&B.ramp_to[2], &B.ramp_to[1], &B.ramp_to[0]),
};
static gui_float values[] = {SHAPE(shape1), SHAPE(shape2)};
// plasma_gen_click tests for index 0 and 1, so gen1 must stay the first row.
static gui_links_rows<2> links = {{2, plasma_gen_click},
                                  {{0, 0, "#09#~133~gen1~134~", ""}, {6, 0, "#09#~133~gen2~134~", ""}}};

// Each slider's place here repeats the one in its SRC_SLIDER call; move both together.
static const src_panel_element elements[] = {
    {1, 1, &palettes[0], GUI_KIND_PALETTE}, {10, 1, &palettes[1], GUI_KIND_PALETTE},
    {1, 10, &sliders[0].slider, GUI_KIND_SLIDER}, {4, 10, &sliders[1].slider, GUI_KIND_SLIDER},
    {10, 10, &sliders[2].slider, GUI_KIND_SLIDER}, {14, 10, &sliders[3].slider, GUI_KIND_SLIDER},
    {18, 1, &values[0], GUI_KIND_FLOAT},    {18, 2, &values[1], GUI_KIND_FLOAT},
    {18, 3, &values[2], GUI_KIND_FLOAT},    {18, 4, &values[3], GUI_KIND_FLOAT},
    {18, 5, &values[4], GUI_KIND_FLOAT},    {18, 6, &values[5], GUI_KIND_FLOAT},
    {18, 7, &values[6], GUI_KIND_FLOAT},    {18, 8, &values[7], GUI_KIND_FLOAT},
    {28, 1, &values[8], GUI_KIND_FLOAT},    {28, 2, &values[9], GUI_KIND_FLOAT},
    {28, 3, &values[10], GUI_KIND_FLOAT},   {28, 4, &values[11], GUI_KIND_FLOAT},
    {28, 5, &values[12], GUI_KIND_FLOAT},   {28, 6, &values[13], GUI_KIND_FLOAT},
    {28, 7, &values[14], GUI_KIND_FLOAT},   {28, 8, &values[15], GUI_KIND_FLOAT},
    {18, 10, &links, GUI_KIND_LINKS},
};

static src_panel panel;

void plasma_build_panel(module_ctx* ctx)
{
    src_panel_build_one(&panel, "BLACK", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
