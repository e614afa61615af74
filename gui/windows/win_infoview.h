// The "INFOVIEW" status window at the bottom of the main screen: five pages
// behind picture tabs (the output's colour histogram, a blank page, the last
// events up to the engine time, the log, the MIDI monitor).
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"

enum infoview_page {
    INFOVIEW_PAGE_HISTOGRAM = 0,
    INFOVIEW_PAGE_BLANK = 1,
    INFOVIEW_PAGE_EVENTS = 2,
    INFOVIEW_PAGE_LOG = 3,
    INFOVIEW_PAGE_MIDI = 4,
};

#define INFOVIEW_COL 61
#define INFOVIEW_ROW 89
#define INFOVIEW_W 19
#define INFOVIEW_H 6
// What the page view last drew from; none makes it draw at once.
#define INFOVIEW_SEEN_NONE UINTPTR_MAX

struct infoview_state_rec {
    int32_t page;
    uintptr_t seen_head;
    int32_t log_scroll;        // newest log lines skipped, >= 0
    picture text_view;         // 8-bit 152 x 35: the text pages
    picture colour_view;       // 32-bit 152 x 42: the histogram
    picture tab_picture;       // "winfoview_sel.tga"
    int32_t column_bin[148];
    uint8_t intensity[34][34]; // by picture row and bar height
    int32_t histogram[768];
};
extern infoview_state_rec infoview_state;
extern gui_window infoview_window;
// The page view's element (its repaint counter says when it draws).
extern gui_custom infoview_page_item;

void win_infoview_build();
void win_infoview_tab_pick(int32_t tab);
void win_infoview_hook(int32_t bit);
