// The kit's readers of outside files given what is not a file to read: a
// folder, a FIFO (no writer, so a plain open would wait for ever) and a
// sparse file past the reader's limit. Each gives its failure result and one
// line naming why, without reading or allocating the size.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "demokit/mesh/kit3d_mesh.h"
#include "demokit/shaders/kit3d_shader_manager.h"
#include "tests/stdout_capture.h"
#include "tests/temp_dir.h"

using namespace kit3d;

namespace {

struct ReadersRefuse : TempDirTest {
    // "dir" a folder, "fifo" a FIFO, "big" a sparse file of the given length.
    void make_inputs(int64_t big_length)
    {
        ASSERT_EQ(mkdir("dir", 0700), 0);
        ASSERT_EQ(mkfifo("fifo", 0600), 0);
        int fd = open("big", O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, (off_t)big_length), 0);
        close(fd);
    }
};

struct Refusal {
    const char* name;
    const char* why;
};

}  // namespace

TEST_F(ReadersRefuse, ShaderSourceFiles)
{
    make_inputs((int64_t)KIT3D_SHADER_MAX_BYTES + 1);
    kit3d_shader_manager sm;
    const Refusal cases[] = {{"dir", "is not a regular file"}, {"fifo", "is not a regular file"}, {"big", "is too large"}};
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        StdoutCapture out;
        EXPECT_EQ(sm.read_source_file(c.name), nullptr);
        EXPECT_EQ(out.lines(), std::vector<std::string>{std::string("Shader source file ") + c.name + " " + c.why +
                                                        " (at most 1048576 bytes)."});
    }
    // At the limit the file is read whole.
    int fd = open("big", O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, KIT3D_SHADER_MAX_BYTES), 0);
    close(fd);
    char* text = sm.read_source_file("big");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[KIT3D_SHADER_MAX_BYTES], 0);
    delete[] text;
}

TEST_F(ReadersRefuse, ObjModels)
{
    make_inputs(0);
    const Refusal cases[] = {{"dir", "is not a regular file"}, {"fifo", "is not a regular file"}};
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        kit3d_mesh m;
        StdoutCapture out;
        EXPECT_FALSE(m.load_obj(c.name, false));
        EXPECT_FALSE(m.loaded);
        EXPECT_EQ(out.lines(), (std::vector<std::string>{std::string("Obj Load: ") + c.name,
                                                         std::string("Obj Load: refused, ") + c.name + " " + c.why}));
    }
}
