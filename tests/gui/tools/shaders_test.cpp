// The shaders tool: refusing to load without the GL path, the shader names
// as the cycle shows them and the selection they make, the frames handed
// over by the pass, hotkeys and the pointer, and the panel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "gui/tools/tool_shaders.h"
#include "modules/mod_table.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/panel_wiring.h"
#include "tests/gui/tools/tool_panel_area.h"
#include "tests/log_capture.h"

namespace {

// The render size for these tests is 8 by 4 pixels, so a frame has 32 pixels and the tool's
// snapshot buffer takes 8 * 4 * 4 = 128 bytes.
#define W 8
#define H 4

// The shaders tool works on globals: the state record, the shader table, the GL flag and the frame
// size. The fixture copies them, gives each test an emptied list with GL on, and puts the copies
// back afterwards, so one test's entries or snapshot request cannot reach the next. The static
// helpers drive the tool through its command entry point, each with a fresh zeroed context.
struct Shaders : GuiFixture {
    glshader_state_rec state0 = glshader_state;
    // The member initialisers run when the fixture is constructed, before SetUp overwrites the
    // globals, so they hold the values from before the test.
    std::vector<glshader_entry> table0{glshader_table, glshader_table + GLSHADER_MAX};
    uint8_t glgpu0 = glgpu;
    int32_t width0 = frame_width, height0 = frame_height;

    void SetUp() override
    {
        GuiFixture::SetUp();
        frame_width = W;
        frame_height = H;
        glgpu = 1;
        // A zeroed state has count 0, current 0 and no snapshot pointer, which lets a test tell
        // whether init made the buffer.
        glshader_state = glshader_state_rec{};
        memset(glshader_table, 0, sizeof glshader_table);
    }
    void TearDown() override
    {
        glshader_state = state0;
        memcpy(glshader_table, table0.data(), sizeof glshader_table);
        glgpu = glgpu0;
        frame_width = width0;
        frame_height = height0;
        GuiFixture::TearDown();
    }
    // List entry i: its name, hotkey and parameters (defaults the same).
    static void entry(int32_t i, const char* name, uint8_t key, int32_t p0)
    {
        glshader_entry& e = glshader_table[i];
        snprintf(e.name, sizeof e.name, "%s", name);
        e.key = key;
        e.loaded = 1;
        // Neighbouring parameters differ by one, so a value copied from the wrong slot shows: with
        // p0 = 10, params[3] is 13.
        for (int32_t k = 0; k < GLSHADER_PARAMS; k++)
            e.params[k] = e.defaults[k] = p0 + k;
        // The count only grows, up to the highest index filled so far plus one: entry(2) on an
        // empty list makes it 3, and filling a lower slot later leaves it there.
        if (glshader_state.count <= i)
            glshader_state.count = i + 1;
    }
    // The context is returned by value so that the caller can read what the command left in it,
    // such as init_failed, state_size or the panels.
    static module_ctx init()
    {
        module_ctx ctx{};
        tool_shaders_proc(MOD_CMD_INIT, &ctx);
        return ctx;
    }
    static void render(uint32_t* frame)
    {
        module_ctx ctx{};
        // The target is a pointer to the frame pointer; it refers to this function's own parameter
        // and is therefore good only until the call returns.
        ctx.target = &frame;
        tool_shaders_proc(MOD_CMD_RENDER, &ctx);
    }
    static void input(int32_t kind, uint8_t key, uint8_t ctrl, uint8_t left, int32_t x, int32_t y)
    {
        mod_env env{};
        env.kind = kind;
        env.key = key;
        env.ctrl = ctrl;
        env.left = left;
        env.x = x;
        env.y = y;
        module_ctx ctx{};
        ctx.env = &env;
        tool_shaders_proc(MOD_CMD_INPUT, &ctx);
    }
};

TEST_F(Shaders, WithoutGlTheToolRefusesToLoad)
{
    const module_desc* row = nullptr;
    // The module table ends with a row whose proc is null.
    for (int32_t i = 0; mod_table_rows[i].proc; i++)
        if (!strcmp(mod_table_rows[i].name, "shaders"))
            row = &mod_table_rows[i];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->proc, tool_shaders_proc);
    EXPECT_EQ(row->kind, MOD_KIND_TOOL);
    glgpu = 0;
    // Compared again after the refused init, to show that a tool which did not load leaves the
    // byte count unchanged.
    const int64_t before = loaded_bytes.load();
    LogCapture log;
    module_ctx ctx = init();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"glgpu not initialized!"});
    EXPECT_EQ(ctx.init_failed, 1);
    // The state size is reported even when init fails.
    EXPECT_EQ(ctx.state_size, 1);
    EXPECT_EQ(glshader_state.snapshot, nullptr) << "no frame buffer for a tool not loaded";
    EXPECT_EQ(loaded_bytes.load(), before);
    // With GL it loads with a frame buffer of the render size.
    glgpu = 1;
    ctx = init();
    EXPECT_EQ(ctx.init_failed, 0);
    ASSERT_NE(glshader_state.snapshot, nullptr);
    EXPECT_EQ(glshader_state.snapshot_size, (size_t)W * H * 4);
}

