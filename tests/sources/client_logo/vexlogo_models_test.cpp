// The vexlogo source's models: the committed files are what the model
// generator writes, and the loader reads each back to the counts written.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/test_paths.h"
#include "r3d/model3d_build.h"
#include "r3d/tds_reader.h"
#include "tests/sources/client_logo/vexlogo_fixture.h"
#include "tools/modelgen/modelgen_3ds.h"
#include "tools/modelgen/modelgen_vexlogo.h"

namespace {

TEST_F(VexlogoTest, TheModelsAreTheGeneratorsAndLoadToTheirCounts)
{
    std::filesystem::create_directories("dat/vexlogo");
    for (const mg_vexlogo_model& m : mg_vexlogo_models) {
        const std::filesystem::path file = std::filesystem::path(m.path).filename();
        const std::string committed = std::string(test_source_dir()) + "/assets/" + m.path;
        std::ifstream in(committed, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const mg_object o = m.make();
        EXPECT_EQ(bytes, mg_3ds_bytes({o})) << committed << ": run zelvane_modelgen <assets> vexlogo";
        std::filesystem::copy_file(committed, "dat/vexlogo" / file);

        model3d model{};
        tds_load(("vexlogo\\" + file.string()).c_str(), &model);
        ASSERT_EQ(model.object_count, 1) << file;
        EXPECT_EQ(model.objects[0].face_count, (int32_t)o.faces.size()) << file;
        // The points, then one normal vertex a face.
        EXPECT_EQ(model.objects[0].vertex_count, (int32_t)(o.points.size() + o.faces.size())) << file;
        model3d_free(&model);
    }
    // The mark has a few hundred faces; the ball and the box are small.
    EXPECT_EQ(mg_vexlogo_mark().faces.size(), 336u);
    EXPECT_EQ(mg_vexlogo_ball().faces.size(), 168u);
    EXPECT_EQ(mg_vexlogo_box().faces.size(), 12u);
}

}  // namespace
