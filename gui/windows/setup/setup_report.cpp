// The configuration error report.
#include "gui/windows/setup/setup_report.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "app/app_shell.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "gui/windows/setup/setup_rows.h"
#include "gui/windows/setup/setup_state.h"
#include "platform/plat_path.h"

// Characters of a message line, before its markup signs are doubled.
#define REPORT_MESSAGE_MAX 109
// The header's buffer: the longest file name that fits with the header's
// own text and both line feeds.
#define REPORT_HEADER 256
#define REPORT_NAME_MAX 216

// Appends at most max bytes of text to the zero-ended buffer, the markup
// signs doubled so that the text shows as it is; a doubled sign is never
// split.
static void append_literal(char* out, size_t size, const char* text, size_t max)
{
    size_t len = strnlen(out, size);
    if (len + 1 >= size)
        return;
    size_t room = size - 1 - len;
    if (room > max)
        room = max;
    for (const char* p = text; *p; p++) {
        const bool sign = *p == '#' || *p == '~' || *p == '^';
        const size_t need = sign ? 2 : 1;
        if (need > room)
            break;
        if (sign)
            out[len++] = *p;
        out[len++] = *p;
        room -= need;
    }
    out[len] = 0;
}

static void console_append(const char* text)
{
    char* out = setup_state.console_text;
    size_t len = strnlen(out, SETUP_CONSOLE_TEXT);
    snprintf(out + len, SETUP_CONSOLE_TEXT - len, "%s", text);
}

// "* ", the message with the row's text in place of its one "%s", cut at
// 109 characters, and a line feed.
static void report_error(const char* format, const char* text)
{
    char message[REPORT_MESSAGE_MAX + 1];
    const char* at = strstr(format, "%s");
    size_t head = at ? (size_t)(at - format) : strlen(format);
    snprintf(message, sizeof message, "%.*s%s%s", (int)head, format, at ? text : "", at ? at + 2 : "");
    console_append("* ");
    append_literal(setup_state.console_text, SETUP_CONSOLE_TEXT, message, SETUP_CONSOLE_TEXT);
    console_append("\n");
    setup_state.error_count++;
}

// The text of the key's row, or null when the check is skipped.
static const char* check_text(const char* key)
{
    const setup_row* row = setup_row_find(key);
    return row ? setup_row_current_text(row) : nullptr;
}

int32_t setup_report_check_dir(const char* key, const char* format, uint8_t under_dat)
{
    const char* text = check_text(key);
    if (!text)
        return 0;
    char path[PLAT_PATH_MAX];
    struct stat st;
    if (plat_path_resolve_under(text, under_dat, path, sizeof path) == 0 && path[0] && stat(path, &st) == 0)
        return 0;
    report_error(format, text);
    return 1;
}

int32_t setup_report_check_file(const char* key, const char* format)
{
    const char* text = check_text(key);
    if (!text)
        return 0;
    if (dpack_file_exists(text))
        return 0;
    report_error(format, text);
    return 1;
}

void setup_config_report()
{
    setup_state.error_count = 0;
    setup_state.console_text[0] = 0;
    setup_state.console_rows = 1;
    setup_state.console_start = engine_time_ms;

    const char* name = config_store.config_file_name[0] ? config_store.config_file_name : APP_CONFIG_FILE;
    char shown[REPORT_NAME_MAX + 1] = "";
    append_literal(shown, sizeof shown, name, REPORT_NAME_MAX);
    char header[REPORT_HEADER];
    snprintf(header, sizeof header, "*** config #F1#%s#F7# error report ***\n \n", shown);
    setup_upper_case(header);
    console_append(header);

    setup_report_check_dir("avi_dir", "INVALID OUTPUT DIRECTORY for saving AVI video files: %s", 0);
    setup_report_check_dir("snap_dir", "INVALID OUTPUT DIRECTORY for saving TGA image snapshots: %s", 0);
    setup_report_check_dir("state_dir", "INVALID OUTPUT DIRECTORY for saving ZRS files (zelvane's presents): %s", 0);
    setup_report_check_file("replay", "MISSING REPLAY FILE for ZTL timeline script recordings: dat\\%s");
    setup_report_check_file("output_shader", "MISSING IMAGE FILE for output shader: dat\\%s");
    setup_report_check_file("gui_wallpaper", "MISSING IMAGE FILE for gui wallpaper (higher than 1024x768 mode): dat\\%s");

    console_append("\n");
    char summary[64];
    if (setup_state.error_count == 0)
        snprintf(summary, sizeof summary, "#F3#NO ERRORS FOUND\n");
    else
        snprintf(summary, sizeof summary, "#fd#[! ^O%d^o error%s found !]\n", setup_state.error_count,
                 setup_state.error_count > 1 ? "s" : "");
    setup_upper_case(summary);
    console_append(summary);
}
