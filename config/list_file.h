// List files: small tables kept as text, one record a line, fields separated
// by single blanks, each field read into a caller's variable by a field
// table. A line beginning with ';' or '#' ends the list.
//
// Calling order: open; if it succeeded, next until it returns 0; close. The
// variables keep their values between records.
#pragma once
#include <cstdint>

struct list_reader {
    uint8_t* buffer;     // the text, or in file mode a chunk buffer
    int32_t handle;      // file handle in file mode; -1 when reading from memory
    int32_t capacity;    // size of buffer
    int32_t loaded;      // bytes brought into the buffer so far (file mode)
    int32_t position;    // bytes consumed so far
    int32_t total;       // length of the whole text
    uint8_t in_memory;   // 1 when the whole text is in buffer
};

struct list_file {
    const char* tag;         // name of the list in messages
    const char* folder;      // below the asset root, ending with '\' (may be empty)
    const char* file_name;   // default file name
    const char* config_key;  // a key whose value names the file instead, or null
    int32_t max_rows;        // most records returned after one open
    int32_t rows_read;
    int32_t spare0;
    int32_t spare1;
    uint8_t* text;           // the whole file and a 0 byte; owned until close
    int32_t text_size;
    list_reader reader;
};

enum list_field_kind : uint8_t {
    LIST_FIELD_END = 0,
    LIST_FIELD_U8 = 1,      // unsigned 8-bit number, clamped unless min = max
    LIST_FIELD_INT = 2,     // signed 32-bit number, clamped unless min = max
    LIST_FIELD_LETTER = 3,  // one letter, stored in upper case
    LIST_FIELD_QTEXT = 5,   // text, may be in double quotes to hold blanks
    LIST_FIELD_TEXT = 6,    // text up to the next blank
};

struct list_field {
    uint8_t kind;        // list_field_kind; other values pass the field over
    const char* name;    // documentation only
    void* target;        // the caller's variable
    int32_t min;
    int32_t max;
    int32_t max_length;  // size of a text variable, terminator included
};

// The longest line a record takes; the rest of a longer line is the next record.
#define LIST_LINE_MAX 1022

// A descriptor of the list folder + file_name, at most max_rows records.
list_file file_list_desc(const char* tag, const char* folder, const char* file_name, int32_t max_rows);

// Reads a whole list file (a data name such as "alfapic\list.txt"): the
// copy saved under "dat/" when there is one, else the data pack's. Its
// length, with the text in a new buffer the caller frees (one 0 byte after
// it); -1 when neither can be read.
int32_t file_list_read_text(const char* path, uint8_t** text);

// Reads the configured file (folder + the key's value), else the default
// (folder + file_name). A list saved under "dat/" is read before the data
// pack's copy. 1 when read, 0 when neither could be read.
uint8_t file_list_open(list_file* list);
// Takes the next record into the fields' variables: 1, or 0 at the end.
uint8_t file_list_next(list_file* list, const list_field* fields);
// Releases the text; safe after a failed open.
void file_list_close(list_file* list);
// Writes rows under "dat/" (folder + file_name), making the missing folders,
// through a temporary and a rename; fill(r) sets the variables for row r
// before its line is written. 0 when written; -1 when not, said once as a
// status line (the earlier file stays, no temporary is left).
int32_t file_list_save(list_file* list, const list_field* fields, int32_t rows, void (*fill)(int32_t row));

uint8_t list_read_line(list_reader* reader, char* line, int32_t size);
void list_reader_init(list_reader* reader, uint8_t** text, int32_t size);
