/*
 * Pins down the text parsing helpers with tables of inputs and wanted results: trimming, separated
 * fields, numbers, option lists, times and named defines. Most helpers write into a buffer of the
 * caller's, which the tests often fill with junk first so that an unwritten result shows. The
 * defines live in a global table, so their test clears it before and after use.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/parse.h"

namespace {

// parse_trim_lower edits its text in place, so the literal is first copied into a writable buffer;
// text beyond 63 characters would be cut.
std::string trimmed(const char* text)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%s", text);
    parse_trim_lower(buf);
    return buf;
}

TEST(Parse, TrimLower)
{
    EXPECT_EQ(trimmed("  Hello World  "), "hello world");
    // Only blanks are trimmed, so a leading tab stays.
    EXPECT_EQ(trimmed("\tA"), "\ta");
    EXPECT_EQ(trimmed("   "), "");
    EXPECT_EQ(trimmed(""), "");
    // A byte above 127 passes through unchanged while the Z beside it is lowered.
    EXPECT_EQ(trimmed("\xC4Z "), "\xC4z");
}

// Lower-casing goes a word at a time: every byte value, at every place of
// texts around the word's length, behind leading blanks, against the rule
// of one character at a time.
TEST(Parse, TrimLowerEveryByteEveryPlace)
{
    for (size_t len : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u}) {
        for (size_t lead : {0u, 1u, 3u}) {
            for (int c = 1; c < 256; c++) {
                // A blank at either end would be trimmed and no longer match the text built below.
                if (c == ' ')
                    continue;
                std::string text(lead, ' ');
                // The tested byte stands at every third place, with capitals between. In the
                // longer texts this reaches every offset within eight bytes: places 0, 3, 6, 9,
                // 12, 15, 18 and 21 are offsets 0, 3, 6, 1, 4, 7, 2 and 5.
                for (size_t i = 0; i < len; i++)
                    text += (char)(i % 3 == 0 ? c : 'A' + (int)((i + (size_t)c) % 26));
                std::string want;
                for (size_t i = lead; i < text.size(); i++)
                    want += (char)parse_lower_char((unsigned char)text[i]);
                char buf[48];
                snprintf(buf, sizeof buf, "%s", text.c_str());
                parse_trim_lower(buf);
                ASSERT_EQ(std::string(buf), want) << "len " << len << " lead " << lead << " byte " << c;
            }
        }
    }
}

TEST(Parse, CommaFields)
{
    // Fields count from 0, and two commas in a row enclose an empty field instead of acting as one
    // separator.
    struct {
        void (*fn)(const char*, char*, size_t);
        const char* line;
        const char* want;
    } cases[] = {
        {parse_field2, "a,b", ""},       {parse_field2, "a,,c", "c"},   {parse_field1, "a,,c", ""},
        {parse_field0, " Abc ,x", "abc"}, {parse_field0, "whole", "whole"}, {parse_field0, "", ""},
        {parse_field0, ",x", ""},         {parse_field3, "a,b,c,D", "d"}, {parse_field4, "a,b,c,d,E ", "e"},
    };
    for (auto& c : cases) {
        char dst[32] = "junk";
        c.fn(c.line, dst, sizeof dst);
        EXPECT_STREQ(dst, c.want) << c.line;
    }
}

// The fields of one walk are what the one-field calls give, with cuts at
// each field's own size, missing fields empty and a skipped field left out.
TEST(Parse, FieldsAtOnceAsOneByOne)
{
    const char* lines[] = {"", "a", " Abc ,x", "a,,c", ",", ",,,,", "KEY, Value one ,2,3,4,5",
                           "ABCDEFGHIJKLMNOP,qrstuvwxyz0123,Q,r", "x,y"};
    void (*one[4])(const char*, char*, size_t) = {parse_field0, parse_field1, parse_field2, parse_field3};
    for (const char* line : lines) {
        // The small sizes force cuts: the 16 letters of ABCDEFGHIJKLMNOP keep 7 in the first
        // buffer, leaving room for the terminator.
        char a[8] = "junk", b[12] = "junk", c[3] = "jk", d[32] = "junk";
        char* const dst[4] = {a, b, c, d};
        const size_t size[4] = {sizeof a, sizeof b, sizeof c, sizeof d};
        parse_fields(line, ',', dst, size, 4);
        for (int i = 0; i < 4; i++) {
            char want[32];
            one[i](line, want, size[i]);
            EXPECT_STREQ(dst[i], want) << line << " field " << i;
        }
        // A null destination skips its field, but the walk must still step over it for the second
        // field to land in e.
        char e[8] = "keep";
        char* const skip[3] = {nullptr, e, nullptr};
        const size_t skip_size[3] = {0, sizeof e, 0};
        parse_fields(line, ',', skip, skip_size, 3);
        char want[8];
        parse_field1(line, want, sizeof want);
        EXPECT_STREQ(e, want) << line;
    }
}

TEST(Parse, GeneralFieldAndCut)
{
    char dst[16];
    // The separator at the end opens an empty field 2; field 3 is missing. Both read as empty.
    parse_field("a;b;", dst, sizeof dst, 2, ';', 1);
    EXPECT_STREQ(dst, "");
    parse_field("a;b;", dst, sizeof dst, 3, ';', 1);
    EXPECT_STREQ(dst, "");
    // With the last argument 0 the field keeps its blanks and capitals.
    parse_field("a; B ;c", dst, sizeof dst, 1, ';', 0);
    EXPECT_STREQ(dst, " B ");
    // A negative index reads the first field.
    parse_field("x;y", dst, sizeof dst, -3, ';', 1);
    EXPECT_STREQ(dst, "x");
    // An over-long field is cut at the destination size.
    char small[5];
    parse_field("ABCDEFGHIJ,k", small, sizeof small, 0, ',', 1);
    EXPECT_STREQ(small, "abcd");

    EXPECT_EQ(parse_field_int("640x480", 0, 'x'), 640);
    EXPECT_EQ(parse_field_int("640x480", 1, 'x'), 480);
    EXPECT_EQ(parse_field_int("640x480", 2, 'x'), 0);
    // Values beyond 32 bits stop at the nearest limit instead of wrapping.
    EXPECT_EQ(parse_field_int("99999999999,1", 0, ','), INT32_MAX);
    EXPECT_EQ(parse_field_int("-99999999999", 0, ','), INT32_MIN);
}

TEST(Parse, QuotedFields)
{
    // The blank between the quotes does not separate, so the file name stays one field and 3 is
    // field 2.
    const char* line = "pic \"My File.TGA\" 3";
    const char* want[] = {"pic", "my file.tga", "3", ""};
    for (int i = 0; i < 4; i++) {
        char dst[32] = "junk";
        parse_field_quoted(line, dst, sizeof dst, i, ' ', '"');
        EXPECT_STREQ(dst, want[i]) << i;
    }
    char dst[32];
    // Without a closing quote the field runs to the end of the text, which leaves no field 1.
    parse_field_quoted("\"unterminated field", dst, sizeof dst, 0, ' ', '"');
    EXPECT_STREQ(dst, "unterminated field");
    parse_field_quoted("\"unterminated field", dst, sizeof dst, 1, ' ', '"');
    EXPECT_STREQ(dst, "");
    char small[4];
    parse_field_quoted("\"Long Quoted\" x", small, sizeof small, 0, ' ', '"');
    EXPECT_STREQ(small, "lon");
}

TEST(Parse, NumbersAndWords)
{
    struct {
        // A lone minus passes, so a result of 1 does not promise that there is a digit. A plus
        // sign or a leading blank fails.
        const char* text;
        int is_int;
    } ints[] = {{"", 1}, {"-", 1}, {"-12", 1}, {"+12", 0}, {" 12", 0}, {"1a", 0}};
    for (auto& c : ints)
        EXPECT_EQ(parse_is_int(c.text), c.is_int) << c.text;

    // parse_hex also turns the caller's text to upper case. A character that is no hex digit
    // counts as a zero digit: 12G reads as 0x120, which is 288. Nine digits do not fit 32 bits and
    // give 0.
    struct {
        const char* text;
        uint32_t value;
        const char* after;
    } hex[] = {{"ff", 255, "FF"}, {"0x1F", 31, "0X1F"}, {"12G", 288, "12G"}, {"123456789", 0, "123456789"},
               {"", 0, ""},       {"FFFFFFFF", 0xFFFFFFFFu, "FFFFFFFF"}};
    for (auto& c : hex) {
        char buf[16];
        snprintf(buf, sizeof buf, "%s", c.text);
        EXPECT_EQ(parse_hex(buf), c.value) << c.text;
        EXPECT_STREQ(buf, c.after);
    }

    EXPECT_EQ(parse_int_clamped("500", 1, 99), 99);
    EXPECT_EQ(parse_int_clamped("0", 1, 99), 1);
    EXPECT_EQ(parse_int_clamped("x", 1, 99), 1);
    EXPECT_EQ(parse_int_clamped("42", 1, 99), 42);

    EXPECT_EQ(parse_on_off("on"), 1);
    EXPECT_EQ(parse_on_off("ON"), 0);
    EXPECT_EQ(parse_on_off("off"), 0);
    EXPECT_EQ(parse_on_off("2"), 1);
    EXPECT_EQ(parse_on_off(""), 0);
    // The strict form tells a wrong word (-1) from off (0), where parse_on_off gives 0 for both.
    struct {
        const char* text;
        int want;
    } strict[] = {{"on", 1}, {"1", 1}, {"off", 0}, {"0", 0}, {"ON", -1}, {"", -1}, {"01", -1}, {"yes", -1}};
    for (auto& c : strict)
        EXPECT_EQ(parse_on_off_strict(c.text), c.want) << c.text;

    // Single numbers are held to 1 to 6, so 0 becomes 1 and 7 becomes 6, yet 12, 34 and 56 come
    // through as they are. The word off gives 0, which the number 0 does not.
    struct {
        const char* text;
        int want;
    } gen[] = {{"off", 0}, {"0", 1}, {"7", 6}, {"34", 34}, {"12", 12}, {"56", 56}, {"-5", 1}, {"x", 1}, {"3", 3}};
    for (auto& c : gen)
        EXPECT_EQ(parse_gen_mode(c.text), c.want) << c.text;

    EXPECT_EQ(parse_lower_char('Q'), 'q');
    // The bracket directly follows Z in ASCII, so this checks the upper edge of the capitals.
    EXPECT_EQ(parse_lower_char('['), '[');
}

TEST(Parse, Options)
{
    // Options count from 0, so index 2 is mix2.
    const char* list = "output|mix1|mix2|mix3|src1|src2|src3|src4";
    char dst[80];
    parse_option_text(dst, sizeof dst, "mix_point", 2, list);
    EXPECT_STREQ(dst, "mix_point,mix2");
    // An index past the list still writes the name and the comma.
    parse_option_text(dst, sizeof dst, "mix_point", 9, list);
    EXPECT_STREQ(dst, "mix_point,");
    // A null name drops the comma as well, and the chosen option is trimmed and lowered.
    parse_option_text(dst, sizeof dst, nullptr, 1, "A | B ");
    EXPECT_STREQ(dst, "b");

    // The value 77 marks v as untouched. The return value alone does not say whether v was stored:
    // the number 9 is accepted with 1, but lies outside the eight options and leaves v alone.
    uint8_t v = 77;
    EXPECT_EQ(parse_option_index(&v, "mix1", list), 1);
    EXPECT_EQ(v, 1);
    v = 77;
    EXPECT_EQ(parse_option_index(&v, "Mix1", list), 0);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(parse_option_index(&v, "9", list), 1);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(parse_option_index(&v, "", list), 1);
    EXPECT_EQ(v, 0);
    v = 77;
    // An empty option ends the list, so mix2 behind it is not found.
    EXPECT_EQ(parse_option_index(&v, "mix2", "output||mix2"), 0);
    EXPECT_EQ(v, 77);
}

TEST(Parse, Times)
{
    EXPECT_EQ(parse_time_ms("01:02:03.456"), 3600000 + 120000 + 3000 + 456);
    EXPECT_EQ(parse_is_time("01:02:03.456"), 1);
    // The form is fixed: three digits of milliseconds and colons between the other parts.
    EXPECT_EQ(parse_is_time("01:02:03.45"), 0);
    EXPECT_EQ(parse_is_time("01-02:03.456"), 0);
    // Unchecked digits never overflow.
    parse_time_ms("zz:zz:zz.zzz");
}

TEST(Parse, Defines)
{
    parse_define_clear();
    // An unknown name reads as 0, the same as a define of value 0; parse_define_exists tells them
    // apart.
    EXPECT_EQ(parse_int_or_define("$speed"), 0);
    parse_define_add("speed", 5);
    EXPECT_EQ(parse_int_or_define("$speed"), 5);
    EXPECT_EQ(parse_int_or_define("-$speed"), -5);
    EXPECT_EQ(parse_int_or_define("+$speed"), 5);
    // Only the dollar sign makes a word a define.
    EXPECT_EQ(parse_int_or_define("speed"), 0);
    EXPECT_EQ(parse_int_or_define("-7"), -7);
    EXPECT_EQ(parse_int_or_define_clamped("$speed", 0, 3), 3);
    EXPECT_EQ(parse_define_exists("$speed"), 1);
    EXPECT_EQ(parse_define_exists("speed"), 0);

    // Starts at 1 because speed already holds one place, so the loop fills the table exactly.
    for (int i = 1; i < PARSE_DEFINE_MAX; i++)
        parse_define_add(("d" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(parse_define_count, PARSE_DEFINE_MAX);
    // A full table drops the new define and keeps its count.
    parse_define_add("late", 1);
    EXPECT_EQ(parse_define_count, PARSE_DEFINE_MAX);
    EXPECT_EQ(parse_define_exists("$late"), 0);

    // An over-long name is cut, never overflows.
    parse_define_clear();
    parse_define_add(std::string(200, 'n').c_str(), 3);
    EXPECT_EQ(strlen(parse_defines[0].name), (size_t)PARSE_DEFINE_NAME - 1);
    parse_define_clear();
}

} // namespace
