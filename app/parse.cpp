/*
 * Turns configuration text into numbers, switches, times, option indexes and cut-out fields. The
 * field readers walk from separator to separator, copy a bounded piece and usually trim and
 * lower-case it in place; the option functions use them on lists split by bars. Number readers
 * mostly rest on parse_decimal, which saturates instead of overflowing. The one shared state is
 * the define table: names added to it can afterwards stand in for numbers in parse_int_or_define.
 */
#include "app/parse.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Entries 0 to parse_define_count - 1 are in use, in the order they were added.
parse_define parse_defines[PARSE_DEFINE_MAX];
int32_t parse_define_count;

int32_t parse_decimal(const char* text)
{
    if (!text)
        return 0;
    const unsigned char* p = (const unsigned char*)text;
    while (*p && isspace(*p))
        p++;
    int neg = 0;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        p++;
    }
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        // Capping at 2147483648 after each digit keeps the sum within 64 bits for a number of any
        // length, and leaves room for the lowest negative value: "-9999999999" gives -2147483648,
        // "9999999999" gives 2147483647.
        if (v > (int64_t)INT32_MAX + 1)
            v = (int64_t)INT32_MAX + 1;
        p++;
    }
    if (neg)
        v = -v;
    if (v > INT32_MAX)
        v = INT32_MAX;
    // Reading stops at the first non-digit, so "12ab" gives 12 and text without digits gives 0.
    return (int32_t)v;
}

