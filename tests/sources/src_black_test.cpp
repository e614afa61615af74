// The black source and the level block and knob rule of the frame it shows:
// the fill, keys, relative knobs, lines, two slots, calls without an
// instance, and the block reported on every command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sources/frame/src_frame.h"
#include "sources/generative/src_black.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"

namespace {

// Runs the black source in slots 0 and 1 of the shared harness. A test writes levels straight into
// an instance or sends a key, knob or line, then reads back the levels or the rendered pixels. The
// helpers all work through the fixture's one env, so an event left set there would be seen by the
// next call that reads it.
struct BlackTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        start(src_black_proc, "black");
        place(src_black_proc, 0);
        place(src_black_proc, 1);
    }
    src_levels& levels(int32_t slot) { return state<black_state>(slot)->levels; }
    // Writes the instance directly, past any clamp, so a test can start from values such as 279 or
    // INT32_MAX - 10.
    void set(int32_t slot, int32_t r, int32_t g, int32_t b) { levels(slot) = {r, g, b}; }
    // A controller event moving knob k of row by delta (and nothing else).
    void knob(int32_t slot, int32_t row, int32_t k, int8_t delta, uint8_t left_ctrl = 0)
    {
        // Both arrays are cleared first, or a knob moved by an earlier call would count as moved
        // again.
        memset(env.knob_delta, 0, sizeof env.knob_delta);
        memset(env.knob_changed, 0, sizeof env.knob_changed);
        env.kind = MOD_EVENT_MIDI_CC;
        env.ctrl_left = left_ctrl;
        env.ctrl = left_ctrl;
        // Eight knobs to a row: row 1, knob 2 is entry 10.
        env.knob_delta[row * 8 + k] = delta;
        env.knob_changed[row * 8 + k] = 1;
        call(src_black_proc, MOD_CMD_INPUT, slot);
        env.kind = MOD_EVENT_NONE;
        env.ctrl_left = env.ctrl = 0;
    }
    // Every pixel of the render size is v; the spare row is untouched.
    void expect_filled(int32_t slot, uint32_t v)
    {
        // Wrong pixels are counted and checked once, so a bad frame gives one failure instead of
        // one per pixel.
        size_t n = (size_t)width() * height(), wrong = 0;
        for (size_t i = 0; i < n; i++)
            wrong += frame(slot)[i] != v;
        EXPECT_EQ(wrong, 0u) << std::hex << v;
        // Entry n is the first pixel of the spare row. It holds this pattern only if prefill ran
        // before the render, so the two go together.
        EXPECT_EQ(frame(slot)[n], 0x5A5A5A5Au);
    }
    void prefill(int32_t slot)
    {
        std::fill(frame(slot), frame(slot) + (size_t)width() * (height() + 1), 0x5A5A5A5Au);
    }
};

TEST_F(BlackTest, ResetWritesZeroLevelsIntoTheStaticBlock)
{
    // Non-zero levels go in first, so the zero sum below shows that the reset wrote the block.
    black_block.levels = {5, 6, 7};
    module_ctx ctx{};
    call(src_black_proc, MOD_CMD_RESET, 2, &ctx);
    EXPECT_EQ(ctx.state_block, &black_block);
    EXPECT_EQ(black_block.levels.red_level + black_block.levels.green_level + black_block.levels.blue_level, 0);
    EXPECT_EQ(ctx.tick_steps_request, 0);
}

TEST_F(BlackTest, FillsTheWholeFrameWithItsColour)
{
    prefill(0);
    render(src_black_proc, 0);
    expect_filled(0, 0);

    // A pixel is red << 16 | green << 8 | blue with a zero top byte: 10, 20, 30 gives 0x0A, 0x14,
    // 0x1E. In the last case the clamp comes first, so 279, -40, 300 is drawn as 255, 0, 255.
    struct {
        int32_t r, g, b;
        uint32_t px;
    } cases[] = {
        {10, 20, 30, 0x000A141E}, {255, 0, 0, 0x00FF0000}, {0, 0, 1, 0x00000001}, {279, -40, 300, 0x00FF00FF},
    };
    for (auto& c : cases) {
        set(0, c.r, c.g, c.b);
        prefill(0);
        render(src_black_proc, 0);
        expect_filled(0, c.px);
    }
    // The render stored the clamped levels back.
    EXPECT_EQ(levels(0).red_level, 255);
    EXPECT_EQ(levels(0).green_level, 0);
    EXPECT_EQ(levels(0).blue_level, 255);
}

