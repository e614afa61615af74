// The kit's shader slots on the program's own GL: what loading reports on
// stdout, empty and carriage-return sources, reloading, missing files,
// uniforms and pairs that do not link.
#include <gtest/gtest.h>

#include "demokit/shaders/kit3d_shader_manager.h"
#include "tests/demokit/kit3d_demo_fixture.h"

using namespace kit3d;

namespace {

// Gives each test its own slot table and two sources to load, so a test has to write only the
// broken or odd files it adds.
struct ShaderManagerTest : Kit3dGlTest {
    kit3d_shader_manager sm;

    static void put_text(const std::string& path, const std::string& text)
    {
        put_file(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void SetUp() override
    {
        Kit3dGlTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it is checked
        // again here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        put_text("v.vert", kit3d_test_vertex_shader());
        put_text("f.frag", kit3d_test_fragment_shader());
    }
    static GLint current_program()
    {
        // Starts at -1, which no program has, so a query that wrote nothing is not mistaken for 0,
        // the value when no program is bound.
        GLint p = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &p);
        return p;
    }
};

}  // namespace

// A plain TEST without the GL fixture: building a manager and reading its tables must not depend
// on the fixture's setup.
TEST(ShaderManagerStart, EverythingZeroNothingLoaded)
{
    kit3d_shader_manager sm;
    for (int i = 0; i < KIT3D_SHADER_SLOTS; i++) {
        // The OR is 0 only when all three ids are 0.
        EXPECT_EQ(sm.fragment_ids[i] | sm.vertex_ids[i] | sm.program_ids[i], 0u) << i;
        EXPECT_EQ(sm.slot_loaded[i], 0) << i;
    }
    EXPECT_FALSE(sm.arb_mode);
}

TEST_F(ShaderManagerTest, PairReportsNamesAndLogsAndBinds)
{
    StdoutCapture out;
    sm.load_pair("v.vert", "f.frag", 3);
    EXPECT_EQ(out.text(), "v.vert\n\nf.frag\n\n");
    EXPECT_EQ(sm.slot_loaded[3], 1);
    ASSERT_NE(sm.program_ids[3], 0u);
    EXPECT_TRUE(glIsShader(sm.vertex_ids[3]));
    EXPECT_TRUE(glIsShader(sm.fragment_ids[3]));
    sm.bind(3);
    EXPECT_EQ(current_program(), (GLint)sm.program_ids[3]);
    sm.set_uniform_float(3, "fog", 2.5f);
    float v = 0;
    glGetUniformfv(sm.program_ids[3], glGetUniformLocation(sm.program_ids[3], "fog"), &v);
    EXPECT_EQ(v, 2.5f);
    // An unknown name has location -1, which GL ignores: fog must keep 2.5 and the error check
    // below must stay quiet.
    sm.set_uniform_float(3, "no_such_uniform", 9.0f);
    glGetUniformfv(sm.program_ids[3], glGetUniformLocation(sm.program_ids[3], "fog"), &v);
    EXPECT_EQ(v, 2.5f);
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
    sm.unbind();
    EXPECT_EQ(current_program(), 0);
}

TEST_F(ShaderManagerTest, SourceReadAsStored)
{
    put_text("empty.txt", "");
    put_text("cr.txt", "a\r\nb\r");
    char* empty = sm.read_source_file("empty.txt");
    // An empty file still gives a buffer holding just the terminator; null is kept for failure.
    // The caller frees either buffer with delete[].
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    delete[] empty;
    char* cr = sm.read_source_file("cr.txt");
    ASSERT_NE(cr, nullptr);
    // All five characters come back, including the lone carriage return at the end, so no
    // line-ending translation takes place.
    EXPECT_STREQ(cr, "a\r\nb\r");
    delete[] cr;
    StdoutCapture out;
    EXPECT_EQ(sm.read_source_file("none.txt"), nullptr);
    EXPECT_EQ(out.lines(), std::vector<std::string>{"Cannot open shader source file."});
}

TEST_F(ShaderManagerTest, ReloadReplacesTheSlot)
{
    StdoutCapture quiet;
    sm.load_pair("v.vert", "f.frag", 5);
    GLuint first = sm.program_ids[5];
    sm.load_pair("v.vert", "f.frag", 5);
    ASSERT_NE(sm.program_ids[5], 0u);
    // GL may hand out a freed name again, so this also relies on the first program's name not
    // being reused at once.
    EXPECT_NE(sm.program_ids[5], first);
    sm.bind(5);
    EXPECT_EQ(current_program(), (GLint)sm.program_ids[5]);
    sm.unbind();
}

// A missing or empty source is reported and leaves a pair that does not
// link: the slot's program is 0 and its shaders are gone.
TEST_F(ShaderManagerTest, MissingOrFailingSourcesLeaveProgramZero)
{
    put_text("empty.vert", "");
    put_text("bad.frag", "#version 110\nvoid main() { gl_FragColor = nonsense; }\n");
    struct {
        const char *vertex, *fragment;
        bool missing;
    } cases[] = {{"none.vert", "f.frag", true}, {"empty.vert", "f.frag", false}, {"v.vert", "bad.frag", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertex + std::string(" ") + c.fragment);
        StdoutCapture out;
        sm.load_pair(c.vertex, c.fragment, 7);
        std::vector<std::string> lines = out.lines();
        ASSERT_GE(lines.size(), 3u);
        size_t at = 0;
        // Only an absent file puts a line before the vertex name; an empty one reads successfully
        // and fails later. The log lines that follow are left unchecked, as their wording depends
        // on the driver.
        if (c.missing)
            EXPECT_EQ(lines[at++], "Cannot open shader source file.");
        EXPECT_EQ(lines[at], c.vertex);
        EXPECT_EQ(sm.program_ids[7], 0u);
        // The flag is 1 even though linking failed, so it does not tell whether the slot is
        // usable; program_ids does.
        EXPECT_EQ(sm.slot_loaded[7], 1);
        EXPECT_FALSE(glIsShader(sm.vertex_ids[7]));
        EXPECT_FALSE(glIsShader(sm.fragment_ids[7]));
        sm.bind(7);
        EXPECT_EQ(current_program(), 0);
        // Asking GL for a uniform location in program 0 would raise an error, so a clean error
        // state shows that the call stops before that.
        sm.set_uniform_float(7, "fog", 1.0f);
        EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
    }
}

TEST_F(ShaderManagerTest, SlotsOutsideTheTableAreIgnored)
{
    StdoutCapture out;
    for (int32_t slot : {-1, 128, 100000}) {
        sm.load_pair("v.vert", "f.frag", slot);
        sm.bind(slot);
        sm.set_uniform_float(slot, "fog", 1.0f);
    }
    // No output means load_pair turns the slot down before it reports either file name.
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(current_program(), 0);
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
}
