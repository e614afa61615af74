/*
 * Writes each message to stderr and records it in a doubly linked list that starts at the static
 * log_head and always ends in an empty node. The public calls format their text and meet in
 * log_write, which under log_lock prints the line, steps the spinner, fills the empty tail and
 * links a new one behind it. log_fill extends the same list in one block under the same lock. If a
 * node cannot be allocated, log_stopped is set and later messages are dropped, on stderr too.
 */
#include "app/log.h"
#include "app/log_status.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "app/app_windows.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "platform/plat_time.h"

const char* const log_spinner_texts[LOG_SPINNER_STEPS] = {
    "<-------",
    " --              --",
    " || << -------- >>",
    "           > -- >",
    " < --- < --- <",
};

log_node log_head;
std::atomic<log_node*> log_tail{&log_head};
std::atomic<int32_t> log_stopped{0};
uint8_t log_switch;

static std::mutex log_lock;
static uint8_t spinner_step;
// The list has one node more than this, the empty tail.
static int32_t log_count;   // texts in the list

// The message as one line on stderr, in a single write so that lines of
// several threads never mix.
static void log_line(const char* format, va_list args)
{
    // Room for 255 characters, the newline and one spare byte. The newline replaces the
    // terminator, which is why the length is passed to write.
    char line[LOG_LINE_MAX + 2];
    int n = vsnprintf(line, LOG_LINE_MAX + 1, format, args);
    if (n < 0)
        return;
    // vsnprintf returns the length the full text would have had, so a 300-character message gives
    // 300 and is brought back to the 255 that were stored.
    if (n > LOG_LINE_MAX)
        n = LOG_LINE_MAX;
    line[n] = '\n';
    ssize_t w = write(STDERR_FILENO, line, (size_t)n + 1);
    (void)w;
}

// One message: its line on stderr, a spinner step in the title until the
// show is ready, and a node of the list holding `keep` when given (a text of
// its own, released never: the list lives for the run), else the step.
static void log_write(char* keep, const char* format, va_list args)
{
    // log_write owns `keep` from here on: each path that does not put it in a node frees it.
    if (log_stopped.load()) {
        free(keep);
        return;
    }
    std::lock_guard<std::mutex> hold(log_lock);

    log_line(format, args);

    const char* step = log_spinner_texts[spinner_step];
    spinner_step = (uint8_t)((spinner_step + 1) % LOG_SPINNER_STEPS);

    plat_window* w = app_main_window.load();
    if (!show_ready.load() && w)
        plat_window_set_title(w, step);

    if (log_count >= LOG_MAX_ENTRIES) {
        free(keep);
        return;
    }
    log_node* tail = log_tail.load();
    // Allocated before the tail is filled, so a failure leaves the list ending in an empty node as
    // before.
    log_node* node = (log_node*)calloc(1, sizeof(log_node));
    if (!node) {
        free(keep);
        log_stopped.store(1);
        return;
    }
    tail->text = keep ? keep : step;
    log_count++;
    node->prev = tail;
    tail->next = node;
    // Stored last, when the new node's prev link and the old tail's text are already in place for
    // whoever loads log_tail.
    log_tail.store(node);
}

void log_fill()
{
    std::lock_guard<std::mutex> hold(log_lock);
    // With 10 texts held this is 65526: the old tail and all but the last new node get a text, and
    // the last becomes the empty tail.
    const int32_t n = LOG_MAX_ENTRIES - log_count;
    if (log_stopped.load() || n <= 0)
        return;
    log_node* nodes = (log_node*)calloc((size_t)n, sizeof(log_node));
    if (!nodes) {
        log_stopped.store(1);
        return;
    }
    log_node* tail = log_tail.load();
    for (int32_t i = 0; i < n; i++) {
        tail->text = log_spinner_texts[spinner_step];
        spinner_step = (uint8_t)((spinner_step + 1) % LOG_SPINNER_STEPS);
        nodes[i].prev = tail;
        tail->next = &nodes[i];
        tail = &nodes[i];
    }
    log_count = LOG_MAX_ENTRIES;
    log_tail.store(tail);
}

void log_msg(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    log_write(nullptr, format, args);
    va_end(args);
}

void log_text(const char* line)
{
    log_msg("%s", line);
}

static void log_keep(char* keep, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    log_write(keep, format, args);
    va_end(args);
}

void log_status(const char* format, ...)
{
    char text[LOG_LINE_MAX + 1];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        text[0] = 0;
    // The copy passes to the list. If strdup returns null, log_write stores the spinner text
    // instead.
    log_keep(strdup(text), "%s", text);
}

void log_show_ready(plat_window* window, const char* title)
{
    std::lock_guard<std::mutex> hold(log_lock);
    show_ready.store(1);
    plat_window_set_title(window, title);
}

void log_printf(const char* format, int value)
{
    char buf[LOG_LINE_MAX + 1];
    snprintf(buf, sizeof buf, format, value);
    // The finished text goes through "%s", so a percent sign in it is not read as a format again.
    log_msg("%s", buf);
}

void log_printf(const char* format, const char* value)
{
    char buf[LOG_LINE_MAX + 1];
    snprintf(buf, sizeof buf, format, value ? value : "");
    log_msg("%s", buf);
}

void log_banner_lines(char build[64], char config[320], char execution[64])
{
    const char* version = BUILD_VERSION;
    int pad = 34 - (int)strlen(version);
    snprintf(build, 64, "*     build: %s%*s*", version, pad < 0 ? 0 : pad, "");

    const char* name = config_store.config_file_name;
    int name_len = (int)strnlen(name, sizeof config_store.config_file_name);
    // A name of 33 characters or more gets no padding, and a longer one pushes the closing star
    // out.
    int cpad = name_len < 33 ? 33 - name_len : 0;
    snprintf(config, 320, "*    config: %s%*s *", name, cpad, "");

    plat_local_time t;
    plat_local_now(&t);
    char date[16], clock[16];
    // The remainders hold each field to two digits, so date and clock are 8 characters each and
    // the row keeps its width.
    snprintf(date, sizeof date, "%02d/%02d/%02d", t.month % 100, t.day % 100, t.year % 100);
    snprintf(clock, sizeof clock, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    snprintf(execution, 64, "* execution: %s * %s               *", date, clock);
}

void log_banner()
{
    static const char border[] = "************************************************";
    char build[64], config[320], execution[64];
    log_banner_lines(build, config, execution);
    log_msg("%s", border);
    log_msg("%s", "*              Z E L V A N E                   *");
    log_msg("%s", "*        real-time visuals engine              *");
    log_msg("%s", build);
    log_msg("%s", config);
    log_msg("%s", execution);
    log_msg("%s", border);
}
