/*
 * Keeps configuration lines as key and value rows in one fixed table, config_store.
 * confman_add_line splits and normalizes a line into the next free row, and the query functions
 * look rows up through find, by a linear search. Stored keys are lower-cased but the search
 * compares exactly, so callers must pass lower-case keys.
 */
#include "config/confman.h"

#include <cstring>

#include "app/log.h"
#include "app/parse.h"

config_store_rec config_store;

static const char empty_text[1] = "";

// Copies at most CONFIG_TEXT - 1 bytes of src[0..len) into dst, then trims and
// lower-cases it. Longer keys and values are cut.
static void copy_part(char* dst, const char* src, size_t len)
{
    // The cut comes before the trim, so leading spaces use up part of the limit.
    if (len > CONFIG_TEXT - 1)
        len = CONFIG_TEXT - 1;
    memcpy(dst, src, len);
    dst[len] = 0;
    parse_trim_lower(dst);
}

void confman_add_line(const char* line)
{
    if (!line || !line[0] || line[0] == '#' || line[0] == ';')
        return;
    // A full table takes no more rows; the rows it holds stay intact.
    if (config_store.count >= CONFIG_ROWS) {
        log_msg("WARNING (confman) >> table full, line ignored");
        return;
    }
    config_entry* e = &config_store.entries[config_store.count];
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
    const char* eq = strchr(line, '=');
    if (eq) {
        copy_part(e->key, line, (size_t)(eq - line));
        copy_part(e->value, eq + 1, strlen(eq + 1));
    } else {
        copy_part(e->key, line, strlen(line));
        e->value[0] = 0;
    }
    config_store.count++;
}

void confman_set_line(const char* line)
{
    confman_add_line(line);
}

// The first row with the key wins; later duplicates stay hidden behind it.
static config_entry* find(const char* key)
{
    if (!key)
        return nullptr;
    for (int32_t i = 0; i < config_store.count; i++)
        if (strcmp(config_store.entries[i].key, key) == 0)
            return &config_store.entries[i];
    return nullptr;
}

int32_t confman_has(const char* key)
{
    return find(key) != nullptr;
}

int32_t confman_has_value(const char* key)
{
    config_entry* e = find(key);
    return e && e->value[0] != 0;
}

// Never returns null. The pointer leads into the table, so confman_clear empties the text behind
// it.
const char* confman_get(const char* key)
{
    config_entry* e = find(key);
    return e ? e->value : empty_text;
}

int32_t confman_get_int(const char* key)
{
    config_entry* e = find(key);
    return e ? parse_decimal(e->value) : -1;
}

int32_t confman_get_int_clamped(const char* key, int32_t min, int32_t max)
{
    config_entry* e = find(key);
    // A missing key gives -1 even when that lies outside min..max.
    if (!e)
        return -1;
    int32_t v = parse_decimal(e->value);
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

int32_t confman_equals(const char* key, const char* word)
{
    config_entry* e = find(key);
    return e && word && strcmp(e->value, word) == 0;
}

void confman_remove(const char* key)
{
    config_entry* e = find(key);
    // Blanks the key but keeps the row counted, so no space is regained and a later duplicate
    // becomes the one found.
    if (e)
        e->key[0] = 0;
}

int32_t confman_is_number(const char* key)
{
    config_entry* e = find(key);
    if (!e)
        return 0;
    // Digits only: a sign or a space gives 0, while an empty value passes with 1.
    for (const char* p = e->value; *p; p++)
        if (*p < '0' || *p > '9')
            return 0;
    return 1;
}

void confman_dump()
{
    for (int32_t i = 0; i < config_store.count; i++)
        log_msg("INI: %s %s", config_store.entries[i].key, config_store.entries[i].value);
}

void confman_clear()
{
    memset(&config_store, 0, sizeof config_store);
}
