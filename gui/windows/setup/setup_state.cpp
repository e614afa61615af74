// The setup window's shared state and the items the editor's pages share.
#include "gui/windows/setup/setup_state.h"

#include <cstdio>

#include "app/app_shell.h"
#include "gui/windows/setup/setup_launch.h"
#include "gui/windows/setup/setup_pages.h"

// Defines the state that the setup window's pages, dialog and console share, and wires the common
// GUI items to their handlers. The tab row calls setup_page_select, the dialog buttons call
// setup_dialog_pick, and the dialog text is fetched through dialog_produce. setup_state_reset
// brings the flags and state back to their start, and the small helpers below serve text and
// colour animation.
setup_launch_flags_rec setup_launch_flags = {1, 1, 1};
uint8_t setup_dialog;
uint8_t setup_answer;
setup_state_rec setup_state;
setup_box setup_boxes[SETUP_PAGE_COUNT][SETUP_BOXES_MAX];
int32_t setup_box_count[SETUP_PAGE_COUNT];
gui_window* setup_pages[SETUP_PAGE_COUNT];

const uint8_t setup_page_colours[SETUP_PAGE_COUNT][3] = {
    {255, 241, 83}, {255, 206, 143}, {190, 235, 255}, {178, 251, 255}, {255, 165, 133}};
const uint8_t setup_page_tiles[SETUP_PAGE_COUNT] = {11, 12, 13, 14, 15};

gui_tabs_of<SETUP_PAGE_COUNT> setup_tabs = {
    {SETUP_PAGE_COUNT, 0, 0, nullptr, 8, 0, setup_page_select, 0},
    {{0, 0, 45, 7, ""}, {50, 0, 105, 7, ""}, {110, 0, 179, 7, ""}, {184, 0, 244, 7, ""}, {261, 0, 310, 7, ""}}};

gui_custom setup_frame = {0, setup_frame_draw, setup_console_draw, nullptr, 0};

gui_links_rows<3> setup_buttons = {{3, setup_dialog_pick},
                                   {{0, 0, "#09#~175~save~181~&~181~exit~134~", "^DESC^"},
                                    {16, 0, "#09#~175~save~181~&~181~run~134~", "^DESC^"},
                                    {31, 0, "#09#~175~lose~181~&~181~exit~134~", "^DESC^"}}};

static const char* dialog_produce(void*, uint8_t*)
{
    return setup_dialog_line();
}

gui_text_fn setup_dialog_item = {{0}, dialog_produce, nullptr, nullptr, "", 0};

// Takes the third launch flag from app_arg_gpu, so the program arguments must be read first. The
// boxes, their counts and the page windows are left as they are.
void setup_state_reset()
{
    setup_launch_flags = {1, 1, app_arg_gpu};
    setup_dialog = SETUP_DIALOG_NONE;
    setup_answer = SETUP_ANSWER_NONE;
    setup_state = setup_state_rec{};
    setup_state.console_rows = 1;
    setup_tabs.head.selected = 0;
    setup_frame.repaint = 0;
    setup_frame.repaint_cells = 0;
}

static const uint8_t cycle_colours[8] = {0x08, 0x0a, 0x0c, 0x0f, 0x01, 0x07, 0x04, 0x0f};

uint8_t setup_cycle_colour(int32_t i)
{
    // The second step keeps the index in 0..7 for negative input: -1 becomes 7, where % alone
    // would give -1.
    return cycle_colours[((i % 8) + 8) % 8];
}

void setup_upper_case(char* text)
{
    for (; *text; text++)
        if (*text >= 'a' && *text <= 'z')
            *text = (char)(*text - 'a' + 'A');
}

int32_t setup_time_mod(int64_t time, int32_t n)
{
    return (int32_t)((time < 0 ? -time : time) % n);
}

size_t setup_colour_run(char* out, size_t size, const char* text, int32_t t)
{
    size_t len = 0;
    if (size)
        out[0] = 0;
    // Each character becomes five, such as "#08#A", plus a closing zero. Text that doesn't fit is
    // dropped in whole groups: size 12 holds two characters.
    for (int32_t i = 0; text[i] && len + 6 < size; i++)
        len += (size_t)snprintf(out + len, size - len, "#%02x#%c", setup_cycle_colour(t + i), text[i]);
    return len;
}
