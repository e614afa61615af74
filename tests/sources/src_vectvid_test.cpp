// The vector-video morph source: the morph and the model's distance over
// time, the playback rates and their wrap, the face search, the greys of the
// second video, the choice of video, triangles drawn where the video put
// them or pulled toward their faces, videos and models missing, the show's
// own videos, and two slots at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/test_paths.h"
#include "app/engine_state.h"
#include "config/dpack.h"
#include "gfx/gfx_fill.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "r3d/r3d_tri_flat.h"
#include "sources/video/vecvideo/src_vectvid.h"
#include "tests/model3d_writer.h"
#include "tests/sources/r3d_channels_keep.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/allowance_cases.h"
#include "tests/sources/source_extremes.h"

namespace {

struct VectvidTest : SourceTest {
    r3d_channels_keep channels;
    std::vector<uint8_t> bytes[VECTVID_VIDEOS];

    void SetUp() override
    {
        SourceTest::SetUp();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        for (vectvid_video& v : vectvid_videos)
            v.frames = 0;
    }
    void TearDown() override
    {
        // Videos the test put are its own bytes: let go before freeing.
        for (int32_t i = 0; i < VECTVID_VIDEOS; i++)
            if (!bytes[i].empty())
                vectvid_videos[i].bytes = nullptr;
        vectvid_forget();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        SourceTest::TearDown();
    }
    vectvid_state* st(int32_t slot = 0) { return state<vectvid_state>(slot); }
    // Video i made of the frames, each a list of triangles.
    void put_video(int32_t i, const std::vector<std::vector<vec_tri_record>>& frames)
    {
        std::vector<uint8_t>& b = bytes[i];
        b.clear();
        for (const auto& f : frames) {
            for (const vec_tri_record& r : f)
                b.insert(b.end(), (const uint8_t*)&r, (const uint8_t*)&r + sizeof r);
            b.insert(b.end(), VEC_END_MARKS, VEC_MARK);
        }
        vectvid_video& v = vectvid_videos[i];
        v.bytes = b.data();
        v.size = (int32_t)b.size();
        v.frames = vec_tri_index_frames(v.bytes, v.size, v.index);
    }
    void put_frames(int32_t i, int32_t n)
    {
        put_video(i, std::vector<std::vector<vec_tri_record>>((size_t)n, {{10, 10, 200, 20, 100, 200, 90}}));
    }
    // A square of two faces, one unit a side, in the model's x-z plane: the
    // render's quarter turn about x sets it facing the camera, some 50
    // pixels wide at the start.
    static void use_square()
    {
        model3d_writer_object o;
        o.points = {{-0.5f, -0.5f, 0, 0, 0}, {0.5f, -0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 0, 0}, {-0.5f, 0.5f, 0, 0, 0}};
        o.faces = {{0, 1, 2}, {0, 2, 3}};
        const std::vector<uint8_t> b = model3d_write({o});
        model3d_free(&vectvid_model);
        ASSERT_EQ(model3d_parse(b.data(), b.size(), &vectvid_model), 1);
    }
    // The frame a triangle at these corners in this grey would make alone.
    std::vector<uint32_t> alone(const int32_t (&xy)[6], uint8_t g)
    {
        std::vector<uint32_t> f((size_t)width() * (height() + 1), 0);
        model3d_vertex v[3];
        model3d_face face;
        for (int32_t k = 0; k < 3; k++) {
            v[k].sx = xy[2 * k];
            v[k].sy = xy[2 * k + 1];
            face.v[k] = &v[k];
        }
        const uint8_t grey[3] = {g, g, g};
        r3d_tri_flat(f.data(), 0, &face, grey);
        f.resize((size_t)width() * height());
        return f;
    }
    std::vector<uint32_t> shown(int32_t slot = 0)
    {
        return std::vector<uint32_t>(frame(slot), frame(slot) + (size_t)width() * height());
    }
};

TEST_F(VectvidTest, MorphAndDistanceFollowTheTime)
{
    const struct {
        int32_t t;
        float m;
    } morphs[] = {{0, 0.0f}, {5500, 0.0f}, {14250, 0.5f}, {22125, 0.95f}, {22126, 0.95f}, {600000, 0.95f}};
    for (const auto& c : morphs)
        EXPECT_EQ(vectvid_morph(c.t), c.m) << c.t;
    EXPECT_GT(vectvid_morph(5501), 0.0f);
    EXPECT_LT(vectvid_morph(22124), 0.95f);
    const struct {
        int32_t t;
        float z;
    } zs[] = {{0, 10}, {7499, 10}, {7500, 25}, {7999, 25}, {8000, 26}, {8500, 27}};
    for (const auto& c : zs)
        EXPECT_EQ(vectvid_model_z(c.t), c.z) << c.t;
}

TEST_F(VectvidTest, TicksPlayFiftyAndThirtyFiveFramesASecond)
{
    put_frames(0, 100);
    put_frames(1, 100);
    place(src_vectvid_proc, 0);
    tick(src_vectvid_proc, 0, 20);
    EXPECT_EQ(st()->position, 1.0f);
    EXPECT_EQ(st()->frame, 1);
    load(src_vectvid_proc, 0, "vid,1");
    tick(src_vectvid_proc, 0, 20);
    EXPECT_FLOAT_EQ(st()->position, 0.7f);
    EXPECT_EQ(st()->frame, 0);
    tick(src_vectvid_proc, 0, 20);
    EXPECT_EQ(st()->frame, 1);
}

TEST_F(VectvidTest, ALongTickWrapsByWholeLengths)
{
    put_frames(0, 10);
    place(src_vectvid_proc, 0);
    st()->position = 9.5f;
    tick(src_vectvid_proc, 0, 250);   // 12.5 frames on: 22 -> 2 after two lengths
    EXPECT_EQ(st()->position, 2.0f);
    EXPECT_EQ(st()->frame, 2);
    // A position far out (from elsewhere) comes back without a long loop.
    st()->position = 3.0e9f;
    tick(src_vectvid_proc, 0, 20);
    EXPECT_GE(st()->position, 0.0f);
    EXPECT_LT(st()->position, 10.0f);
}

TEST_F(VectvidTest, EmptyVideoAndLongRunReturn)
{
    place(src_vectvid_proc, 0);
    st()->position = 4.0f;
    tick(src_vectvid_proc, 0, 20);
    EXPECT_EQ(st()->position, 4.0f) << "no frames: the tick does nothing";
    fill(frame(0), 0x445566);
    render(src_vectvid_proc, 0);
    EXPECT_EQ(shown(), std::vector<uint32_t>((size_t)width() * height(), 0)) << "cleared";
    put_frames(0, 7);
    for (int32_t i = 0; i < 30000; i++)   // ten minutes of 20 ms ticks
        tick(src_vectvid_proc, 0, 20);
    EXPECT_GE(st()->position, 0.0f);
    EXPECT_LT(st()->position, 7.0f);
}

TEST_F(VectvidTest, FaceSearchStartsAtTheShadeAndSkipsHiddenFaces)
{
    model3d_object o{};
    std::vector<model3d_face> faces(150);
    o.faces = faces.data();
    o.face_count = 150;
    for (model3d_face& f : faces)
        f.state = R3D_FACE_INSIDE;
    EXPECT_EQ(vectvid_find_face(&o, 200), 50);
    faces[50].state = faces[51].state = R3D_FACE_HIDDEN;
    EXPECT_EQ(vectvid_find_face(&o, 200), 52);
    for (int32_t i = 100; i < 150; i++)
        faces[i].state = R3D_FACE_HIDDEN;
    EXPECT_EQ(vectvid_find_face(&o, 120), 0) << "wraps from the last face to face 0";
    for (model3d_face& f : faces)
        f.state = R3D_FACE_HIDDEN;
    EXPECT_EQ(vectvid_find_face(&o, 200), -1) << "every face hidden: the search ends";
    o.face_count = 0;
    EXPECT_EQ(vectvid_find_face(&o, 200), -1);
    EXPECT_EQ(vectvid_find_face(nullptr, 200), -1);
}

TEST_F(VectvidTest, SecondVideoDrawsBrighter)
{
    const struct {
        int32_t video;
        uint8_t shade, grey;
    } cases[] = {{0, 200, 200}, {0, 255, 255}, {1, 0, 0}, {1, 100, 158}, {1, 161, 254}, {1, 162, 255}, {1, 255, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(vectvid_grey(c.video, c.shade), c.grey) << c.video << " " << (int)c.shade;
}

TEST_F(VectvidTest, KeysAndVidLinesChooseAndRestart)
{
    put_frames(0, 10);
    put_frames(1, 10);
    place(src_vectvid_proc, 0);
    const struct {
        const char* line;
        uint8_t key;
        int32_t video;
    } cases[] = {{"vid,7", 0, 1}, {"vid,0", 0, 0}, {"VID , 1", 0, 1}, {"vid,-3", 0, 0}, {nullptr, '2', 1},
                 {nullptr, '1', 0}};
    int32_t now = 1000;
    for (const auto& c : cases) {
        st()->frame = 5;
        st()->position = 5.5f;
        engine_time_ms = now += 100;
        if (c.line)
            load(src_vectvid_proc, 0, c.line);
        else
            key(src_vectvid_proc, 0, c.key);
        EXPECT_EQ(st()->video, c.video) << (c.line ? c.line : "key");
        EXPECT_EQ(st()->frame, 0);
        EXPECT_EQ(st()->position, 0.0f);
        EXPECT_EQ(st()->start, now);
    }
    // Keys with Control, other keys and other lines change nothing; nothing
    // is saved.
    st()->frame = 3;
    key(src_vectvid_proc, 0, '2', 1);
    key(src_vectvid_proc, 0, '3');
    load(src_vectvid_proc, 0, "video,1");
    EXPECT_EQ(st()->video, 0);
    EXPECT_EQ(st()->frame, 3);
    EXPECT_TRUE(save(src_vectvid_proc, 0).empty());
}

TEST_F(VectvidTest, TrianglesLieWhereTheVideoPutThemUntilTheMorph)
{
    size(255, 255);   // bytes are pixels
    use_square();
    put_video(0, {{{10, 20, 200, 30, 90, 180, 77}}});
    put_video(1, {{{10, 20, 200, 30, 90, 180, 120}}});
    place(src_vectvid_proc, 0);
    engine_time_ms = 5500;
    render(src_vectvid_proc, 0);
    EXPECT_EQ(shown(), alone({10, 20, 200, 30, 90, 180}, 77));
    load(src_vectvid_proc, 0, "vid,1");
    engine_time_ms += 5000;   // the video began again
    render(src_vectvid_proc, 0);
    EXPECT_EQ(shown(), alone({10, 20, 200, 30, 90, 180}, vectvid_grey(1, 120)));
}

TEST_F(VectvidTest, MorphedCornersGoTowardTheirFace)
{
    size(255, 255);
    use_square();
    put_video(0, {{{10, 20, 200, 30, 90, 180, 3}}});
    place(src_vectvid_proc, 0);
    for (int32_t t : {14250, 30000}) {
        engine_time_ms = t;
        render(src_vectvid_proc, 0);
        // The face the search gives, as the render projected it.
        const model3d_object* o = &vectvid_model.objects[0];
        const int32_t face = vectvid_find_face(o, 3);
        ASSERT_GE(face, 0) << t;
        const float m = vectvid_morph(t);
        const int32_t xy[6] = {10, 20, 200, 30, 90, 180};
        int32_t want[6];
        for (int32_t k = 0; k < 3; k++) {
            const model3d_vertex* v = o->faces[face].v[k];
            want[2 * k] = (int32_t)((float)xy[2 * k] + ((float)v->sx - (float)xy[2 * k]) * m);
            want[2 * k + 1] = (int32_t)((float)xy[2 * k + 1] + ((float)v->sy - (float)xy[2 * k + 1]) * m);
        }
        EXPECT_EQ(shown(), alone(want, 3)) << t;
        EXPECT_NE(shown(), alone(xy, 3)) << t;
    }
}

TEST_F(VectvidTest, WithoutModelOrVisibleFacesTrianglesStayPut)
{
    size(255, 255);
    put_video(0, {{{10, 20, 200, 30, 90, 180, 64}}});
    place(src_vectvid_proc, 0);
    engine_time_ms = 30000;
    render(src_vectvid_proc, 0);   // no model at all
    EXPECT_EQ(shown(), alone({10, 20, 200, 30, 90, 180}, 64));
    // The square gone past the far clip: every face hidden.
    use_square();
    engine_time_ms = 600000;
    render(src_vectvid_proc, 0);
    EXPECT_EQ(shown(), alone({10, 20, 200, 30, 90, 180}, 64));
}

TEST_F(VectvidTest, ShowVideosLoadFromTheProgramPack)
{
    size(320, 180);
    ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
    start(src_vectvid_proc, "vectvid");
    for (const vectvid_video& v : vectvid_videos) {
        EXPECT_GT(v.size, 0);
        EXPECT_GT(v.frames, 10);
    }
    ASSERT_GT(vectvid_model.object_count, 0);
    place(src_vectvid_proc, 0);
    std::vector<uint32_t> shots[2];
    for (int32_t k = 0; k < 2; k++) {
        for (int32_t i = 0; i < 10; i++)
            tick(src_vectvid_proc, 0, 20);
        render(src_vectvid_proc, 0);
        shots[k] = shown();
    }
    EXPECT_NE(shots[0], shots[1]);
}

// A frame's triangles are drawn while their work fits the allowance: each
// counts its bounding box within the frame and VEC_ELEMENT_WORK, and the
// first that would go past ends the frame.
TEST_F(VectvidTest, AFrameEndsAtTheFirstTrianglePastItsAllowance)
{
    size(255, 255);   // bytes are pixels
    const vec_tri_record tris[3] = {
        {10, 10, 200, 20, 100, 200, 90}, {0, 0, 254, 0, 0, 254, 150}, {30, 40, 40, 40, 30, 41, 210}};
    const int64_t cost[3] = {191 * 191 + VEC_ELEMENT_WORK, 255 * 255 + VEC_ELEMENT_WORK, 11 * 2 + VEC_ELEMENT_WORK};
    put_video(0, {{tris[0], tris[1], tris[2]}});
    place(src_vectvid_proc, 0);
    engine_time_ms = 100;
    // The frames of the first k triangles alone.
    std::vector<uint32_t> firsts[4];
    for (int32_t k = 0; k <= 3; k++) {
        std::vector<uint32_t> f((size_t)width() * (height() + 1), 0);
        for (int32_t i = 0; i < k; i++) {
            model3d_vertex v[3];
            model3d_face face;
            const uint8_t xy[6] = {tris[i].x1, tris[i].y1, tris[i].x2, tris[i].y2, tris[i].x3, tris[i].y3};
            for (int32_t c = 0; c < 3; c++) {
                v[c].sx = xy[2 * c];
                v[c].sy = xy[2 * c + 1];
                face.v[c] = &v[c];
            }
            const uint8_t grey[3] = {tris[i].shade, tris[i].shade, tris[i].shade};
            r3d_tri_flat(f.data(), 0, &face, grey);
        }
        f.resize((size_t)width() * height());
        firsts[k] = f;
    }
    for (const allowance_case& c : allowance_cases(cost)) {
        SCOPED_TRACE(c.work_max);
        const int64_t work = src_vectvid_render(st(), frame(0), 0, engine_time_ms, c.work_max);
        EXPECT_EQ(shown(), firsts[c.drawn]);
        int64_t want = 0;
        for (int32_t i = 0; i < c.drawn; i++)
            want += cost[i];
        EXPECT_EQ(work, want);
    }
    // The frame's own allowance: a small frame has that of 1920 x 1080.
    EXPECT_EQ(vec_work_max(255, 255), (int64_t)VEC_WORK_FRAMES * 1920 * 1080);
    EXPECT_EQ(vec_work_max(3840, 2160), (int64_t)VEC_WORK_FRAMES * 3840 * 2160);
    std::vector<std::vector<vec_tri_record>> many(1);
    for (int32_t i = 0; i < 300; i++)
        many[0].push_back(tris[1]);
    put_video(0, many);
    const int64_t fit = vec_work_max(255, 255) / cost[1];
    ASSERT_LT(fit, (int64_t)many[0].size());
    EXPECT_EQ(src_vectvid_render(st(), frame(0), 0, engine_time_ms), fit * cost[1]);
}

// The show's videos never reach the allowance: every frame, still and
// morphed, takes under half of it (so their frames are drawn whole).
TEST_F(VectvidTest, ShowVideoFramesDrawWholeWithinTheAllowance)
{
    size(1920, 1080);
    ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
    start(src_vectvid_proc, "vectvid");
    place(src_vectvid_proc, 0);
    const int64_t allowance = vec_work_max(width(), height());
    int64_t most = 0;
    for (int32_t video = 0; video < VECTVID_VIDEOS; video++)
        for (int32_t t : {0, 14250, 22125, 40000})
            for (int32_t f = 0; f < vectvid_videos[video].frames; f++) {
                vectvid_state s = *st();
                s.video = video;
                s.frame = f;
                s.start = 0;
                most = std::max(most, src_vectvid_render(&s, frame(0), 0, t, INT64_MAX));
            }
    EXPECT_GT(most, 0);
    EXPECT_LT(most * 2, allowance) << most;
}

TEST_F(VectvidTest, PanelIsTheBackgroundAlone)
{
    module_ctx ctx{};
    call(src_vectvid_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    expect_panel(ctx, "VETVID", {panel_background()}, 1);
}

TEST_F(VectvidTest, TwoSlotsOnTwoWorkersDrawAsInTurn)
{
    use_square();
    put_video(0, {{{10, 20, 200, 30, 90, 180, 64}, {100, 100, 250, 10, 30, 250, 200}}, {{0, 0, 254, 0, 0, 254, 9}}});
    put_video(1, {{{50, 50, 80, 200, 250, 120, 140}}});
    const std::vector<std::string> lines[2] = {{}, {"vid,1"}};
    two_slot_hashes h = render_two_slots(src_vectvid_proc, lines, 20);
    for (int k = 0; k < 2; k++)
        EXPECT_EQ(h.together[k], h.alone[k]) << "slot " << k;
    EXPECT_NE(h.alone[0], h.alone[1]);
}

}   // namespace

// Its one line far past its range with both videos and the model, at both
// ends of the clock: the choice loads as the last video.
TEST_F(VectvidTest, TheVideoLineAtFarValuesLoadsAsItsBound)
{
    put_frames(0, 5);
    put_frames(1, 3);
    use_square();
    src_play_extreme_lines(*this, src_vectvid_proc, 0, {"vid,1"});
    place(src_vectvid_proc, 0);
    load(src_vectvid_proc, 0, "vid,512666666666");
    EXPECT_EQ(st()->video, VECTVID_VIDEOS - 1);
    load(src_vectvid_proc, 0, "vid,-99999999999");
    EXPECT_EQ(st()->video, 0);
}
