// The extra3d source's entry through its module-table row: the reset, the
// "type" and "phase" lines, the tick, the panel, and the model set with its
// walk and time tables, with and without the models.
#include <set>
#include <string>
#include <utility>

#include "app/engine_state.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_window.h"
#include "modules/mod_table.h"
#include "tests/sources/extra3d/extra3d_fixture.h"
#include "tests/sources/source_row.h"
#include "tests/sources/source_extremes.h"

namespace {

TEST_F(Extra3dTest, TheRowResetsToZerosAndTheEngineTime)
{
    extra3d_state want{};
    want.start_time = 4321;
    expect_row_resets(*this, "extra3d", src_extra3d_proc, "extra3d", &extra3d_block, (int32_t)sizeof(extra3d_state),
                      4321, want);
}

TEST_F(Extra3dTest, TypeTwoRestartsTheFiguresAndTheirWindowsEveryTime)
{
    start_source();
    place(src_extra3d_proc, 0);
    for (int round = 0; round < 2; round++) {
        for (int32_t k = 0; k < EXTRA3D_MODELS; k++)
            for (int32_t i = 0; i < extra3d_stamp_len; i++)
                extra3d_stamp_tables[k][i] = 9;
        load(src_extra3d_proc, 0, "TYPE,2");   // the key is lower-cased
        const float z[4] = {-75, -375, -675, -975};
        for (int32_t k = 0; k < 4; k++) {
            EXPECT_EQ(st()->figure_z[k], z[k]);
            EXPECT_EQ(st()->face_first[k], (float)(extra3d_face_count(1 + k) * k / 4));
            for (int32_t i = 0; i < extra3d_stamp_len; i++)
                ASSERT_EQ(extra3d_stamp_tables[k][i], 0) << k << " " << i;
        }
        EXPECT_EQ(extra3d_stamp_tables[4][0], 9);
        EXPECT_EQ(st()->type, 2);
        tick(src_extra3d_proc, 0, 200);
        EXPECT_NE(st()->figure_z[0], -75.0f);
    }
}

TEST_F(Extra3dTest, OtherStylesStartTheirOwnValues)
{
    start_source();
    place(src_extra3d_proc, 0);
    const int32_t f0 = extra3d_face_count(EXTRA3D_HEAD);
    for (int32_t k = 0; k < EXTRA3D_MODELS; k++)
        extra3d_stamp_tables[k][3] = 9;
    st()->face_first[0] = 17;
    load(src_extra3d_proc, 0, "type,3");
    EXPECT_EQ(st()->face_first[0], 0.0f);
    EXPECT_EQ(extra3d_stamp_tables[0][3], 0);
    EXPECT_EQ(extra3d_stamp_tables[1][3], 9);
    load(src_extra3d_proc, 0, "type,4");
    for (int32_t k = 0; k < 7; k++) {
        EXPECT_EQ(st()->face_first[k], (float)(k * f0 / 7));
        EXPECT_EQ(extra3d_stamp_tables[k][3], 0);
    }
    load(src_extra3d_proc, 0, "type,5");
    EXPECT_EQ(st()->sweep, -100.0f);
    EXPECT_EQ(st()->sweep_back, 0);
}

// Values are clamped to 0..255, text that is no number gives 0, and nothing
// else changes; fields are cut to their length; other keys are ignored.
TEST_F(Extra3dTest, LinesClampTheirValuesAndTouchNothingElse)
{
    start_source(false);
    place(src_extra3d_proc, 0);
    struct {
        const char* line;
        int32_t type, phase;
    } cases[] = {
        {"type,300", 255, 0},   {"type,-4", 0, 0},     {"type,abc", 0, 0},     {"phase,300", 0, 255},
        {"phase,-4", 0, 0},     {" Phase , 7 ", 0, 7}, {"speed,3", 0, 0},      {"type", 0, 0},
        {"type,7,9", 7, 0},     {"typex,3", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        place(src_extra3d_proc, 0);
        extra3d_state before = *st();
        load(src_extra3d_proc, 0, c.line);
        extra3d_state want = before;
        want.type = c.type;
        want.phase = c.phase;
        EXPECT_EQ(memcmp(st(), &want, sizeof want), 0);
        // And the tick leaves such a style alone.
        tick(src_extra3d_proc, 0, 255);
        EXPECT_EQ(memcmp(st(), &want, sizeof want), 0);
    }
    // An over-long value is cut to its first 119 characters: "2" then
    // zeros reads as a large number, clamped.
    place(src_extra3d_proc, 0);
    load(src_extra3d_proc, 0, "type,2" + std::string(500, '0'));
    EXPECT_EQ(st()->type, 255);
    // A key longer than any field matches nothing.
    load(src_extra3d_proc, 0, std::string(400, 'k') + ",3");
    EXPECT_EQ(st()->type, 255);
}

TEST_F(Extra3dTest, TheTickAdvancesEachStyleAndWrapsItsWindowsOnce)
{
    start_source();
    place(src_extra3d_proc, 0);
    const int32_t f5 = extra3d_face_count(EXTRA3D_HEAD2), f0 = extra3d_face_count(EXTRA3D_HEAD);
    ASSERT_GT(f5, 0);

    // t = 0 changes nothing, whatever the style.
    for (const char* l : {"type,2", "type,3", "type,4", "type,5"}) {
        load(src_extra3d_proc, 0, l);
        extra3d_state before = *st();
        tick(src_extra3d_proc, 0, 0);
        EXPECT_EQ(memcmp(st(), &before, sizeof before), 0) << l;
    }

    // Style 3: 510 faces at t 255, one subtraction, greater-than.
    load(src_extra3d_proc, 0, "type,3");
    st()->face_first[0] = (float)(2 * f5) - 100;
    tick(src_extra3d_proc, 0, 255);
    EXPECT_EQ(st()->face_first[0], (float)(f5 + 410));
    st()->face_first[0] = (float)(f5 - 510);
    tick(src_extra3d_proc, 0, 255);
    EXPECT_EQ(st()->face_first[0], (float)f5);   // exactly the count: kept

    // Style 2: figures move 0.1 a ms and never wrap; windows 0.5 a ms.
    load(src_extra3d_proc, 0, "type,2");
    for (int i = 0; i < 100; i++)
        tick(src_extra3d_proc, 0, 250);
    EXPECT_NEAR(st()->figure_z[0], -75 + 2500, 0.01);
    EXPECT_NEAR(st()->figure_z[3], -975 + 2500, 0.01);
    for (int32_t k = 0; k < 4; k++) {
        EXPECT_GE(st()->face_first[k], 0.0f);
        EXPECT_LE(st()->face_first[k], (float)extra3d_face_count(1 + k) + 125.0f);
    }

    // Style 4: 0.035 a ms.
    load(src_extra3d_proc, 0, "type,4");
    float w6 = st()->face_first[6];
    tick(src_extra3d_proc, 0, 200);
    EXPECT_EQ(st()->face_first[6], (float)(w6 + 0.035 * 200));
    st()->face_first[1] = (float)f0;
    tick(src_extra3d_proc, 0, 100);
    EXPECT_EQ(st()->face_first[1], (float)((double)f0 + 3.5) - (float)f0);

    // Style 5: rises from -100, turns above 50, falls, turns below -50.
    load(src_extra3d_proc, 0, "type,5");
    std::vector<std::pair<float, int32_t>> path;
    for (int i = 0; i < 40; i++) {
        tick(src_extra3d_proc, 0, 250);   // 12.5 a tick
        path.push_back({st()->sweep, st()->sweep_back});
    }
    EXPECT_EQ(path[0].first, -87.5f);
    int turns = 0;
    for (size_t i = 1; i < path.size(); i++) {
        if (path[i].second != path[i - 1].second) {
            turns++;
            EXPECT_TRUE(path[i].second ? path[i].first > 50 : path[i].first < -50) << i;
        }
        // Once turned, it swings between the turns.
        if (turns) {
            EXPECT_GE(path[i].first, -62.5f - 0.01f) << i;
            EXPECT_LE(path[i].first, 62.5f + 0.01f) << i;
        }
    }
    EXPECT_GE(turns, 2);
}

TEST_F(Extra3dTest, NoSavedLinesNoInputAndAPanelOfTheBackgroundOnly)
{
    start_source(false);
    place(src_extra3d_proc, 0);
    load(src_extra3d_proc, 0, "type,5");
    EXPECT_TRUE(save(src_extra3d_proc, 0).empty());
    extra3d_state before = *st();
    key(src_extra3d_proc, 0, 'Q');
    EXPECT_EQ(memcmp(st(), &before, sizeof before), 0);
    for (int i = 0; i < 2; i++) {
        module_ctx ctx{};
        call(src_extra3d_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
        ASSERT_NE(ctx.panel1, nullptr);
        EXPECT_EQ(ctx.panel2, nullptr);
        EXPECT_STREQ(ctx.panel1->name, "EXTRA3D");
        int elements = 0;
        for (gui_element* e = ctx.panel1->elements; e; e = e->next)
            elements++;
        EXPECT_EQ(elements, 1);
        EXPECT_EQ(ctx.panel1->elements->kind, GUI_KIND_CUSTOM);
    }
}

TEST_F(Extra3dTest, TheModelSetHasItsFacesWalksAndTimeTables)
{
    start_source();
    int32_t most = 0;
    for (int32_t m = 0; m < EXTRA3D_MODELS; m++) {
        SCOPED_TRACE(m);
        ASSERT_GT(extra3d_face_count(m), 0);
        ASSERT_NE(extra3d_walk_tables[m], nullptr);
        if (m < EXTRA3D_TITLES && extra3d_face_count(m) > most)
            most = extra3d_face_count(m);
    }
    EXPECT_NEAR(extra3d_face_count(EXTRA3D_HEAD), 800, 100);
    EXPECT_NEAR(extra3d_face_count(EXTRA3D_HEAD2), 800, 100);
    EXPECT_GT(extra3d_face_count(EXTRA3D_TITLES), most);   // the titles do not count
    EXPECT_EQ(extra3d_stamp_len, most);
    for (int32_t k = 0; k < EXTRA3D_MODELS; k++)
        for (int32_t i = 0; i < extra3d_stamp_len; i++)
            ASSERT_EQ(extra3d_stamp_tables[k][i], 0);
    r3d_mat4 camera;
    r3d_mat_identity(&camera);
    r3d_mat_translate(&camera, 0, 0, -70);
    EXPECT_EQ(memcmp(&camera, &extra3d_camera, sizeof camera), 0);

    // Every walk of model 0 starts at its corner and steps along edges.
    const model3d_object* o = extra3d_object(EXTRA3D_HEAD);
    std::set<std::pair<int32_t, int32_t>> edges;
    for (int32_t f = 0; f < o->face_count; f++)
        for (int c = 0; c < 3; c++) {
            int32_t a = o->faces[f].v[c]->index, b = o->faces[f].v[(c + 1) % 3]->index;
            edges.insert({a, b});
            edges.insert({b, a});
        }
    const int32_t* w = extra3d_walk_tables[EXTRA3D_HEAD];
    for (int32_t f = 0; f < o->face_count; f++)
        for (int c = 0; c < 3; c++) {
            const int32_t* walk = w + (3 * f + c) * EXTRA3D_WALK_LEN;
            ASSERT_EQ(walk[0], o->faces[f].v[c]->index);
            for (int32_t s = 1; s < EXTRA3D_WALK_LEN; s++)
                ASSERT_TRUE(edges.count({walk[s - 1], walk[s]})) << f << " " << c << " " << s;
        }
}

// Without its models the source starts, ticks and renders: no faces, no
// walks, no wraps, and its styles only clear.
TEST_F(Extra3dTest, WithoutModelsEveryStyleOnlyClears)
{
    start_source(false);
    for (int32_t m = 0; m < EXTRA3D_MODELS; m++) {
        EXPECT_EQ(extra3d_face_count(m), 0);
        EXPECT_EQ(extra3d_walk_tables[m], nullptr);
    }
    EXPECT_EQ(extra3d_stamp_len, 0);
    extra3d_faces = extra3d_recorders;
    layer_output(0, [](int32_t x, int32_t y) { return (uint32_t)(x * 3 + y * 5) | 0x80000000u; });
    for (int32_t type = 0; type < 8; type++) {
        SCOPED_TRACE(type);
        place(src_extra3d_proc, 0);
        load(src_extra3d_proc, 0, "type," + std::to_string(type));
        for (int i = 0; i < 3; i++)
            tick(src_extra3d_proc, 0, 255);
        fill(frame(0), 0x01020304);
        fill(fx_frames[0], 0x05060708);
        fill(tmp_frames[0], 0x05060708);
        render(src_extra3d_proc, 0);
        const bool scratch = type == 1 || type == 4;
        for (int32_t i = 0; i < width() * height(); i++) {
            ASSERT_EQ(frame(0)[i], scratch ? 0x01020304u : 0u);
            ASSERT_EQ(fx_frames[0][i], scratch ? 0u : 0x05060708u);
            ASSERT_EQ(tmp_frames[0][i], scratch ? 0u : 0x05060708u);
        }
    }
    EXPECT_TRUE(extra3d_seen_faces.empty());
    EXPECT_TRUE(extra3d_shaders_selected.empty());
}

}  // namespace

// The two lines it takes far past their ranges, each style's values
// started, at both ends of the clock: they load as their bounds.
TEST_F(Extra3dTest, LinesAtFarValuesLoadAsTheirBounds)
{
    start_source();
    for (const char* type : {"type,2", "type,4", "type,5"})
        src_play_extreme_lines(*this, src_extra3d_proc, 0, {"type,5", "phase,3"}, {type});
    place(src_extra3d_proc, 0);
    load(src_extra3d_proc, 0, "phase,512666666666");
    load(src_extra3d_proc, 0, "type,-99999999999");
    EXPECT_EQ(st()->phase, 255);
    EXPECT_EQ(st()->type, 0);
}
