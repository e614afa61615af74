/*
 * Turns script text into timed events. Whole texts are cut into lines by rec_text_line, while a
 * single line can be split at semicolons; both routes end in script_part, which moves the running
 * time and adds at most one event. The running time carries over from part to part, so their order
 * decides when untimed commands run.
 */
#include "records/rec_text.h"

#include <cstring>

#include "app/parse.h"
#include "config/line_read.h"
#include "records/rec_line.h"

int32_t script_time_offset = -1;

uint8_t rec_text_line(std::string_view text, size_t* pos, char line[REC_LINE_SIZE])
{
    // The cast keeps a byte 0xFF at 255, apart from the -1 that marks the end of the text.
    auto next = [&]() -> int { return *pos < text.size() ? (uint8_t)text[(*pos)++] : -1; };
    uint8_t got = line_read(next, line, REC_LINE_SIZE, true);
    parse_trim_lower(line);
    return got;
}

// Reads one trimmed, lower-case, non-empty part that is no end line. The
// part ends with its 0 byte, so the arguments, which run to its end, are
// handed on where they are.
static void script_part(int32_t* time_ms, const char* part_text)
{
    const std::string_view part(part_text);
    std::string_view rest = part;
    if (rec_line_is_absolute(part)) {
        int64_t t = parse_time_ms(std::string(part.substr(0, REC_TIME_TEXT_LEN)).c_str());
        if (script_time_offset != -1)
            t += script_time_offset;
        *time_ms = rec_time_clamp(t);
        rest = part.substr(REC_TIME_TEXT_LEN + 1);
    } else if (part[0] == '+') {
        // For "+500,blur,3" at time 1000 the comma is at 4, the amount is the 3 characters "500",
        // the time becomes 1500 and "blur,3" is left as rest.
        size_t comma = part.find(',');
        std::string amount(part.substr(1, comma == std::string_view::npos ? std::string_view::npos : comma - 1));
        parse_trim_lower(amount.data());
        *time_ms = rec_time_clamp((int64_t)*time_ms + parse_int_or_define(amount.c_str()));
        // Without a comma no command word follows: the time moves, nothing is added.
        if (comma == std::string_view::npos)
            return;
        rest = part.substr(comma + 1);
    }
    size_t comma = rest.find(',');
    std::string command(rest.substr(0, comma));
    parse_trim_lower(command.data());
    // Trimming moves the zero byte but not the string's own length, so the length is cut to match.
    command.resize(strlen(command.c_str()));
    if (comma == std::string_view::npos) {
        rec_event_add(*time_ms, command.c_str(), nullptr, 0);
    } else {
        rec_event_add(*time_ms, command.c_str(), rest.data() + comma + 1, 0);
    }
}

// Trims and lower-cases a text in place; it ends at its first zero byte.
static void trim_lower(std::string& s)
{
    parse_trim_lower(s.data());
    s.resize(strlen(s.c_str()));
}

int32_t script_line_parse(int32_t* time_ms, std::string& line, uint8_t split)
{
    trim_lower(line);
    if (line.empty() || line[0] == '#' || line[0] == ';')
        return 1;
    size_t start = 0;
    for (;;) {
        size_t stop = split ? line.find(';', start) : std::string::npos;
        std::string part = line.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        trim_lower(part);
        // This also ends a line that closes with a semicolon: start then equals the length, where
        // substr gives an empty text.
        if (part.empty())
            return 1;
        if (part == "eof")
            return 0;
        script_part(time_ms, part.c_str());
        if (stop == std::string::npos)
            return 1;
        start = stop + 1;
    }
}

void script_load_text(std::string_view text, int32_t start_ms)
{
    int32_t t = start_ms;
    size_t pos = 0;
    char line[REC_LINE_SIZE];
    while (rec_text_line(text, &pos, line)) {
        // Unlike an empty part in script_line_parse, a blank line is passed over and reading goes
        // on.
        if (!line[0] || line[0] == '#' || line[0] == ';')
            continue;
        if (strcmp(line, "eof") == 0)
            return;
        script_part(&t, line);
    }
}

int32_t script_find_line(std::string_view text, const char* word, std::string& out)
{
    if (!word)
        return 0;
    size_t pos = 0;
    char line[REC_LINE_SIZE];
    // Comment lines are searched too, and an eof line does not stop the search. The lines are
    // lower-case, so a word with capitals finds nothing.
    while (rec_text_line(text, &pos, line))
        if (strstr(line, word)) {
            out = line;
            return 1;
        }
    return 0;
}
