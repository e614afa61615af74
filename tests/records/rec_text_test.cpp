/*
 * Feeds script text to the parser one line at a time through script_line_parse and as a whole
 * through script_load_text, then reads back the event list. A running time is carried from line to
 * line: an absolute time replaces it, an amount after "+" moves it, and a bare command takes it as
 * it stands. A result of 1 means go on and 0 means the end mark was met. The expected lists are in
 * time order, not in the order of the lines.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/records/rec_fixture.h"

namespace {

using RecText = RecFixture;

// One line read by script_line_parse; the running time afterwards.
int32_t parse(int32_t t, std::string line, uint8_t split = 0, int32_t* result = nullptr)
{
    // The line is a copy and the time a local, so a caller sees only the returned time, the result
    // and the events added.
    int32_t r = script_line_parse(&t, line, split);
    if (result)
        *result = r;
    return t;
}

TEST_F(RecText, LineGrammar)
{
    // A time counts only when a comma follows it directly: "00:00:01.000" alone and "12:00:00.000
    // ,x" are commands at the running time. "+500" alone moves the time and adds nothing. Digits
    // are not checked: in "0a" the letter counts as 'a' - '0' = 49, which gives 49 hours. Blanks
    // around the command go, while those inside the arguments stay, as in " a,b , c".
    struct {
        const char* line;
        int32_t start;
        int32_t time_after;
        std::vector<ev> events;
    } cases[] = {
        {"00:01:02.500,mixer,xfade,64", 1000, 62500, {{62500, "mixer", "xfade,64", 0}}},
        {"MIXER,XFade,64", 7, 7, {{7, "mixer", "xfade,64", 0}}},
        {"+-200,x", 1000, 800, {{800, "x", "<none>", 0}}},
        {"+500", 1000, 1500, {}},
        {"+500,mixer", 0, 500, {{500, "mixer", "<none>", 0}}},
        {"00:00:01.000", 3, 3, {{3, "00:00:01.000", "<none>", 0}}},
        {"00:00:01.000,", 3, 1000, {{1000, "", "<none>", 0}}},
        {"mixer", 0, 0, {{0, "mixer", "<none>", 0}}},
        {"mixer,", 0, 0, {{0, "mixer", "", 0}}},
        {"  Mixer , A,B , c  ", 0, 0, {{0, "mixer", " a,b , c", 0}}},
        {"+100, key_down ,up,a", 0, 100, {{100, "key_down", "up,a", 0}}},
        {"12:00:00.000 ,x", 5, 5, {{5, "12:00:00.000", "x", 0}}},
        {"0a:00:00.000,x", 0, 49 * 3600000, {{49 * 3600000, "x", "<none>", 0}}},
        {"# mixer,a", 9, 9, {}},
        {"; mixer,a", 9, 9, {}},
        {"   ", 9, 9, {}},
    };
    for (auto& c : cases) {
        reset();
        EXPECT_EQ(parse(c.start, c.line), c.time_after) << c.line;
        EXPECT_EQ(rec_events(), c.events) << c.line;
    }
}

TEST_F(RecText, OffsetAppliesToAbsoluteLines)
{
    // Absolute: 62500 + 10000 = 72500. The relative line ignores the offset and lands on 500, in
    // front of the event added before it.
    script_time_offset = 10000;
    EXPECT_EQ(parse(0, "00:01:02.500,mixer,xfade,64"), 72500);
    EXPECT_EQ(parse(0, "+500,a"), 500);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{500, "a", "<none>", 0}, {72500, "mixer", "xfade,64", 0}}));
}

TEST_F(RecText, RelativeLinesAccumulate)
{
    // The same variable goes through all three calls: 1000, 1500, 2000, and "c" without an amount
    // stays at 2000.
    int32_t t = 1000;
    for (const char* line : {"+500,a", "+500,b", "c"}) {
        std::string l = line;
        EXPECT_EQ(script_line_parse(&t, l, 0), 1);
    }
    EXPECT_EQ(rec_events(), (std::vector<ev>{{1500, "a", "<none>", 0}, {2000, "b", "<none>", 0}, {2000, "c", "<none>", 0}}));
}

TEST_F(RecText, AmountsMayNameDefines)
{
    // An unknown name counts as 0, so the time stays at 100 until x is defined as 40.
    EXPECT_EQ(parse(100, "+$x,y"), 100);
    parse_define_add("x", 40);
    EXPECT_EQ(parse(100, "+$x,y"), 140);
    EXPECT_EQ(parse(100, "+-$x,y"), 60);
    EXPECT_EQ(parse(100, "+$other,y"), 100);
    // A name is a number only where a number is read.
    reset();
    parse_define_add("x", 40);
    EXPECT_EQ(parse(0, "$x,$x"), 0);
    EXPECT_EQ(rec_events().back(), (ev{0, "$x", "$x", 0}));
}

TEST_F(RecText, TimesStayInRange)
{
    // Sums stop at the ends of the int32_t range; wrapping round would put a late event at the
    // very start of the list.
    EXPECT_EQ(parse(INT32_MAX - 5, "+100,a"), INT32_MAX);
    EXPECT_EQ(parse(INT32_MIN + 5, "+-100,a"), INT32_MIN);
    script_time_offset = INT32_MAX;
    EXPECT_EQ(parse(0, "99:00:00.000,a"), INT32_MAX);
}

TEST_F(RecText, LineIsTrimmedAndLowerCasedInPlace)
{
    int32_t t = 0;
    // Called directly, as the parse helper works on a copy and would hide the change to the
    // caller's string.
    std::string line = "  MIXER,Gray,1  ";
    script_line_parse(&t, line, 0);
    EXPECT_EQ(line, "mixer,gray,1");
}

TEST_F(RecText, SplitLines)
{
    int32_t r = -1;
    // The empty part between the two semicolons ends the line, so "c" is dropped. The amount in
    // the second part moves the time to 1100, which is also what comes back.
    EXPECT_EQ(parse(1000, "a,1;+100,b,2;;c,3", 1, &r), 1100);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{1000, "a", "1", 0}, {1100, "b", "2", 0}}));

    reset();
    // An EOF part ends the whole text: the result is 0 and the part behind it is not read.
    parse(0, "a,1;EOF;b,2", 1, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "a", "1", 0}}));

    // The comment test is the whole line's; a later part is a bare line.
    reset();
    parse(0, "#a;b", 1, &r);
    EXPECT_TRUE(rec_events().empty());
    parse(0, "a; #b ;c", 1, &r);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "a", "<none>", 0}, {0, "#b", "<none>", 0}, {0, "c", "<none>", 0}}));

    // A trailing semicolon ends the line; without split semicolons are text.
    reset();
    parse(0, "a;b;", 1);
    EXPECT_EQ(rec_events().size(), 2u);
    reset();
    parse(0, "a,1;b,2", 0);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "a", "1;b,2", 0}}));

    reset();
    parse(0, "eof", 0, &r);
    EXPECT_EQ(r, 0);
    // Only the bare word is the end mark; with a comma behind it the result stays 1.
    parse(0, "eof,1", 0, &r);
    EXPECT_EQ(r, 1);
}

TEST_F(RecText, RefusedEventsAreLostSilently)
{
    norecord = 1;
    LogCapture log;
    int32_t r = -1;
    // The time still moves by 10 + 10 although both events are refused, so later lines would keep
    // their places.
    EXPECT_EQ(parse(0, "+10,a;+10,b", 1, &r), 20);
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(rec_events().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(RecText, ScriptTextLines)
{
    // 300 characters: three lines of 127, 127 and 46.
    script_load_text(std::string(300, 'x') + "\r\nlast", 0);
    auto got = rec_events();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].command.size(), 127u);
    EXPECT_EQ(got[1].command.size(), 127u);
    EXPECT_EQ(got[2].command.size(), 46u);
    EXPECT_EQ(got[3].command, "last");

    // 0x0f breaks a line like a newline, but as the first character of a line it ends the text,
    // even after "\n\r"; one blank before it is enough to make it a plain break again. A carriage
    // return inside a line is dropped, which joins "m\rixer". The literals are split after \x0f
    // because "b" would be read as another hex digit.
    struct {
        std::string text;
        std::vector<std::string> commands;
    } cases[] = {
        {"a\x0f" "b", {"a", "b"}},
        {"a\n\x0f" "b", {"a"}},
        {"a\n\r\x0f" "b", {"a"}},
        {"a\n \x0f" "b", {"a", "b"}},
        {"a\n\n\r\nb", {"a", "b"}},
        {"m\rixer\r\n", {"mixer"}},
        {"a\nEoF\nb", {"a"}},
        {"a\n  eof  \nb", {"a"}},
        {"# x\n;y\n\n  B  ", {"b"}},
        {"", {}},
    };
    for (auto& c : cases) {
        reset();
        script_load_text(c.text, 0);
        std::vector<std::string> commands;
        for (const ev& e : rec_events())
            commands.push_back(e.command);
        EXPECT_EQ(commands, c.commands) << c.text;
    }
}

TEST_F(RecText, ScriptTextTimes)
{
    // The start time of 60000 serves only the first line, giving 60500. The absolute line then
    // sets 5000, "c" adds 100 to that, and "d" keeps 5100 with its semicolon as text.
    script_load_text("+500,a\n00:00:05.000,b\n+100,c\nd,1;2\n", 60000);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{5000, "b", "<none>", 0},
                                             {5100, "c", "<none>", 0},
                                             {5100, "d", "1;2", 0},
                                             {60500, "a", "<none>", 0}}));
    reset();
    script_time_offset = 60000;
    // The offset goes into the absolute time once, 5000 + 60000, and "+100" builds on the result.
    script_load_text("00:00:05.000,b\n+100,c", 0);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{65000, "b", "<none>", 0}, {65100, "c", "<none>", 0}}));
}

TEST_F(RecText, FindLine)
{
    std::string out = "untouched";
    EXPECT_EQ(script_find_line("", "midi_note", out), 0);
    EXPECT_EQ(script_find_line("a,1\r\nb,2\r\n", "midi_note", out), 0);
    EXPECT_EQ(out, "untouched");
    // "b,midi" is no match, as the whole command has to agree. The first of the two matching lines
    // is returned, trimmed and in lower case.
    EXPECT_EQ(script_find_line("a,1\r\nb,midi\r\n  MIDI_NOTE,1,60  \r\nmidi_note,2", "midi_note", out), 1);
    EXPECT_EQ(out, "midi_note,1,60");
}

TEST_F(RecText, TimeText)
{
    // Negative times show as zero, and the hours take a third digit from 360000000 (100 hours) on
    // instead of wrapping.
    struct {
        int32_t ms;
        const char* text;
    } cases[] = {
        {0, "00:00:00.000"},           {3723004, "01:02:03.004"},    {86400000, "24:00:00.000"},
        {359999999, "99:59:59.999"},   {360000000, "100:00:00.000"}, {-1, "00:00:00.000"},
        {INT32_MIN, "00:00:00.000"},   {INT32_MAX, "596:31:23.647"},
    };
    for (auto c : cases) {
        char out[32];
        rec_time_format(out, c.ms);
        EXPECT_STREQ(out, c.text) << c.ms;
    }
}

} // namespace
