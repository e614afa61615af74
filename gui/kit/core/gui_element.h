// The element dispatcher: one entry that runs an element's kind with one of
// six messages, and the kinds and messages themselves.
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_window.h"

enum gui_msg : uint8_t {
    GUI_MSG_DRAW = 0,
    GUI_MSG_REFRESH = 1,
    GUI_MSG_INPUT = 2,
    GUI_MSG_ERASE = 3,
    GUI_MSG_INIT = 4,
    GUI_MSG_FREE = 5,
};

enum gui_kind : int32_t {
    GUI_KIND_SLIDER = 0,
    GUI_KIND_NUMBER = 1,
    GUI_KIND_RADIO = 2,
    GUI_KIND_BUTTON = 3,
    GUI_KIND_CHOICE = 4,
    GUI_KIND_LABEL = 5,
    GUI_KIND_TEXT_FN = 6,
    GUI_KIND_CUSTOM = 7,
    GUI_KIND_PICTURE_TABS = 8,
    GUI_KIND_LINKS = 9,
    GUI_KIND_WINDOW = 10,
    GUI_KIND_PICTURE = 11,
    GUI_KIND_HOOK = 12,
    GUI_KIND_PALETTE = 13,
    GUI_KIND_JOG = 14,
    GUI_KIND_KNOB = 15,
    GUI_KIND_TOGGLE = 16,
    GUI_KIND_XY_PAD = 17,
    GUI_KIND_AXIS_SELECT = 18,
    GUI_KIND_CYCLE = 19,
    GUI_KIND_KEYS = 20,
    GUI_KIND_TEXT_EDIT = 21,
    GUI_KIND_GRID = 22,
    GUI_KIND_NUMBER_FN = 23,
    GUI_KIND_CYCLE_FN = 24,
    GUI_KIND_ICON_GROUP = 25,
    GUI_KIND_MARKER = 26,
    GUI_KIND_XY_PAD_FN = 27,
    GUI_KIND_CYCLE_LABELFN = 28,
    GUI_KIND_KNOB_FN = 29,
    GUI_KIND_MOD_SELECT = 30,
    GUI_KIND_SLIDER_FN = 31,
    GUI_KIND_UNUSED = 32,
    GUI_KIND_NUMBER_FMT = 33,
    GUI_KIND_CYCLE_LIST = 34,
    GUI_KIND_FLOAT = 35,
    GUI_KIND_MENU = 36,
    GUI_KIND_TIMELINE = 37,
    GUI_KIND_TIME = 38,
    GUI_KIND_SLIDER_SWITCH = 39,
    GUI_KIND_NUMBER_SWITCH = 40,
    GUI_KIND_CHOICE_SWITCH = 41,
    GUI_KIND_COUNT = 42,
};

// What a kind does with a message and its item record.
typedef void (*gui_kind_handler)(uint8_t msg, void* item);

// Runs the element's kind with the message. Reads only the element's kind
// and item: a kind outside 0..41, GUI_KIND_UNUSED, or an element without
// an item does nothing.
void gui_element_dispatch(uint8_t msg, const gui_element* e);

// Bytes of the element's item record that a private window copies: the
// whole record, or the head before its rows (for picture tabs and icon
// groups with the rows their first field counts); 0 for GUI_KIND_UNUSED and
// kinds outside 0..41.
int32_t gui_item_size(const gui_element* e);
