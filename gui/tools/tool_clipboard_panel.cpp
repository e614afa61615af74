// The clipboard's entry and its two panels "CLIPBOARD": copy and paste links,
// the mixer switch, and per slot and channel the copy to paste there with
// its switch.
#include "gui/tools/tool_clipboard.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

// Binds the panel's controls directly to clipboard_block and routes its links to
// tool_clipboard_link. Copying happens at once, while the paste link only sets a request; the
// choices and switches are read when tool_clipboard_paste runs, so changes made before then still
// count. The link order matters: position 0 copies and 1 pastes.
static gui_links_rows<2> links = {
    {2, tool_clipboard_link},
    {{0, 0, "#09#~133~copy~134~", ""}, {10, 0, "#09#~133~paste~134~", ""}},
};
static gui_label paste_label = {"paste src"};
static gui_toggle mixer = SRC_TOGGLE("mixer", &clipboard_block.paste_mixer);

// The choice is a zero-based copy index while the labels count from 1: with src_choice[0] at 2 and
// its switch on, slot 0 receives the copy labelled src3.
#define SRC_CYCLE(n) \
    {{4, &clipboard_block.src_choice[n], -1}, {{"#00#src1", ""}, {"#00#src2", ""}, {"#00#src3", ""}, {"#00#src4", ""}}}
#define PFX_CYCLE(n) \
    {{4, &clipboard_block.pfx_choice[n], -1}, {{"#00#pfx1", ""}, {"#00#pfx2", ""}, {"#00#pfx3", ""}, {"#00#pfx4", ""}}}

// One record per target, because each points at its own choice byte.
static gui_cycle_of<4> src_cycles[CLIPBOARD_SLOTS] = {SRC_CYCLE(0), SRC_CYCLE(1), SRC_CYCLE(2), SRC_CYCLE(3)};
static gui_cycle_of<4> pfx_cycles[CLIPBOARD_SLOTS] = {PFX_CYCLE(0), PFX_CYCLE(1), PFX_CYCLE(2), PFX_CYCLE(3)};
// A choice has no effect until its switch is on.
static gui_toggle src_switches[CLIPBOARD_SLOTS] = {
    SRC_TOGGLE("src1", &clipboard_block.paste_src[0]), SRC_TOGGLE("src2", &clipboard_block.paste_src[1]),
    SRC_TOGGLE("src3", &clipboard_block.paste_src[2]), SRC_TOGGLE("src4", &clipboard_block.paste_src[3])};
static gui_toggle pfx_switches[CLIPBOARD_SLOTS] = {
    SRC_TOGGLE("pfx1", &clipboard_block.paste_pfx[0]), SRC_TOGGLE("pfx2", &clipboard_block.paste_pfx[1]),
    SRC_TOGGLE("pfx3", &clipboard_block.paste_pfx[2]), SRC_TOGGLE("pfx4", &clipboard_block.paste_pfx[3])};

// Slot and channel m (0..3) on rows 5 + 3m and 6 + 3m.
#define TARGET_ROWS(m)                                          \
    {1, 5 + 3 * (m), &src_cycles[m], GUI_KIND_CYCLE},           \
        {13, 5 + 3 * (m), &src_switches[m], GUI_KIND_TOGGLE},   \
        {1, 6 + 3 * (m), &pfx_cycles[m], GUI_KIND_CYCLE},       \
        {13, 6 + 3 * (m), &pfx_switches[m], GUI_KIND_TOGGLE}

// The last target, m = 3, takes rows 14 and 15.
static const src_panel_element elements[] = {
    {1, 1, &links, GUI_KIND_LINKS},
    {1, 3, &paste_label, GUI_KIND_LABEL},
    {11, 3, &mixer, GUI_KIND_TOGGLE},
    TARGET_ROWS(0),
    TARGET_ROWS(1),
    TARGET_ROWS(2),
    TARGET_ROWS(3),
};

static src_panels panels;

void tool_clipboard_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        // Also clears have_copy, so the paste link does nothing until a new copy is taken.
        tool_clipboard_forget();
        break;
    case MOD_CMD_RESET:
        // Resets only choices and switches; a snapshot already taken stays available.
        tool_clipboard_defaults();
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build(&panels, "CLIPBOARD", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]),
                        ctx);
        break;
    default:
        break;
    }
    // Placed after the switch so that commands without a case report the block too.
    src_report(ctx, clipboard_block);
}
