// The GUI items of a configuration row: a label switch on whether the key is
// written active, and the field that edits the value, by the row's type.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gui/windows/setup/setup_rows.h"

// The page builder's columns: widths and label widths in cells, and the
// column rows are placed in now (0..2).
struct setup_column {
    uint8_t width[3];
    uint8_t label_width[3];
    uint8_t current;
};

#define SETUP_LABEL_TEXT 256
#define SETUP_TEXT_FIELD 128

// Builds the label switch and the field (and for MIDI rows the learn
// indicator) of one row, and sets its field kind. Monitor rows get nothing.
// Option rows of one type share one item, which edits the value of the row
// built last. The items live until setup_row_items_free.
void setup_row_build(setup_row* row, const setup_column* column);
// Releases what setup_row_build made for the row (the shared option items
// stay) and forgets the row's items.
void setup_row_items_free(setup_row* row);
// The text filled to cells with glyphs 181..183 in colour 0a around it in
// colour 00 (a text of cells characters or more stands alone); the length
// written into out.
size_t setup_pad_label(char* out, size_t size, const char* text, int32_t cells);
