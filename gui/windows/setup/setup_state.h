// The setup window's shared state: the launch flags that become the mode
// words of the relaunch, the open question and its answer, the current page,
// the report console, and the items the editor's pages share (tab bar, page
// frame, dialog line, question buttons, section boxes). GUI thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_option.h"

struct setup_row;

// What the relaunch turns into mode words.
struct setup_launch_flags_rec {
    uint8_t fullscreen;        // "fs" or "win"; the launcher's switch
    uint8_t high_definition;   // "hdr" or "fhd"; always 1
    uint8_t fast_gpu;          // "fgpu" or "sgpu"; from the command line
};
extern setup_launch_flags_rec setup_launch_flags;

// The open question.
enum : uint8_t {
    SETUP_DIALOG_NONE = 0,
    SETUP_DIALOG_SAVE_EXIT = 1,
    SETUP_DIALOG_SAVE_RUN = 2,
    SETUP_DIALOG_FORGET_EXIT = 3,
};
enum : uint8_t {
    SETUP_ANSWER_NONE = 0,
    SETUP_ANSWER_YES = 1,
    SETUP_ANSWER_NO = 2,
};
extern uint8_t setup_dialog;
extern uint8_t setup_answer;

#define SETUP_PAGE_COUNT 5
#define SETUP_REPORT_PAGE 4
#define SETUP_BOXES_MAX 32
#define SETUP_BOX_DIVIDERS 8
#define SETUP_CONSOLE_ROWS_MAX 70
// Room for the report: a header line, six error lines, the summary.
#define SETUP_CONSOLE_TEXT 2048
// A question closes by itself this long after it opened.
#define SETUP_DIALOG_MS 10000

enum : uint8_t {
    SETUP_LEARN_IDLE = 0,
    SETUP_LEARN_ARMED = 1,
    SETUP_LEARN_CAPTURED = 2,
};

struct setup_state_rec {
    uint8_t page;              // 0..4
    int32_t dialog_time;       // engine time the question opened
    uint8_t reconnect_step;    // 0 idle, else the MIDI reconnect's step
    uint8_t learn_state;
    setup_row* learn_row;
    int32_t learn_time;
    uint8_t frame_clear;       // the frame painter clears the page area once
    char console_text[SETUP_CONSOLE_TEXT];   // lines end with a line feed
    uint8_t console_rows;      // 1..70
    int32_t console_start;     // engine time the last report began
    uint8_t error_count;
    uint8_t console_cleared;
    uint32_t monitor_seen;     // the monitor list's message count named last
};
extern setup_state_rec setup_state;

// A titled box around a group of rows on a page; positions in pixels from
// the page frame's origin.
struct setup_box {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
    picture* title;            // 8-bit, or null
    int32_t divider_count;
    int32_t divider_y[SETUP_BOX_DIVIDERS];
};
extern setup_box setup_boxes[SETUP_PAGE_COUNT][SETUP_BOXES_MAX];
extern int32_t setup_box_count[SETUP_PAGE_COUNT];

// The page windows, shown one at a time; null where no page is built.
extern gui_window* setup_pages[SETUP_PAGE_COUNT];

// The items the pages share, ready for a page builder to place.
extern gui_tabs_of<SETUP_PAGE_COUNT> setup_tabs;        // sheet left to the builder
extern gui_custom setup_frame;
extern gui_links_rows<3> setup_buttons;
extern gui_text_fn setup_dialog_item;

// Page colours and frame tiles.
extern const uint8_t setup_page_colours[SETUP_PAGE_COUNT][3];   // R, G, B
extern const uint8_t setup_page_tiles[SETUP_PAGE_COUNT];

// The text with its colours running along it: character i in colour
// k[(t + i) mod 8] of the launcher's colour cycle, as "#kk#c". Returns the
// length written into out (cut to fit size).
size_t setup_colour_run(char* out, size_t size, const char* text, int32_t t);
// Colour k[i mod 8] of the cycle.
uint8_t setup_cycle_colour(int32_t i);
// Letters a to z of the text in upper case, markup letters included.
void setup_upper_case(char* text);
// |time| mod n, for any engine time.
int32_t setup_time_mod(int64_t time, int32_t n);

// Everything above back to its start: page 0, no question, flags 1, 1 and
// the shell's fast-GPU word, empty console.
void setup_state_reset();
