/*
 * Fills the global config_store from built-in rows, defaults and single lines, and checks how its
 * keys are then found, read, clamped and removed. Rows keep the order they were added in, and
 * lookups take the first match, so many checks go by row number. The store and the two app_arg
 * flags are shared by the whole program; the fixture sets them before each test, and loops over
 * cases clear the store themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/confman.h"

namespace {

struct ConfmanTest : ::testing::Test {
    void SetUp() override
    {
        confman_clear();
        // Not windowed, display 1: the built-in rows depend on both flags, and the first test
        // counts on these values.
        app_arg_windowed = 0;
        app_arg_display = 1;
    }
    void TearDown() override { confman_clear(); }
};

TEST_F(ConfmanTest, BuiltinConfiguration)
{
    EXPECT_EQ(confman_load_builtin("whatever.ini"), 0);
    EXPECT_EQ(config_store.count, 32);
    EXPECT_STREQ(config_store.entries[31].key, "display_secondary");
    EXPECT_STREQ(config_store.entries[31].value, "output");
    EXPECT_EQ(confman_has("glgpu"), 1);
    // A key without a value is present but has none; it reads as 0, while a missing key reads as
    // -1.
    EXPECT_EQ(confman_has_value("glgpu"), 0);
    EXPECT_STREQ(confman_get("glgpu"), "");
    EXPECT_EQ(confman_get_int("glgpu"), 0);
    EXPECT_EQ(confman_get_int("nosuchkey"), -1);
    // Compares the pointers, not the text.
    EXPECT_EQ(confman_get("nosuchkey"), confman_get("otherkey")) << "one shared empty text";
    EXPECT_STREQ(confman_get("nosuchkey"), "");
    // Lookup does not fold case, although adding a line lowers its letters.
    EXPECT_EQ(confman_has("GLGPU"), 0);
    EXPECT_EQ(confman_equals("bpm_sync", "int"), 1);
    EXPECT_EQ(confman_equals("bpm_sync", "INT"), 0);
    EXPECT_STREQ(confman_get("replay"), "timeline-morunda.ztl");
    EXPECT_EQ(confman_get_int("render_mth"), 4);
    EXPECT_EQ(confman_has("fps_nolimit"), 0);
    EXPECT_STREQ(config_store.entries[0].key, "fastquit");
    EXPECT_STREQ(config_store.entries[30].key, "output_shader");
    EXPECT_STREQ(config_store.entries[30].value, "morunda-mask.tga");
}

TEST_F(ConfmanTest, DisplayLinesByCommandLine)
{
    // The flag display picks the last row only when not windowed; windowed adds a 33rd row in
    // either case.
    struct {
        uint8_t windowed, display;
        int rows;
        const char* last_key;
        const char* last_value;
    } cases[] = {
        {0, 1, 32, "display_secondary", "output"},
        {1, 1, 33, "gui_windowed", ""},
        {1, 0, 33, "gui_windowed", ""},
        {0, 0, 32, "display_primary", "output"},
    };
    for (auto& c : cases) {
        // The expected counts are exact, so the rows of the case before must go.
        confman_clear();
        app_arg_windowed = c.windowed;
        app_arg_display = c.display;
        confman_load_builtin("");
        EXPECT_EQ(config_store.count, c.rows);
        EXPECT_STREQ(config_store.entries[c.rows - 1].key, c.last_key);
        EXPECT_STREQ(config_store.entries[c.rows - 1].value, c.last_value);
    }
    EXPECT_STREQ(config_store.entries[31].key, "display_primary");
}

TEST_F(ConfmanTest, SetupDefaults)
{
    confman_setup_defaults();
    EXPECT_EQ(config_store.count, 14);
    EXPECT_STREQ(config_store.entries[0].key, "log");
    EXPECT_STREQ(confman_get("resolution"), "800x600");
    // Reading stops at the first character that is no digit, so "800x600" gives 800.
    EXPECT_EQ(confman_get_int("resolution"), 800);
    EXPECT_STREQ(confman_get("replay"), "welcome.zrs");
    EXPECT_EQ(confman_has("interactive"), 1);
}

TEST_F(ConfmanTest, LineRules)
{
    // The first "=" splits the line, spaces around key and value go, tabs stay, and letters become
    // lower case. A "#" marks a comment only as the very first character, so " #x=1" makes a row.
    // Spaces alone still make one, with an empty key.
    struct {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"fps_max=60", "fps_max", "60"},
        {"  Res_X = 1920 ", "res_x", "1920"},
        {"glgpu", "glgpu", ""},
        {"a=b=c", "a", "b=c"},
        {"=x", "", "x"},
        {"  #note", "#note", ""},
        {"   ", "", ""},
        {" #x=1", "#x", "1"},
        {"tab\tkey=Va\tL", "tab\tkey", "va\tl"},
    };
    for (auto& c : cases) {
        confman_clear();
        confman_add_line(c.line);
        ASSERT_EQ(config_store.count, 1) << c.line;
        EXPECT_STREQ(config_store.entries[0].key, c.key) << c.line;
        EXPECT_STREQ(config_store.entries[0].value, c.value) << c.line;
    }
    confman_clear();
    // None of these four adds a row: two comments, an empty line and a null.
    confman_add_line("#x=1");
    confman_add_line(";x=1");
    confman_add_line("");
    confman_add_line(nullptr);
    EXPECT_EQ(config_store.count, 0);
}

TEST_F(ConfmanTest, ClampedReads)
{
    // A missing key gives -1 even though that lies below the lower bound.
    struct {
        const char* line;
        int want;
    } cases[] = {{"fps_max=60", 60}, {"fps_max=500", 99}, {"fps_max=0", 1}, {nullptr, -1}};
    for (auto& c : cases) {
        confman_clear();
        if (c.line)
            confman_add_line(c.line);
        EXPECT_EQ(confman_get_int_clamped("fps_max", 1, 99), c.want);
    }
    confman_clear();
    confman_add_line("v=5");
    // With the bounds swapped the lower one is tested first and its result stands: 5 is below 10
    // and gives 10, while 50 passes that test and is cut to 1.
    EXPECT_EQ(confman_get_int_clamped("v", 10, 1), 10);
    confman_clear();
    confman_add_line("v=50");
    EXPECT_EQ(confman_get_int_clamped("v", 10, 1), 1);
}

TEST_F(ConfmanTest, FirstMatchWinsAndRemove)
{
    confman_add_line("bpm=40");
    confman_add_line("bpm=90");
    EXPECT_EQ(confman_get_int("bpm"), 40);
    // Only the first match goes, so the second row's 90 comes to light.
    confman_remove("bpm");
    EXPECT_EQ(confman_get_int("bpm"), 90);
    confman_remove("bpm");
    EXPECT_EQ(confman_get_int("bpm"), -1);
    // Removing leaves the rows in place, so the count does not shrink.
    EXPECT_EQ(config_store.count, 2);
    // A removed row keeps its value and answers the empty key.
    EXPECT_STREQ(confman_get(""), "40");
    confman_remove("absent");
    EXPECT_EQ(config_store.count, 2);
}

TEST_F(ConfmanTest, IsNumber)
{
    confman_add_line("res_x=1920");
    confman_add_line("glgpu");
    confman_add_line("resolution=800x600");
    confman_add_line("bpm=-5");
    EXPECT_EQ(confman_is_number("res_x"), 1);
    // An empty value passes, having no character that is not a digit; the minus sign of "-5" is
    // one and fails.
    EXPECT_EQ(confman_is_number("glgpu"), 1);
    EXPECT_EQ(confman_is_number("resolution"), 0);
    EXPECT_EQ(confman_is_number("bpm"), 0);
}

TEST_F(ConfmanTest, LimitsNeverOverflow)
{
    std::string long_key(100, 'K');
    std::string long_value(100, 'v');
    confman_add_line((long_key + "=" + long_value).c_str());
    // Key and value are each cut to 63 characters plus the closing zero.
    EXPECT_EQ(strlen(config_store.entries[0].key), 63u);
    EXPECT_EQ(strlen(config_store.entries[0].value), 63u);
    // The cut key is found by its 63 lower-case letters.
    EXPECT_EQ(confman_has(std::string(63, 'k').c_str()), 1);

    // Starts at 1 because the long key holds row 0; the last key added is k followed by
    // CONFIG_ROWS - 1.
    for (int i = 1; i < CONFIG_ROWS; i++)
        confman_add_line(("k" + std::to_string(i) + "=" + std::to_string(i)).c_str());
    EXPECT_EQ(config_store.count, CONFIG_ROWS);
    // A full table drops the line. The numbers in these checks are tied to CONFIG_ROWS: k259 needs
    // at least 260 rows, and k261 is absent only with at most 261.
    confman_add_line("k261=overflow");
    EXPECT_EQ(config_store.count, CONFIG_ROWS);
    EXPECT_EQ(confman_has("k261"), 0);
    EXPECT_EQ(confman_get_int("k259"), 259);
}

} // namespace