TEST_F(Shaders, NamesAreCutOrPaddedTo32AndWrittenAsText)
{
    entry(0, "first", 0, 0);
    // The name has 40 characters, of which the label keeps the first 32.
    entry(1, "a_shader_name_of_forty_characters_long__", 0, 10);
    entry(2, "#01#~1~^+", 0, 20);
    EXPECT_EQ(std::string(tool_shaders_name_label(0)), "first" + std::string(27, ' '));
    EXPECT_EQ(glshader_state.current, 0);
    EXPECT_EQ(std::string(tool_shaders_name_label(1)), "a_shader_name_of_forty_character");
    EXPECT_EQ(glshader_state.current, 1) << "showing another entry selects it";
    EXPECT_EQ(glshader_state.gui_index, 1);
    // Entry 1 was filled from 10, so its fourth parameter is 13: the label call copied the entry's
    // parameters into the state as well as changing the index.
    EXPECT_EQ(glshader_state.params[3], 13);
    // The characters #, ~ and ^ are doubled so that they show as text. Padding counts the shown
    // characters, not the bytes: the name has 9, so 23 blanks follow, and the string is 14 + 23 =
    // 37 bytes long.
    EXPECT_EQ(std::string(tool_shaders_name_label(2)), "##01##~~1~~^^+" + std::string(23, ' '));
    // Outside the list: blanks, and the current entry stays.
    EXPECT_EQ(std::string(tool_shaders_name_label(GLSHADER_MAX)), std::string(32, ' '));
    EXPECT_EQ(glshader_state.current, 2);
}

TEST_F(Shaders, SteppingTheCycleSelectsWithItsParameters)
{
    entry(0, "zero", 0, 100);
    entry(1, "one", 0, 200);
    glshaders_select(0);
    module_ctx ctx = init();
    tool_shaders_proc(MOD_CMD_BUILD_GUI, &ctx);
    tool_panel_area(*this, ctx.panel1);
    // The panel sits at cell (1, 1) and the cycle at its cell (1, 1), which is screen column 2;
    // two cells of left arrow come first, so the name starts at row 2, column 4.
    EXPECT_EQ(cell_text(2, 4, 4), "zero");
    // The right arrow after the 32 cells of the name.
    mouse(16 + 32 * 8 + 20, 16 + 4, 1, 1);
    // The name covers x 32 to 287, so x = 16 + 256 + 20 = 292 lies four pixels into the right
    // arrow. Press and release together make the click.
    mouse(16 + 32 * 8 + 20, 16 + 4, 0, 0);
    EXPECT_EQ(glshader_state.gui_index, 1);
    // The click moves gui_index; the selection is checked after a pass because showing the name of
    // another entry is what selects it.
    display_pass();
    EXPECT_EQ(glshader_state.current, 1);
    for (int32_t k = 0; k < GLSHADER_PARAMS; k++)
        EXPECT_EQ(glshader_state.params[k], 200 + k);
    display_pass();
    EXPECT_EQ(cell_text(2, 4, 4), "one ");
    // A hotkey's selection is shown, not undone by the cycle.
    glshader_table[0].key = 'Z';
    input(MOD_EVENT_KEY_DOWN, 'Z', 0, 0, 0, 0);
    // Redrawing the cycle selects the entry it shows, so a gui_index left at 1 by the hotkey would
    // bring entry 1 back within these passes.
    display_pass();
    display_pass();
    EXPECT_EQ(glshader_state.current, 0);
    EXPECT_EQ(cell_text(2, 4, 4), "zero");
}

