// The tq-3d panel: the animator sliders of both models (model 1 at row 0,
// model 2 at row 11), their passes' switches, model and texture numbers and
// bars, the merge controls, the spin resets, the background switches, the
// level and the "col" button that takes the colors tool's five colours.
#include "gui/tool_colors.h"
#include "sources/frame/src_panel.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_panel.h"

// The tables below hold addresses of fields in this one static block, so they can be set up
// statically and stay valid for the whole run.
#define B tq3d_block

// The renderer reads these values as the period of a steady turn and takes 0 as no turn. The model
// then falls back to the angle its other rotation values give.
void tq3d_reset_spins()
{
    B.rot_xadd = B.rot_yadd = B.rot_zadd = 0;
}

// Clears only the second model's three periods, so each model can be stopped on its own.
void tq3d_reset_spins2()
{
    B.rot_xadd2 = B.rot_yadd2 = B.rot_zadd2 = 0;
}

void tq3d_take_colours()
{
    // The colours are written as one run of bytes from col1_r, so the block has to keep them as
    // consecutive groups of three in this order.
    uint8_t* c = &B.col1_r;
    for (int32_t i = 0; i < COLORS_PALETTE_COLOURS; i++) {
        // The channels are stored in reverse: a palette entry of 10, 20, 30 is written as 30, 20,
        // 10.
        c[3 * i] = (uint8_t)colors_palette[i][2];
        c[3 * i + 1] = (uint8_t)colors_palette[i][1];
        c[3 * i + 2] = (uint8_t)colors_palette[i][0];
    }
}

