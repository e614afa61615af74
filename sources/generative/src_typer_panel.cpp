// The typer panel: one window titled "TYPER" with the two edit lines, the
// position pad, the size and the centring switch.
#include "app/engine_state.h"
#include "gui/kit/elements/gui_entry.h"
#include "sources/frame/src_panel.h"
#include "sources/generative/src_typer.h"

#define B typer_block

// Both edits name typer_make_text, so a change in either line sets the whole picture again. The 43
// given here stays below the 50 bytes of the buffer, which leaves room for the terminating zero.
static gui_text_edit line1 = {"", typer_line1, TYPER_LINE_CHARS, TYPER_LINE_CHARS, 0, typer_make_text,
                              SRC_PANEL_HELP, nullptr, 0, 0};
static gui_text_edit line2 = {"", typer_line2, TYPER_LINE_CHARS, TYPER_LINE_CHARS, 0, typer_make_text,
                              SRC_PANEL_HELP, nullptr, 0, 0};
static gui_xy_pad position = SRC_PAD(64, 48, 0, 1, 0, 1, 0, 0, &B.x, &B.y, nullptr);
// The size goes through a getter and a setter because a new value must also set the text again;
// writing the field alone would leave typer_pic at the old size.
static gui_number_fn size = {"~169~size", TYPER_SIZE_MIN, TYPER_SIZE_MAX, typer_size_get, typer_size_set, -1,
                             SRC_PANEL_HELP};
static gui_toggle center = {&B.center, -1, {"center~166~~160~~161~", SRC_PANEL_HELP},
                            {"center~166~~162~~163~", SRC_PANEL_HELP}};

static const src_panel_element elements[] = {
    {1, 1, &line1, GUI_KIND_TEXT_EDIT},
    {1, 2, &line2, GUI_KIND_TEXT_EDIT},
    {1, 4, &position, GUI_KIND_XY_PAD},
    {10, 4, &size, GUI_KIND_NUMBER_FN},
    {10, 5, &center, GUI_KIND_TOGGLE},
};

static src_panel panel;

void typer_build_panel(module_ctx* ctx)
{
    src_panel_build_one(&panel, "TYPER", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
    // The limits follow the frame size at the time the panel is built: a frame 640 wide gives x up
    // to 639 and a default of 320.
    position.x_max = frame_width - 1;
    position.y_max = frame_height - 1;
    position.x_default = frame_width / 2;
    position.y_default = frame_height / 2;
}
