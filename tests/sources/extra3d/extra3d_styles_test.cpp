// The eight extra3d styles drawn by their own face callbacks: golden hashes
// of each on the committed models at fixed times and seed, faces that cross
// the viewer kept inside the frame, and a head style drawn while tq-3d fills
// flat faces through the other span tables on other threads.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "platform/plat_rand.h"
#include "r3d/scene/r3d_walk.h"
#include "sources/view3d/tq3d_face.h"
#include "tests/sources/extra3d/extra3d_fixture.h"

namespace {

struct Extra3dStyles : Extra3dTest {
    int64_t lit(const uint32_t* f)
    {
        int64_t n = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            n += (f[i] & 0xFFFFFF) != 0;
        return n;
    }
    // The style in the slot from time 0, ticked every 20 ms and rendered
    // every frame of the last 100 ms up to at; layer 0 leaves a moving
    // gradient.
    void run(int32_t slot, int32_t type, int32_t at)
    {
        crt_srand(7);
        engine_time_ms = 0;
        place(src_extra3d_proc, slot);
        load(src_extra3d_proc, slot, "type," + std::to_string(type));
        for (uint32_t* f : {frame(slot), fx_frames[slot], tmp_frames[slot]})
            fill(f, 0);
        for (int32_t now = 20; now <= at; now += 20) {
            engine_time_ms = now;
            tick(src_extra3d_proc, slot, 20);
            if (now <= at - 100)
                continue;
            layer_output(0, [&](int32_t x, int32_t y) {
                return (uint32_t)((x + now / 10) & 255) | (uint32_t)((y + now / 20) & 255) << 8 | 0x400000u;
            });
            render(src_extra3d_proc, slot);
        }
    }
};

TEST_F(Extra3dStyles, GoldenFramesOfEachStyle)
{
    size(320, 240);
    start_source();
    // The figures of style 2 come from behind the camera: nothing yet at
    // 600 ms. The plane of style 7 lights the window's walks at 9 s.
    const struct {
        int32_t type, at;
        bool black;
    } shots[] = {{0, 600, false},  {1, 600, false},  {2, 600, true},   {3, 600, false},
                 {4, 600, false},  {5, 600, false},  {6, 600, false},  {7, 9000, false},
                 {2, 1000, false}, {2, 2500, false}, {4, 3000, false}};
    for (const auto& s : shots) {
        const std::string name = "style" + std::to_string(s.type) + "_" + std::to_string(s.at) + "ms";
        SCOPED_TRACE(name);
        run(0, s.type, s.at);
        if (s.black)
            EXPECT_EQ(lit(frame(0)), 0);
        else
            EXPECT_GT(lit(frame(0)), 100);
        expect_hash("extra3d", name, frame(0));
    }
}

// Corners behind, at and just before the viewer project far outside the
// frame; every callback keeps its writes inside: the frame stands between
// two guard bands of a frame's size each, which must keep their pattern
// (and the address checker sees any step past the bands).
TEST_F(Extra3dStyles, FacesCrossingTheViewerStayInTheFrame)
{
    size(64, 48);
    const size_t pixels = (size_t)64 * 48;
    const uint32_t guard = 0xA5C3E1F0u;
    std::vector<uint32_t> bands(3 * pixels, guard);
    std::fill_n(bands.begin() + (ptrdiff_t)pixels, pixels, 0u);
    uint32_t* const f = bands.data() + pixels;
    auto guards_kept = [&](const char* what) {
        for (size_t i = 0; i < pixels; i++) {
            if (bands[i] != guard)
                return std::string(what) + " wrote " + std::to_string(pixels - i) + " pixels before the frame";
            if (bands[2 * pixels + i] != guard)
                return std::string(what) + " wrote at pixel " + std::to_string(pixels + i) + " of the frame";
        }
        return std::string();
    };
    const float depths[][3] = {{-50, 20, 30}, {0, 0, 0}, {1e-6f, -1e-6f, 5}, {-3, -4, -5}, {0.00005f, 300, -300}};
    std::vector<model3d_vertex> verts(32);
    std::vector<model3d_face> faces(1);
    model3d_object obj{};
    obj.vertex_count = 32;
    obj.face_count = 1;
    obj.vertices = verts.data();
    obj.faces = faces.data();
    std::vector<int32_t> walks(EXTRA3D_WALKS_PER_FACE);
    for (int32_t j = 0; j < EXTRA3D_WALKS_PER_FACE; j++)
        walks[j] = j % 32;
    int32_t times[2] = {5, 0};
    const float saved_reveal = extra3d_reveal;
    const int32_t saved_len = extra3d_stamp_len;
    int32_t* saved_times = extra3d_face_times;
    extra3d_stamp_len = 1;
    extra3d_slot_object[1] = &obj;
    extra3d_slot_walks[1] = walks.data();
    extra3d_slot_amount[1] = 3;
    extra3d_face_times = times;
    extra3d_face_first = 0;
    extra3d_face_window = 5;
    extra3d_fly_ms = 200;
    extra3d_sweep_x = 0;
    extra3d_reveal = 1e6f;
    engine_time_ms = 5 + 2000;
    const r3d_face_callback all[] = {
        extra3d_face_streaks,       extra3d_face_graded_reveal, extra3d_face_graded_band,  extra3d_face_shade_map,
        extra3d_face_black,         extra3d_face_curve_outline, extra3d_face_curve_explode, extra3d_face_curve_explode_front,
        extra3d_face_spike,         extra3d_face_walks_window,  extra3d_face_walks_tumble, extra3d_face_walk_cycle,
        extra3d_face_walks_plane,
    };
    for (const auto& d : depths) {
        for (int32_t j = 0; j < 32; j++) {
            verts[j].cx = (float)(j * 37 % 200 - 100);
            verts[j].cy = (float)(j * 53 % 160 - 80);
            verts[j].cz = d[j % 3] + (float)(j / 3) * (d[0] < 0 ? -1.0f : 0.0f);
            // What the projection leaves for such points: far outside.
            verts[j].sx = j % 2 ? INT32_MIN : 2000000000;
            verts[j].sy = j % 3 ? -2000000000 : INT32_MAX;
        }
        model3d_vertex n;
        n.cx = -0.3f;
        n.cy = 0.4f;
        n.cz = 0.2f;
        n.x = 0.5f;
        n.z = 0.5f;
        faces[0].v[0] = &verts[0];
        faces[0].v[1] = &verts[1];
        faces[0].v[2] = &verts[2];
        faces[0].normal = &n;
        faces[0].index = 0;
        for (int32_t shrink : {0, 1})
            for (size_t c = 0; c < sizeof all / sizeof all[0]; c++) {
                extra3d_fly_shrink = shrink;
                times[0] = 5;
                all[c](f, 1, &faces[0]);
                const std::string wrong = guards_kept(("style " + std::to_string(c)).c_str());
                ASSERT_EQ(wrong, "") << "depths " << d[0] << "," << d[1] << "," << d[2] << " shrink " << shrink;
            }
        extra3d_face_subdivide(f, 1, -1e30f, 1e30f, 255, 3e9f, -3e9f, 255, 10, 10, 255,
                               (const uint8_t*)"\xff\xff\xff", 1, 8);
        ASSERT_EQ(guards_kept("the subdivision"), "") << "depths " << d[0] << "," << d[1] << "," << d[2];
    }
    extra3d_reveal = saved_reveal;
    extra3d_stamp_len = saved_len;
    extra3d_face_times = saved_times;
    extra3d_slot_object[1] = nullptr;
    extra3d_slot_walks[1] = nullptr;
    EXPECT_EQ(times[0], 5);
}

// A head style in slot 0 while tq-3d fills flat faces in slots 1 and 2 on
// two other threads: each frame as when drawn one after the other.
TEST_F(Extra3dStyles, HeadStylesBesideFlatFacesOnOtherWorkers)
{
    size(160, 120);
    start_source();
    const uint8_t colours[2][3] = {{200, 60, 10}, {10, 90, 250}};
    tq_3d_face_param saved[2] = {tq_3d_face_params[1], tq_3d_face_params[2]};
    for (int32_t s = 1; s <= 2; s++) {
        tq_3d_face_params[s] = {};
        tq_3d_face_params[s].colour = colours[s - 1];
        tq_3d_face_params[s].flat_level = 128;
    }
    auto flat_faces = [&](int32_t slot) {
        extra3d_test_face t;
        for (int32_t i = 0; i < 400; i++) {
            const int32_t p[3][2] = {{(i * 7) % 160, (i * 3) % 120}, {159 - (i * 5) % 160, (i * 11) % 120},
                                     {(i * 13) % 160, 119 - (i * 2) % 120}};
            t.screen(p);
            t.normal((float)(i % 10) / 10.0f, 0, 0);
            tq_3d_face_flat(frame(slot), slot, &t.f);
        }
    };
    for (int32_t type : {0, 5}) {
        SCOPED_TRACE(type);
        std::vector<uint32_t> alone[3], together[3];
        for (bool at_once : {false, true}) {
            std::vector<uint32_t>* out = at_once ? together : alone;
            for (int32_t s = 0; s < 3; s++)
                fill(frame(s), 0);
            engine_time_ms = 0;
            place(src_extra3d_proc, 0);
            load(src_extra3d_proc, 0, "type," + std::to_string(type));
            engine_time_ms = 1400;
            tick(src_extra3d_proc, 0, 20);
            std::thread workers[3];
            auto head = [&] { render(src_extra3d_proc, 0); };
            auto one = [&](int32_t s) { flat_faces(s); };
            if (at_once) {
                workers[0] = std::thread(head);
                workers[1] = std::thread(one, 1);
                workers[2] = std::thread(one, 2);
                for (auto& w : workers)
                    w.join();
            } else {
                head();
                one(1);
                one(2);
            }
            for (int32_t s = 0; s < 3; s++)
                out[s].assign(frame(s), frame(s) + 160 * 120);
        }
        for (int32_t s = 0; s < 3; s++)
            EXPECT_TRUE(alone[s] == together[s]) << s;
        EXPECT_GT(std::count_if(alone[0].begin(), alone[0].end(), [](uint32_t v) { return (v & 0xFFFFFF) != 0; }), 50);
    }
    tq_3d_face_params[1] = saved[0];
    tq_3d_face_params[2] = saved[1];
}

}  // namespace
