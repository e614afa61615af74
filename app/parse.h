// Text-field parsers shared by every reader of configuration values, list
// lines, parameter lines, scripts and event logs.
//
// Blank means the space character only; lower-casing touches A-Z only; fields
// are numbered from 0 and a missing field reads as empty or 0. Every parser
// that copies takes the destination's size and cuts what does not fit.
#pragma once
#include <cstddef>
#include <cstdint>

#define PARSE_DEFINE_MAX 128
#define PARSE_DEFINE_NAME 64

struct parse_define {
    char name[PARSE_DEFINE_NAME];   // "$" followed by the defined name
    int32_t value;
};

extern parse_define parse_defines[PARSE_DEFINE_MAX];
extern int32_t parse_define_count;

// Leading white space, one optional sign, digits; saturates at the 32-bit limits.
int32_t parse_decimal(const char* text);

void parse_trim_lower(char* text);
void parse_field0(const char* line, char* dst, size_t dst_size);
void parse_field1(const char* line, char* dst, size_t dst_size);
void parse_field2(const char* line, char* dst, size_t dst_size);
void parse_field3(const char* line, char* dst, size_t dst_size);
void parse_field4(const char* line, char* dst, size_t dst_size);
void parse_field(const char* line, char* dst, size_t dst_size, int32_t field, char sep, uint8_t trim);
// The first n fields at once, each as parse_field gives it trimmed: one
// walk over the line instead of one a field.
void parse_fields(const char* line, char sep, char* const* dst, const size_t* dst_size, int32_t n);
int32_t parse_field_int(const char* line, int32_t field, char sep);
void parse_field_quoted(const char* line, char* dst, size_t dst_size, int32_t field, char sep, char close);
int32_t parse_is_int(const char* text);
uint32_t parse_hex(char* text);
int32_t parse_int_clamped(const char* text, int32_t min, int32_t max);
int32_t parse_on_off(const char* text);
int32_t parse_on_off_strict(const char* text);
int32_t parse_gen_mode(const char* text);
void parse_option_text(char* dst, size_t dst_size, const char* name, uint8_t index, const char* options);
int32_t parse_option_index(uint8_t* dst, const char* value, const char* options);
int32_t parse_lower_char(int c);
int32_t parse_is_time(const char* text);
int32_t parse_time_ms(const char* text);
void parse_define_add(const char* name, int32_t value);
int32_t parse_define_exists(const char* name);
int32_t parse_int_or_define(const char* text);
int32_t parse_int_or_define_clamped(const char* text, int32_t min, int32_t max);
// Empties the $define table; for tests only (the show never empties it).
void parse_define_clear();