TEST_F(BlackTest, KeysWithoutControlSetOneLevel)
{
    const char* rows[3] = {"QWERT", "ASDFG", "ZXCVB"};
    // The row of a key picks the level and its place in the row picks the value: D is third in the
    // second row, so it sets green to 128 and leaves the other two at 7.
    const int32_t values[5] = {0, 64, 128, 192, 255};
    for (int32_t row = 0; row < 3; row++)
        for (int32_t k = 0; k < 5; k++) {
            set(0, 7, 7, 7);
            key(src_black_proc, 0, (uint8_t)rows[row][k]);
            src_levels& l = levels(0);
            EXPECT_EQ(l.red_level, row == 0 ? values[k] : 7) << rows[row][k];
            EXPECT_EQ(l.green_level, row == 1 ? values[k] : 7) << rows[row][k];
            EXPECT_EQ(l.blue_level, row == 2 ? values[k] : 7) << rows[row][k];
        }

    set(0, 7, 7, 7);
    // These five must leave the levels at 7: T with control, the release of T, two keys outside
    // the three rows and a lower-case t.
    key(src_black_proc, 0, 'T', 1);
    key(src_black_proc, 0, 'T', 0, MOD_EVENT_KEY_UP);
    key(src_black_proc, 0, 'Y');
    key(src_black_proc, 0, '1');
    key(src_black_proc, 0, 't');
    EXPECT_EQ(levels(0).red_level, 7);
    EXPECT_EQ(levels(0).green_level, 7);
    EXPECT_EQ(levels(0).blue_level, 7);
    // A plain T still works, so the 7s above mean the earlier events were ignored, not that keys
    // stopped arriving.
    key(src_black_proc, 0, 'T');
    EXPECT_EQ(levels(0).red_level, 255);
}

TEST_F(BlackTest, KnobsStepTheLevelsUnclampedUntilTheRender)
{
    set(0, 0, 0, 0);
    // One knob step is worth 8, or 16 with the left control key: 3 * 8 = 24 here, then 24 + 3 * 16
    // = 72.
    knob(0, 0, 0, 3);
    EXPECT_EQ(levels(0).red_level, 24);
    knob(0, 0, 0, 3, 1);
    EXPECT_EQ(levels(0).red_level, 72);
    knob(0, 0, 1, -2);
    EXPECT_EQ(levels(0).green_level, -16);
    knob(0, 0, 2, 5, 1);
    EXPECT_EQ(levels(0).blue_level, 80);

    // Knobs 3 to 7, the other slots' rows and a knob that did not move
    // change nothing.
    knob(0, 0, 3, 9);
    knob(0, 1, 0, 9);
    knob(0, 3, 2, 9);
    // Sent by hand because knob() sets the changed flag; here the delta is 9 but the flag is 0.
    env.kind = MOD_EVENT_MIDI_CC;
    env.knob_delta[0] = 9;
    env.knob_changed[0] = 0;
    call(src_black_proc, MOD_CMD_INPUT, 0);
    // Only a controller event moves a knob.
    env.kind = MOD_EVENT_MIDI_NOTE;
    env.knob_changed[0] = 1;
    call(src_black_proc, MOD_CMD_INPUT, 0);
    env.kind = MOD_EVENT_NONE;
    EXPECT_EQ(levels(0).red_level, 72);
    EXPECT_EQ(levels(0).green_level, -16);
    EXPECT_EQ(levels(0).blue_level, 80);

    // Slot 1 reads its own row.
    set(1, 0, 0, 0);
    knob(1, 1, 2, 1);
    EXPECT_EQ(levels(1).blue_level, 8);

    // T, then +3: 279, drawn as 255 and kept as 255 from then on.
    key(src_black_proc, 0, 'T');
    knob(0, 0, 0, 3);
    EXPECT_EQ(levels(0).red_level, 279);
    render(src_black_proc, 0);
    EXPECT_EQ(levels(0).red_level, 255);
    EXPECT_EQ(levels(0).green_level, 0);
    // Red 279 is drawn as 0xFF, green -16 as 0 and blue 80 as 0x50.
    EXPECT_EQ(frame(0)[0], 0x00FF0050u);
}

