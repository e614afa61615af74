/*
 * Holds the values the shell's parts share, puts them back to their starting state for a run, and
 * centres windows on the desktop. app_main clears first, then fills in the desktop size and the
 * program path, on which the later steps rely.
 */
#include "app/app_shell.h"

#include <cstring>

#include "app/about_texts.h"
#include "app/app_input.h"
#include "app/app_keyboard_hook.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "platform/plat_window.h"

uint8_t app_setup_requested;
int32_t app_arg_quality = 4;
uint8_t app_arg_gpu = 1;
char app_program_path[APP_PROGRAM_PATH_SIZE];
int32_t desktop_width;
int32_t desktop_height;
char credit_title[APP_TITLE_SIZE] = "/ " ABOUT_PRODUCT_LINE " / " ABOUT_MAKERS_LINE " /";
char setup_title[APP_TITLE_SIZE + 256];
char output_title[APP_TITLE_SIZE] = "[ MORUNDA ]";
plat_thread engine_thread_handle;
uint8_t app_kb_hook;

void app_shell_clear()
{
    show_ready.store(0);
    setup_mode.store(0);
    app_setup_requested = 0;
    displays_ready.store(0);
    engine_go.store(0);
    engine_up.store(0);
    app_inactive.store(0);
    run_state.store(RUN_STATE_RUNNING);
    app_start_aborted.store(0);
    esc_abort_count = 0;
    app_arg_windowed = 0;
    app_arg_display = 1;
    app_arg_quality = 4;
    app_arg_gpu = 1;
    // Emptying the queues needs only the counts; old entries stay in memory but are no longer
    // counted.
    input_queue.count.store(0);
    key_buffer.count.store(0);
    snprintf(setup_title, sizeof setup_title, "%s", credit_title);
}

void app_window_centre(plat_window* w, int32_t width, int32_t height)
{
    plat_window_size(w, width, height);
    int32_t left, top, right, bottom;
    plat_window_borders(w, &left, &top, &right, &bottom);
    int32_t outer_w = width + left + right;
    int32_t outer_h = height + top + bottom;
    int32_t x = (desktop_width - outer_w) >> 1;
    int32_t y = (desktop_height - outer_h) >> 1;
    // The move takes the client area's corner, so the borders are added back. With a 1920 wide
    // desktop, a 960 wide client and borders of 8, the outer width is 976, x is 472 and the client
    // starts at 480.
    plat_window_move(w, x + left, y + top);
}
