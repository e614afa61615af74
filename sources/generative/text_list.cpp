#include "sources/generative/text_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "app/mem.h"
#include "app/parse.h"
#include "config/file_ops.h"
#include "config/list_file.h"
#include "gfx/font_ttf.h"
#include "platform/plat_path.h"
#include "platform/plat_rand.h"

text_list poemviz_texts = {"poemviz\\", TEXT_FONT_LEN_POEMVIZ, 1, {}, 0};
text_list banner_texts = {"banner\\", TEXT_FONT_LEN, 0, {}, 0};

// A field buffer wider than any record field, so that a field too long for
// its record is seen whole and refused.
#define TEXT_FIELD_BUF (TEXT_LINE_MAX + 1)

// The glyph size the renderer takes.
static uint8_t glyph_size(int32_t size_px)
{
    return (uint8_t)(size_px < 0 ? 0 : size_px > 255 ? 255 : size_px);
}

static void entry_clear(text_list_entry* e)
{
    memset(e, 0, sizeof *e);
    e->spacing = 1.1f;
    e->shift = 1.6f;
}

// Field n of the line at single blanks: 0 when the line has no such field,
// or an earlier one (or this one) is empty.
static int blank_field(const char* line, int32_t n, char* out, size_t out_size)
{
    const char* p = line;
    for (int32_t i = 0;; i++) {
        const char* end = strchr(p, ' ');
        size_t len = end ? (size_t)(end - p) : strlen(p);
        if (len == 0)
            return 0;
        if (i == n) {
            if (len >= out_size)
                len = out_size - 1;
            memcpy(out, p, len);
            out[len] = 0;
            parse_trim_lower(out);
            return 1;
        }
        if (!end)
            return 0;
        p = end + 1;
    }
}

static int too_long(const char* what, const char* text, const char* line)
{
    log_msg("WARNING (text_list) >> %s too long: %.40s... in %.60s", what, text, line);
    return 0;
}

// A list factor: the decimal number, held to 0..TEXT_FACTOR_MAX; not a
// number keeps the default.
static float factor(const char* value, float fallback)
{
    double d = atof(value);
    if (!(d == d))
        return fallback;
    return d < 0 ? 0.0f : d > TEXT_FACTOR_MAX ? TEXT_FACTOR_MAX : (float)d;
}

int text_list_parse(text_list_entry* e, const text_list* t, const char* line)
{
    entry_clear(e);
    char field[TEXT_FIELD_BUF];
    if (!line || !blank_field(line, 0, field, sizeof field))
        return 1;
    char c = field[0];
    e->key = c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
    if (!blank_field(line, 1, field, sizeof field))
        return 1;
    const size_t folder_len = strlen(t->folder), field_len = strlen(field);
    if (folder_len + field_len >= TEXT_PATH_LEN)
        return too_long("file", field, line);
    // Refused above when it would not fit: the path is whole.
    memcpy(e->path, t->folder, folder_len);
    memcpy(e->path + folder_len, field, field_len + 1);
    snprintf(e->name, sizeof e->name, "%.31s", e->path);
    for (int32_t n = 2; blank_field(line, n, field, sizeof field); n++) {
        char value[TEXT_FIELD_BUF];
        parse_field(field, value, sizeof value, 1, '=', 1);
        const bool has_value = strstr(field, "name=") || strstr(field, "font=") || strstr(field, "size=") ||
                               strstr(field, "spacing=") || strstr(field, "shift=");
        if (has_value && strlen(value) >= TEXT_VALUE_LEN)
            return too_long("value", value, line);
        if (strstr(field, "name=")) {
            if (strlen(value) >= TEXT_NAME_LEN)
                return too_long("name", value, line);
            snprintf(e->name, sizeof e->name, "%.31s", value);
        } else if (strstr(field, "font=")) {
            if (strlen("fonts\\") + strlen(value) >= (size_t)t->font_len)
                return too_long("font", value, line);
            snprintf(e->font, sizeof e->font, "fonts\\%.124s", value);
        } else if (strstr(field, "size=")) {
            // Held to the sizes a glyph is set at.
            e->size_px = parse_int_clamped(value, 0, 255);
        } else if (strstr(field, "spacing=")) {
            e->spacing = factor(value, 1.1f);
        } else if (strstr(field, "shift=")) {
            e->shift = factor(value, 1.6f);
        } else if (strstr(field, "unicode")) {
            e->unicode = 1;
        }
    }
    return 1;
}

