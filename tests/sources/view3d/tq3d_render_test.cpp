// The tq-3d frame through the source's entry: models from fake loaders,
// the background stages, sequences, morphs, the show effect, layer
// textures, the second pass for the merge, a golden wireframe and four
// slots drawn at once.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "app/engine_state.h"
#include "mixer/mixer.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_face.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/model3d_writer.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_extremes.h"

namespace {

// Points in the model's own coordinates (x, y, z; the file keeps y and z
// the other way round) with u, v from the position.
model3d_writer_object mesh(const std::vector<std::array<float, 3>>& points,
                           const std::vector<std::array<uint16_t, 3>>& faces)
{
    model3d_writer_object o;
    for (const auto& p : points)
        o.points.push_back({p[0], p[2], p[1], std::abs(p[0]) / 8, std::abs(p[1]) / 8});
    o.faces = faces;
    return o;
}

// A cube of side 8 centred 400 units in front of the camera.
model3d_writer_object cube(float dx = 0)
{
    std::vector<std::array<float, 3>> p;
    for (int i = 0; i < 8; i++)
        p.push_back({(i & 1 ? 4.0f : -4.0f) + dx, i & 2 ? 4.0f : -4.0f, i & 4 ? 404.0f : 396.0f});
    return mesh(p, {{0, 1, 3}, {0, 3, 2}, {4, 7, 5}, {4, 6, 7}, {0, 4, 5}, {0, 5, 1},
                    {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}});
}

// The cube turned about its centre: 30 degrees about y, then 20 about x.
model3d_writer_object turned_cube()
{
    model3d_writer_object o = cube();
    const double a = 30 * M_PI / 180, b = 20 * M_PI / 180;
    for (auto& p : o.points) {
        double x = p[0], y = p[2], z = p[1] - 400;  // the file keeps z before y
        double x1 = x * std::cos(a) + z * std::sin(a), z1 = z * std::cos(a) - x * std::sin(a);
        double y1 = y * std::cos(b) - z1 * std::sin(b), z2 = z1 * std::cos(b) + y * std::sin(b);
        p[0] = (float)x1;
        p[2] = (float)y1;
        p[1] = (float)(z2 + 400);
    }
    return o;
}

// Eight small triangles facing the camera, triangle k at depth 400 + 10 k.
model3d_writer_object row_of_triangles()
{
    std::vector<std::array<float, 3>> p;
    std::vector<std::array<uint16_t, 3>> f;
    for (int k = 0; k < 8; k++) {
        float x = -12.0f + 3.0f * k, z = 400.0f + 10.0f * k;
        p.push_back({x - 1, -1, z});
        p.push_back({x + 1, -1, z});
        p.push_back({x, 1, z});
        f.push_back({(uint16_t)(3 * k), (uint16_t)(3 * k + 1), (uint16_t)(3 * k + 2)});
    }
    return mesh(p, f);
}

// n triangles round a point 400 units ahead, their outer corners far
// outside the view: every face crosses the view's edges.
model3d_writer_object fan(int32_t n)
{
    std::vector<std::array<float, 3>> p{{0, 0, 400}};
    std::vector<std::array<uint16_t, 3>> f;
    for (int32_t k = 0; k < n; k++) {
        const double a = 2 * M_PI * k / n;
        p.push_back({(float)(10000 * std::cos(a)), (float)(10000 * std::sin(a)), 400});
        f.push_back({0, (uint16_t)(1 + k), (uint16_t)(1 + (k + 1) % n)});
    }
    return mesh(p, f);
}

std::map<std::string, model3d_writer_object> fake_files()
{
    return {{"3dview\\cube.3d", turned_cube()},       {"3dview\\a.3d", cube(0)},  {"3dview\\b.3d", cube(10)},
            {"3dview\\c.3d", cube(20)},        {"3dview\\row.3d", row_of_triangles()},
            {"3dview\\fan2000.3d", fan(2000)}, {"3dview\\fan2026.3d", fan(2026)}};
}

int32_t fake_load(const char* path, model3d* model)
{
    static const std::map<std::string, model3d_writer_object> files = fake_files();
    model3d_set_name(model, path);
    auto it = files.find(path);
    if (it == files.end())
        return 0;
    std::vector<uint8_t> bytes = model3d_write({it->second});
    return model3d_parse(bytes.data(), bytes.size(), model);
}

const tq3d_loaders fakes = {fake_load, fake_load};

struct Tq3dRender : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        size(320, 240);
        start(src_tq_3d_proc, "tq-3d");
        memset(&mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
    }
    void TearDown() override
    {
        tq3d_tables_clear();
        memset(&mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
        SourceTest::TearDown();
    }
    void list(const std::string& text) { tq3d_list_parse(text.data(), (int32_t)text.size(), &fakes); }
    tq3d_state* st(int32_t slot = 0) { return state<tq3d_state>(slot); }
    void draw(int32_t slot, int32_t now)
    {
        engine_time_ms = now;
        render(src_tq_3d_proc, slot);
    }
    model3d_vertex& work(int32_t entry, int32_t slot, int32_t k)
    {
        return tq3d_models_work[entry][slot].objects[0].vertices[k];
    }
    model3d_vertex& second(int32_t entry, int32_t slot, int32_t k)
    {
        return tq3d_models_b[entry][slot].objects[0].vertices[k];
    }
    // Pixels with colour.
    int32_t lit(int32_t slot)
    {
        return (int32_t)std::count_if(frame(slot), frame(slot) + width() * height(),
                                      [](uint32_t p) { return (p & 0xFFFFFFu) != 0; });
    }
};

}  // namespace

