// The fuzz seeds of the model parsers are the writers' fixtures. With
// ZELVANE_WRITE_SEEDS=1 in the environment this test writes them anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/r3d/model_fixtures.h"
#include "tools/modelgen/modelgen_3ds.h"
#include "tools/modelgen/modelgen_vexlogo.h"
#include "tests/seed_check.h"

namespace {

seed_set tds_seeds()
{
    seed_set seeds{
        {"meshes.3ds", tds_write_model({tds_fixture_triangle, tds_fixture_quad})},
        {"scene.3ds", tds_fixture_scene()},
    };
    // The vexlogo source's generated models.
    for (const mg_vexlogo_model& m : mg_vexlogo_models)
        seeds[std::filesystem::path(m.path).filename().string()] = mg_3ds_bytes({m.make()});
    return seeds;
}

seed_set model3d_seeds()
{
    model3d_writer_object strip;
    for (int i = 0; i < 6; i++)
        strip.points.push_back({(float)(i / 2), (float)(i % 2), (float)i, 0.25f * (float)i, -0.5f});
    strip.faces = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}};
    return {
        {"square.3d", model3d_write({model3d_fixture_square()})},
        {"two.3d", model3d_write({strip, model3d_fixture_square(), {}})},
    };
}

TEST(ModelSeeds, FuzzSeedsAreTheWritersFixtures)
{
    seed_check("tds", tds_seeds());
    seed_check("model3d", model3d_seeds());
}

}  // namespace