TEST_F(BlackTest, KnobStepsStayWithin32Bits)
{
    set(0, INT32_MAX - 10, INT32_MIN + 10, 0);
    // 100 * 16 = 1600 is far more than the 10 left below INT32_MAX, so the sum has to stop at the
    // limit; a plain signed addition would overflow.
    knob(0, 0, 0, 100, 1);
    knob(0, 0, 1, -100, 1);
    EXPECT_EQ(levels(0).red_level, INT32_MAX);
    EXPECT_EQ(levels(0).green_level, INT32_MIN);
}

TEST_F(BlackTest, TheToolSlotsHaveNoKnobs)
{
    // Slot 4 would read past the rows of the four layer slots.
    std::vector<uint8_t> inst(64, 0);
    module_ctx ctx{};
    ctx.slot = 4;
    ctx.env = &env;
    ctx.instance = inst.data();
    env.kind = MOD_EVENT_MIDI_CC;
    // Every knob reads as moved, so a step of 0 comes from the slot or knob range and not from an
    // idle knob.
    memset(env.knob_changed, 1, sizeof env.knob_changed);
    memset(env.knob_delta, 1, sizeof env.knob_delta);
    src_black_proc(MOD_CMD_INPUT, &ctx);
    EXPECT_EQ(((black_state*)inst.data())->levels.red_level, 0);
    EXPECT_EQ(src_knob_step(&ctx, 0), 0);
    ctx.slot = 3;
    // Slot 3, knob 7 is entry 31, the last one, and gives one step of 8. Knob 8 would be entry 32,
    // past the end, and knob -1 would be entry 23, in slot 2's row; both must give 0.
    EXPECT_EQ(src_knob_step(&ctx, 7), 8);
    EXPECT_EQ(src_knob_step(&ctx, 8), 0);
    EXPECT_EQ(src_knob_step(&ctx, -1), 0);
    env.kind = MOD_EVENT_NONE;
}

TEST_F(BlackTest, LinesLoadClampedUnderKeysAndAliases)
{
    // The expected levels build up from line to line, so the order matters. An unknown key changes
    // nothing, a key without a value loads 0, and of two values the first counts.
    struct {
        const char* line;
        int32_t r, g, b;
    } cases[] = {
        {"red_level,300", 255, 1, 2}, {"green,-5", 255, 0, 2},      {" BLUE_LEVEL ,9", 255, 0, 9},
        {"alpha,9", 255, 0, 9},       {"red,77", 77, 0, 9},          {"green_level,128,5", 77, 128, 9},
        {"blue", 77, 128, 0},         {"Red_Level , 12 ", 12, 128, 0}, {"redlevel,50", 12, 128, 0},
    };
    set(0, 0, 1, 2);
    for (auto& c : cases) {
        load(src_black_proc, 0, c.line);
        EXPECT_EQ(levels(0).red_level, c.r) << c.line;
        EXPECT_EQ(levels(0).green_level, c.g) << c.line;
        EXPECT_EQ(levels(0).blue_level, c.b) << c.line;
    }
    // A key far longer than any field.
    load(src_black_proc, 0, "red" + std::string(1000, '_') + ",5");
    // The long key begins with "red", so matching on a prefix would have loaded 5 here.
    EXPECT_EQ(levels(0).red_level, 12);
}

