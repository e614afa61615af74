// The log. Every call writes its message, formatted and cut at 255
// characters, as one line on stderr; it also advances a five-step spinner,
// shows it in the main window's title until the show is ready, and appends
// the spinner text to the in-memory log list (at most LOG_MAX_ENTRIES
// entries; the spinner and the title go on after that).
#pragma once
#include <atomic>
#include <cstdint>

struct plat_window;

struct log_node {
    const char* text;  // one of the spinner texts; null in the empty tail node
    log_node* prev;    // older node; null in the head
    log_node* next;    // newer node; null in the tail
};

#define BUILD_VERSION "0.8.42.0 beta"
// The product and its makers, as the about view, the maker-logo screen's
// credits, the show window's title (through app/about_texts.h) and the files
// the show writes name them.
#define BUILD_PRODUCT "KORVALT ZELVANE"
#define BUILD_MAKERS "THE ZELVANE DEVELOPERS"
#define BUILD_YEARS "2026"
#define LOG_SPINNER_STEPS 5
// Longest message written to stderr; longer ones are cut.
#define LOG_LINE_MAX 255
// The list stops growing here, so a long show's log stays bounded.
#define LOG_MAX_ENTRIES 65536

extern log_node log_head;
extern std::atomic<log_node*> log_tail;
extern std::atomic<int32_t> log_stopped;
extern const char* const log_spinner_texts[LOG_SPINNER_STEPS];
// The runtime setup's log switch (0 at start). The logger keeps no message
// texts, so there is nothing for it to switch yet.
extern uint8_t log_switch;

void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line of text, logged as log_msg("%s", line) logs it: the writer the
// show hands the FFmpeg readers (platform/plat_av_log.h).
void log_text(const char* line);
void log_printf(const char* format, int value);
void log_printf(const char* format, const char* value);
void log_banner();
// Takes the list to LOG_MAX_ENTRIES texts at once, as that many messages
// would (the spinner steps in turn), writing no lines: the added nodes are
// one block, kept for the run as every node is. After it the list never
// grows, so a program that must see no allocation stay behind (the fuzz
// targets) calls it once first.
void log_fill();
// Marks start-up as finished and gives the window its title, under the log's
// lock, so that no spinner step lands in the title afterwards.
void log_show_ready(plat_window* window, const char* title);

// Builds the texts of the banner's lines 4 to 6 (for the banner and its tests).
void log_banner_lines(char build[64], char config[320], char execution[64]);