void text_list_read_text(text_list_entry* e)
{
    e->data = nullptr;
    e->size = -1;
    if (!e->path[0] || !plat_path_is_confined(e->path))
        return;
    uint8_t* data = nullptr;
    int32_t n = file_list_read_text(e->path, &data);
    if (n < 0) {
        free(data);
        return;
    }
    e->data = data;
    e->size = n;
}


// The most bytes a picture of n characters on the given lines can take: a
// glyph's advance is taken as at most one and a half times its size in
// pixels (96 dots per inch). A size of 0 sets glyphs of size 1 (FreeType's
// smallest), and is counted so.
static double render_bytes(int64_t n, int64_t lines, int32_t size_px, float spacing, float shift)
{
    const double px = std::max<int32_t>(glyph_size(size_px), 1) * 96.0 / 72.0;
    const double cols = (double)n * px * 1.5 * (spacing > 1 ? spacing : 1) + 32;
    const double rows = 1 + (double)lines * px * (shift > 1 ? shift : 1) + 2 * px + 32;
    return cols * rows;
}

// Whether such a picture may be rendered: a list's sizes and factors cannot
// ask for pictures larger than TEXT_PICTURE_MAX bytes.
static bool render_fits(int64_t n, int64_t lines, int32_t size_px, float spacing, float shift)
{
    return render_bytes(n, lines, size_px, spacing, shift) <= TEXT_PICTURE_MAX;
}

// A font name from data: refused names render nothing.
static const char* usable_font(const text_list_entry* e)
{
    return plat_path_is_confined(e->font) ? e->font : nullptr;
}

static float walk(float v)
{
    float n = v + (float)(crt_rand() % 128 - 64);
    return n < -512.0f ? -512.0f : n > 512.0f ? 512.0f : n;
}

// What the split of one text has spent and left out.
struct split_spend {
    double glyph_bytes;   // the pictures rendered so far, at most
    int32_t no_glyphs;    // words kept without glyphs
};

// Ends a word of n units: allocated, rendered, placed after the previous
// one and appended. A word whose allocation fails is dropped; one whose
// picture would pass TEXT_PICTURE_MAX, or the text's TEXT_GLYPH_BYTES_MAX,
// is kept without glyphs (it draws nothing) and counted.
static void end_word(text_list_entry* e, const uint16_t* units, int32_t n, uint8_t sentence_end,
                     poemviz_word** tail, float at[3], split_spend* spend)
{
    poemviz_word* w = nullptr;
    if (!mem_alloc(&w, sizeof *w, 1))
        return;
    if (!mem_alloc(&w->text, ((size_t)n + 1) * 2, 1)) {
        free(w);
        return;
    }
    memcpy(w->text, units, (size_t)n * 2);
    w->length = n * 2;
    w->sentence_end = sentence_end;
    const char* font = usable_font(e);
    const double bytes = render_bytes(n, 0, e->size_px, e->spacing, e->shift);
    if (font && bytes <= TEXT_PICTURE_MAX && spend->glyph_bytes + bytes <= TEXT_GLYPH_BYTES_MAX) {
        font_ttf_render((const uint8_t*)w->text, 1, w->length, font, glyph_size(e->size_px), e->spacing, e->shift,
                        &w->glyphs, 8, 8, 0, 0);
        spend->glyph_bytes += bytes;
    } else if (font) {
        spend->no_glyphs++;
    }
    at[0] = walk(at[0]);
    at[1] = walk(at[1]);
    at[2] = walk(at[2]);
    w->x = at[0];
    w->y = at[1];
    w->z = at[2];
    if (*tail)
        (*tail)->next = w;
    else
        e->words = w;
    *tail = w;
    e->word_count++;
}

static bool separator(uint16_t u)
{
    return u == ' ' || u == ',' || u == '.' || u == '!' || u == '?' || u == '\r' || u == '\n';
}