TEST_F(Shaders, TheFirstRenderIsBlackThenThePreviousPassesFrame)
{
    init();
    // The frame starts with a non-zero pattern, so black afterwards proves that the render wrote
    // every pixel.
    std::vector<uint32_t> frame(W * H, 0x12345678u);
    std::vector<uint32_t> image(W * H);
    // Each pixel gets its own value, from 0x00010203 for the first to 0x00204060 for the last, so
    // a shifted or partial copy would not compare equal.
    for (size_t i = 0; i < image.size(); i++)
        image[i] = 0x00010203u * (uint32_t)(i + 1);
    // A pass before the tool asked hands nothing over.
    glshaders_snapshot_offer(image.data(), image.size() * 4);
    EXPECT_EQ(glshader_state.snapshot_ready, 0);
    render(frame.data());
    EXPECT_EQ(frame, std::vector<uint32_t>(W * H, 0)) << "no frame yet: black";
    // Render and pass hand the frame over with two flags: a render raises snapshot_request, the
    // next offer copies the image, clears the request and sets snapshot_ready, and the following
    // render takes the frame and clears ready.
    EXPECT_EQ(glshader_state.snapshot_request, 1);
    glshaders_snapshot_offer(image.data(), image.size() * 4);
    EXPECT_EQ(glshader_state.snapshot_ready, 1);
    EXPECT_EQ(glshader_state.snapshot_request, 0);
    // A second pass before the tool took the frame leaves it.
    std::vector<uint32_t> other(W * H, 0xFFu);
    // The first offer already cleared the request, so this one must not replace the frame that is
    // waiting.
    glshaders_snapshot_offer(other.data(), other.size() * 4);
    render(frame.data());
    EXPECT_EQ(frame, image);
    EXPECT_EQ(glshader_state.snapshot_ready, 0);
    // No pass since: black again.
    render(frame.data());
    EXPECT_EQ(frame, std::vector<uint32_t>(W * H, 0));
    // The renders above have asked for a frame again, so an offer is accepted without a new init.
    glshaders_snapshot_offer(other.data(), other.size() * 4);
    render(frame.data());
    EXPECT_EQ(frame, other);
}

TEST_F(Shaders, HotkeysWithoutCtrlAndThePointerWithTheLeftButton)
{
    entry(0, "zero", 'A', 0);
    entry(1, "one", 'B', 10);
    glshaders_select(0);
    input(MOD_EVENT_KEY_DOWN, 'B', 1, 0, 0, 0);
    EXPECT_EQ(glshader_state.current, 0) << "Ctrl held: no change";
    input(MOD_EVENT_KEY_DOWN, 'B', 0, 0, 0, 0);
    EXPECT_EQ(glshader_state.current, 1);
    EXPECT_EQ(glshader_state.params[0], 10);
    // A start of -1 cannot be confused with the event's position 5, 6, so an ignored event is
    // visible as such.
    glshader_state.mouse_x = glshader_state.mouse_y = -1;
    input(MOD_EVENT_POINTER, 0, 0, 0, 5, 6);
    EXPECT_EQ(glshader_state.mouse_x, -1) << "no button, no move";
    input(MOD_EVENT_POINTER, 0, 0, 1, 5, 6);
    EXPECT_EQ(glshader_state.mouse_x, 5);
    EXPECT_EQ(glshader_state.mouse_y, 6);
}