TEST_F(Tq3dRender, DefaultCubeIsAWhiteWireframe)
{
    list("cube.3d\r\n");
    place(src_tq_3d_proc, 0);
    draw(0, 0);
    EXPECT_GT(lit(0), 100);
    expect_golden("tq3d_cube_wireframe", frame(0));
}

// Another source in the slot draws through the face callback tq-3d leaves
// (vectvid installs none): the colour it reads must not be the instance's,
// which is gone by then.
TEST_F(Tq3dRender, TheSlotKeepsItsOwnCopyOfTheColour)
{
    list("cube.3d\r\n");
    place(src_tq_3d_proc, 0);
    draw(0, 0);
    const uint8_t* c = tq_3d_face_params[0].colour;
    ASSERT_NE(c, nullptr);
    const uint8_t* inst = state<uint8_t>(0);
    EXPECT_TRUE(c < inst || c >= inst + sizeof(tq3d_state)) << "the colour points into the instance";
    const uint8_t want[3] = {c[0], c[1], c[2]};
    memset(state<uint8_t>(0), 0x5A, sizeof(tq3d_state));
    EXPECT_EQ(memcmp(tq_3d_face_params[0].colour, want, 3), 0);
    EXPECT_EQ(want[0] + want[1] + want[2], 3 * 255) << "the default cube's lines are white";
}

TEST_F(Tq3dRender, SequenceBlendsTheKeysOnTime)
{
    // Keys 1000, 2000, 500 ms (total 3000 without the last); point 0's x is
    // -4 in a, 6 in b, 16 in c.
    struct row {
        const char* once;
        int32_t e;
        float x;
    } rows[] = {
        {"", 1500, 6.0f + 10.0f * 500 / 2000},        // b into c at 500 of 2000
        {", once", 1500, 6.0f + 10.0f * 500 / 2000},
        {", once", 5000, 6.0f + 10.0f * 1999 / 2000},  // held one ms before the end
        {"", 5000, 6.0f + 10.0f * 1000 / 2000},        // looping: 2000 into the loop
        {"", 500, -4.0f + 10.0f * 500 / 1000},
    };
    for (const row& r : rows) {
        list("a.3d, is, 1000" + std::string(r.once) + "\r\nb.3d, if, 2000\r\nc.3d, if, 500\r\n");
        ASSERT_EQ(tq3d_model_animator[1], 0);
        place(src_tq_3d_proc, 2);
        st(2)->model = 1;  // any key of the sequence draws the sequence
        draw(2, 777);
        EXPECT_EQ(tq3d_animator[0].start.load(), 777);  // the first draw starts it
        draw(2, 777 + r.e);
        EXPECT_FLOAT_EQ(work(1, 2, 0).x, r.x) << r.once << " " << r.e;
        tq3d_tables_clear();
    }
}

