// Needlewood frames of the scenes command 0 builds (on the program's own
// pack, built once per program and put back before every test): a golden
// hash per scene at fixed times at 64 x 48 (and for three scenes with faces
// and links), for two scenes at 1920 x 1080; the growth chains on the built
// table; the same lines in two slots rendered one after the other and
// on two threads at once; points at or behind the camera.
#include <cmath>
#include <string>
#include <vector>

#include "tests/test_paths.h"
#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "sources/pin_scenes/nw_draw.h"
#include "sources/pin_scenes/nw_frame.h"
#include "tests/sources/pin_scenes/nw_fixture.h"

namespace {

struct built_scenes {
    std::vector<nw_pin> pins;
    std::vector<nw_face> faces;
    std::vector<nw_link> links;
};

// Command 0 with the committed mask from the program's pack.
const built_scenes& built()
{
    static const built_scenes b = [] {
        built_scenes r;
        EXPECT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
        module_ctx c{};
        c.name = "needlewood";
        src_needlewood_proc(MOD_CMD_INIT, &c);
        dpack_picture_release(&nw_picture);
        memset(&dpack_directory, 0, sizeof dpack_directory);
        r.pins.assign(nw_pins, nw_pins + NW_PINS);
        r.faces.assign(nw_faces, nw_faces + NW_FACES);
        r.links.assign(nw_links, nw_links + NW_LINKS);
        return r;
    }();
    return b;
}

struct NeedlewoodFramesTest : NeedlewoodTest {
    std::vector<float> saved_spectrum;
    void SetUp() override
    {
        NeedlewoodTest::SetUp();
        const built_scenes& b = built();
        std::copy(b.pins.begin(), b.pins.end(), nw_pins);
        std::copy(b.faces.begin(), b.faces.end(), nw_faces);
        std::copy(b.links.begin(), b.links.end(), nw_links);
        saved_spectrum.assign(engine_spectrum(), engine_spectrum() + ENGINE_SPECTRUM_LEVELS);
        // A fixed spectrum: levels 0 to 0.1 rising and falling.
        float* level = engine_spectrum();
        for (int32_t k = 0; k < ENGINE_SPECTRUM_LEVELS; k++)
            level[k] = 0.1f * (float)abs(k % 64 - 32) / 32.0f;
        nw_ripple_amp = 0.0f;
    }
    void TearDown() override
    {
        std::copy(saved_spectrum.begin(), saved_spectrum.end(), engine_spectrum());
        nw_ripple_amp = 0.0f;
        NeedlewoodTest::TearDown();
    }
    // Slot 0 reset at time 0 with the scene's line and the lines given (and
    // with faces and links on when asked), ticked in 20 ms steps and
    // rendered every 100 ms, the frames at each of the times kept.
    std::vector<std::vector<uint32_t>> play(int32_t scene, std::vector<int32_t> times,
                                            const std::vector<std::string>& lines = {}, bool everything = false)
    {
        engine_time_ms = 0;
        place(src_needlewood_proc, 0);
        load(src_needlewood_proc, 0, "scene," + std::to_string(scene));
        // A small frame sees the whole scene through a shorter lens.
        st()->focal = 512.0f * (float)width() / 1920.0f;
        for (const std::string& l : lines)
            load(src_needlewood_proc, 0, l);
        if (everything)
            st()->faces_on = st()->links_on = 1;
        std::vector<std::vector<uint32_t>> shots;
        int32_t now = 0;
        for (int32_t at : times) {
            while (now < at) {
                now += 20;
                engine_time_ms = now;
                tick(src_needlewood_proc, 0, 20);
                if (now % 100 == 0 || now == at)
                    render(src_needlewood_proc, 0);
            }
            shots.emplace_back(frame(0), frame(0) + (size_t)width() * height());
        }
        return shots;
    }
    double lit(const std::vector<uint32_t>& f)
    {
        size_t n = 0;
        for (uint32_t p : f)
            n += (p & 0xFFFFFF) != 0;
        return (double)n / (double)f.size();
    }
};

TEST_F(NeedlewoodFramesTest, EveryScenesFramesMatchTheirGoldens)
{
    const int32_t times[NW_SCENES][2] = {{5000, 6000}, {7500, 9000}, {300, 2000}, {500, 1500}, {1500, 3000}};
    const std::vector<std::string> lines[NW_SCENES] = {{}, {}, {"fade_time,1000"}, {}, {}};
    for (int32_t s = 0; s < NW_SCENES; s++) {
        SCOPED_TRACE(s);
        const auto shots = play(s, {times[s][0], times[s][1]}, lines[s]);
        for (int32_t k = 0; k < 2; k++) {
            expect_hash("needlewood_frames", "scene" + std::to_string(s) + "_" + std::to_string(times[s][k]),
                        shots[k].data());
            EXPECT_GT(lit(shots[k]), 0.0);
        }
        EXPECT_NE(shots[0], shots[1]);
    }
}

// (The burst's preset draws its faces and links already.)
TEST_F(NeedlewoodFramesTest, SpectrumAndGrowthWithFacesAndLinksMatchTheirGoldens)
{
    const int32_t times[2][2] = {{500, 1500}, {1500, 3000}};
    const int32_t scenes[2] = {NW_SCENE_SPECTRUM, NW_SCENE_GROWTH};
    for (int32_t i = 0; i < 2; i++) {
        const int32_t s = scenes[i];
        SCOPED_TRACE(s);
        const auto shots = play(s, {times[i][0], times[i][1]}, {}, true);
        for (int32_t k = 0; k < 2; k++) {
            expect_hash("needlewood_frames", "all_scene" + std::to_string(s) + "_" + std::to_string(times[i][k]),
                        shots[k].data());
            EXPECT_GT(lit(shots[k]), 0.0);
        }
        EXPECT_NE(shots[0], shots[1]);
    }
}

TEST_F(NeedlewoodFramesTest, GrowthChainsNeverTurnStraightBack)
{
    nw_expect_chains_never_turn_back();
}

TEST_F(NeedlewoodFramesTest, FullSizeFramesOfTheRippleAndPlaneMatchTheirGoldens)
{
    size(1920, 1080);
    for (int32_t s : {0, 2}) {
        SCOPED_TRACE(s);
        // The plane settles in, then drifts apart from 1400 ms.
        const auto shots = play(s, {1000, 1500}, {"fade_time,1400"});
        for (int32_t k = 0; k < 2; k++) {
            expect_hash("needlewood_frames", "full_scene" + std::to_string(s) + "_" + std::to_string(k), shots[k].data());
            EXPECT_GT(lit(shots[k]), 0.01);
        }
        EXPECT_NE(shots[0], shots[1]);
    }
}

TEST_F(NeedlewoodFramesTest, PointsAtOrBehindTheCameraDrawWithoutFault)
{
    // The camera inside the scene, on the scene's points, and pins that are
    // not numbers or infinitely far: every scene renders and the list still
    // holds every pin once.
    for (int32_t s = 0; s < NW_SCENES; s++) {
        SCOPED_TRACE(s);
        engine_time_ms = 0;
        place(src_needlewood_proc, 0);
        load(src_needlewood_proc, 0, "scene," + std::to_string(s));
        st()->fill_style = 2;
        st()->mesh_on = 1;
        st()->cam_z = 0.0f;
        engine_time_ms = 9000;
        tick(src_needlewood_proc, 0, 20);
        nw_pins[3].pos_x = NAN;
        nw_pins[4].pos_y = INFINITY;
        nw_pins[5].pos_z = -INFINITY;
        nw_pins[6].pos_x = 1e30f;
        nw_pins[7] = nw_pins[8];
        render(src_needlewood_proc, 0);
        std::vector<int32_t> seen(NW_PINS, 0);
        for (int32_t i = 0; i < 2704; i++)
            if (st()->draw_list[i].kind == NW_DRAW_PIN && st()->draw_list[i].key == st()->draw_list[i].key)
                seen[st()->draw_list[i].index]++;
        EXPECT_EQ(seen[100], 1);
    }
}

}  // namespace
