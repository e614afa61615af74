// GUI start-up.
#include "app/log.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_paint.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_knob.h"
#include "gui/win_setup.h"

void gui_kit_init()
{
    // Comes first, as it empties gui_pointer, which gui_pointer_build fills; gui_width and
    // gui_height must be set by now.
    gui_state_init();
    gui_paint_reset();
    gui_capture = gui_capture_rec{};
    gui_window_list_clear();
    gui_cells_init(gui_width, gui_height);
    gui_pattern_sheet_build();
    gui_knob_angles_build();
    gui_palette_shade_build();
    gui_pointer_build();
    // Comes last, so that a thread seeing 1 finds everything above built.
    gui_ready.store(1);
}

void gui_setup_init()
{
    log_msg("> gui setup < init");
    gui_kit_init();
    setup_window_build();
}
