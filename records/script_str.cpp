/*
 * Keeps named texts in a fixed array, searched in order by exact name; only the first
 * script_str_count entries are in use. The event path cuts its text at the first two commas and
 * normalises the name before storing it, so direct callers must pass names already trimmed and
 * lower-cased to match. A failed allocation drops the change silently.
 */
#include "records/script_str.h"

#include <cstring>
#include <new>

#include "app/log.h"
#include "app/parse.h"

script_str_var script_str_vars[SCRIPT_STR_MAX];
int32_t script_str_count;

void script_str_set(const char* name, const char* value)
{
    // Tested before the search, so a full table refuses replacements as well as new names.
    if (script_str_count >= SCRIPT_STR_MAX)
        return;
    try {
        for (int32_t i = 0; i < script_str_count; i++)
            if (script_str_vars[i].name == name) {
                script_str_vars[i].value = value;
                log_msg("replac");
                return;
            }
        // Built before the count moves, so a failed allocation leaves no half-filled entry.
        script_str_var v{name, value};
        script_str_vars[script_str_count++] = std::move(v);
    } catch (const std::bad_alloc&) {
        // Out of memory: the table stays as it was.
    }
}

const std::string* script_str_get(const char* name)
{
    for (int32_t i = 0; i < script_str_count; i++)
        if (script_str_vars[i].name == name)
            return &script_str_vars[i].value;
    return nullptr;
}

// The text between from and to, trimmed and lower-cased.
static std::string trimmed_field(const std::string& text, size_t from, size_t to)
{
    std::string s = text.substr(from, to - from);
    parse_trim_lower(s.data());
    // Drops what trimming left behind the new terminator: " STR " shrinks from 5 characters to 3.
    s.resize(strlen(s.c_str()));
    return s;
}

int32_t script_str_event(const rec_event* e)
{
    const std::string& text = e->args;
    size_t first = text.find(',');
    if (first == std::string::npos)
        return 1;
    size_t second = text.find(',', first + 1);
    if (second == std::string::npos)
        return 1;
    try {
        if (trimmed_field(text, 0, first) != "str")
            return 1;
        std::string name = trimmed_field(text, first + 1, second);
        // Later commas stay in the value: "str, Foo ,a,B" sets foo to "a,B".
        script_str_set(name.c_str(), text.c_str() + second + 1);
    } catch (const std::bad_alloc&) {
    }
    return 1;
}

void script_str_clear()
{
    // Swapped with empty texts, which take the old blocks with them: an
    // assigned empty text would keep its block.
    for (int32_t i = 0; i < script_str_count; i++) {
        std::string().swap(script_str_vars[i].name);
        std::string().swap(script_str_vars[i].value);
    }
    script_str_count = 0;
}
