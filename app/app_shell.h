// The shell: the program's entry, its command-line words, its two modes
// (setup window and show) and the values they share.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "app/log.h"
#include "platform/plat_thread.h"

#define APP_INSTANCE_NAME "Korvalt Zelvane"
#define APP_BOX_TITLE "Korvalt Zelvane " BUILD_VERSION
#define APP_CONFIG_FILE "zelvane.ini"
#define APP_TITLE_SIZE 96
#define APP_PROGRAM_PATH_SIZE 2048

extern uint8_t app_setup_requested;
extern int32_t app_arg_quality;
extern uint8_t app_arg_gpu;
extern char app_program_path[APP_PROGRAM_PATH_SIZE];
extern int32_t desktop_width;
extern int32_t desktop_height;
extern char credit_title[APP_TITLE_SIZE];
// The credit line followed by the configuration file's name.
extern char setup_title[APP_TITLE_SIZE + 256];
extern char output_title[APP_TITLE_SIZE];
extern plat_thread engine_thread_handle;
// 1 while the keyboard hook is installed.
extern uint8_t app_kb_hook;

// The process entry: returns the exit code.
int app_main(int argc, char** argv);

// Clears the shell's shared state (the start of every run).
void app_shell_clear();

// Applies the command-line words, one argument each (empty ones skipped,
// any length kept): setup_mode becomes 0 when a display word is present.
void app_apply_args(int argc, char** argv);
// Frame size and resolution index from the configuration.
void app_settle_resolution();

// Setup mode: the setup window and its loop.
void app_setup_run();
// Show mode: the main thread's loop; returns when the engine thread has ended.
void app_show_loop();

// Places window w so that its client area is width x height, centred on the
// desktop.
struct plat_window;
void app_window_centre(plat_window* w, int32_t width, int32_t height);
