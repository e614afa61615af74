// Runs every text-field parser over one input line with small destinations.
#include <cstdint>
#include <string>

#include "app/parse.h"

// The first byte picks a field number from 0 to 7, the second the separator, and the rest is the
// line handed to the parsers. Their results are dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    int field = data[0] % 8;
    char sep = (char)data[1];
    std::string line((const char*)data + 2, size - 2);
    const char* s = line.c_str();
    char small[8], big[300];
    parse_field(s, small, sizeof small, field, sep, 1);
    parse_field(s, big, sizeof big, field, sep, 0);
    parse_field0(s, small, sizeof small);
    parse_field4(s, big, sizeof big);
    parse_field_int(s, field, sep);
    parse_field_quoted(s, small, sizeof small, field, ' ', '"');
    parse_field_quoted(s, big, sizeof big, field, sep, '"');
    parse_is_int(s);
    parse_on_off(s);
    parse_on_off_strict(s);
    parse_gen_mode(s);
    parse_is_time(s);
    // parse_time_ms gets only texts that parse_is_time accepts.
    if (parse_is_time(s))
        parse_time_ms(s);
    uint8_t index = 0;
    parse_option_index(&index, s, "output|mix1||mix2");
    parse_option_text(small, sizeof small, s, (uint8_t)field, s);
    parse_int_or_define(s);
    // The next two calls take a writable buffer, and s is still needed below.
    std::string copy = line;
    parse_hex(copy.data());
    parse_trim_lower(copy.data());
    // Defines outlive an input; once the table is full, a run clears it instead of adding.
    if (parse_define_count < PARSE_DEFINE_MAX)
        parse_define_add(s, field);
    else
        parse_define_clear();
    return 0;
}
