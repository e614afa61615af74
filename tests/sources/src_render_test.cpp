// The render source: the ring entry of an age, the first render, clearing,
// lines, keys and knobs, the count of instances through the host's slot
// operations, and the thumbnail the panel's preview shows.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_fill.h"
#include "modules/compositor.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "sources/generative/src_render.h"
#include "tests/mod_host_state.h"
#include "gui/gui_kit.h"
#include "gui/win_sources.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// Puts the fixture's own eight buffers behind delay_frames, each filled with one recognisable
// colour, so a single pixel value tells which ring entry a render copied. The ring's counters and
// the thumbnails are globals shared by all slots, so SetUp saves and zeroes the counters and
// TearDown puts them back for the next test.
struct RenderTest : SourceTest {
    // These vectors own the pixels that delay_frames points to during a test. They die with the
    // fixture, so the saved pointers must be back in delay_frames before then.
    std::vector<uint32_t> ring[DELAY_FRAME_COUNT];
    uint32_t* saved_ring[DELAY_FRAME_COUNT];
    uint8_t saved_users = 0, saved_at = 0, saved_pos = 0, saved_shown = 0;

    void SetUp() override
    {
        // The base set-up goes first because the ring buffers below are sized from width() and
        // height().
        SourceTest::SetUp();
        memcpy(saved_ring, delay_frames, sizeof saved_ring);
        saved_users = render_ring_users;
        saved_at = render_ring_at_output;
        saved_pos = render_ring_pos;
        saved_shown = gui_shown;
        render_ring_users = render_ring_at_output = render_ring_pos = 0;
        gui_shown = 0;
        // Entry i is filled with 0xFF000000 + i + 1.
        for (int i = 0; i < DELAY_FRAME_COUNT; i++) {
            // One row more than the picture is allocated. Counting from 1 keeps each entry's value
            // different from 0, which layer_value() also returns for a mixed layer, and the 0xFF
            // top byte keeps it apart from the 0x00ABCDEF that tests paint in beforehand.
            ring[i].assign((size_t)width() * (height() + 1), 0xFF000001u + (uint32_t)i);
            delay_frames[i] = ring[i].data();
        }
    }
    void TearDown() override
    {
        memcpy(delay_frames, saved_ring, sizeof saved_ring);
        render_ring_users = saved_users;
        render_ring_at_output = saved_at;
        render_ring_pos = saved_pos;
        gui_shown = saved_shown;
        // BUILD_GUI allocates these pixels. Emptying the record after the free leaves no dangling
        // pointer for a later test to free or draw into.
        for (picture& p : render_thumbs) {
            free(p.pixels);
            p = picture{};
        }
        SourceTest::TearDown();
    }
    // The value every pixel of the slot's layer holds, or 0 when they differ.
    uint32_t layer_value(int32_t slot)
    {
        // A layer that is black throughout gives 0 as well, so an expected 0 means black only
        // where the test knows the layer to be uniform.
        const uint32_t* f = frame(slot);
        for (int32_t i = 1; i < width() * height(); i++)
            if (f[i] != f[0])
                return 0;
        return f[0];
    }
    // A placed instance past its first render.
    void placed_and_rendered(int32_t slot)
    {
        // The first render after a reset copies nothing and just drops the fresh flag, so tests
        // about copying spend that render here.
        place(src_render_proc, slot);
        render(src_render_proc, slot);
    }
    void knob(int32_t slot, int32_t k, int8_t delta, uint8_t ctrl_left = 0)
    {
        // The event is cleared before and after the call, so a change left from an earlier knob or
        // key cannot be delivered along with this one or with the next.
        env = {};
        env.kind = MOD_EVENT_MIDI_CC;
        env.ctrl_left = ctrl_left;
        // Each slot owns eight consecutive knobs: knob 0 of slot 2 is index 16 and knob 0 of slot
        // 1 is index 8.
        env.knob_changed[slot * 8 + k] = 1;
        env.knob_delta[slot * 8 + k] = delta;
        call(src_render_proc, MOD_CMD_INPUT, slot);
        env = {};
    }
};

