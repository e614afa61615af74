// Reads the input as a list file with a table of every field kind, then as
// lines through the memory line reader.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/file_ops.h"
#include "config/list_file.h"

// Two passes over the same bytes. A terminated heap copy goes through file_list_next until it
// returns zero, with a field table that points at the locals here; then the raw input is read line
// by line into a 64-byte buffer. Nothing read is compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char letter = 0;
    char qtext[16];
    char text[8];
    int32_t number = 0;
    uint8_t small = 0;
    const list_field fields[] = {
        {LIST_FIELD_LETTER, "key", &letter, 0, 0, 0},
        {LIST_FIELD_QTEXT, "file", qtext, 0, 0, (int32_t)sizeof qtext},
        {LIST_FIELD_INT, "param", &number, -512, 512, 0},
        {LIST_FIELD_U8, "mode", &small, 0, 0, 0},
        {12, "skipped", nullptr, 0, 0, 0},
        {LIST_FIELD_TEXT, "name", text, 0, 0, (int32_t)sizeof text},
        {LIST_FIELD_END, nullptr, nullptr, 0, 0, 0},
    };
    list_file list{};
    list.max_rows = 64;
    // The extra byte holds the terminator and keeps an empty input from asking for zero bytes.
    list.text = (uint8_t*)malloc(size + 1);
    if (!list.text)
        return 0;
    memcpy(list.text, data, size);
    list.text[size] = 0;
    list.text_size = (int32_t)size;
    list_reader_init(&list.reader, &list.text, list.text_size);
    while (file_list_next(&list, fields)) {
    }
    file_list_close(&list);

    int32_t len = (int32_t)size, offset = 0;
    char line[64];
    // This pass reads the input itself, which has no terminator, so len is its bound.
    while (file_read_line_mem((const char*)data, &len, &offset, line, sizeof line, 1)) {
    }
    return 0;
}
