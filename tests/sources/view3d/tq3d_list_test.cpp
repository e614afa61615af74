// The tq-3d model list: entries, animators and the loads of every line,
// with loaders that build small meshes in memory (and one run on a data
// pack with real model files).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/engine_state.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "r3d/scene/r3d_cull.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/config/pack_test_util.h"
#include "tests/model3d_writer.h"
#include "tests/sources/source_harness.h"
#include "tests/test_paths.h"

namespace {

// A mesh of `points` points and one face.
std::vector<uint8_t> mesh(int32_t points)
{
    model3d_writer_object o;
    for (int32_t i = 0; i < points; i++)
        o.points.push_back({(float)i, (float)(i % 2), (float)(i % 3), 0, 0});
    o.faces.push_back({0, 1, 2});
    return model3d_write({o});
}

int32_t loads_3d, loads_3ds;

// Names with "missing" fail; "odd" gives 5 points, others 4.
int32_t fake_load(const char* path, model3d* model)
{
    model3d_set_name(model, path);
    if (strstr(path, "missing"))
        return 0;
    std::vector<uint8_t> bytes = mesh(strstr(path, "odd") ? 5 : 4);
    return model3d_parse(bytes.data(), bytes.size(), model);
}
int32_t fake_3d(const char* path, model3d* model)
{
    loads_3d++;
    return fake_load(path, model);
}
int32_t fake_3ds(const char* path, model3d* model)
{
    loads_3ds++;
    return fake_load(path, model);
}
const tq3d_loaders fakes = {fake_3d, fake_3ds};

struct TqListTest : testing::Test {
    void SetUp() override { loads_3d = loads_3ds = 0; }
    void TearDown() override { tq3d_tables_clear(); }
    void parse(const std::string& text) { tq3d_list_parse(text.data(), (int32_t)text.size(), &fakes); }
};

TEST_F(TqListTest, TwoKeysOfOneAnimatorAndAPlainEntry)
{
    parse("cube.3d, is, 500, once\r\nball.3d, if, 700\r\ncone.3d\r\n");
    ASSERT_EQ(tq3d_model_count, 3);
    EXPECT_EQ(loads_3d, 36);  // twelve loads a line
    EXPECT_EQ(tq3d_model_animator[0], 0);
    EXPECT_EQ(tq3d_model_animator[1], 0);
    EXPECT_EQ(tq3d_model_animator[2], -1);
    EXPECT_EQ(tq3d_animator_count, 0);
    const tq3d_anim& a = tq3d_animator[0];
    EXPECT_EQ(a.key_count, 2);
    EXPECT_EQ(a.duration[0], 500);
    EXPECT_EQ(a.duration[1], 700);
    EXPECT_EQ(a.model[0], 0);
    EXPECT_EQ(a.model[1], 1);
    EXPECT_EQ(a.loop, 0);
    EXPECT_EQ(a.start.load(), -1);
    for (int32_t s = 0; s < TQ3D_SLOTS; s++) {
        EXPECT_STREQ(tq3d_models[1][s].file_name, "3dview\\ball.3d");
        EXPECT_STREQ(tq3d_models_b[1][s].file_name, "3dview\\ball.3d");
        EXPECT_STREQ(tq3d_models_work[1][s].file_name, "3dview\\ball.3d");
        EXPECT_EQ(tq3d_model_usable(2, s), 1);
    }
}

TEST_F(TqListTest, CommentsTakeNoEntryEmptyLinesOneAndTheLastLineNeedsNoLineFeed)
{
    parse("; models\n\nCUBE.3D,IS\n# not a comment.3d\nball.3d,if,0,once");
    ASSERT_EQ(tq3d_model_count, 4);
    EXPECT_EQ(tq3d_model_usable(0, 0), 0);  // the empty line's entry
    EXPECT_STREQ(tq3d_models[1][0].file_name, "3dview\\cube.3d");
    EXPECT_EQ(tq3d_model_animator[1], 0);
    EXPECT_EQ(tq3d_model_animator[2], -1);
    EXPECT_EQ(tq3d_model_animator[3], 0);
    // "once" on an "if" line changes nothing; 0 ms is a second.
    EXPECT_EQ(tq3d_animator[0].loop, 1);
    EXPECT_EQ(tq3d_animator[0].duration[0], TQ3D_KEY_MS);
    EXPECT_EQ(tq3d_animator[0].duration[1], TQ3D_KEY_MS);
    EXPECT_EQ(loads_3d, 36);
}

TEST_F(TqListTest, EntriesThatCannotBlendStayOnNone)
{
    parse("lead.3d,if,100\n"        // 0: no animator begun yet
          "a.3d,is,-5\n"            // 1: one key only, dropped at the end
          "b.3d,xx\n"               // 2: another word
          "c.3d,is\n"               // 3
          "odd.3d,if\n"             // 4: another vertex count, not appended
          "missing.3d,if\n"         // 5: no mesh
          "d.3d,if,250\n"           // 6
          "e.txt,is\n"              // 7: no model; begins an animator of one key
          "f.3ds\n");               // 8
    ASSERT_EQ(tq3d_model_count, 9);
    const int32_t want[] = {-1, -1, -1, 1, -1, -1, 1, -1, -1};
    for (int32_t e = 0; e < 9; e++)
        EXPECT_EQ(tq3d_model_animator[e], want[e]) << "entry " << e;
    EXPECT_EQ(tq3d_animator[0].duration[0], TQ3D_KEY_MS);  // -5 ms
    EXPECT_EQ(tq3d_animator[0].key_count, 1);
    EXPECT_EQ(tq3d_animator[2].key_count, 1);
    const tq3d_anim& c = tq3d_animator[1];
    ASSERT_EQ(c.key_count, 2);
    EXPECT_EQ(c.model[1], 6);
    EXPECT_EQ(c.duration[1], 250);
    EXPECT_EQ(loads_3ds, 12);
    EXPECT_EQ(loads_3d, 7 * 12);
    EXPECT_EQ(tq3d_model_usable(7, 0), 0);
    EXPECT_EQ(tq3d_model_usable(8, 3), 1);
    EXPECT_EQ(tq3d_model_usable(5, 0), 0);
}

TEST_F(TqListTest, TablesStayInBounds)
{
    // 101 lines: the last is not read.
    std::string text;
    for (int32_t i = 0; i < 101; i++)
        text += "m" + std::to_string(i) + ".txt\n";
    parse(text);
    EXPECT_EQ(tq3d_model_count, TQ3D_ENTRIES);

    // A 21st "is" begins no animator; a 21st key is not appended.
    text.clear();
    for (int32_t i = 0; i < 21; i++)
        text += "a.3d,is\nb.3d,if\n";
    parse(text);
    EXPECT_EQ(tq3d_animator_count, TQ3D_ANIMATORS - 1);
    EXPECT_EQ(tq3d_model_animator[40], -1);
    // The last "if" still extends the last animator begun.
    EXPECT_EQ(tq3d_model_animator[41], TQ3D_ANIMATORS - 1);
    EXPECT_EQ(tq3d_animator[TQ3D_ANIMATORS - 1].key_count, 3);
    EXPECT_EQ(tq3d_model_animator[39], TQ3D_ANIMATORS - 1);

    text = "a.3d,is\n";
    for (int32_t i = 0; i < 21; i++)
        text += "b.3d,if\n";
    parse(text);
    EXPECT_EQ(tq3d_animator[0].key_count, TQ3D_KEYS);
    EXPECT_EQ(tq3d_model_animator[19], 0);
    EXPECT_EQ(tq3d_model_animator[20], -1);
    EXPECT_EQ(tq3d_model_animator[21], -1);
}

TEST_F(TqListTest, ALongLineGoesOnAsTheNextLine)
{
    parse(std::string(510, 'x') + "y.3d\n");
    EXPECT_EQ(tq3d_model_count, 2);
    EXPECT_STREQ(tq3d_models[1][0].file_name, "3dview\\y.3d");
}

TEST_F(TqListTest, UsableNeedsAnEntryOfTheListAndALayerSlot)
{
    parse("a.3d\n");
    EXPECT_EQ(tq3d_model_usable(0, 0), 1);
    EXPECT_EQ(tq3d_model_usable(-1, 0), 0);
    EXPECT_EQ(tq3d_model_usable(1, 0), 0);
    EXPECT_EQ(tq3d_model_usable(TQ3D_ENTRIES, 0), 0);
    EXPECT_EQ(tq3d_model_usable(0, -1), 0);
    EXPECT_EQ(tq3d_model_usable(0, TQ3D_SLOTS), 0);
    // A copy that failed to load.
    model3d_free(&tq3d_models_work[0][2]);
    EXPECT_EQ(tq3d_model_usable(0, 2), 0);
    EXPECT_EQ(tq3d_model_usable(0, 1), 1);
}

// Command 0 on a data pack with the list and two model files.
struct TqListPackTest : SourceTest {
    void TearDown() override
    {
        tq3d_tables_clear();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        SourceTest::TearDown();
    }
};

TEST_F(TqListPackTest, LoadsTheListAndItsModelsFromThePack)
{
    std::filesystem::create_directories("pack/3dview");
    put_text("pack/3dview/list.txt", ("cube.3d,is,500,once\r\nball.3d,if,700\r\nnone.3d\r\n"));
    std::vector<uint8_t> a = mesh(4), b = mesh(4);
    put_file("pack/3dview/cube.3d", a);
    put_file("pack/3dview/ball.3d", b);
    load_test_pack(dir, "pack");
    LogCapture log;
    start(src_tq_3d_proc, "tq-3d");
    log.lines();
    ASSERT_EQ(tq3d_model_count, 3);
    EXPECT_EQ(tq3d_model_usable(0, 3), 1);
    EXPECT_EQ(tq3d_model_usable(1, 0), 1);
    EXPECT_EQ(tq3d_model_usable(2, 0), 0);
    EXPECT_EQ(tq3d_models[0][0].objects[0].vertex_count, 4 + 1);  // points and the face's normal
    EXPECT_EQ(tq3d_model_animator[1], 0);
    EXPECT_EQ(tq3d_animator[0].loop, 0);
}

TEST_F(TqListPackTest, WithoutAListThereAreNoModels)
{
    LogCapture log;
    start(src_tq_3d_proc, "tq-3d");
    log.lines();
    EXPECT_EQ(tq3d_model_count, 0);
    EXPECT_EQ(tq3d_animator_count, -1);
}

// The show's models (assets made by tools/modelgen) on a pack of their own.
TEST_F(TqListPackTest, TheShowsModels)
{
    const std::string assets = std::string(test_source_dir()) + "/assets/";
    std::filesystem::create_directories("pack/demos");
    std::filesystem::copy(assets + "3dview", "pack/3dview");
    std::filesystem::copy(assets + "gridconnect", "pack/gridconnect");
    std::filesystem::copy(assets + "demos/needlewood", "pack/demos/needlewood");
    load_test_pack(dir, "pack");
    LogCapture log;
    start(src_tq_3d_proc, "tq-3d");
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    ASSERT_EQ(tq3d_model_count, 7);
    for (int32_t e = 0; e < 7; e++)
        EXPECT_EQ(tq3d_model_usable(e, 3), 1) << e;
    // One animator of three keys, repeating.
    EXPECT_EQ(tq3d_animator_count, 0);
    EXPECT_EQ(tq3d_animator[0].key_count, 3);
    EXPECT_EQ(tq3d_animator[0].loop, 1);
    EXPECT_EQ(tq3d_model_animator[2], 0);
    EXPECT_EQ(tq3d_model_animator[3], -1);

    // Entry 0 at the defaults (the camera's place and far distance 1000):
    // wholly in view at 640 x 480 and 1920 x 1080.
    model3d_object* o = &tq3d_models[0][0].objects[0];
    r3d_mat4 camera;
    r3d_mat_identity(&camera);
    int32_t w_was = frame_width, h_was = frame_height;
    for (auto size : {std::pair<int32_t, int32_t>{640, 480}, {1920, 1080}}) {
        frame_width = size.first;
        frame_height = size.second;
        r3d_set_near_clip(0, 0);
        r3d_set_far_clip(0, 1000);
        r3d_cull_build_lists(0, o, &camera);
        EXPECT_EQ(o->n_faces_paint, o->face_count) << size.first;
        EXPECT_EQ(o->n_faces_clip, 0) << size.first;
    }
    frame_width = w_was;
    frame_height = h_was;
    r3d_set_near_clip(0, 500);
    r3d_set_far_clip(0, 2000);

    // The grid of gridconnect (at most 1024 points) and the lotus.
    model3d grid{}, lotus{};
    ASSERT_EQ(model3d_load("gridconnect\\grid.3d", &grid), 1);
    ASSERT_EQ(model3d_load("demos\\needlewood\\lotus.3d", &lotus), 1);
    EXPECT_LE(grid.objects[0].vertex_count - grid.objects[0].face_count, 1024);
    EXPECT_GT(lotus.objects[0].face_count, 0);
    model3d_free(&grid);
    model3d_free(&lotus);
}

}  // namespace
