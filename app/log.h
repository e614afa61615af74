// The log. Callers pass tagged lines; the logger keeps none of their text: each
// call advances a five-step spinner, shows it in the main window's title until
// the show is ready, and appends the spinner text to the in-memory log list.
#pragma once
#include <atomic>
#include <cstdint>

struct log_node {
    char* text;        // owned copy; null in the empty tail node
    log_node* prev;    // older node; null in the head
    log_node* next;    // newer node; null in the tail
};

#define BUILD_VERSION "0.8.42.0 beta"
#define LOG_SPINNER_STEPS 5

extern log_node log_head;
extern std::atomic<log_node*> log_tail;
extern std::atomic<int32_t> log_stopped;
extern const char* const log_spinner_texts[LOG_SPINNER_STEPS];

void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_printf(const char* format, int value);
void log_printf(const char* format, const char* value);
void log_banner();

// Builds the texts of the banner's lines 4 to 6 (for the banner and its tests).
void log_banner_lines(char build[64], char config[320], char execution[64]);