TEST_F(BlackTest, SavesItsThreeLevelsAsTheyAre)
{
    set(0, 279, 0, 64);
    EXPECT_EQ(save(src_black_proc, 0), (std::vector<std::string>{"red_level,279", "green_level,0", "blue_level,64"}));
    // Saving keeps 279 as it is; the clamp to 255 happens when slot 1 loads the line.
    for (const std::string& l : save(src_black_proc, 0))
        load(src_black_proc, 1, l);
    EXPECT_EQ(levels(1).red_level, 255);
    EXPECT_EQ(levels(1).blue_level, 64);
}

TEST_F(BlackTest, TwoSlotsKeepTheirOwnLevels)
{
    key(src_black_proc, 0, 'T');
    key(src_black_proc, 1, 'X');
    load(src_black_proc, 1, "green,9");
    prefill(0);
    render(src_black_proc, 0);
    render(src_black_proc, 1);
    expect_filled(0, 0x00FF0000);
    // X gave blue 64, which is 0x40, and the line gave green 9. Slot 0 is checked after both
    // renders, so a write by slot 1 into the wrong frame would show.
    EXPECT_EQ(frame(1)[0], 0x00000940u);
    EXPECT_EQ(levels(0).blue_level, 0);
    EXPECT_EQ(levels(1).red_level, 0);
    EXPECT_EQ(black_block.levels.red_level + black_block.levels.blue_level, 0) << "the static block is untouched";
}

TEST_F(BlackTest, CallsWithoutAnInstanceChangeNothing)
{
    // The overcontrol route sends command 3 with only the input.
    black_block.levels = {1, 2, 3};
    std::vector<uint32_t> f((size_t)width() * height(), 0x12345678);
    uint32_t* target = f.data();
    for (uint8_t cmd : {MOD_CMD_INPUT, MOD_CMD_TICK, MOD_CMD_RENDER, MOD_CMD_SAVE, MOD_CMD_LOAD_LINE}) {
        // The instance pointer stays null. A command that fell back to the static block would turn
        // its red level from 1 into 255 by the key or 200 by the line.
        module_ctx ctx{};
        env.kind = MOD_EVENT_KEY_DOWN;
        env.key = 'T';
        ctx.env = &env;
        ctx.target = &target;
        ctx.line = "red,200";
        // A lambda passed as a plain function pointer cannot capture, so the lines go to a global
        // list, cleared before each command.
        ctx.line_writer = [](const char* l) { src_test_lines.push_back(l); };
        src_test_lines.clear();
        src_black_proc(cmd, &ctx);
        EXPECT_EQ(ctx.state_block, &black_block);
        EXPECT_TRUE(src_test_lines.empty());
    }
    env.kind = MOD_EVENT_NONE;
    EXPECT_EQ(black_block.levels.red_level, 1);
    EXPECT_EQ(black_block.levels.green_level, 2);
    EXPECT_EQ(black_block.levels.blue_level, 3);
    EXPECT_EQ(f[0], 0x12345678u);
}

TEST_F(BlackTest, EveryCommandReportsTheBlockAndItsSize)
{
    set(0, 1, 2, 3);
    for (uint8_t cmd : {0, 2, 7, 8, 9, 10, 12, 13, 14, 15, 16, 40}) {
        module_ctx ctx{};
        call(src_black_proc, cmd, 0, &ctx);
        EXPECT_EQ(ctx.state_block, &black_block) << (int)cmd;
        // Three 32-bit levels make 12 bytes.
        EXPECT_EQ(ctx.state_size, 12) << (int)cmd;
    }
    // 1 + 2 + 3 is still 6, so none of the commands in the list reset the instance.
    EXPECT_EQ(levels(0).red_level + levels(0).green_level + levels(0).blue_level, 6);
}

// Every saved line at far-off values, all at once and one at a time: the
// levels held to a byte, rendered at both ends of the clock.
TEST_F(BlackTest, LinesFarOffAreHeldWhereRead)
{
    const src_extremes_seen seen = src_play_extremes(*this, src_black_proc, 0);
    // Entry 0 is the pass with far high values, held at 255, and entry 1 the pass with far low
    // ones, held at 0.
    src_expect_held(seen, {{0, "red_level", 255}, {1, "blue_level", 0}});
}

}  // namespace
