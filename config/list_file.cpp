#include "config/list_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app/log.h"
#include "app/log_status.h"
#include "app/parse.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/file_save.h"
#include "config/line_read.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

#define LIST_PATH_MAX 260
#define LIST_SAVE_LINE_MAX 2048

void list_reader_init(list_reader* reader, uint8_t** text, int32_t size)
{
    reader->buffer = *text;
    reader->handle = -1;
    reader->capacity = size;
    reader->total = size;
    reader->loaded = 0;
    reader->position = 0;
    reader->in_memory = 1;
}

// The next byte of the text, or -1 at its end. In file mode the buffer holds
// one chunk of the file at a time.
static int list_next_byte(list_reader* r)
{
    if (r->position >= r->total || !r->buffer || r->capacity <= 0)
        return -1;
    if (r->in_memory)
        return r->position < r->capacity ? r->buffer[r->position++] : -1;
    if (r->handle < 0)
        return -1;
    if (r->position == r->loaded) {
        int32_t want = r->total - r->loaded < r->capacity ? r->total - r->loaded : r->capacity;
        int32_t got = 0;
        while (got < want) {
            ssize_t n = read(r->handle, r->buffer + got, (size_t)(want - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += (int32_t)n;
        }
        // A failed or short read ends the text where the file ended.
        r->loaded += got;
        if (got < want)
            r->total = r->loaded;
        if (got == 0)
            return -1;
    }
    return r->buffer[r->position++ % r->capacity];
}

uint8_t list_read_line(list_reader* reader, char* line, int32_t size)
{
    return line_read([reader]() { return list_next_byte(reader); }, line, size, false);
}

int32_t file_list_read_text(const char* path, uint8_t** text)
{
    char saved[PLAT_PATH_MAX];
    // A file the look-up already saw missing is not opened to fail again.
    int missing = 0;
    if (plat_path_lookup_dat(path, saved, sizeof saved, &missing) == 0 && !missing) {
        // A file that opens is read through that descriptor; a folder, a
        // FIFO or a file past DPACK_TEXT_MAX_BYTES is refused with a line and
        // the pack's copy read in its place.
        int32_t reason = PLAT_FILE_MISSING;
        int fd = plat_file_open_limited(saved, DPACK_TEXT_MAX_BYTES, nullptr, &reason);
        dpack_log_refusal(saved, reason);
        if (fd >= 0) {
            const int32_t n = dpack_read_open_file(fd, saved, text, DPACK_TEXT_MAX_BYTES);
            plat_file_close(fd);
            return n;
        }
    }
    return dpack_read_file(path, text, 0);
}

list_file file_list_desc(const char* tag, const char* folder, const char* file_name, int32_t max_rows)
{
    list_file list{};
    list.tag = tag;
    list.folder = folder;
    list.file_name = file_name;
    list.max_rows = max_rows;
    list.reader.handle = -1;
    return list;
}

uint8_t file_list_open(list_file* list)
{
    const char* folder = list->folder ? list->folder : "";
    // A failed open leaves nothing for the close to release (a zeroed
    // descriptor would otherwise have it close descriptor 0).
    list->text = nullptr;
    list->reader = list_reader{};
    list->reader.handle = -1;
    bool configured = list->config_key && confman_has_value(list->config_key);
    uint8_t* text = nullptr;
    int32_t size = -1;
    for (;;) {
        const char* file = configured ? confman_get(list->config_key) : list->file_name;
        char path[LIST_PATH_MAX];
        if (snprintf(path, sizeof path, "%s%s", folder, file ? file : "") < (int)sizeof path)
            size = file_list_read_text(path, &text);
        if (size >= 0)
            break;
        if (!configured) {
            log_msg("%s: can't open default config: %s", list->tag, path);
            return 0;
        }
        log_msg("%s: can't open config: %s defined by '%s'", list->tag, path, list->config_key);
        configured = false;
    }
    list->text = text;
    list->text_size = size;
    list_reader_init(&list->reader, &list->text, size);
    list->spare1 = 0;
    list->rows_read = 0;
    return 1;
}

static int32_t list_clamp(int32_t v, const list_field* f)
{
    if (f->min == f->max)
        return v;
    if (v < f->min)
        v = f->min;
    if (v > f->max)
        v = f->max;
    return v;
}

// Stores one field text by the row's kind; false when the text does not fit
// the kind.
static bool list_store(const list_field* f, const char* s)
{
    switch (f->kind) {
    case LIST_FIELD_U8:
    case LIST_FIELD_INT: {
        int32_t v = parse_decimal(s);
        if (f->kind == LIST_FIELD_U8)
            v = (uint8_t)v;
        if (v == 0 && s[0] != '0')
            return false;
        v = list_clamp(v, f);
        if (!f->target)
            return true;
        if (f->kind == LIST_FIELD_U8)
            *(uint8_t*)f->target = (uint8_t)v;
        else
            *(int32_t*)f->target = v;
        return true;
    }
    case LIST_FIELD_LETTER: {
        char c = s[0];
        if (s[1] || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
        if (f->target)
            *(char*)f->target = (char)(c >= 'a' ? c - 'a' + 'A' : c);
        return true;
    }
    case LIST_FIELD_QTEXT:
    case LIST_FIELD_TEXT: {
        size_t n = strlen(s);
        if (f->max_length <= 0 || n >= (size_t)f->max_length)
            return false;
        if (f->target)
            memcpy(f->target, s, n + 1);
        return true;
    }
    default:
        return true;
    }
}

uint8_t file_list_next(list_file* list, const list_field* fields)
{
    char line[LIST_LINE_MAX + 1];
    if (!list_read_line(&list->reader, line, sizeof line) || list->rows_read >= list->max_rows)
        return 0;
    if (line[0] == ';' || line[0] == '#')
        return 0;
    int32_t n = 0;
    while (fields && fields[n].kind != LIST_FIELD_END)
        n++;

    // Field 0 cannot be quoted; a later field is taken with quotes when its
    // row is a quoted text or it lies beyond the table. Fields are counted
    // from the start of the line either way.
    char field[LIST_LINE_MAX + 1];
    parse_field(line, field, sizeof field, 0, ' ', 1);
    for (int32_t j = 0; field[0]; j++) {
        if (j < n && !list_store(&fields[j], field))
            break;
        if (j + 1 >= n || fields[j + 1].kind == LIST_FIELD_QTEXT)
            parse_field_quoted(line, field, sizeof field, j + 1, ' ', '"');
        else
            parse_field(line, field, sizeof field, j + 1, ' ', 1);
    }
    list->rows_read++;
    return 1;
}

void file_list_close(list_file* list)
{
    if (!list->reader.in_memory && list->reader.handle >= 0)
        close(list->reader.handle);
    // The text and the reader's buffer are one block (or the reader's own).
    if (list->reader.buffer != list->text)
        free(list->reader.buffer);
    free(list->text);
    list->text = nullptr;
    list->reader.buffer = nullptr;
    list->reader.handle = -1;
}

int32_t file_list_save(list_file* list, const list_field* fields, int32_t rows, void (*fill)(int32_t row))
{
    const char* folder = list->folder ? list->folder : "";
    size_t flen = strlen(folder);
    // No separator after an empty folder: the file lies in "dat/" itself.
    const char* sep = flen == 0 || folder[flen - 1] == '\\' ? "" : "\\";
    char path[LIST_PATH_MAX];
    file_save save;
    if (snprintf(path, sizeof path, "%s%s%s", folder, sep, list->file_name ? list->file_name : "") >=
            (int)sizeof path ||
        file_save_begin(&save, path, 1, 0600) != 0) {
        log_status("confman: error saving config %s to file %s", list->tag, list->file_name);
        return -1;
    }
    for (int32_t r = 0; r < rows; r++) {
        if (fill)
            fill(r);
        char line[LIST_SAVE_LINE_MAX];
        size_t len = 0;
        for (int32_t k = 0; fields && fields[k].kind != LIST_FIELD_END; k++) {
            const list_field* f = &fields[k];
            const char* sep_after = fields[k + 1].kind != LIST_FIELD_END ? " " : "\r\n";
            char value[LIST_SAVE_LINE_MAX];
            value[0] = 0;
            if (f->target) {
                switch (f->kind) {
                case LIST_FIELD_U8:
                    snprintf(value, sizeof value, "%u", *(const uint8_t*)f->target);
                    break;
                case LIST_FIELD_INT:
                    snprintf(value, sizeof value, "%d", *(const int32_t*)f->target);
                    break;
                case LIST_FIELD_LETTER:
                    snprintf(value, sizeof value, "%c", *(const char*)f->target);
                    break;
                case LIST_FIELD_QTEXT:
                    // Quoted when it holds a blank, so that it reads back whole.
                    snprintf(value, sizeof value, strchr((const char*)f->target, ' ') ? "\"%.*s\"" : "%.*s",
                             f->max_length, (const char*)f->target);
                    break;
                case LIST_FIELD_TEXT:
                    snprintf(value, sizeof value, "%.*s", f->max_length, (const char*)f->target);
                    break;
                default:
                    break;
                }
            }
            int w = snprintf(line + len, sizeof line - len, "%s%s", value, sep_after);
            len = w < 0 || (size_t)w >= sizeof line - len ? sizeof line - 1 : len + (size_t)w;
        }
        file_save_write(&save, line, len);
    }
    if (file_save_end(&save) != 0) {
        log_status("confman: error saving config %s to file %s", list->tag, list->file_name);
        return -1;
    }
    return 0;
}
