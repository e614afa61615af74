// The event-log loader: fills the event list at start-up, in file order, and
// takes the "$define" lines into the $define table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/parse.h"
#include "config/dpack.h"
#include "records/rec_line.h"
#include "records/rec_text.h"

void rec_define_line(const char* args, uint8_t once)
{
    char name[PARSE_DEFINE_NAME], value[32], stored[PARSE_DEFINE_NAME + 1];
    parse_field0(args, name, sizeof name);
    parse_field1(args, value, sizeof value);
    snprintf(stored, sizeof stored, "$%s", name);
    stored[PARSE_DEFINE_NAME - 1] = 0;   // cut as the table stores it
    if (!once || !parse_define_exists(stored))
        parse_define_add(name, parse_decimal(value));
}

// A relative amount: the value of the first definition named exactly so,
// else the leading integer of the line with its plus sign (so a second sign
// or a blank after the plus sign reads 0).
static int32_t rec_load_amount(const char* amount, const char* line)
{
    for (int32_t i = 0; i < parse_define_count; i++)
        if (strcmp(parse_defines[i].name, amount) == 0)
            return parse_defines[i].value;
    return parse_decimal(line);
}

// Appends the event of one trimmed, lower-case line; 0 when the list takes
// no more.
static int32_t rec_load_line(int32_t* time_ms, const char* line, uint8_t once)
{
    const char* command = line;
    if (rec_line_is_absolute(line)) {
        *time_ms = parse_time_ms(line);
        command = line + REC_TIME_TEXT_LEN + 1;
    } else if (line[0] == '+') {
        const char* comma = strchr(line, ',');
        std::string amount(line + 1, comma ? (size_t)(comma - line - 1) : strlen(line + 1));
        *time_ms = rec_time_clamp((int64_t)*time_ms + rec_load_amount(amount.c_str(), line));
        // Without a comma no command word follows: the time moves, nothing is added.
        if (!comma)
            return 1;
        command = comma + 1;
    }
    const char* comma = strchr(command, ',');
    std::string word(command, comma ? (size_t)(comma - command) : strlen(command));
    const char* args = comma ? comma + 1 : nullptr;
    bool define = word == "$define";
    if (!rec_event_append(*time_ms, word.c_str(), args, define ? 1 : 0))
        return 0;
    if (define)
        rec_define_line(args ? args : "", once);
    return 1;
}

// Appends the events of a log's text; with once, names already defined keep
// their value.
static void rec_load_lines(std::string_view text, uint8_t once)
{
    int32_t t = 0;
    size_t pos = 0;
    char line[REC_LINE_SIZE];
    while (rec_text_line(text, &pos, line)) {
        if (strcmp(line, "eof") == 0)
            break;
        if (!line[0] || line[0] == '#' || line[0] == ';')
            continue;
        if (!rec_load_line(&t, line, once))
            break;
    }
}

int32_t rec_load_text(std::string_view text)
{
    rec_event_clear();
    rec_load_lines(text, 0);
    return 1;
}

// Reads the log and appends its events, the list cleared first or not.
static int32_t rec_load_file(const char* name, uint8_t again)
{
    if (!again)
        rec_event_clear();
    uint8_t* text = nullptr;
    int32_t length = dpack_read_file(name, &text, 0);
    if (length < 0)
        return 0;
    rec_load_lines(std::string_view((const char*)text, (size_t)length), again);
    free(text);
    return 1;
}

int32_t rec_load(const char* name)
{
    return rec_load_file(name, 0);
}

int32_t rec_load_again(const char* name)
{
    return rec_load_file(name, 1);
}
