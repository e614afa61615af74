// The generators tool's two panels "GENERATORS": the master level slider,
// the inv and neg switches of the mixer's generators (cross-faders 1 to 3,
// general, mouse) and those of the posteffects working record's six
// generators, which the GUI loads from the channel shown around each pass.
#include "gui/tools/tool_generators.h"

#include <cstdio>

#include "gui/win_pfx.h"
#include "mixer/mixer.h"
#include "posteffects/pfx_proc.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

// Lays out the switches and the slider as static widgets that hold the addresses of fields in
// mixer_state and pfx_work, so no code here copies values to or from those records. The module
// entry passes the element table to the panel builder on the build command and reports its state
// byte on every command. The line above the posteffects switches comes from a callback instead of
// a fixed label, because its channel number can change.
#define MIXER_GENS 5

static uint8_t generators_state;

static gui_slider level = {GUI_SLIDER_VERTICAL, "lvl", 3, 8, 0, 127, &mixer_state.gen_master_level, -1, "", 0,
                           nullptr, {}, 0, 0, 0, 0, 0, 0};
static gui_label mixer_title = {"MIXER generators"};
static gui_label mixer_names = {"CF~1~    CF~2~    CF~3~    GEN    MOUSE"};
static gui_label pfx_names = {"GEN~1~   GEN~2~   GEN~3~   GEN~4~   GEN~5~   GEN~6~"};

// The macro stores the address of a field of g, so g must outlive the toggle; here both records
// are globals.
#define INV(g) SRC_TOGGLE("#03#inv", &(g).inv)
#define NEG(g) SRC_TOGGLE("#03#neg", &(g).neg)

// The row order must match the column headings in mixer_names, since MIXER_COLUMN places row i
// under heading i. Index 0 of a row is inv, index 1 is neg.
static gui_toggle mixer_switches[MIXER_GENS][2] = {
    {INV(mixer_state.cross_fade_gen), NEG(mixer_state.cross_fade_gen)},
    {INV(mixer_state.cross_fade2_gen), NEG(mixer_state.cross_fade2_gen)},
    {INV(mixer_state.cross_fade3_gen), NEG(mixer_state.cross_fade3_gen)},
    {INV(mixer_state.gen), NEG(mixer_state.gen)},
    {INV(mixer_state.mouse_gen), NEG(mixer_state.mouse_gen)},
};

static gui_toggle pfx_inv[PFX_GEN_COUNT] = {
    INV(pfx_work.gens[0]), INV(pfx_work.gens[1]), INV(pfx_work.gens[2]),
    INV(pfx_work.gens[3]), INV(pfx_work.gens[4]), INV(pfx_work.gens[5]),
};
static gui_toggle pfx_neg[PFX_GEN_COUNT] = {
    NEG(pfx_work.gens[0]), NEG(pfx_work.gens[1]), NEG(pfx_work.gens[2]),
    NEG(pfx_work.gens[3]), NEG(pfx_work.gens[4]), NEG(pfx_work.gens[5]),
};

// Returns a static buffer, so the next call overwrites the text a caller still holds.
const char* tool_generators_title()
{
    static char text[32];
    // A channel outside 0..3 is shown as the first one. Channel 2 gives '1' + 2, so the text reads
    // "POSTEFFECTS 3 generators", while 7 falls back to 1.
    const int32_t channel = pfx_gui_channel >= 0 && pfx_gui_channel <= 3 ? pfx_gui_channel : 0;
    snprintf(text, sizeof text, "POSTEFFECTS %c generators", '1' + channel);
    return text;
}

static const char* title_text(void*, uint8_t*)
{
    return tool_generators_title();
}

static gui_text_fn title = {{}, title_text, nullptr, nullptr, "", 0};

// Columns are 7 cells apart: i = 0 sits at 1 and i = 4 at 29, with inv in row 5 and neg in row 7.
// Pass a plain number, as i is not parenthesized in the product.
#define MIXER_COLUMN(i) {1 + 7 * i, 5, &mixer_switches[i][0], GUI_KIND_TOGGLE}, {1 + 7 * i, 7, &mixer_switches[i][1], GUI_KIND_TOGGLE}

static const src_panel_element generators_elements[] = {
    {38, 1, &level, GUI_KIND_SLIDER},
    {1, 1, &mixer_title, GUI_KIND_LABEL},
    {1, 3, &mixer_names, GUI_KIND_LABEL},
    MIXER_COLUMN(0),
    MIXER_COLUMN(1),
    MIXER_COLUMN(2),
    MIXER_COLUMN(3),
    MIXER_COLUMN(4),
    {1, 10, &title, GUI_KIND_TEXT_FN},
    {1, 12, &pfx_names, GUI_KIND_LABEL},
    {1, 14, &pfx_inv[0], GUI_KIND_TOGGLE},
    {8, 14, &pfx_inv[1], GUI_KIND_TOGGLE},
    {15, 14, &pfx_inv[2], GUI_KIND_TOGGLE},
    {22, 14, &pfx_inv[3], GUI_KIND_TOGGLE},
    {29, 14, &pfx_inv[4], GUI_KIND_TOGGLE},
    {36, 14, &pfx_inv[5], GUI_KIND_TOGGLE},
    {1, 16, &pfx_neg[0], GUI_KIND_TOGGLE},
    {8, 16, &pfx_neg[1], GUI_KIND_TOGGLE},
    {15, 16, &pfx_neg[2], GUI_KIND_TOGGLE},
    {22, 16, &pfx_neg[3], GUI_KIND_TOGGLE},
    {29, 16, &pfx_neg[4], GUI_KIND_TOGGLE},
    {36, 16, &pfx_neg[5], GUI_KIND_TOGGLE},
};

static src_panels generators_panels;

void tool_generators_proc(uint8_t cmd, module_ctx* ctx)
{
    // The element count is computed from the table, so adding a row there needs no change here.
    if (cmd == MOD_CMD_BUILD_GUI)
        src_panel_build(&generators_panels, "GENERATORS", nullptr, 0, generators_elements,
                        (int32_t)(sizeof generators_elements / sizeof generators_elements[0]), ctx);
    src_report(ctx, generators_state);
}