int32_t parse_lower_char(int c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// A-Z to a-z in eight bytes at once: a byte below 0x80 whose low seven bits
// are at least 'A' and at most 'Z' gets bit 0x20. No sum carries into the
// next byte (at most 0x7F + 0x3F).
static uint64_t lower_word(uint64_t x)
{
    const uint64_t low7 = x & 0x7F7F7F7F7F7F7F7Full;
    // The added constants place the limits at bit 7: 'A' is 0x41 + 0x3F = 0x80, while 'Z' is 0x5A
    // + 0x25 = 0x7F and the next character reaches 0x80.
    const uint64_t from_a = low7 + 0x3F3F3F3F3F3F3F3Full;   // bit 7: >= 'A'
    const uint64_t past_z = low7 + 0x2525252525252525ull;   // bit 7: > 'Z'
    // The ~x term leaves out bytes of 0x80 and above, so the bytes of multi-byte characters stay
    // as they are.
    const uint64_t upper = from_a & ~past_z & ~x & 0x8080808080808080ull;
    // The mark 0x80 moved right by two is 0x20, the bit that separates the two cases.
    return x | upper >> 2;
}

// Lower-cases the k bytes at p (k at most 8) through one word; k is a
// constant at every call, so the copies are plain loads and stores.
template <size_t k>
static void lower_at(char* p)
{
    // Bytes beyond k stay zero, which is no capital letter, so they do not affect the result.
    uint64_t w = 0;
    memcpy(&w, p, k);
    w = lower_word(w);
    memcpy(p, &w, k);
}

// Lower-cases n bytes in place, a word at a time: the text of a line costs a
// handful of steps, not a test of every character. Lowering twice changes
// nothing, so the last word may overlap the one before it.
static void lower_bytes(char* text, size_t n)
{
    if (n >= 8) {
        // The loop stops short of the last word, which the call after it covers: 16 bytes are done
        // at 0 and 8, 13 bytes at 0 and 5.
        for (size_t i = 0; i + 8 < n; i += 8)
            lower_at<8>(text + i);
        lower_at<8>(text + n - 8);
    } else if (n >= 4) {
        lower_at<4>(text);
        lower_at<4>(text + n - 4);
    } else if (n >= 2) {
        lower_at<2>(text);
        lower_at<2>(text + n - 2);
    } else if (n == 1) {
        lower_at<1>(text);
    }
}

void parse_trim_lower(char* text)
{
    if (!text || !text[0])
        return;
    size_t len = strlen(text);
    size_t start = 0;
    // For text of spaces only, start reaches len, the second loop does not run and the result is
    // empty.
    while (start < len && text[start] == ' ')
        start++;
    while (len > start && text[len - 1] == ' ')
        len--;
    size_t n = len - start;
    if (start)
        memmove(text, text + start, n);
    lower_bytes(text, n);
    text[n] = 0;
}

// Copies src[0..len) into dst, cut to dst_size - 1 bytes.
static void copy_cut(char* dst, size_t dst_size, const char* src, size_t len)
{
    if (!dst || dst_size == 0)
        return;
    if (len > dst_size - 1)
        len = dst_size - 1;
    memcpy(dst, src, len);
    dst[len] = 0;
}

// Like strchr, but a zero character is never found.
static const char* find_char(const char* p, char c)
{
    // strchr would find the terminator, and callers step one past what is found, so a zero
    // separator has to mean no match. The whole rest of the text is then one field.
    return c ? strchr(p, c) : nullptr;
}

// Start of the numbered field, or null when the text has fewer fields.
static const char* field_start(const char* line, int32_t field, char sep)
{
    const char* p = line;
    for (int32_t i = 0; i < field; i++) {
        // In "a," field 1 exists and is empty, while field 2 is missing and gives null.
        p = find_char(p, sep);
        if (!p)
            return nullptr;
        p++;
    }
    return p;
}

void parse_field(const char* line, char* dst, size_t dst_size, int32_t field, char sep, uint8_t trim)
{
    if (!dst || dst_size == 0)
        return;
    // The destination is emptied first, so each return below leaves a valid empty string.
    dst[0] = 0;
    if (!line)
        return;
    const char* p = field_start(line, field < 0 ? 0 : field, sep);
    if (!p)
        return;
    const char* end = find_char(p, sep);
    // The cut comes before the trim, so leading blanks use up room: three blanks and "abc" copied
    // into 4 bytes end up empty.
    copy_cut(dst, dst_size, p, end ? (size_t)(end - p) : strlen(p));
    if (trim)
        parse_trim_lower(dst);
}

void parse_fields(const char* line, char sep, char* const* dst, const size_t* dst_size, int32_t n)
{
    const char* p = line;
    for (int32_t i = 0; i < n; i++) {
        // A null destination or a size of 0 skips storing only; the walk still passes that field,
        // so the later ones keep their numbers.
        const bool keep = dst[i] && dst_size[i] > 0;
        if (keep)
            dst[i][0] = 0;
        if (!p)
            continue;
        const char* end = find_char(p, sep);
        if (keep) {
            copy_cut(dst[i], dst_size[i], p, end ? (size_t)(end - p) : strlen(p));
            parse_trim_lower(dst[i]);
        }
        // After the last field p becomes null, and the remaining destinations are just emptied.
        p = end ? end + 1 : nullptr;
    }
}

void parse_field0(const char* line, char* dst, size_t dst_size) { parse_field(line, dst, dst_size, 0, ',', 1); }
void parse_field1(const char* line, char* dst, size_t dst_size) { parse_field(line, dst, dst_size, 1, ',', 1); }
void parse_field2(const char* line, char* dst, size_t dst_size) { parse_field(line, dst, dst_size, 2, ',', 1); }
void parse_field3(const char* line, char* dst, size_t dst_size) { parse_field(line, dst, dst_size, 3, ',', 1); }
void parse_field4(const char* line, char* dst, size_t dst_size) { parse_field(line, dst, dst_size, 4, ',', 1); }

int32_t parse_field_int(const char* line, int32_t field, char sep)
{
    char buf[32];
    // No trim is needed, as parse_decimal skips leading white space; a missing field leaves buf
    // empty and reads as 0.
    parse_field(line, buf, sizeof buf, field, sep, 0);
    return parse_decimal(buf);
}

// Separators inside a quoted field do not split it: with a comma and a closing quote, field 1 of
// "a,b",c is c.
void parse_field_quoted(const char* line, char* dst, size_t dst_size, int32_t field, char sep, char close)
{
    if (!dst || dst_size == 0)
        return;
    dst[0] = 0;
    if (!line)
        return;
    const char* p = line;
    for (int32_t i = 0; i < field; i++) {
        if (*p == '"') {
            const char* q = find_char(p + 1, close);
            if (!q)
                return;   // the quoted field runs to the end: no further field
            p = q + 1;
            // After a closing quote the separator is still ahead and must be stepped over. Any
            // other closing character ends the field by itself, so the next field starts right
            // behind it.
            if (close == '"') {
                if (!*p)
                    return;
                p++;      // the separator after the closing quote
            }
        } else {
            const char* q = find_char(p, sep);
            if (!q)
                return;
            p = q + 1;
        }
    }
    if (*p == '"') {
        const char* q = find_char(p + 1, close);
        copy_cut(dst, dst_size, p + 1, q ? (size_t)(q - p - 1) : strlen(p + 1));
    } else {
        const char* q = find_char(p, sep);
        copy_cut(dst, dst_size, p, q ? (size_t)(q - p) : strlen(p));
    }
    parse_trim_lower(dst);
}

// Empty text and a lone minus hold no other character and give 1; a plus sign gives 0, although
// parse_decimal accepts one.
int32_t parse_is_int(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    if (*p == '-')
        p++;
    for (; *p; p++)
        if (*p < '0' || *p > '9')
            return 0;
    return 1;
}

uint32_t parse_hex(char* text)
{
    if (!text)
        return 0;
    // The text is changed in place, so the caller must pass writable memory and finds it
    // upper-cased afterwards.
    for (char* p = text; *p; p++)
        if (*p >= 'a' && *p <= 'z')
            *p = (char)(*p - 'a' + 'A');
    size_t len = strlen(text);
    // More than eight digits would not fit 32 bits, so longer text gives 0.
    if (len == 0 || len > 8)
        return 0;
    uint32_t v = 0;
    for (size_t i = 0; i < len; i++) {
        char c = text[i];
        // A character that is no hex digit counts as 0 but still shifts the value: "1g" gives 16.
        // A leading "0x" adds nothing, yet uses two of the eight places.
        uint32_t d = 0;
        if (c >= '0' && c <= '9')
            d = (uint32_t)(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = (uint32_t)(c - 'A' + 10);
        v = v * 16 + d;
    }
    return v;
}

int32_t parse_int_clamped(const char* text, int32_t min, int32_t max)
{
    int32_t v = parse_decimal(text);
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

int32_t parse_on_off(const char* text)
{
    if (!text)
        return 0;
    // The comparison is exact and expects lower-cased text; "ON" would go on to parse_decimal and
    // read as 0.
    if (strcmp(text, "off") == 0)
        return 0;
    if (strcmp(text, "on") == 0)
        return 1;
    return parse_decimal(text) != 0;
}

// Unlike parse_on_off, this tells unknown text from off: "2" gives -1 here and 1 there.
int32_t parse_on_off_strict(const char* text)
{
    if (!text)
        return -1;
    if (strcmp(text, "on") == 0 || strcmp(text, "1") == 0)
        return 1;
    if (strcmp(text, "off") == 0 || strcmp(text, "0") == 0)
        return 0;
    return -1;
}

int32_t parse_gen_mode(const char* text)
{
    if (text && strcmp(text, "off") == 0)
        return 0;
    int32_t v = parse_decimal(text);
    // These three must be let through before the upper limit, which would turn them into 6. Only
    // "off" gives 0: the text "0", null and text without a number all give 1.
    if (v == 12 || v == 34 || v == 56)
        return v;
    if (v > 6)
        return 6;
    if (v <= 0)
        return 1;
    return v;
}

// Item number index of a list split by vertical bars, trimmed and lower-cased.
static void option_item(char item[64], const char* options, int32_t index)
{
    // An index past the end leaves the item empty, which parse_option_index takes as the end of
    // the list.
    parse_field(options, item, 64, index, '|', 1);
}

void parse_option_text(char* dst, size_t dst_size, const char* name, uint8_t index, const char* options)
{
    char item[64];
    option_item(item, options, index);
    // With the name mode, index 2 and the options Off|Low|High the text becomes "mode,high".
    if (name)
        snprintf(dst, dst_size, "%s,%s", name, item);
    else
        snprintf(dst, dst_size, "%s", item);
}

int32_t parse_option_index(uint8_t* dst, const char* value, const char* options)
{
    char item[64];
    if (!value)
        return 0;
    bool digits = true;
    for (const char* p = value; *p; p++)
        if (*p < '0' || *p > '9')
            digits = false;
    // A value of digits only is an index. One past the list leaves *dst untouched but still
    // returns 1. An empty value also counts as digits and selects index 0.
    if (digits) {
        int32_t index = parse_decimal(value);
        option_item(item, options, index);
        if (item[0])
            *dst = (uint8_t)index;
        return 1;
    }
    for (int32_t i = 0;; i++) {
        option_item(item, options, i);
        // Items are lower-cased, so the value must be too. The first empty item ends the search,
        // even one in the middle of the list.
        if (strcmp(item, value) == 0) {
            *dst = (uint8_t)i;
            return 1;
        }
        if (!item[0])
            return 0;
    }
}

int32_t parse_is_time(const char* text)
{
    // The length is tested first so that the three positions exist. Only the separators are
    // checked, not the digits.
    return text && strlen(text) >= 12 && text[2] == ':' && text[5] == ':' && text[8] == '.';
}

int32_t parse_time_ms(const char* text)
{
    // Callers test parse_is_time first; a shorter text reads as 0.
    if (!text || strlen(text) < 12)
        return 0;
    // Digits are not checked; odd characters give odd but bounded values.
    auto d = [&](int i) { return (int64_t)text[i] - '0'; };
    int64_t h = d(0) * 10 + d(1);
    int64_t m = d(3) * 10 + d(4);
    int64_t s = d(6) * 10 + d(7);
    int64_t ms = d(9) * 100 + d(10) * 10 + d(11);
    // "01:02:03.456" gives 3600000 + 120000 + 3000 + 456 = 3723456.
    return (int32_t)(h * 3600000 + m * 60000 + s * 1000 + ms);
}

void parse_define_add(const char* name, int32_t value)
{
    // A full table ignores further names. A repeated name is stored again, but lookups stop at the
    // first entry, so the earlier value stays in force.
    if (!name || parse_define_count >= PARSE_DEFINE_MAX)
        return;
    parse_define* d = &parse_defines[parse_define_count++];
    snprintf(d->name, sizeof d->name, "$%s", name);
    d->value = value;
}

int32_t parse_define_exists(const char* name)
{
    if (!name)
        return 0;
    for (int32_t i = 0; i < parse_define_count; i++)
        if (strcmp(parse_defines[i].name, name) == 0)
            return 1;
    return 0;
}

int32_t parse_int_or_define(const char* text)
{
    if (!text)
        return 0;
    if (parse_define_count > 0) {
        const char* p = text;
        int32_t sign = 1;
        // The sign is set aside for the lookup, since stored names have none: with $speed at 5,
        // "-$speed" gives -5.
        if (*p == '+' || *p == '-') {
            sign = *p == '-' ? -1 : 1;
            p++;
        }
        for (int32_t i = 0; i < parse_define_count; i++)
            if (strcmp(parse_defines[i].name, p) == 0)
                return (int32_t)((int64_t)sign * parse_defines[i].value);
    }
    // Without a match the original text is read, sign included; an unknown "$name" has no leading
    // digits and gives 0.
    return parse_decimal(text);
}

int32_t parse_int_or_define_clamped(const char* text, int32_t min, int32_t max)
{
    // The limits apply after the define and its sign: "-$speed" at 5, held to 0..10, gives 0.
    int32_t v = parse_int_or_define(text);
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

void parse_define_clear()
{
    memset(parse_defines, 0, sizeof parse_defines);
    parse_define_count = 0;
}