TEST_F(RenderTest, ResetCountsInAtTheMixerAndShowsTheOldestAge)
{
    // Starts at the output so that the 0 expected below proves the reset of the first instance
    // moved the store point back to the mixer.
    render_ring_at_output = 1;
    place(src_render_proc, 0);
    EXPECT_EQ(render_ring_users, 1);
    EXPECT_EQ(render_ring_at_output, 0);
    const render_state* st = state<render_state>(0);
    EXPECT_EQ(st->fresh, 1);
    EXPECT_EQ(st->render_pos, 7);
    EXPECT_EQ(st->clear, 0);
}

TEST_F(RenderTest, AnAgeCopiesItsRingEntry)
{
    placed_and_rendered(0);
    // An age counts back from render_ring_pos and wraps at eight entries: from position 3, age 2
    // is entry 1, age 5 is 3 - 5 = -2, which wraps to entry 6, and age 7 wraps to entry 4.
    render_ring_pos = 3;
    struct {
        const char* line;
        int32_t entry;
    } cases[] = {{"render_pos,0", 3}, {"render_pos,5", 6}, {"render_pos,3", 0}, {"render_pos,7", 4},
                 {"render_pos,2", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        load(src_render_proc, 0, c.line);
        render(src_render_proc, 0);
        EXPECT_EQ(layer_value(0), 0xFF000001u + (uint32_t)c.entry);
    }
}

TEST_F(RenderTest, TheFirstRenderLeavesTheLayerAndTheSecondCopies)
{
    // The paint has a top byte of 0, which no ring entry has, so a layer still holding it was not
    // copied over.
    fill(frame(0), 0x00ABCDEF);
    place(src_render_proc, 0);
    render(src_render_proc, 0);
    EXPECT_EQ(layer_value(0), 0x00ABCDEFu);
    EXPECT_EQ(state<render_state>(0)->fresh, 0);
    render_ring_pos = 2;
    render(src_render_proc, 0);
    // Age 7 from entry 2: entry 3.
    EXPECT_EQ(layer_value(0), 0xFF000004u);
}

TEST_F(RenderTest, ClearBeforeTheFirstRenderGivesBlack)
{
    fill(frame(0), 0x00ABCDEF);
    place(src_render_proc, 0);
    // The line's number is not used: "clear,0" still sets the request, which one render then
    // consumes.
    load(src_render_proc, 0, "clear,0");
    EXPECT_EQ(state<render_state>(0)->clear, 1);
    render(src_render_proc, 0);
    EXPECT_EQ(layer_value(0), 0u);
    EXPECT_EQ(state<render_state>(0)->clear, 0);
    // Once: the next render copies.
    render(src_render_proc, 0);
    EXPECT_EQ(layer_value(0), 0xFF000002u);
}

TEST_F(RenderTest, NoRingEntryLeavesTheLayer)
{
    placed_and_rendered(0);
    fill(frame(0), 0x00ABCDEF);
    // At position 0 the default age 7 reads entry 1, so this is exactly the entry the next render
    // asks for. TearDown puts the saved pointer back.
    delay_frames[1] = nullptr;
    render(src_render_proc, 0);
    EXPECT_EQ(layer_value(0), 0x00ABCDEFu);
}

TEST_F(RenderTest, LinesRoundTripAndAgesLoadWithinTheRing)
{
    place(src_render_proc, 1);
    // The store point is a global and not part of render_state, yet it is saved with the
    // instance's lines. Loading it into one slot therefore moves it for every render instance.
    render_ring_at_output = 1;
    load(src_render_proc, 1, "render_pos,4");
    EXPECT_EQ(save(src_render_proc, 1), (std::vector<std::string>{"store_point,output", "render_pos,4"}));
    render_ring_at_output = 0;
    load(src_render_proc, 1, "store_point,output");
    EXPECT_EQ(render_ring_at_output, 1);
    EXPECT_EQ(save(src_render_proc, 1)[0], "store_point,output");
    load(src_render_proc, 1, "store_point,mixer");
    EXPECT_EQ(render_ring_at_output, 0);
    load(src_render_proc, 1, "store_point,output");
    // Keys match in either case and with blanks around them. A value that is not "output" selects
    // the mixer, so the output is set first to make the change visible.
    load(src_render_proc, 1, " STORE_POINT , elsewhere");
    EXPECT_EQ(render_ring_at_output, 0);
    EXPECT_EQ(save(src_render_proc, 1)[0], "store_point,mixer");

    // Ages are clamped to 0 .. 7 on loading. Text without a number counts as 0, and a number too
    // large for 32 bits still ends at 7 and does not wrap to some other age.
    struct {
        const char* line;
        int32_t pos;
    } cases[] = {{"render_pos,12", 7}, {"render_pos,-3", 0}, {"render_pos,", 0}, {"render_pos,6", 6},
                 {"render_pos,x", 0}, {"render_pos,99999999999", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        load(src_render_proc, 1, c.line);
        EXPECT_EQ(state<render_state>(1)->render_pos, c.pos);
    }
    // Other keys change nothing.
    render_state before = *state<render_state>(1);
    load(src_render_proc, 1, "fresh,1");
    load(src_render_proc, 1, "render,3");
    EXPECT_EQ(memcmp(&before, state<render_state>(1), sizeof before), 0);
}

TEST_F(RenderTest, AnAgeOutsideTheRingFromAPastedBlockReadsTheNearestEnd)
{
    placed_and_rendered(0);
    render_ring_pos = 5;
    // A pasted block bypasses the clamp of the line loader, so the render has to hold the age
    // itself. 1000 reads as age 7, from position 5 entry 6; INT32_MIN reads as age 0, entry 5.
    state<render_state>(0)->render_pos = 1000;
    render(src_render_proc, 0);
    EXPECT_EQ(layer_value(0), 0xFF000001u + 6);
    state<render_state>(0)->render_pos = INT32_MIN;
    render(src_render_proc, 0);
    EXPECT_EQ(layer_value(0), 0xFF000001u + 5);
}

TEST_F(RenderTest, DigitKeysPickTheAgeAndMAndOTheStorePoint)
{
    place(src_render_proc, 0);
    for (int k = 1; k <= 8; k++) {
        // Keys '1' to '8' stand for ages 0 to 7, one less than the digit. The loop ends at age 7,
        // which the ignored keys below must leave alone.
        key(src_render_proc, 0, (uint8_t)('0' + k));
        EXPECT_EQ(state<render_state>(0)->render_pos, k - 1);
    }
    key(src_render_proc, 0, '9');
    key(src_render_proc, 0, '0');
    EXPECT_EQ(state<render_state>(0)->render_pos, 7);
    // With Control held, or on the key's release, a digit that would otherwise pick age 2 is
    // ignored.
    key(src_render_proc, 0, '3', 1);
    EXPECT_EQ(state<render_state>(0)->render_pos, 7);
    key(src_render_proc, 0, '3', 0, MOD_EVENT_KEY_UP);
    EXPECT_EQ(state<render_state>(0)->render_pos, 7);

    key(src_render_proc, 0, 'O');
    EXPECT_EQ(render_ring_at_output, 1);
    key(src_render_proc, 0, 'M', 1);
    EXPECT_EQ(render_ring_at_output, 1);
    key(src_render_proc, 0, 'M');
    EXPECT_EQ(render_ring_at_output, 0);
    key(src_render_proc, 0, 'O', 1);
    EXPECT_EQ(render_ring_at_output, 0);
}

TEST_F(RenderTest, KnobZeroStepsTheAgeByItsCountWithinTheRing)
{
    place(src_render_proc, 2);
    // From 6 a step of 3 would give 9 and stops at 7; from 2 a step of -9 would give -7 and stops
    // at 0.
    state<render_state>(2)->render_pos = 6;
    knob(2, 0, 3);
    EXPECT_EQ(state<render_state>(2)->render_pos, 7);
    state<render_state>(2)->render_pos = 2;
    knob(2, 0, -9);
    EXPECT_EQ(state<render_state>(2)->render_pos, 0);
    // Not multiplied, with or without left Control.
    knob(2, 0, 2, 1);
    EXPECT_EQ(state<render_state>(2)->render_pos, 2);
    knob(2, 0, 1);
    EXPECT_EQ(state<render_state>(2)->render_pos, 3);
    // Another knob, another slot's knob 0, and a pasted value far outside.
    knob(2, 1, 3);
    knob(1, 0, 3);
    EXPECT_EQ(state<render_state>(2)->render_pos, 3);
    // Adding 127 to this directly would overflow a signed 32-bit integer, so the result of 7 needs
    // the age to be held to the ring before the step is added.
    state<render_state>(2)->render_pos = INT32_MAX;
    knob(2, 0, 127);
    EXPECT_EQ(state<render_state>(2)->render_pos, 7);
}

TEST_F(RenderTest, CommandsWithoutAnInstanceDoNothing)
{
    // A zeroed context carries no instance. The target is a ring buffer of known colour, so a
    // stray write would show in its first pixel, and a handled line would show in the store point.
    module_ctx ctx{};
    ctx.target = &delay_frames[0];
    src_render_proc(MOD_CMD_RENDER, &ctx);
    src_render_proc(MOD_CMD_INPUT, &ctx);
    ctx.line = "store_point,output";
    src_render_proc(MOD_CMD_LOAD_LINE, &ctx);
    EXPECT_EQ(render_ring_at_output, 0);
    EXPECT_EQ(delay_frames[0][0], 0xFF000001u);
    for (uint8_t cmd = 0; cmd <= MOD_CMD_STATE_PASTED; cmd++) {
        module_ctx c{};
        // These commands are left out because they build the panels or change the instance count.
        // The others must report the state block and its size even when there is no instance,
        // since the host can ask before one exists.
        if (cmd == MOD_CMD_BUILD_GUI || cmd == MOD_CMD_RESET || cmd == MOD_CMD_PLACED || cmd == MOD_CMD_RELEASE)
            continue;
        src_render_proc(cmd, &c);
        EXPECT_EQ(c.state_block, &render_block) << (int)cmd;
        EXPECT_EQ(c.state_size, (int32_t)sizeof(render_state)) << (int)cmd;
    }
}

TEST_F(RenderTest, TheCountStaysWithinItsByte)
{
    module_ctx ctx{};
    // Releases at 0 must stay at 0: a wrap to 255 would make the ring look in use with no instance
    // left.
    for (int i = 0; i < 3; i++)
        src_render_proc(MOD_CMD_RELEASE, &ctx);
    EXPECT_EQ(render_ring_users, 0);
    // The first of the three goes from 254 to 255 and the other two stay there; a wrap to 0 would
    // mark the ring unused while instances still read it.
    render_ring_users = 254;
    for (int i = 0; i < 3; i++)
        src_render_proc(MOD_CMD_PLACED, &ctx);
    EXPECT_EQ(render_ring_users, 255);
}

TEST_F(RenderTest, WhileTheGuiIsShownTheRenderLeavesItsThumbnail)
{
    module_ctx ctx{};
    // The thumbnails' pixels are allocated by this call, so it has to come before a render with
    // the GUI shown.
    call(src_render_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    for (const picture& p : render_thumbs) {
        ASSERT_NE(p.pixels, nullptr);
        EXPECT_EQ(p.width, RENDER_THUMB_W);
        EXPECT_EQ(p.height, RENDER_THUMB_H);
    }
    placed_and_rendered(1);
    std::vector<uint32_t> want((size_t)RENDER_THUMB_W * RENDER_THUMB_H);
    // Hidden GUI: nothing.
    render(src_render_proc, 1);
    EXPECT_EQ(pic_px32(&render_thumbs[1])[0], 0u);
    gui_shown = 1;
    render(src_render_proc, 1);
    // The expected thumbnail is scaled from the layer after the render. Position 0 and age 7 give
    // entry 1, hence 0xFF000002 in its first pixel.
    gfx_thumb80x60(want.data(), frame(1));
    EXPECT_EQ(memcmp(want.data(), render_thumbs[1].pixels, want.size() * 4), 0);
    EXPECT_EQ(want[0], 0xFF000002u);
    // Only its own slot's.
    for (int s : {0, 2, 3})
        EXPECT_EQ(pic_px32(&render_thumbs[s])[0], 0u) << s;
}

TEST_F(RenderTest, PanelsShowThePreviewOfTheSlotTheGuiShows)
{
    module_ctx ctx{};
    call(src_render_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    expect_panel(ctx, "RENDER",
                 {panel_background(), panel_hook(0, 0, 1 << GUI_MSG_REFRESH), panel_picture(1, 0, "^HELP^"),
                  panel_cycle(12, 1, "mixer2,output", &render_ring_at_output),
                  panel_number_labelled(12, 2, "~169~~167~~167~~170~len", 0, 7, &render_block.render_pos)});
    // The hook picks the slot before the picture's refresh shows its thumbnail.
    const gui_area_state_rec saved = gui_area_state;
    for (gui_window* w : {ctx.panel1, ctx.panel2}) {
        // The element list runs background, hook, picture, so the hook is the second element and
        // the preview the third. The refresh relies on that order.
        const gui_hook* hook = (const gui_hook*)w->elements->next->item;
        gui_picture_item* preview = (gui_picture_item*)w->elements->next->next->item;
        for (int32_t area : {0, 1}) {
            gui_area_state.current_area = area;
            gui_area_state.selected_slot[area] = 2 + area;
            // Zeroed each time so that the comparison below proves this very refresh asked for a
            // repaint.
            preview->repaint = 0;
            hook->fn(1 << GUI_MSG_REFRESH);
            preview->refresh(preview);
            EXPECT_EQ(preview->picture, &render_thumbs[2 + area]);
            EXPECT_EQ(preview->repaint, gui_repaint_count);
        }
        // A tool slot shows slot 0's.
        gui_area_state.selected_slot[1] = 5;
        hook->fn(1 << GUI_MSG_REFRESH);
        preview->refresh(preview);
        EXPECT_EQ(preview->picture, &render_thumbs[0]);
    }
    gui_area_state = saved;
}

// The host's slot operations: resets and placed copies count in, releases
// out, so the count always equals the slots holding a render instance.
struct RenderCountTest : RenderTest {
    // Holds the host's globals while the test replaces the module table, the slots' instances and
    // the swap scratch.
    mod_host_saved host{};
    // Render is module 0 and the empty second entry ends the table, so a slot whose module is 0
    // holds render.
    module_desc table[2] = {{src_render_proc, "render", "render", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr,
                             &render_block, (int32_t)sizeof(render_state)},
                            {}};
    void SetUp() override
    {
        RenderTest::SetUp();
        host.save();
        mod_table = table;
        mod_state_max = (int32_t)sizeof(render_state);
        for (mod_slot& s : mod_slots) {
            s.module = MOD_NONE;
            s.instance = (uint8_t*)calloc(1, sizeof(render_state));
        }
        // Slot swaps pass a whole instance through this buffer, so it is as large as
        // mod_state_max.
        mod_swap_scratch = (uint8_t*)calloc(1, sizeof(render_state));
    }
    void TearDown() override
    {
        // The instances are freed before host.restore(), while the slots still point at the blocks
        // allocated in SetUp.
        for (mod_slot& s : mod_slots)
            free(s.instance);
        free(mod_swap_scratch);
        mod_swap_scratch = nullptr;
        mod_state_max = 0;
        host.restore();
        RenderTest::TearDown();
    }
    int holding()
    {
        // Counts from the slots themselves, independently of render_ring_users, so the two can be
        // compared.
        int n = 0;
        for (const mod_slot& s : mod_slots)
            n += s.module == 0;
        return n;
    }
    void put(int32_t slot)
    {
        // The old occupant is released while the slot still names it. Setting the module first
        // would send an empty slot's release to render and count out an instance that was never
        // counted in.
        mod_slot_release(slot);
        mod_slots[slot].module = 0;
        mod_slot_reset(slot);
    }
    // The mixer's slot-reset keys.
    void restart(int32_t slot)
    {
        module_ctx ctx{};
        // Only the module is told of the release and the slot keeps its module number, so the
        // reset counts the same instance in again and the total stays as it was.
        mod_slot_call(slot, MOD_CMD_RELEASE, &ctx);
        mod_slot_reset(slot);
    }
};

TEST_F(RenderCountTest, EqualsTheSlotsHoldingRender)
{
    struct step {
        const char* what;
        std::function<void()> run;
    };
    // The steps build on each other, so their order matters. The count goes 1, 1, 2, 2, 3 over the
    // puts and copies, as putting or copying onto a slot that already holds render must not add
    // one, and stays at 3 through the restart, the swap and the roll.
    std::vector<step> steps = {
        {"put 0", [&] { put(0); }},
        {"put 0 again", [&] { put(0); }},
        {"copy 0 to 1", [&] { mod_slot_copy(0, 1, 0); }},
        {"copy 0 to 1 again", [&] { mod_slot_copy(0, 1, 0); }},
        {"copy 1 to 2", [&] { mod_slot_copy(1, 2, 1); }},
        {"restart 2", [&] { restart(2); }},
        {"swap 2 and 3", [&] { mod_slot_swap(2, 3, 0); }},
        {"roll", [&] { mod_slot_roll(1, 0); }},
        {"release 1", [&] { mod_slot_release(1); }},
        {"release 1 again", [&] { mod_slot_release(1); }},
        {"copy empty 1 onto 0", [&] { mod_slot_copy(1, 0, 0); }},
        {"copy onto itself", [&] { mod_slot_copy(3, 3, 0); }},
        {"put tool slot", [&] { put(4); }},
        {"release all", [&] {
             for (int s = 0; s < MOD_SLOTS; s++)
                 mod_slot_release(s);
         }},
    };
    for (const step& s : steps) {
        s.run();
        EXPECT_EQ(render_ring_users, holding()) << s.what;
    }
    EXPECT_EQ(render_ring_users, 0);
}

// Frame by frame as the engine runs it: the layer renders first (through the
// host), then the compositor stores the frame's mix. Age a shows the mix of
// a + 1 frames before; until the ring has turned, the mix of the frame in
// which the instance was counted in (the whole ring was filled with it).
TEST_F(RenderCountTest, InSlotOneShowsItsAgesRingEntry)
{
    for (int32_t age : {0, 2, 7}) {
        SCOPED_TRACE(age);
        put(1);
        module_ctx ctx{};
        std::string line = "render_pos," + std::to_string(age);
        ctx.line = line.c_str();
        mod_slot_call(1, MOD_CMD_LOAD_LINE, &ctx);
        std::vector<uint32_t> mix((size_t)width() * (height() + 1));
        // With the previous count at 0 and the present one at 1, the first store sees an instance
        // newly counted in and fills the whole ring with that frame's mix.
        render_ring_users_prev = 0;
        for (int32_t k = 1; k <= 20; k++) {
            fill(frame(1), 0);
            uint32_t* layer = frame(1);
            mod_layer_render(1, &layer);
            if (k == 1) {
                EXPECT_EQ(layer_value(1), 0u);   // the first render copies nothing
            } else {
                // At age 2, frame 5 shows mix 5 - 1 - 2 = 2. Frame 3 would give 0, which no frame
                // stored, so it shows mix 1 from the initial fill.
                const int32_t shown = k - 1 - age < 1 ? 1 : k - 1 - age;
                EXPECT_EQ(layer_value(1), 0xFF000000u + (uint32_t)shown) << "frame " << k;
            }
            std::fill(mix.begin(), mix.end(), 0xFF000000u + (uint32_t)k);
            // Each frame offers its picture at both store points, as the engine does, and the ring
            // takes the one chosen. A second store in the same frame would advance the ring twice
            // and halve the ages.
            render_ring_store(RENDER_RING_AT_MIXER, mix.data());
            render_ring_store(RENDER_RING_AT_OUTPUT, ring[0].data());
            render_ring_users_prev = render_ring_users;
        }
        // Takes the count back to 0 so that the next age starts with a fresh count-in and a newly
        // filled ring.
        mod_slot_release(1);
    }
}

// Two render workers read the ring at once, each leaving its own slot's
// thumbnail.
struct RenderThread : RenderTest {};

TEST_F(RenderThread, TwoSlotsRenderAtOnceAsTheyDoAlone)
{
    module_ctx ctx{};
    call(src_render_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    gui_shown = 1;
    // From position 4, age 0 reads entry 4 and age 5 wraps to entry 7, which gives the thumbnail
    // values 0xFF000005 and 0xFF000008 below.
    render_ring_pos = 4;
    const std::vector<std::string> lines[2] = {{"render_pos,0"}, {"render_pos,5"}};
    two_slot_hashes h = render_two_slots(src_render_proc, lines, 20);
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(h.together[s], h.alone[s]) << "slot " << s;
    // The slots must differ when alone, or a mix-up between the workers would go unseen in the
    // comparison above.
    EXPECT_NE(h.alone[0], h.alone[1]);
    EXPECT_EQ(pic_px32(&render_thumbs[0])[0], 0xFF000005u);
    EXPECT_EQ(pic_px32(&render_thumbs[1])[0], 0xFF000008u);
}

// Every saved line at far-off values, all at once and one at a time, with a
// clear asked for and the ring stored at the output: the age held to the
// ring, rendered at both ends of the clock.
TEST_F(RenderTest, LinesFarOffAreHeldWhereRead)
{
    const src_extremes_seen seen =
        src_play_extremes(*this, src_render_proc, 0, {"clear", "store_point,output"});
    src_expect_held(seen, {{0, "render_pos", RENDER_AGES - 1}, {1, "render_pos", 0}});
}

}  // namespace