TEST_F(Tq3dRender, MorphsWriteTheWorkCopyFromTheSecondCopy)
{
    list("cube.3d\r\n");
    place(src_tq_3d_proc, 1);
    tq3d_state* s = st(1);
    s->obj_morph = 1;
    s->obj_morph_type = 0;  // twist, level 1000: at q 0 every point turned by -pi
    s->obj_morph_start = 3000;
    draw(1, 3000);
    for (int k = 0; k < 8; k++) {
        EXPECT_NEAR(work(0, 1, k).x, -second(0, 1, k).x, 1e-3) << k;
        EXPECT_NEAR(work(0, 1, k).z, -second(0, 1, k).z, 1e-3) << k;
        EXPECT_EQ(work(0, 1, k).y, second(0, 1, k).y) << k;
    }
    s->obj_morph_type = 1;  // pulse, speed 2000
    struct row {
        int32_t q;
        float factor;
    } rows[] = {{1000, 1.5f}, {1001, 0.9995f}, {1999, 0.5005f}};
    for (const row& r : rows) {
        draw(1, 3000 + r.q);
        for (int k = 0; k < 8; k++)
            EXPECT_NEAR(work(0, 1, k).z, second(0, 1, k).z * r.factor, 1e-2) << r.q << " " << k;
    }
}

TEST_F(Tq3dRender, ShowEffectRevealsTheFarthestFacesFirst)
{
    list("row.3d\r\n");
    place(src_tq_3d_proc, 0);
    tq3d_state* s = st(0);
    s->model_on = 0;
    s->model_flat = 1;
    s->model_flat_level = 0;
    s->show_effect_obj1 = 1;
    s->show_effect_obj1_time = 4000;
    s->show_effect_obj1_start = 10000;
    auto shown = [&]() {
        std::vector<int> k;
        for (int i = 0; i < 8; i++) {
            float x = -12.0f + 3.0f * i, z = 400.0f + 10.0f * i;
            int32_t sx = (int32_t)(x * 4096.0f / z + width() * 0.5f);
            int32_t sy = (int32_t)(height() * 0.5f);
            if (pixel(0, sx, sy) & 0xFFFFFF)
                k.push_back(i);
        }
        return k;
    };
    draw(0, 11000);  // a quarter of the eight faces: the two farthest
    EXPECT_EQ(shown(), (std::vector<int>{6, 7}));
    EXPECT_EQ(s->show_effect_obj1, 1);
    draw(0, 14000);  // over: the switch is cleared and every face drawn
    EXPECT_EQ(s->show_effect_obj1, 0);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    s->show_effect_obj1 = 2;  // another value draws nothing while it runs
    s->show_effect_obj1_start = 14000;
    draw(0, 15000);
    EXPECT_EQ(lit(0), 0);
}

TEST_F(Tq3dRender, LayerTexturesFromOwnFrameOrPreviousFrame)
{
    list("cube.3d\r\n");
    layer_output(1, [](int32_t, int32_t) { return 0x00336699u; });
    // Slot 0: layer 1's previous frame, marked as read.
    place(src_tq_3d_proc, 0);
    st(0)->model_on = 0;
    st(0)->model_tmap = 1;
    st(0)->model_txt = -2;
    draw(0, 0);
    EXPECT_EQ(mixer_state.layer_reads[0][1], 1);
    EXPECT_GT(lit(0), 100);
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_TRUE((frame(0)[i] & 0xFFFFFF) == 0 || (frame(0)[i] & 0xFFFFFF) == 0x336699) << i;
    // Slot 1: its own frame so far (the kept background, not cleared),
    // copied into its scratch frame; nothing marked.
    place(src_tq_3d_proc, 1);
    st(1)->model_on = 0;
    st(1)->model_tmap = 1;
    st(1)->model_txt = -2;
    st(1)->clear_bg = 0;
    fill(frame(1), 0x00112233);
    draw(1, 0);
    EXPECT_EQ(fx_frames[1][5], 0x00112233u);
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_EQ(frame(1)[i] & 0xFFFFFF, 0x112233u) << i;
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(mixer_state.layer_reads[1][k], 0);
    // Below -4, or without textures: untextured, nothing drawn by the style.
    for (int32_t t : {-5, 0, 3}) {
        st(0)->model_txt = t;
        draw(0, 0);
        EXPECT_EQ(lit(0), 0) << t;
    }
}