void text_list_split(text_list_entry* e)
{
    e->words = nullptr;
    e->word_count = 0;
    if (!e->data || e->size <= 2)
        return;
    // The file's own length: a unit past it (an odd byte count) reads its
    // high byte as 0.
    const int32_t file_bytes = e->size + (e->unicode ? 2 : 0);
    static thread_local uint16_t units[TEXT_WORD_MAX];
    int32_t n = 0;
    split_spend spend = {0, 0};
    poemviz_word* tail = nullptr;
    float at[3] = {0, 0, 0};
    int32_t off = 2;
    for (; off < e->size && e->word_count < TEXT_WORDS_MAX; off += 2) {
        const uint16_t u = (uint16_t)(e->data[off] | (off + 1 < file_bytes ? e->data[off + 1] << 8 : 0));
        if (!separator(u)) {
            if (n < TEXT_WORD_MAX)
                units[n++] = u;
            continue;
        }
        if (n > 0)
            end_word(e, units, n, u == '.' || u == '!' || u == '?', &tail, at, &spend);
        n = 0;
    }
    if (n > 0)
        end_word(e, units, n, 0, &tail, at, &spend);
    // Stopped at the most words: is there another word after them?
    bool more = false;
    for (; off < e->size && !more; off += 2)
        more = !separator((uint16_t)(e->data[off] | (off + 1 < file_bytes ? e->data[off + 1] << 8 : 0)));
    if (more)
        log_msg("poemviz: %s: the words after the first %d are left out", e->path, TEXT_WORDS_MAX);
    if (spend.no_glyphs > 0)
        log_msg("poemviz: %s: %d words not drawn, their pictures too large at size %d", e->path,
                (int)spend.no_glyphs, (int)e->size_px);
}

int text_list_load(text_list* t, const char* line)
{
    if (t->count < 0 || t->count >= TEXT_LIST_MAX)
        return 0;
    text_list_entry* e = &t->entries[t->count];
    if (!text_list_parse(e, t, line)) {
        entry_clear(e);
        return 0;
    }
    text_list_read_text(e);
    if (e->size < 0) {
        if (t->split_words) {
            t->count++;
            return 1;
        }
        log_printf("> banner < error loading text file: %s", e->path);
        entry_clear(e);
        return 0;
    }
    // A 16-bit text shorter than its byte-order mark holds no characters.
    bool short_mark = false;
    if (e->unicode) {
        short_mark = e->size < 2;
        e->size = short_mark ? 0 : e->size - 2;
    }
    if (t->split_words) {
        text_list_split(e);
    } else {
        const char* font = usable_font(e);
        const int32_t skip = e->unicode ? 2 : 0;
        int64_t lines = 0;
        for (int32_t k = skip; k < e->size + skip; k += e->unicode ? 2 : 1)
            lines += e->data[k] == '\n';
        if (font && !short_mark && render_fits(e->size, lines, e->size_px, e->spacing, e->shift))
            font_ttf_render(e->data + skip, e->unicode, e->size, font, glyph_size(e->size_px), e->spacing, e->shift,
                            &e->picture, 0, 0, 0, 0);
    }
    e->loaded = 1;
    t->count++;
    return 1;
}

int text_list_read(text_list* t, const char* list_path)
{
    uint8_t* text = nullptr;
    int32_t length = file_list_read_text(list_path, &text);
    if (length < 0) {
        free(text);
        return 0;
    }
    int32_t offset = 0;
    char line[TEXT_LINE_MAX + 1];
    while (t->count < TEXT_LIST_MAX &&
           file_read_line_mem((const char*)text, &length, &offset, line, sizeof line, 1)) {
        if (line[0] == ';' || line[0] == '#')
            continue;
        text_list_load(t, line);
    }
    free(text);
    return 1;
}

int src_poemviz_load_list(const char* line)
{
    return text_list_load(&poemviz_texts, line);
}

int src_banner_load_list(const char* line)
{
    return text_list_load(&banner_texts, line);
}

int32_t text_list_max_words(const text_list* t)
{
    int32_t most = 0;
    for (int32_t i = 0; i < t->count && i < TEXT_LIST_MAX; i++)
        if (t->entries[i].word_count > most)
            most = t->entries[i].word_count;
    return most;
}

void text_list_forget(text_list* t)
{
    for (int32_t i = 0; i < TEXT_LIST_MAX; i++) {
        text_list_entry* e = &t->entries[i];
        for (poemviz_word* w = e->words; w;) {
            poemviz_word* next = w->next;
            free(w->text);
            free(w->glyphs.pixels);
            free(w);
            w = next;
        }
        free(e->picture.pixels);
        free(e->data);
        entry_clear(e);
    }
    t->count = 0;
}