// The controls the panel should have, each with its cell, kind, value, value size in bytes and
// range. Several share storage: the level has both a slider and a number, the pad covers the first
// two parameters in 8 bytes, and the last button covers all four in 16. The name cycle ends at 1
// because the calling test enters two shaders.
std::vector<wire_row> panel_rows()
{
    glshader_state_rec& s = glshader_state;
    return {
        {0, 0, GUI_KIND_CUSTOM, nullptr, 0, 0, 0},
        {1, 1, GUI_KIND_CYCLE_LABELFN, &s.gui_index, 1, 0, 1, -1, -1, &s.current, 4},
        {38, 1, GUI_KIND_BUTTON, nullptr, 0, 0, 0},
        {1, 3, GUI_KIND_LABEL, nullptr, 0, 0, 0},
        {8, 3, GUI_KIND_CYCLE, &s.mix_point, 1, 0, 7},
        {36, 3, GUI_KIND_TOGGLE, &s.shading_on, 1, 0, 1},
        {1, 5, GUI_KIND_SLIDER, &s.mix_level, 4, 0, 255},
        {2, 13, GUI_KIND_NUMBER, &s.mix_level, 4, 0, 255},
        {7, 5, GUI_KIND_CYCLE, &s.mix_fader, 1, 0, 9},
        {7, 7, GUI_KIND_TOGGLE, &s.mix_dir, 1, 0, 1},
        {7, 9, GUI_KIND_MOD_SELECT, &s.mix_gen, 1, 0, 255, 36, 4},
        {21, 5, GUI_KIND_XY_PAD, &s.params[0], 8, -512, 512},
        {30, 5, GUI_KIND_SLIDER, &s.params[0], 4, -512, 512},
        {34, 5, GUI_KIND_SLIDER, &s.params[1], 4, -512, 512},
        {39, 5, GUI_KIND_SLIDER, &s.params[2], 4, -512, 512},
        {43, 5, GUI_KIND_SLIDER, &s.params[3], 4, -512, 512},
        {43, 15, GUI_KIND_BUTTON, &s.params[0], 16, -512, 512},
    };
}

TEST_F(Shaders, EveryPanelControlEditsItsOwnValue)
{
    entry(0, "zero", 0, 0);
    // Both entries carry the parameters 0, 1, 2, 3, so stepping between them changes the selection
    // but no parameter value.
    entry(1, "one", 0, 0);
    glshaders_select(0);
    module_ctx ctx = init();
    tool_shaders_proc(MOD_CMD_BUILD_GUI, &ctx);
    ASSERT_TRUE(ctx.panel1 && ctx.panel2);
    EXPECT_NE(ctx.panel1, ctx.panel2);
    for (gui_window* p : {ctx.panel1, ctx.panel2}) {
        EXPECT_STREQ(p->name, "SHADERS");
        EXPECT_EQ(p->private_items, 1);
    }
    tool_panel_area(*this, ctx.panel1);
    LogCapture log;   // the reload of an entry without a file says so
    // The offset 8, 8 is the panel's origin in pixels, since it is embedded at cell (1, 1).
    expect_wiring(*this, ctx.panel1, 8, 8, panel_rows(), {{&glshader_state, sizeof glshader_state}});
    log.lines();
}

TEST_F(Shaders, PanelPicture)
{
    entry(0, "plasma.frag", 'P', 0);
    entry(1, "tunnel.frag", 'T', 100);
    // The selection has to come first: it loads the entry's parameters 100 to 103 and would
    // overwrite the -300 set below.
    glshaders_select(1);
    glshader_state.shading_on = 1;
    glshader_state.mix_level = 200;
    glshader_state.mix_point = 4;
    glshader_state.mix_fader = 2;
    glshader_state.mix_dir = 1;
    glshader_state.params[1] = -300;
    module_ctx ctx = init();
    tool_shaders_proc(MOD_CMD_BUILD_GUI, &ctx);
    tool_panel_area(*this, ctx.panel1);
    // The picture covers 48 by 24 cells from the top left of the screen, that is 384 by 192
    // pixels.
    expect_golden("tool_shaders_panel", 0, 0, 8 * 48, 8 * 24);
}

}  // namespace