TEST_F(Tq3dRender, BackgroundLevelsAndMasterSwitch)
{
    list("cube.3d\r\n");
    place(src_tq_3d_proc, 3);
    tq3d_state* s = st(3);
    s->levels = 0;
    draw(3, 0);
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_EQ(frame(3)[i], 0u) << i;
    // master_on 0: the kept background only, faded by levels and kept.
    s->levels = 128;
    s->master_on = 0;
    s->clear_bg = 0;
    s->keep_bg = 1;
    fill(keep_frames[3], 0x00C8C8C8);
    draw(3, 0);
    EXPECT_EQ(frame(3)[77], 0x00646464u);
    EXPECT_EQ(keep_frames[3][77], 0x00646464u);
    draw(3, 0);  // the trail fades further
    EXPECT_EQ(frame(3)[77], 0x00323232u);
}

TEST_F(Tq3dRender, SecondPassForTheMergeAndUnusableEntries)
{
    list("cube.3d\r\nmissing.3d\r\n");
    place(src_tq_3d_proc, 0);
    tq3d_state* s = st(0);
    s->model_on = 0;
    s->merge_on = 1;
    s->merge_line = -1;
    draw(0, 0);
    // The second model was culled and projected without being drawn; the
    // same model twice gives one-point lines at the listed points.
    const model3d_object& b = tq3d_models_b[0][0].objects[0];
    EXPECT_EQ(b.n_vertices_listed, 8);
    EXPECT_EQ(lit(0), 8);
    // An entry without a mesh: its pass draws nothing, and there is no merge.
    s->model2 = 1;
    s->model2_on = 1;
    draw(0, 0);
    EXPECT_EQ(lit(0), 0);
    s->model2 = 0;
    s->model = 7;
    s->model_on = 1;
    draw(0, 0);
    EXPECT_GT(lit(0), 100);  // the second model's outline only
}

TEST_F(Tq3dRender, SlotsAboveThreeDrawNothing)
{
    list("cube.3d\r\n");
    place(src_tq_3d_proc, 0);
    std::vector<uint8_t> instance((uint8_t*)st(0), (uint8_t*)st(0) + sizeof(tq3d_state));
    std::vector<uint32_t> target((size_t)width() * height(), 0x00ABCDEF);
    uint32_t* t = target.data();
    module_ctx ctx{};
    ctx.slot = 4;
    ctx.instance = instance.data();
    ctx.target = &t;
    src_tq_3d_proc(MOD_CMD_RENDER, &ctx);
    for (uint32_t p : target)
        ASSERT_EQ(p, 0x00ABCDEFu);
}

TEST_F(Tq3dRender, FourSlotsOnFourThreadsDrawAsOneAfterAnother)
{
    list("a.3d, is, 300\r\nb.3d, if, 300\r\ncube.3d\r\n");
    tq3d_animator[0].start = 0;
    std::vector<uint8_t> placed[4];
    for (int32_t s = 0; s < 4; s++) {
        place(src_tq_3d_proc, s);
        tq3d_state* v = st(s);
        v->model = s == 3 ? 0 : 2;
        v->rot_yadd = 900 + 300 * s;
        v->model_flat = s & 1;
        v->model_dots = s >= 2;
        v->fft_distort = s == 2;
        v->obj_morph = s == 1;
        v->merge_on = 1;
        v->model2 = 2;
        placed[s].assign(state<uint8_t>(s), state<uint8_t>(s) + sizeof(tq3d_state));
    }
    std::vector<uint64_t> hashes[2][4];
    for (int at_once = 0; at_once < 2; at_once++) {
        for (int32_t s = 0; s < 4; s++)
            memcpy(state<uint8_t>(s), placed[s].data(), placed[s].size());
        for (int i = 0; i < 6; i++) {
            engine_time_ms = 110 * i;
            if (at_once) {
                std::thread workers[4];
                for (int32_t s = 0; s < 4; s++)
                    workers[s] = std::thread([this, s] { render(src_tq_3d_proc, s); });
                for (std::thread& w : workers)
                    w.join();
            } else {
                for (int32_t s = 0; s < 4; s++)
                    render(src_tq_3d_proc, s);
            }
            for (int32_t s = 0; s < 4; s++)
                hashes[at_once][s].push_back(hash(frame(s)));
        }
    }
    for (int32_t s = 0; s < 4; s++)
        EXPECT_EQ(hashes[0][s], hashes[1][s]) << s;
    EXPECT_NE(hashes[0][0], hashes[0][1]);
}

