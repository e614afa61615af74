// The needlewood source's entry through its module-table row: the reset,
// what every command reports, the scene presets and the other lines, and
// the panel.
#include <string>

#include "app/engine_state.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_window.h"
#include "sources/pin_scenes/nw_frame.h"
#include "tests/sources/pin_scenes/nw_fixture.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_row.h"
#include "tests/sources/source_extremes.h"

namespace {

// Builds the block a reset at time now must leave. The value initialisation makes each field not
// set here expected as zero, so a new nw_state field with a non-zero default has to be added here
// too.
nw_state reset_state(int32_t now)
{
    nw_state s{};
    s.scene = 1;
    s.scene_start = now;
    s.focal = 512.0f;
    // Above the 777777 that a "fade_time" line is cut to in the cases below, so once a line has
    // changed the fade time, a line cannot bring this default back.
    s.fade_time = 7777777;
    return s;
}

TEST_F(NeedlewoodTest, TheRowResetsToItsDefaultsAndEveryCommandReportsTheBlock)
{
    // 4321 is the clock value and also the scene_start expected in the block.
    expect_row_resets(*this, "needlewood", src_needlewood_proc, "needlewood", &nw_block, (int32_t)sizeof(nw_state),
                      4321, reset_state(4321));
    const module_desc* row = source_row("needlewood");
    ASSERT_NE(row, nullptr);

    place(row->proc, 0);
    // Both fields are zero after a reset, so a command that wrongly reset the state would show up
    // in the byte comparison below.
    st()->cam_x = 3;
    st()->links_on = 1;
    // Two copies are kept because the slot's state and nw_block are compared separately: a command
    // could leave one alone and disturb the other.
    nw_state before = *st();
    nw_state block = nw_block;
    for (int cmd = 0; cmd <= 16; cmd++) {
        SCOPED_TRACE(cmd);
        module_ctx c{};
        // The two start-up commands are sent with slot -1, the rest with slot 0. The block's
        // address and size are checked before the continue below, so they are required from the
        // changing commands as well.
        call(row->proc, (uint8_t)cmd, cmd == MOD_CMD_INIT || cmd == MOD_CMD_INIT_DONE ? -1 : 0, &c);
        EXPECT_EQ(c.state_block, &nw_block);
        EXPECT_EQ(c.state_size, (int32_t)sizeof(nw_state));
        if (cmd == MOD_CMD_RESET || cmd == MOD_CMD_TICK || cmd == MOD_CMD_RENDER || cmd == MOD_CMD_LOAD_LINE ||
            cmd == MOD_CMD_BUILD_GUI) {
            // The commands that change the block: the next ones compare
            // with what these left.
            before = *st();
            block = nw_block;
            continue;
        }
        EXPECT_EQ(memcmp(st(), &before, sizeof before), 0);
        EXPECT_EQ(memcmp(&nw_block, &block, sizeof block), 0);
    }
    // The source saves nothing.
    EXPECT_TRUE(save(row->proc, 0).empty());
}

// A state with a distinct value in every field a line or preset can touch.
nw_state marked()
{
    // The values differ from what the presets and the tested lines write, so a field wrongly kept
    // or wrongly written shows in a memcmp. Scene 9, for example, is no preset's number.
    nw_state s{};
    s.scene = 9;
    s.scene_start = 19;
    s.faces_on = 11;
    s.fill_style = 12;
    s.fill_level = 13;
    s.links_on = 14;
    s.rot_x = 0.25f;
    s.rot_y = 0.5f;
    s.rot_z = 0.75f;
    s.cam_x = 21;
    s.cam_y = 22;
    s.cam_z = 23;
    s.focal = 24;
    s.depth_max = 25;
    s.depth_min = 26;
    s.speed = 27;
    s.crash_on = 28;
    s.crash_start = 29;
    s.type = 15;
    s.mesh_on = 16;
    // No preset or line may touch the draw list; one filled entry makes clearing it visible.
    s.draw_list[7] = {1.5f, 3, 2};
    s.fade_time = 17;
    s.overlay_frames = 18;
    return s;
}

TEST_F(NeedlewoodTest, ScenePresetsChangeOnlyTheirColumns)
{
    place(src_needlewood_proc, 0);
    struct {
        const char* line;
        // Writes a preset's expected columns over a marked() state. A field that apply leaves out
        // is thereby expected to keep its marked value.
        void (*apply)(nw_state*);
    } cases[] = {
        {"scene,0",
         [](nw_state* s) {
             s->scene = 0, s->faces_on = 1, s->fill_style = 1, s->links_on = 1, s->mesh_on = 0;
             s->cam_z = -2048.0f, s->rot_x = -1.0471976f;
         }},
        {"scene,1",
         [](nw_state* s) {
             s->scene = 1, s->faces_on = 1, s->fill_style = 1, s->links_on = 1, s->mesh_on = 0;
             s->cam_y = -30000.0f, s->cam_z = -14500.0f, s->speed = 8.0f;
         }},
        {"scene,2",   // fill_style kept
         [](nw_state* s) {
             s->scene = 2, s->faces_on = 0, s->links_on = 0, s->mesh_on = 0;
             s->cam_z = -520.0f, s->type = 0;
         }},
        {"scene,3",
         [](nw_state* s) {
             s->scene = 3, s->faces_on = 0, s->fill_style = 2, s->links_on = 0, s->mesh_on = 0;
             s->cam_z = -1024.0f;
         }},
        {"scene,4",   // links_on kept
         [](nw_state* s) {
             s->scene = 4, s->faces_on = 1, s->fill_style = 0, s->mesh_on = 0;
             // cam_y is set to 0 explicitly because preset 1 leaves it at -30000, and presets 0, 2
             // and 3 do not write it.
             s->cam_y = 0.0f, s->cam_z = -14000.0f, s->speed = 8.0f, s->overlay_frames = 0;
         }},
        {"scene,-3", [](nw_state* s) {
             // A negative number is raised to 0, so the whole of preset 0 is applied, not just its
             // scene number.
             s->scene = 0, s->faces_on = 1, s->fill_style = 1, s->links_on = 1, s->mesh_on = 0;
             s->cam_z = -2048.0f, s->rot_x = -1.0471976f;
         }},
        {"scene,word", [](nw_state* s) {
             // Text that is no number reads as 0 and selects preset 0 as well.
             s->scene = 0, s->faces_on = 1, s->fill_style = 1, s->links_on = 1, s->mesh_on = 0;
             s->cam_z = -2048.0f, s->rot_x = -1.0471976f;
         }},
        {" SCENE ,2", [](nw_state* s) {
             // The key matches whatever its case and with spaces around it.
             s->scene = 2, s->faces_on = 0, s->links_on = 0, s->mesh_on = 0;
             s->cam_z = -520.0f, s->type = 0;
         }},
        {"scene,7", [](nw_state*) {}},
        {"scene,255", [](nw_state*) {}},
        {"scene,99999", [](nw_state*) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Seeds hits of 0, 1 and 2 in turn; without them the check after the load would pass on
        // links that were never knocked out.
        for (int32_t i = 0; i < NW_LINKS; i++)
            nw_links[i].hit = i % 3;
        *st() = marked();
        // For "scene,7" and the other numbers past the last preset, want stays exactly marked():
        // even the scene number 9 is kept, though the links are still restored.
        nw_state want = marked();
        c.apply(&want);
        load(src_needlewood_proc, 0, c.line);
        EXPECT_EQ(memcmp(st(), &want, sizeof want), 0);
        // Every "scene" line brings knocked-out links back.
        for (int32_t i = 0; i < NW_LINKS; i++)
            ASSERT_EQ(nw_links[i].hit, 0) << i;
    }
}

TEST_F(NeedlewoodTest, TypeFadeTimeAndCrashLines)
{
    place(src_needlewood_proc, 0);
    struct {
        const char* line;
        // The values expected after the line; 15 and 17 are those of marked() and mean untouched.
        // "type,300" gives 255, "type,-1" gives 0, a missing value counts as 0, and in "type,7,9"
        // the second value is ignored. "fade_timex" shows that a key must match in full.
        int32_t type, fade_time;
    } cases[] = {
        {"fade_time,1000000", 15, 777777}, {"fade_time,-5", 15, 0},  {"fade_time,1234", 15, 1234},
        {"type,300", 255, 17},             {"type,-1", 0, 17},       {"TYPE , 9", 9, 17},
        {"type,abc", 0, 17},               {"type", 0, 17},          {"speed,3", 15, 17},
        {"", 15, 17},                      {"fade_timex,3", 15, 17}, {"type,7,9", 7, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        *st() = marked();
        load(src_needlewood_proc, 0, c.line);
        nw_state want = marked();
        want.type = c.type;
        want.fade_time = c.fade_time;
        // Comparing the whole state also proves that a line changes no field besides its own.
        EXPECT_EQ(memcmp(st(), &want, sizeof want), 0);
    }

    // A "type" line before preset 2 is undone by it; after it, it stays.
    place(src_needlewood_proc, 0);
    load(src_needlewood_proc, 0, "type,5");
    load(src_needlewood_proc, 0, "scene,2");
    EXPECT_EQ(st()->type, 0);
    load(src_needlewood_proc, 0, "type,5");
    EXPECT_EQ(st()->type, 5);
    // No preset moves the scene time or the fade time.
    EXPECT_EQ(st()->fade_time, 7777777);

    // A second crash restamps the flash.
    engine_time_ms = 100;
    load(src_needlewood_proc, 0, "crash");
    EXPECT_EQ(st()->crash_on, 1);
    EXPECT_EQ(st()->crash_start, 100);
    // Cleared by hand, so that the 1 seen after the next line must come from the second crash. The
    // text after its comma has no effect.
    st()->crash_on = 0;
    engine_time_ms = 250;
    load(src_needlewood_proc, 0, "crash,whatever");
    EXPECT_EQ(st()->crash_on, 1);
    EXPECT_EQ(st()->crash_start, 250);

    // Over-long values are cut: the digit after 200 zeros is lost, so the
    // scene is 0; "2" and 500 zeros reads as a large number, clamped.
    place(src_needlewood_proc, 0);
    // The reset by place put the scene at 1, so the 0 expected next is the line's doing; had the
    // final digit been read, the scene would be 4.
    load(src_needlewood_proc, 0, "scene," + std::string(200, '0') + "4");
    EXPECT_EQ(st()->scene, 0);
    load(src_needlewood_proc, 0, "type,2" + std::string(500, '0'));
    EXPECT_EQ(st()->type, 255);
    // A key longer than any field matches nothing.
    load(src_needlewood_proc, 0, std::string(400, 't') + ",3");
    // Still the 255 of the line before, so the 3 was not taken as a type.
    EXPECT_EQ(st()->type, 255);
}

TEST_F(NeedlewoodTest, ResetAndPresetsKeepTheSceneTime)
{
    // The clock is set before place, because the reset stamps scene_start from it.
    engine_time_ms = 500;
    place(src_needlewood_proc, 0);
    EXPECT_EQ(st()->scene_start, 500);
    st()->rot_y = 2;
    // Moved on so that a line restamping the scene time would leave 8500 instead of 500.
    engine_time_ms = 8500;
    for (const char* l : {"scene,1", "scene,0", "scene,4", "fade_time,3", "crash"})
        load(src_needlewood_proc, 0, l);
    EXPECT_EQ(st()->scene_start, 500);
    EXPECT_EQ(st()->fade_time, 3);
    EXPECT_EQ(st()->rot_y, 2.0f);   // presets set no rotation but rot_x in 0
    // Set by "scene,0" and still there after "scene,4", which leaves the rotation alone.
    EXPECT_EQ(st()->rot_x, -1.0471976f);
}

TEST_F(NeedlewoodTest, ThePanelIsOneWindowWithOnlyTheBackground)
{
    // The second round shows that building the panel again gives one element once more, not a
    // second one added to the first.
    for (int round = 0; round < 2; round++) {
        module_ctx ctx{};
        call(src_needlewood_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
        expect_panel(ctx, "BLACK", {{0, 0, GUI_KIND_CUSTOM, nullptr, 0, 0, nullptr, 0, nullptr, nullptr}}, 1);
        int n = 0;
        for (gui_element* e = ctx.panel1->elements; e; e = e->next)
            n++;
        EXPECT_EQ(n, 1);
    }
}

}  // namespace

// The lines it takes far past their ranges in every scene, crashing, at
// both ends of the clock: they load as their bounds.
TEST_F(NeedlewoodTest, LinesAtFarValuesLoadAsTheirBounds)
{
    start(src_needlewood_proc, "needlewood");
    for (const char* scene : {"scene,0", "scene,1", "scene,2", "scene,3", "scene,4"})
        src_play_extreme_lines(*this, src_needlewood_proc, 0, {"scene,1", "type,1", "fade_time,3000"},
                               {scene, "crash"});
    // A fresh reset, so the bounds checked below come from these lines and not from the runs
    // above.
    place(src_needlewood_proc, 0);
    // Neither this number nor the two after it fits in 32 bits; each must still end at its bound
    // instead of wrapping to a value in between.
    load(src_needlewood_proc, 0, "type,512666666666");
    load(src_needlewood_proc, 0, "fade_time,512666666666");
    EXPECT_EQ(st()->type, 255);
    EXPECT_EQ(st()->fade_time, NW_FADE_TIME_MAX);
    load(src_needlewood_proc, 0, "fade_time,-99999999999");
    EXPECT_EQ(st()->fade_time, 0);
}
