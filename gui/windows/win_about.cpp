// "ABOUT": the product line, the maker's line, engine information (render
// size, cores, memory, average frame rate, configuration) and where to read
// more.
#include <cstdio>

#include "app/about_texts.h"
#include "app/engine_state.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/win_main.h"
#include "gui/windows/win_overlay_back.h"
#include "gui/windows/win_overlays.h"

// Shows the about text in two ways: one custom element draws the backdrop, the fixed lines, the
// render size and the core count, while memory and average frame rate are text elements that fetch
// their strings from callbacks. The elements share one cell layout, so moving a line in
// about_lines also means moving the values placed between them.
gui_window win_about_window;

#define RULE "~196~~196~~196~~196~~196~~196~~196~~196~~196~~196~~196~~196~"
static const char* const about_lines[20] = {
    "#20#  " ABOUT_PRODUCT_LINE,
    "",
    "",
    "#21#     " ABOUT_MAKERS_LINE,
    "",
    "#20#" RULE RULE RULE,
    "",
    "#23#            ENGINE INFO",
    "", "", "", "", "", "", "",
    "#20#" RULE RULE RULE,
    "",
    "#20#READ: #22#README.md, docs/architecture.md",
    "",
    "#20#RUN:  #22#scripts/run [words]",
};

static void back_draw(int32_t col, int32_t row, gui_custom*)
{
    win_overlay_back(col, row, 20, 14, 40, 32, 20, 10, " #21#ABOUT ZELVANE #20#", 11);
    // Line i lands on row 19 + i: "ENGINE INFO" (7) on row 26 and the next rule (15) on row 34.
    // The seven empty strings between them keep rows 27 to 33 free for the values on rows 28, 30
    // and 32.
    for (int32_t i = 0; i < 20; i++)
        if (about_lines[i][0])
            gui_text_put(col + 22, row + 19 + i, about_lines[i]);
    gui_text(col + 23, row + 28, "#20#%dx%d~169~~170~#22#RESOLUTION", frame_width, frame_height);
    // A core count of 0 is shown as 1.
    gui_text(col + 49, row + 28, "#20#%d~169~~170~#22#CORES", render_cores ? render_cores : 1);
    // The show reads no configuration file: its settings are built into the
    // program.
    gui_text_put(col + 23, row + 32, "#22#CONFIG: #20#built in");
}

static char mem_buf[64], fps_buf[96];

static const char* mem_text(void*, uint8_t*)
{
    snprintf(mem_buf, sizeof mem_buf, "#20#%.1f mb~169~~170~#22#MEM", (double)loaded_bytes.load() / (1024.0 * 1024.0));
    return mem_buf;
}

static const char* fps_avg_text(void*, uint8_t*)
{
    // The format's two strings are leading zeros and digits, so 60 shows as a "0" and "60.0" in
    // different colours. Before the first counted frame the average is 0, which avoids dividing by
    // zero.
    win_fps_text(fps_buf, sizeof fps_buf, "#20#%s#2d#%s#20#~169~~170~#22#AVERAGE FPS",
                 fps_frames > 0 ? fps_sum / (float)fps_frames : 0.0f);
    return fps_buf;
}

static gui_custom back = {0, nullptr, back_draw, nullptr, 0};
static gui_text_fn mem_label = {{}, mem_text, nullptr, nullptr, "^HELP^", 0};
static gui_text_fn fps_label = {{}, fps_avg_text, nullptr, nullptr, "^HELP^", 0};

void win_about_build()
{
    gui_window_init(&win_about_window, "ABOUT", 0, 0, OVERLAY_W, OVERLAY_H);
    gui_window_register(&win_about_window);
    gui_window_add(&win_about_window, 0, 0, &back, GUI_KIND_CUSTOM);
    gui_window_add(&win_about_window, 23, 30, &mem_label, GUI_KIND_TEXT_FN);
    gui_window_add(&win_about_window, 39, 30, &fps_label, GUI_KIND_TEXT_FN);
}
