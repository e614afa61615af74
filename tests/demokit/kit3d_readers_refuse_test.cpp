// The kit's readers of outside files (shader sources, OBJ models, BVH
// motions, material files, curves) given what is not a file to read: a
// folder, a FIFO (no writer, so a plain open would wait for ever) and a
// sparse file past the reader's limit where it has one. Each gives its failure result and one
// line naming why, without reading or allocating the size.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "demokit/curves/kit3d_curve.h"
#include "demokit/figures/kit3d_bvh.h"
#include "demokit/mesh/kit3d_mesh.h"
#include "demokit/model/kit3d_objloader.h"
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

// A folder, a FIFO and (when the reader has a length limit) the sparse file.
const Refusal kAll[] = {{"dir", "is not a regular file"}, {"fifo", "is not a regular file"}, {"big", "is too large"}};

}  // namespace

TEST_F(ReadersRefuse, ShaderSourceFiles)
{
    make_inputs((int64_t)KIT3D_SHADER_MAX_BYTES + 1);
    kit3d_shader_manager sm;
    for (const Refusal& c : kAll) {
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
    for (const Refusal& c : {kAll[0], kAll[1]}) {
        SCOPED_TRACE(c.name);
        kit3d_mesh m;
        StdoutCapture out;
        EXPECT_FALSE(m.load_obj(c.name, false));
        EXPECT_FALSE(m.loaded);
        EXPECT_EQ(out.lines(), (std::vector<std::string>{std::string("Obj Load: ") + c.name,
                                                         std::string("Obj Load: refused, ") + c.name + " " + c.why}));
    }
}

TEST_F(ReadersRefuse, BvhMotions)
{
    make_inputs((int64_t)BVH_MAX_FILE_BYTES + 1);
    for (const Refusal& c : kAll) {
        SCOPED_TRACE(c.name);
        StdoutCapture out;
        EXPECT_THROW(bvh_motion m(c.name), fileNotFound);
        EXPECT_EQ(out.lines(), std::vector<std::string>{std::string("File \"") + c.name + "\" refused: it " + c.why +
                                                        "."});
    }
}

TEST_F(ReadersRefuse, MaterialFiles)
{
    make_inputs((int64_t)KIT3D_MTL_MAX_BYTES + 1);
    for (const Refusal& c : kAll) {
        SCOPED_TRACE(c.name);
        objloader holder("model.obj");
        StdoutCapture out;
        EXPECT_THROW(holder.load_mtl(c.name), fileNotFound);
        EXPECT_TRUE(holder.materials.empty());
        EXPECT_EQ(out.lines(),
                  std::vector<std::string>{std::string("file \"") + c.name + "\" refused: it " + c.why});
    }
}

TEST_F(ReadersRefuse, CurveFiles)
{
    make_inputs(0);
    for (const Refusal& c : {kAll[0], kAll[1]}) {
        SCOPED_TRACE(c.name);
        kit3d_curve curve;
        curve.points.assign(2, flagged_vec3{});
        curve.count = 2;
        StdoutCapture out;
        curve.load(c.name);
        EXPECT_EQ(curve.count, 0);
        EXPECT_TRUE(curve.points.empty());
        EXPECT_EQ(out.lines(),
                  std::vector<std::string>{std::string("Curve file \"") + c.name + "\" refused: it " + c.why + "."});
    }
}
