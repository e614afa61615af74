// Text lists: the texts of the poemviz and banner sources, each named by a
// line of the source's list file ("poemviz\list.txt", "banner\list.txt") or
// by a "load" parameter line. A line holds, separated by single blanks, a
// selection key, the text file and options ("name=", "font=", "size=",
// "spacing=", "shift=", "unicode"); the whole line is lower-cased. The first
// empty field (two blanks in a row) ends the line.
//
// Poemviz splits its texts (16-bit units after a byte-order mark) into words
// and renders every word into a glyph picture of its own; banner renders the
// whole text into one picture. Records and words are made on the engine
// thread and are never freed while the show runs; renders only read them.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define TEXT_LIST_MAX 128
#define TEXT_WORD_MAX 1024
// The most words a poemviz text keeps, and the most bytes of glyph pictures
// its words may take (as render_fits counts them): every word is rendered
// when the text loads (on the engine thread, during the show for a "load"
// line) and is turned and drifted every frame. Words after the first
// TEXT_WORDS_MAX are left out; words past the bytes are kept without glyphs.
// Both are logged once a text.
#define TEXT_WORDS_MAX 768
#define TEXT_GLYPH_BYTES_MAX (64.0 * 1024 * 1024)
// Field widths, the terminating zero included.
#define TEXT_PATH_LEN 128
#define TEXT_NAME_LEN 32
#define TEXT_FONT_LEN 131
#define TEXT_FONT_LEN_POEMVIZ 127
// The longest option value, and the longest line of a list.
#define TEXT_VALUE_LEN 128
#define TEXT_LINE_MAX 1023
// The advance and line factors a list may give (a larger one would only
// make pictures too large to allocate).
#define TEXT_FACTOR_MAX 8.0f
// The largest text picture a list may ask for, in bytes: a word or text
// whose picture could be larger is not rendered (it draws nothing).
#define TEXT_PICTURE_MAX (8.0 * 1024 * 1024)

// One word of a poemviz text: its 16-bit characters, its glyph picture and
// its place in the text's cloud (-512..512 on each axis, moved by the
// layouts and the tick).
struct poemviz_word {
    uint16_t* text;   // length / 2 units and a zero
    picture glyphs;   // 8-bit, 8-pixel margins; zero size when not rendered
    int32_t length;   // bytes, 2 a character
    float x, y, z;
    poemviz_word* next;
    uint8_t sentence_end;   // ended by '.', '!' or '?'
};

struct text_list_entry {
    uint8_t loaded;           // the text was read (and rendered)
    uint8_t* data;            // the whole text file, owned
    int32_t size;             // bytes of text (less 2 with unicode); -1 unreadable
    poemviz_word* words;      // poemviz: the first word, or null
    int32_t word_count;       // poemviz: words in the list
    ::picture picture;        // banner: the rendered text
    char path[TEXT_PATH_LEN]; // folder word + file field
    char name[TEXT_NAME_LEN]; // display name
    char key;                 // selection key, upper case
    char font[TEXT_FONT_LEN]; // "fonts\" + file
    int32_t size_px;
    float spacing;            // advance factor
    float shift;              // line factor
    uint8_t unicode;          // 16-bit text
};

// A source's table of texts.
struct text_list {
    const char* folder;       // "poemviz\\" or "banner\\"
    int32_t font_len;         // the font field's width
    uint8_t split_words;      // 1: poemviz form, 0: banner form
    text_list_entry entries[TEXT_LIST_MAX];
    int32_t count;
};

extern text_list poemviz_texts;
extern text_list banner_texts;

// Parses one list line into e (cleared first) for a table's folder and font
// width. 1 when the record may be kept; 0 when a field or value is longer
// than its field (logged).
int text_list_parse(text_list_entry* e, const text_list* t, const char* line);
// The text file of e: read from a saved copy under "dat/" or the pack; a
// path that leaves the data folder reads nothing. Sets data and size (-1
// when unreadable).
void text_list_read_text(text_list_entry* e);
// Splits the units of e's text into words, renders and places them
// (poemviz form); the word list and count are set.
void text_list_split(text_list_entry* e);

// Appends one record to the table from a list line, unless the table is
// full: 1 when a record was taken.
int text_list_load(text_list* t, const char* line);
// Reads a whole list file: every line that is not a comment goes to the
// table while it holds fewer than 128 records. 0 when the list is missing.
int text_list_read(text_list* t, const char* list_path);

// The loaders of the two sources' tables.
int src_poemviz_load_list(const char* line);
int src_banner_load_list(const char* line);

// The most words of any text of the table.
int32_t text_list_max_words(const text_list* t);

// Test seam: releases every record of the table and empties it. Nothing may
// use the table meanwhile; the show itself never does this.
void text_list_forget(text_list* t);
