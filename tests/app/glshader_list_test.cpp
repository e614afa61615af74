/*
 * Checks the shader list from its text to the running programs: glshaders_load reads the list into
 * glshader_table, settings lines change glshader_state, and glshaders_write turns the settings
 * back into lines. ShaderListTest works without GL, so an entry gets its index and numbers while
 * its loaded mark stays 0. GlListTest builds the listed files for real and can therefore check
 * failed builds, hotkeys and reloads. The table and the settings are globals shared by both, and
 * the order of calls matters, because a load resets the settings that earlier lines made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/log.h"
#include "modules/mod_input.h"
#include "tests/app/gl_fixture.h"
#include "tests/test_paths.h"

namespace {

// The list without GL: every readable file takes an index; nothing is built.
struct ShaderListTest : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        // With a zeroed directory no pack file can be found, so a pack left by an earlier test
        // cannot supply a list.
        memset(&dpack_directory, 0, sizeof dpack_directory);
        // The expected pointer values rest on this size: a load puts the pointer at 320, 120, half
        // of 640 and a quarter of 480, and lines that go too far stop at 639 and 479.
        frame_width = 640;
        frame_height = 480;
        glshader_state = glshader_state_rec{};
        mod_input = mod_env{};
    }
    void line(const char* text)
    {
        module_ctx ctx{};
        ctx.line = text;
        glshaders_parse_line(&ctx);
    }
    // Three shaders: one.frag, two.frag, three.frag.
    void three()
    {
        // Numbers a record leaves out become 0, so two.frag has 5, 0, 0, 0. Numbers outside
        // -512..512 are cut, so three.frag has -512, 512, 0, 0.
        shader_pack(dir, "a one.frag 1 2 3 4\nb two.frag 5\nc three.frag -600 600\n",
                    {{"one.frag", copy_shader}, {"two.frag", copy_shader}, {"three.frag", copy_shader}});
        glshaders_load();
        // A failed ASSERT_EQ leaves only this helper; the calling test still runs on.
        ASSERT_EQ(glshader_state.count, 3);
    }
};

// The writer lambda in write_lines captures nothing, so it collects the lines here.
std::vector<std::string> written;

std::vector<std::string> write_lines()
{
    // Cleared on each call, so two calls in one test can be compared without the first one's lines
    // showing up in the second.
    written.clear();
    module_ctx ctx{};
    ctx.line_writer = [](const char* l) { written.push_back(l); };
    glshaders_write(&ctx);
    return written;
}

TEST_F(ShaderListTest, UnreadableFileTakesNoIndex)
{
    // two.frag is listed but not packed. three.frag then moves up to index 1: an index counts the
    // files that could be read, not the records of the list.
    shader_pack(dir, "a one.frag 1 2 3 4\nb two.frag\nc three.frag -600 600\n",
                {{"one.frag", copy_shader}, {"three.frag", copy_shader}});
    // Values other than the defaults, so that the checks at the end of the test show the load
    // putting them back.
    glshader_state.shading_on = 1;
    glshader_state.mix_level = 7;
    LogCapture log;
    glshaders_load();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"> glshaders < load", "Datapack file not found: zelvane\\shaders\\two.frag",
                                                     "error loading shader: zelvane\\shaders\\two.frag"}));
    EXPECT_EQ(glshader_state.count, 2);
    const glshader_entry& e0 = glshader_table[0];
    const glshader_entry& e1 = glshader_table[1];
    EXPECT_STREQ(e0.name, "one.frag");
    EXPECT_STREQ(e0.path, "zelvane\\shaders\\one.frag");
    // The list has a small a; the key is stored as a capital, the form glshaders_select_key is
    // given.
    EXPECT_EQ(e0.key, 'A');
    EXPECT_EQ(std::vector<int32_t>(e0.params, e0.params + 4), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int32_t>(e0.defaults, e0.defaults + 4), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_STREQ(e1.name, "three.frag");
    EXPECT_EQ(e1.key, 'C');
    EXPECT_EQ(std::vector<int32_t>(e1.params, e1.params + 4), (std::vector<int32_t>{-512, 512, 0, 0}));
    EXPECT_EQ(glshader_table[2].name[0], 0);
    EXPECT_EQ(glshader_table[2].path[0], 0);
    EXPECT_EQ(e0.loaded, 0) << "no GL: nothing was built";

    // The settings start over.
    EXPECT_EQ(glshader_state.shading_on, 0);
    EXPECT_EQ(glshader_state.current, 0);
    EXPECT_EQ(glshader_state.mix_level, 255);
    EXPECT_EQ(glshader_state.mouse_x, 320);
    EXPECT_EQ(glshader_state.mouse_y, 120);
    // Entry 0 is the current one after a load, so its numbers are also the live parameters.
    EXPECT_EQ(std::vector<int32_t>(glshader_state.params, glshader_state.params + 4),
              (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(ShaderListTest, RecordsInheritNothing)
{
    // The second record has no file, the third no key letter: neither may
    // take the first one's file or numbers.
    shader_pack(dir, "a one.frag 7 7 7 7\nb\nthree.frag 9\nd \"two.frag\"\n",
                {{"one.frag", copy_shader}, {"two.frag", copy_shader}, {"three.frag", copy_shader}});
    glshaders_load();
    // Two of the four records count. The second has a key letter only, the third starts with the
    // file name where the key letter belongs, and the fourth loses the quotes around its name.
    EXPECT_EQ(glshader_state.count, 2);
    EXPECT_STREQ(glshader_table[1].name, "two.frag");
    EXPECT_EQ(glshader_table[1].key, 'D');
    EXPECT_EQ(std::vector<int32_t>(glshader_table[1].params, glshader_table[1].params + 4),
              (std::vector<int32_t>(4, 0)));
}

TEST_F(ShaderListTest, ListStopsAt64AndWithoutList)
{
    std::string list;
    // Each of the 70 records names the same file. Duplicates are not merged, so the list runs into
    // its limit and the records past it are dropped.
    for (int i = 0; i < 70; i++)
        list += "a one.frag\n";
    shader_pack(dir, list, {{"one.frag", copy_shader}});
    glshaders_load();
    EXPECT_EQ(glshader_state.count, GLSHADER_MAX);

    // The count was GLSHADER_MAX before this load, so 0 shows that a list without records also
    // drops the earlier entries.
    shader_pack(dir, "; nothing listed\n", {});
    glshaders_load();
    EXPECT_EQ(glshader_state.count, 0);
    memset(&dpack_directory, 0, sizeof dpack_directory);
    glshaders_load();
    EXPECT_EQ(glshader_state.count, 0) << "no list file";
    line("name,one.frag");
    EXPECT_EQ(glshader_state.shading_on, 0) << "a name matches nothing";
}

TEST_F(ShaderListTest, SettingsLines)
{
    three();
    // A name line turns shading on, makes the entry current and replaces the live parameters with
    // the entry's own. A param line therefore has to come after it to last.
    line("name,three.frag");
    line("param2,600");
    EXPECT_EQ(glshader_state.shading_on, 1);
    EXPECT_EQ(glshader_state.current, 2);
    EXPECT_EQ(glshader_state.params[0], -512) << "the entry's parameters came with it";
    EXPECT_EQ(glshader_state.params[1], 512);

    const glshader_state_rec& s = glshader_state;
    // field is a function because the value must be read after the line was parsed, not when the
    // table is set up.
    struct Case {
        const char* line;
        std::function<int32_t()> field;
        int32_t want;
    };
    // The rows share one state and run in order, so a refused value is seen by what an earlier row
    // left behind: sideways keeps the 1 that down set, and param5 keeps the 17 from param4.
    // Numbers out of range are cut for mix_level, the pointer and the parameters, but mix_point,9
    // is refused. mix_gen has no plain upper limit: 34 stays 34 while 9 becomes 6. Moving a row
    // can change what the rows after it should expect.
    const Case cases[] = {
        {"mix_dir,down", [&] { return s.mix_dir; }, 1},
        {"mix_dir,sideways", [&] { return s.mix_dir; }, 1},
        {" MIX_DIR , Up ", [&] { return s.mix_dir; }, 0},
        {"mix_level,300", [&] { return s.mix_level; }, 255},
        {"mix_level,-4", [&] { return s.mix_level; }, 0},
        {"mix_level,77", [&] { return s.mix_level; }, 77},
        {"mix_point,src2", [&] { return s.mix_point; }, GL_MIX_SRC2},
        {"mix_point,nowhere", [&] { return s.mix_point; }, GL_MIX_SRC2},
        {"mix_point,9", [&] { return s.mix_point; }, GL_MIX_SRC2},
        {"mix_point,3", [&] { return s.mix_point; }, GL_MIX_MIX3},
        {"mix_fader,lumacutinv", [&] { return s.mix_fader; }, 9},
        {"mix_fader,offset", [&] { return s.mix_fader; }, 7},
        {"mix_fader,blur", [&] { return s.mix_fader; }, 7},
        {"mix_gen,off", [&] { return s.mix_gen; }, 0},
        {"mix_gen,34", [&] { return s.mix_gen; }, 34},
        {"mix_gen,9", [&] { return s.mix_gen; }, 6},
        {"mouse_x,-5", [&] { return s.mouse_x; }, 0},
        {"mouse_x,-5", [&] { return mod_input.view_x[GLSHADER_MOUSE_VIEW]; }, 0},
        {"mouse_x,5000", [&] { return s.mouse_x; }, 639},
        {"mouse_y,100", [&] { return mod_input.view_y[GLSHADER_MOUSE_VIEW]; }, 100},
        {"mouse_y,480", [&] { return s.mouse_y; }, 479},
        {"param1,-1000", [&] { return s.params[0]; }, -512},
        {"param4,17", [&] { return s.params[3]; }, 17},
        {"param5,3", [&] { return s.params[3]; }, 17},
        {"param,3", [&] { return s.params[0]; }, -512},
        {"param44,3", [&] { return s.params[3]; }, 17},
        {"name,nosuch.frag", [&] { return s.current; }, 2},
        {"name", [&] { return s.current; }, 2},
        {"", [&] { return s.current; }, 2},
    };
    for (const Case& c : cases) {
        line(c.line);
        EXPECT_EQ(c.field(), c.want) << c.line;
    }
    // A context without a line and no context at all must both be ignored; getting past these
    // calls is the whole check.
    module_ctx none{};
    glshaders_parse_line(&none);
    glshaders_parse_line(nullptr);
}

TEST_F(ShaderListTest, NamesAreMatchedAsTheListReaderGivesThem)
{
    // The list reader lower-cases its fields, as it does the value of a
    // name line: a name in capitals is matched all the same.
    shader_pack(dir, "w Wave.frag\n", {{"wave.frag", copy_shader}});
    glshaders_load();
    // The count already shows that the lower-cased name found wave.frag in the pack.
    ASSERT_EQ(glshader_state.count, 1);
    EXPECT_STREQ(glshader_table[0].name, "wave.frag");
    line("name,Wave.frag");
    EXPECT_EQ(glshader_state.shading_on, 1);
}

TEST_F(ShaderListTest, WrittenLinesReadBack)
{
    three();
    // The name line is written first because reading it back loads that entry's parameters, which
    // the param lines then overwrite.
    EXPECT_EQ(write_lines(), (std::vector<std::string>{"name,one.frag", "mix_point,output", "mix_level,255",
                                                        "mix_fader,cross", "mix_dir,up", "mix_gen,0", "mouse_x,320",
                                                        "mouse_y,120", "param1,1", "param2,2", "param3,3",
                                                        "param4,4"}));
    for (const char* l : {"name,two.frag", "mix_point,src3", "mix_level,12", "mix_fader,dif", "mix_dir,down",
                          "mix_gen,56", "mouse_x,10", "mouse_y,20", "param1,-1", "param3,500"})
        line(l);
    // param2 and param4 were not set by a line. They are 0 because two.frag lists a single number,
    // and not the 2 and 4 of one.frag.
    std::vector<std::string> lines = write_lines();
    EXPECT_EQ(lines, (std::vector<std::string>{"name,two.frag", "mix_point,src3", "mix_level,12", "mix_fader,dif",
                                               "mix_dir,down", "mix_gen,56", "mouse_x,10", "mouse_y,20", "param1,-1",
                                               "param2,0", "param3,500", "param4,0"}));
    // The load resets the settings, so the match below has to come from the lines that are read
    // back.
    glshaders_load();
    for (const std::string& l : lines)
        line(l.c_str());
    EXPECT_EQ(write_lines(), lines) << "the lines bring the settings back";
    EXPECT_EQ(glshader_state.shading_on, 1);

    module_ctx no_writer{};
    glshaders_write(&no_writer);
    glshaders_write(nullptr);
}

TEST_F(ShaderListTest, EachEntryKeepsItsParameters)
{
    three();
    glshaders_select(1);
    EXPECT_EQ(glshader_state.params[0], 5);
    line("param1,99");
    // Puts the live 99 into the current entry, where the later return to entry 1 finds it.
    glshaders_params_store();
    glshaders_select(0);
    EXPECT_EQ(glshader_state.params[0], 1);
    glshaders_select(1);
    EXPECT_EQ(glshader_state.params[0], 99);
    // The reset takes the list's 5 from the entry's defaults and puts it into both the live
    // parameters and the entry, so the stored 99 is gone.
    glshaders_reset_params();
    EXPECT_EQ(glshader_state.params[0], 5);
    EXPECT_EQ(glshader_table[1].params[0], 5);

    // Below zero, just past the three entries, past the table and far beyond it. A bad index
    // leaves the selection alone, and its name is an empty string, not null.
    for (int32_t bad : {-1, 3, GLSHADER_MAX, 1 << 30}) {
        glshaders_select(bad);
        EXPECT_EQ(glshader_state.current, 1) << bad;
        glshaders_reload(bad);
        EXPECT_STREQ(glshaders_name(bad), "");
    }
    EXPECT_STREQ(glshaders_name(2), "three.frag");
    glshaders_select_key('B');
    EXPECT_EQ(glshader_state.current, 1) << "entries that were not built are not picked by key";
}

// With GL every listed file is built into its program slot.
struct GlListTest : GlTest {};

TEST_F(GlListTest, ShowShadersAllBuild)
{
    std::string folder = std::string(test_source_dir()) + "/assets/zelvane/shaders";
    std::filesystem::create_directories("pack/zelvane");
    std::filesystem::copy(folder, "pack/zelvane/shaders");
    load_test_pack(dir, "pack");
    glshaders_load();
    // Without this an empty list would pass the loop below with nothing checked.
    ASSERT_GE(glshader_state.count, 4);
    for (int32_t i = 0; i < glshader_state.count; i++)
        EXPECT_EQ(glshader_table[i].loaded, 1) << glshader_table[i].name;

    // Chosen by a name line, the list's invert shader runs at full strength.
    glshader_state.shading_on = 0;
    module_ctx ctx{};
    ctx.line = "name,invert.frag";
    glshaders_parse_line(&ctx);
    ASSERT_EQ(glshader_state.shading_on, 1);
    // A result comes back two passes late, so the same frame goes in three times and the third
    // call returns it inverted. The mask leaves out the alpha byte.
    std::vector<uint32_t> f = pattern(1);
    pass(f);
    pass(f);
    EXPECT_EQ(pass(f), xor_all(f, 0x00FFFFFFu));
}

TEST_F(GlListTest, HotkeysSkipEntriesThatFailed)
{
    // Two entries share the key K, so the test can tell which of them a hotkey prefers.
    shader_pack(dir, "k one.frag\nk two.frag\nb bad.frag\n",
                {{"one.frag", copy_shader}, {"two.frag", copy_shader}, {"bad.frag", "void main(void){ nope }"}});
    glshaders_load();
    ASSERT_EQ(glshader_state.count, 3);
    EXPECT_EQ(glshader_table[0].loaded, 1);
    EXPECT_EQ(glshader_table[1].loaded, 1);
    EXPECT_EQ(glshader_table[2].loaded, 0) << "a shader that does not build is not loaded";
    // Selecting by index accepts an entry that was not built; only the choice by key looks at
    // loaded.
    glshaders_select(2);
    glshaders_select_key('B');
    EXPECT_EQ(glshader_state.current, 2) << "the failed entry is not picked by key";
    glshaders_select_key('K');
    EXPECT_EQ(glshader_state.current, 0) << "the earlier of two entries";

    // The pack without one.frag: its reload fails.
    shader_pack(dir, "k two.frag\n", {{"two.frag", copy_shader}});
    LogCapture log;
    // A reload uses the path kept in the entry and does not read the list again. Entry 0 therefore
    // stays in the table with loaded at 0, and two.frag keeps index 1 although it is first in the
    // new list.
    glshaders_reload(0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Datapack file not found: zelvane\\shaders\\one.frag",
                                                     "error reloading shader: zelvane\\shaders\\one.frag"}));
    EXPECT_EQ(glshader_table[0].loaded, 0);
    glshaders_select_key('K');
    EXPECT_EQ(glshader_state.current, 1) << "the later one now";
    glshaders_reload(1);
    EXPECT_EQ(glshader_table[1].loaded, 1);
}

}  // namespace
