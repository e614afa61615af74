// The records writer and the time text.
#include <cstdio>

#include "app/log.h"
#include "config/file_save.h"
#include "records/rec_text.h"

void rec_time_format(char out[32], int32_t ms)
{
    // A negative time would put minus signs into the fields.
    if (ms < 0)
        ms = 0;
    // Hours alone have no modulus: 3723004 ms gives 01:02:03.004, and 90000000 ms gives
    // 25:00:00.000.
    snprintf(out, 32, "%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

// Appends a text with the bytes that would break its line as blanks.
static void append_text(std::string& out, const std::string& text)
{
    // Starting at the old length leaves what out already held untouched.
    size_t from = out.size();
    out += text;
    for (size_t i = from; i < out.size(); i++)
        if (out[i] == '\r' || out[i] == '\n' || out[i] == 0x0F)
            out[i] = ' ';
}

void rec_event_line(const rec_event* e, std::string& out)
{
    char time_text[32];
    rec_time_format(time_text, e->time);
    // The assignment drops the previous text, so rec_save can reuse one string for the whole list.
    out = time_text;
    out += ',';
    append_text(out, e->command);
    // Arguments that are present but empty still write their comma, which lets script_part tell
    // them from none.
    if (e->has_args) {
        out += ',';
        append_text(out, e->args);
    }
}

void rec_save(const char* name)
{
    file_save save;
    if (file_save_begin(&save, name, 1, 0600) != 0) {
        log_printf("error saving records to %s", name);
        return;
    }
    std::string line;
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next) {
        rec_event_line(e, line);
        line += "\r\n";
        file_save_text(&save, line);
    }
    // The script readers lower-case a line before comparing it, so this matches their "eof".
    file_save_text(&save, "EOF");
    if (file_save_end(&save) != 0)
        log_printf("error saving records to %s", name);
}
