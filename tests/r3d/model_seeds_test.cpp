// The fuzz seeds of the model parsers are the writers' fixtures. With
// ZELVANE_WRITE_SEEDS=1 in the environment this test writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/r3d/model_fixtures.h"
#include "tools/modelgen/modelgen_3ds.h"
#include "tools/modelgen/modelgen_vexlogo.h"
#include "tests/test_paths.h"

namespace {

typedef std::map<std::string, std::vector<uint8_t>> seed_set;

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

void check(const std::string& target, const seed_set& seeds)
{
    std::filesystem::path folder = std::filesystem::path(test_source_dir()) / "tests/fuzz/seeds" / target;
    bool write = getenv("ZELVANE_WRITE_SEEDS") != nullptr;
    if (write)
        std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        std::filesystem::path file = folder / name;
        if (write) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << file << " differs from its writer: run with ZELVANE_WRITE_SEEDS=1";
    }
}

TEST(ModelSeeds, FuzzSeedsAreTheWritersFixtures)
{
    check("tds", tds_seeds());
    check("model3d", model3d_seeds());
}

}  // namespace