TEST_F(Tq3dRender, ExtremeTimesAndSettingsDrawWithoutFaults)
{
    list("a.3d, is, 300\r\nb.3d, if, 200\r\ncube.3d\r\n");
    place(src_tq_3d_proc, 0);
    tq3d_state* s = st(0);
    // Periods and spins of -1 against the most negative time, every style,
    // effect and deformation on, offsets at their ends.
    s->rot_xadd = s->rot_yadd = s->rot_zadd = -1;
    s->rot_xs = s->rot_ys = s->rot_zs = s->pos_xs = s->pos_ys = s->pos_zs = s->scale_time = -1;
    s->rot_xa = s->pos_xa = s->scale_amp = 100000;
    s->pos_x_add = -1;
    s->master_morph_start = 0;
    s->master_morph_time = 1;
    s->master_pos_z = 100000;
    s->show_effect_obj1 = 1;
    s->show_effect_obj1_time = 1;
    s->show_effect_obj1_start = INT32_MAX;
    s->model_tmap = s->model_flat = s->model_dots = 1;
    s->model_txt = -1;
    s->model_line = 0;
    s->render_effect = TQ3D_EFFECT_FOLD;
    s->render_effect_level = INT32_MIN;
    s->fft_distort = s->obj_morph = s->obj2_morph = 1;
    s->obj_morph_speed = 2;
    s->merge_on = s->merge_dots = 1;
    s->merge_skip = INT32_MAX;
    s->model2 = 2;
    s->model2_on = 1;
    s->render2_effect = TQ3D_EFFECT_WOBBLE;
    s->render2_effect_level = INT32_MAX;
    for (int32_t now : {INT32_MIN, -1, 0, INT32_MAX, INT32_MIN}) {
        s->show_effect_obj1 = 1;
        draw(0, now);
    }
    // Back in view: the cube is drawn.
    s->master_pos_z = 0;
    s->rot_xa = s->pos_xa = s->scale_amp = 0;
    s->pos_x_add = 0;
    s->show_effect_obj1 = 0;
    s->obj_morph = 0;  // the twist turns about the model's own y axis: behind the camera
    s->model = 2;
    draw(0, 1000);
    EXPECT_GT(lit(0), 0);
}

// A style's faces are priced before they are cut: a crossing face costs
// TQ3D_COST_CLIP of the frame's allowance (128 frames of at least
// 1920 x 1080 pixels), so the cutting of 2025 of them is paid for (2000
// leave room for some of their fills) and 2026 draw nothing.
TEST_F(Tq3dRender, CrossingFacesBeyondTheAllowanceAreNotDrawn)
{
    ASSERT_EQ((int64_t)TQ3D_WORK_FRAMES * TQ3D_WORK_FRAME_MIN / TQ3D_COST_CLIP, 2025);
    struct row {
        int32_t entry;
        bool drawn;
    } rows[] = {{0, true}, {1, false}};
    list("fan2000.3d\r\nfan2026.3d\r\n");
    for (const row& r : rows) {
        place(src_tq_3d_proc, 0);
        st(0)->model = r.entry;
        st(0)->model_on = 0;
        st(0)->model_flat = 1;
        st(0)->col4_r = st(0)->col4_g = st(0)->col4_b = 255;
        st(0)->clear_bg = 1;
        draw(0, 0);
        EXPECT_EQ(lit(0) > 0, r.drawn) << r.entry;
        EXPECT_EQ(tq_3d_work_left[0], -1) << "the allowance is closed after the frame";
    }
}

// Every saved line far past its range, both models with their fills, dots,
// merge, deformations, morphs and face effects on, at both ends of the
// clock: the lines load as their bounds and the frames draw within the
// frame.
TEST_F(Tq3dRender, SavedLinesAtFarValuesLoadAsTheirBounds)
{
    size(64, 48);
    list("a.3d, is, 300\r\nb.3d, if, 200\r\ncube.3d\r\n");
    const src_extremes_seen seen =
        src_play_extremes(*this, src_tq_3d_proc, 0,
                          {"model,2", "model2,1", "model2_on,1", "model_flat,1", "model_dots,1", "merge_on,1",
                           "fft_distort,1", "obj_morph,1", "obj2_morph,1", "render_effect,1", "render2_effect,2"});
    src_expect_held(seen, {
        {0, "pos_x", 100000}, {1, "scale2", -100000}, {0, "dot1_size", 10000}, {1, "dot2_sin", 1},
        {0, "obj_morph_speed", 100000}, {1, "levels", 0},
        // The effects' codes and levels are taken as they are.
        {0, "render_effect_level", INT32_MAX}, {1, "render2_effect_level", INT32_MIN},
    });
}
