/*
 * Feeds comma-separated texts to the script string table through its event handler, its direct
 * setter and replayed events, and checks what the table then holds. The small helpers at the top
 * turn a text into an event and a lookup into a comparable string. The table is one shared global,
 * so the tests read its count and rows directly and rely on starting with it empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/records/replay_fixture.h"

namespace {

using ScriptStr = ReplayFixture;

// Hands a "set" event with the text to the handler: its result.
int32_t set(const char* args)
{
    rec_event e = rec_event_of("set", args);
    return script_str_event(&e);
}

std::string value(const char* name)
{
    const std::string* v = script_str_get(name);
    return v ? *v : "<none>";
}

TEST_F(ScriptStr, ValueKeepsItsBlanksCaseAndCommas)
{
    EXPECT_EQ(set("str,Title, Hello, World"), 1);
    EXPECT_EQ(script_str_count, 1);
    EXPECT_EQ(script_str_vars[0].name, "title");
    EXPECT_EQ(value("title"), " Hello, World");
    EXPECT_EQ(set(" STR ,  Two Words ,x"), 1);
    EXPECT_EQ(value("two words"), "x");
    EXPECT_EQ(set("str,empty,"), 1);
    EXPECT_EQ(value("empty"), "");
    // Looked up byte for byte.
    EXPECT_EQ(value("Title"), "<none>");
}

TEST_F(ScriptStr, ReplacingKeepsTheCount)
{
    set("str,title,a");
    set("str,other,b");
    LogCapture log;
    set("str,Title,c");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"replac"}));
    EXPECT_EQ(script_str_count, 2);
    EXPECT_EQ(value("title"), "c");
    EXPECT_EQ(script_str_vars[0].name, "title");
}

TEST_F(ScriptStr, OtherKindsAndShortTextsAreTakenAndIgnored)
{
    // "str,x" has a name but no value, and "strx" shows that the kind must match as a whole word.
    const char* texts[] = {"num,x,5", "str,x", "str", "", "strx,x,5", nullptr};
    for (const char* t : texts)
        EXPECT_EQ(set(t), 1) << (t ? t : "<none>");
    EXPECT_EQ(script_str_count, 0);
}

TEST_F(ScriptStr, TheTableHoldsFiveHundredTwelve)
{
    for (int i = 0; i < SCRIPT_STR_MAX; i++)
        script_str_set(("n" + std::to_string(i)).c_str(), "v");
    EXPECT_EQ(script_str_count, SCRIPT_STR_MAX);
    LogCapture log;
    script_str_set("new", "v");
    // A full table refuses a replacement as well: n7 keeps "v", and neither refusal logs a line.
    script_str_set("n7", "changed");
    EXPECT_EQ(script_str_count, SCRIPT_STR_MAX);
    EXPECT_EQ(value("new"), "<none>");
    EXPECT_EQ(value("n7"), "v");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScriptStr, ClearingGivesBackTheTextsBlocks)
{
    const std::string long_name(40, 'n');
    const std::string long_value(300, 'v');
    script_str_set(long_name.c_str(), long_value.c_str());
    script_str_set("short", "v");
    script_str_set("short", long_value.c_str());
    ASSERT_EQ(script_str_count, 2);
    script_str_clear();
    EXPECT_EQ(script_str_count, 0);
    // Clearing a std::string may keep its heap block, so the capacity is compared with a fresh
    // string's.
    const size_t empty = std::string().capacity();
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(script_str_vars[i].name.capacity(), empty) << i;
        EXPECT_EQ(script_str_vars[i].value.capacity(), empty) << i;
    }
    EXPECT_EQ(value("short"), "<none>");
    script_str_set("short", "again");
    EXPECT_EQ(value("short"), "again");
    EXPECT_EQ(script_str_count, 1);
}

TEST_F(ScriptStr, SetEventsReachTheTemplatesThroughTheReplay)
{
    // The times add up to 0, 10, 20 and 30. The double blank is the template's own plus the one
    // kept in the value.
    rec_load_text("set,str,Who, World\n+10,say,hello {str,WHO}!\n+10,set,str,who,again\n+10,say,{str,who}");
    step(100);
    EXPECT_EQ(runs, (std::vector<run>{{10, "say", "hello  world!"}, {30, "say", "again"}}));
}

} // namespace