// One column of bars a cell wide.
#define V(col, row, label, lo, hi, field) SRC_SLIDER(col, row, label, 1, lo, hi, field)
// The 27 animator sliders of a model at a row.
#define MOTION_SLIDERS(row, sfx)                                                                               \
    V(1, row, "posx", -10000, 10000, &B.pos_x##sfx), V(3, row, "", 1, 20000, &B.pos_xs##sfx),                 \
        V(4, row, "", 0, 500, &B.pos_xa##sfx), V(6, row, "posy", -10000, 10000, &B.pos_y##sfx),               \
        V(8, row, "", 1, 20000, &B.pos_ys##sfx), V(9, row, "", 0, 500, &B.pos_ya##sfx),                       \
        V(11, row, "posz", -10000, 10000, &B.pos_z##sfx), V(13, row, "", 1, 20000, &B.pos_zs##sfx),           \
        V(14, row, "", 0, 500, &B.pos_za##sfx), V(16, row, "rotxa", 0, 1024, &B.rot_x##sfx),                  \
        V(18, row, "", 1, 20000, &B.rot_xs##sfx), V(19, row, "", 0, 500, &B.rot_xa##sfx),                     \
        V(20, row, "", -40000, 40000, &B.rot_xadd##sfx), V(22, row, "rotya", 0, 1024, &B.rot_y##sfx),         \
        V(24, row, "", 1, 20000, &B.rot_ys##sfx), V(25, row, "", 0, 500, &B.rot_ya##sfx),                     \
        V(26, row, "", -40000, 40000, &B.rot_yadd##sfx), V(28, row, "rotza", 0, 1024, &B.rot_z##sfx),         \
        V(30, row, "", 1, 20000, &B.rot_zs##sfx), V(31, row, "", 0, 500, &B.rot_za##sfx),                     \
        V(32, row, "", -40000, 40000, &B.rot_zadd##sfx), V(34, row, "hs", 0, 2000, &B.hor_s##sfx),            \
        V(37, row, "he", 0, 2000, &B.hor_e##sfx), V(40, row, "sc", 1, 4096, &B.scale##sfx),                   \
        V(42, row, "t", 1, 20000, &B.scale_time##sfx), V(43, row, "a", 1, 4096, &B.scale_amp##sfx)

// The suffix is pasted onto the field names: the empty one gives pos_x for the first model, and 2
// gives pos_x2 for the second. A field added to the macro must therefore exist under both names.
static src_panel_slider sliders[] = {
    MOTION_SLIDERS(0, ),
    V(45, 0, "a", 0, 255, &B.model_alfa),
    MOTION_SLIDERS(11, 2),
    V(45, 11, "a", 0, 255, &B.model2_alfa),
};

#undef MOTION_SLIDERS
#undef V

// The values are positional, so a change in the order of gui_slider's members has to be followed
// here.
#define BAR(label, width, lo, hi, field) \
    gui_slider{GUI_SLIDER_HORIZONTAL, label, width, 1, lo, hi, field, -1, "", 0, nullptr, {}, 0, 0, 0, 0, 0, 0}

// The elements table picks bars by index, so inserting one shifts all that follow. 0 to 2 belong
// to the first model, 3 to 6 to the merge, 7 to 9 to the second model and 10 is the level.
static gui_slider bars[] = {
    BAR("l", 3, 1, 128, &B.model_line),       BAR("l", 5, 0, 255, &B.model_flat_level),
    BAR("a", 4, 0, 255, &B.model_dots_alfa),  BAR("a", 4, 0, 255, &B.merge_alfa),
    BAR("s", 4, 0, 96, &B.merge_skip),        BAR("l", 4, 1, 128, &B.merge_line),
    BAR("a", 4, 0, 255, &B.merge_dots_alfa),  BAR("l", 3, 1, 128, &B.model2_line),
    BAR("l", 5, 0, 255, &B.model2_flat_level), BAR("a", 4, 0, 255, &B.model2_dots_alfa),
    BAR("l", 8, 0, 255, &B.levels),
};

#undef BAR

// Also placed by index: 0 to 3 are the first model, 4 to 6 the merge, 7 to 10 the second model, 11
// and 12 the background.
static gui_toggle toggles[] = {
    SRC_TOGGLE("o", &B.model_on),   SRC_TOGGLE("t", &B.model_tmap),  SRC_TOGGLE("f", &B.model_flat),
    SRC_TOGGLE("*", &B.model_dots), SRC_TOGGLE("m", &B.merge_on),    SRC_TOGGLE("d", &B.merge_dir),
    SRC_TOGGLE("*", &B.merge_dots), SRC_TOGGLE("o", &B.model2_on),   SRC_TOGGLE("t", &B.model2_tmap),
    SRC_TOGGLE("f", &B.model2_flat), SRC_TOGGLE("*", &B.model2_dots), SRC_TOGGLE("kb", &B.keep_bg),
    SRC_TOGGLE("cb", &B.clear_bg),
};

// Maxima written when the panels are built.
static gui_number numbers[] = {
    SRC_NUMBER("", 0, 0, &B.model),
    SRC_NUMBER("", -4, 0, &B.model_txt),
    SRC_NUMBER("", 0, 0, &B.model2),
    SRC_NUMBER("", -4, 0, &B.model2_txt),
};

// The two reset buttons share a label, so only their place in the elements table shows which model
// they act on: entry 0 sits with the first model, entry 1 with the second.
static gui_button buttons[] = {
    {TQ3D_RESET_LABEL, tq3d_reset_spins, SRC_PANEL_HELP},
    {TQ3D_RESET_LABEL, tq3d_reset_spins2, SRC_PANEL_HELP},
    {"col", tq3d_take_colours, ""},
};

// Each entry gives column, row, control and kind, and the kind has to agree with the array the
// address comes from. The first model and the merge use rows 9 and 10, below the sliders of row 0,
// and the second model rows 20 to 22, below those of row 11.
static const src_panel_element elements[] = {
    {1, 9, &toggles[0], GUI_KIND_TOGGLE},   {11, 9, &toggles[1], GUI_KIND_TOGGLE},
    {17, 10, &toggles[2], GUI_KIND_TOGGLE}, {6, 10, &toggles[3], GUI_KIND_TOGGLE},
    {6, 9, &numbers[0], GUI_KIND_NUMBER},   {16, 9, &numbers[1], GUI_KIND_NUMBER},
    {2, 10, &bars[0], GUI_KIND_SLIDER},     {22, 10, &bars[1], GUI_KIND_SLIDER},
    {12, 10, &bars[2], GUI_KIND_SLIDER},    {21, 9, &toggles[4], GUI_KIND_TOGGLE},
    {26, 9, &toggles[5], GUI_KIND_TOGGLE},  {30, 10, &toggles[6], GUI_KIND_TOGGLE},
    {36, 9, &bars[3], GUI_KIND_SLIDER},     {42, 9, &bars[4], GUI_KIND_SLIDER},
    {42, 10, &bars[5], GUI_KIND_SLIDER},    {36, 10, &bars[6], GUI_KIND_SLIDER},
    {28, 10, &buttons[0], GUI_KIND_BUTTON}, {1, 20, &toggles[7], GUI_KIND_TOGGLE},
    {11, 20, &toggles[8], GUI_KIND_TOGGLE}, {17, 21, &toggles[9], GUI_KIND_TOGGLE},
    {6, 21, &toggles[10], GUI_KIND_TOGGLE}, {6, 20, &numbers[2], GUI_KIND_NUMBER},
    {16, 20, &numbers[3], GUI_KIND_NUMBER}, {2, 21, &bars[7], GUI_KIND_SLIDER},
    {22, 22, &bars[8], GUI_KIND_SLIDER},    {12, 21, &bars[9], GUI_KIND_SLIDER},
    {28, 20, &buttons[1], GUI_KIND_BUTTON}, {21, 21, &toggles[11], GUI_KIND_TOGGLE},
    {27, 21, &toggles[12], GUI_KIND_TOGGLE}, {34, 21, &bars[10], GUI_KIND_SLIDER},
    {43, 21, &buttons[2], GUI_KIND_BUTTON},
};

// Kept between calls, so that its built flag can tell a first build from a later one.
static src_panels panels;

void tq3d_build_panel(module_ctx* ctx)
{
    // The limits are taken from the list counts only while the panels are not built, so the lists
    // should be filled before the first call.
    if (!panels.built) {
        // An empty list keeps the model numbers at 0.
        int32_t last_model = tq3d_model_count > 0 ? tq3d_model_count - 1 : 0;
        numbers[0].max = numbers[2].max = last_model;
        // Negative numbers choose a slot's frame instead of a list picture, -1 being slot 0. With
        // an empty list the maximum becomes -1, which leaves just those choices.
        numbers[1].max = numbers[3].max = tq3d_texture_count - 1;
    }
    // The counts come from the arrays themselves, so a new entry needs no other change here.
    src_panel_build(&panels, "BLACK", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
