// The pipeline runner with recording fake rows, through the host's layer
// render; plus-fx runs of a channel that another worker renders at the same
// time (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "modules/mod_table.h"
#include "pfx_fixture.h"

namespace {

// One recorded call of a fake row: the channel number the pipeline put in the context and the
// table row that ran. The equality operator lets a test compare a whole sequence of calls, so
// order and repeats count too.
struct run {
    int channel;
    int row;
    bool operator==(const run& o) const { return channel == o.channel && row == o.row; }
};
// Filled by fake_fx in call order and not guarded by a lock. The thread test leaves row_on all
// false, so no fake row pushes here from two workers at once.
std::vector<run> runs;
// One switch per table row, shared by all channels, because fake_active looks at the row number
// and not at the record it is given.
bool row_on[PFX_EFFECTS];

// The context does not tell a row its own number, so the number is a template argument and each
// table entry gets its own instantiation. The pixels stay untouched and no buffers are exchanged.
template <int N>
void fake_fx(module_ctx* ctx)
{
    runs.push_back({ctx->slot, N});
}

template <int N>
int32_t fake_active(pfx_record*)
{
    return row_on[N];
}

// The fold over the comma operator assigns both function pointers of each row in turn. Names and
// keys stay as they were; a test that needs the real functions copies effects0 back over the
// table.
template <size_t... N>
void put_fake_rows(std::index_sequence<N...>)
{
    ((pfx_effects[N].proc = fake_fx<(int)N>, pfx_effects[N].active = fake_active<(int)N>), ...);
}

// Drives the pipeline through mod_layer_render, with all module slots emptied so that only the
// posteffects pass has rows to record. The slots and the host's posteffects procedure are global,
// so both are saved here and put back for the next test.
struct PfxPipeline : PfxTest {
    mod_slot slots0[MOD_SLOTS];
    // Taken when the fixture is constructed, which is before SetUp replaces the pointer.
    mod_proc proc0 = mod_pfx_proc;
    std::vector<uint32_t> layer_buf;
    uint32_t* layer = nullptr;

    void SetUp() override
    {
        PfxTest::SetUp();
        start();
        // The slots are saved before the loop below empties them; the other way round, TearDown
        // would restore empty slots.
        memcpy(slots0, mod_slots, sizeof slots0);
        for (mod_slot& s : mod_slots)
            s.module = MOD_NONE;
        mod_pfx_proc = pfx_proc;
        put_fake_rows(std::make_index_sequence<PFX_EFFECTS>());
        memset(row_on, 0, sizeof row_on);
        runs.clear();
        // One row longer than the frame, and cleared. The render gets the address of the layer
        // pointer, not the pixels alone, because a row may exchange the target with its scratch
        // frame.
        layer_buf.assign(pixels() + (size_t)frame_width, 0);
        layer = layer_buf.data();
    }
    void TearDown() override
    {
        memcpy(mod_slots, slots0, sizeof slots0);
        mod_pfx_proc = proc0;
        PfxTest::TearDown();
    }
    // Keeps the call order of the one channel, and gives an empty list for a channel that never
    // ran.
    std::vector<int> rows_of(int channel)
    {
        std::vector<int> out;
        for (const run& r : runs)
            if (r.channel == channel)
                out.push_back(r.row);
        return out;
    }
};

TEST_F(PfxPipeline, RowsRunByLabelHeightAndEqualHeightsInTableOrder)
{
    // The switches say which rows run and the label heights say when. Rows 5, 7 and 2 get the
    // heights 10, 20 and 30, while 3 and 9 stay at 40, which gives 5, 7, 2, 3, 9.
    for (int row : {2, 3, 5, 7, 9})
        row_on[row] = true;
    pfx_record& r = records[0];
    for (pfx_label& l : r.label)
        l.y = 40;
    r.label[5].y = 10;
    r.label[7].y = 20;
    r.label[2].y = 30;
    mod_layer_render(0, &layer);
    EXPECT_EQ(rows_of(0), (std::vector<int>{5, 7, 2, 3, 9}));

    // Moving a row away and back leaves the rows of one height in table order.
    runs.clear();
    // At height 50, row 3 sorts behind row 9. The render in between is needed so that this order
    // has really been used; a sort that only kept the previous order among equal heights would
    // then leave 9 before 3 once both stand at 40 again.
    r.label[3].y = 50;
    mod_layer_render(0, &layer);
    r.label[3].y = 40;
    // Drops the calls of the render with row 3 moved away, so that only the last render is
    // compared.
    runs.clear();
    mod_layer_render(0, &layer);
    EXPECT_EQ(rows_of(0), (std::vector<int>{5, 7, 2, 3, 9}));
}

TEST_F(PfxPipeline, ARowListedTwiceRunsTwiceAndOrderEntriesOutsideTheTableAreSkipped)
{
    // All labels have the same height here, so the positions in the order list decide. Row 4
    // stands at positions 4 and 10 and row 11 at its own, which gives 4, 4, 11.
    row_on[4] = row_on[11] = true;
    pfx_record& r = records[1];
    r.order[10] = 4;   // row 10 is gone, row 4 stands twice
    r.order[20] = 60;
    r.order[21] = -3;
    mod_layer_render(1, &layer);
    EXPECT_EQ(rows_of(1), (std::vector<int>{4, 4, 11}));
    // The count goes over the entries of the order list and not over distinct rows: row 4 counts
    // twice and row 11 once.
    EXPECT_EQ(pfx_count_active(1), 3);
}

TEST_F(PfxPipeline, OwnPipelineOffStillRunsThePlusFxChannel)
{
    // The fake switches hold for every channel, so rows 6 and 19 would show up under channel 0 as
    // well if its own pipeline ran.
    row_on[6] = row_on[19] = true;
    records[0].allfx_on = 0;
    records[0].plusfx_on = 1;
    records[0].plusfx_pos = 2;
    mod_layer_render(0, &layer);
    EXPECT_EQ(rows_of(0), std::vector<int>{});
    EXPECT_EQ(rows_of(2), (std::vector<int>{6, 19}));

    // The plus-fx run follows its order even with its own pipeline off, and
    // its own plus-fx setting is not followed.
    runs.clear();
    // Channel 2 now points on to channel 1. An empty list for channel 1 shows that plus-fx goes
    // one step deep, so channels that name each other cannot make the render loop.
    records[2].allfx_on = 0;
    records[2].plusfx_on = 1;
    records[2].plusfx_pos = 1;
    mod_layer_render(0, &layer);
    EXPECT_EQ(rows_of(2), (std::vector<int>{6, 19}));
    EXPECT_EQ(rows_of(1), std::vector<int>{});
}

TEST_F(PfxPipeline, PlusFxOnItselfRunsTheChannelTwice)
{
    row_on[17] = true;
    records[1].plusfx_on = 1;
    records[1].plusfx_pos = 1;
    mod_layer_render(1, &layer);
    // Compares the complete record of calls, so the channel's own run and the plus-fx run both
    // have to be there and nothing else.
    EXPECT_EQ(runs, (std::vector<run>{{1, 17}, {1, 17}}));

    runs.clear();
    records[1].plusfx_pos = 9;   // out of range: the master channel
    mod_layer_render(1, &layer);
    EXPECT_EQ(runs, (std::vector<run>{{1, 17}, {3, 17}}));
}

TEST_F(PfxPipeline, InfoViewCountsAndNamesTheActiveRows)
{
    // The real tests: by default only the shift row is active (its point link
    // is 12).
    memcpy(pfx_effects, effects0, sizeof effects0);
    EXPECT_EQ(pfx_count_active(0), 1);
    char text[64];
    pfx_list_active(0, text, sizeof text);
    EXPECT_STREQ(text, "SHIFT\n");

    // Five more rows join the shift row, which makes six. Saturation needs its level as well as
    // its switch, as 64 is neutral for it. The names come out in pipeline order, not in the order
    // in which the fields are set here.
    records[0].nega = 1;
    records[0].hologram = 1;
    records[0].blur = 1;
    records[0].saturation = 1;
    records[0].saturation_level = 65;
    records[0].grad_map = 1;
    EXPECT_EQ(pfx_count_active(0), 6);
    // The plain list stops after four names although six rows are active; the count above is not
    // limited that way.
    pfx_list_active(0, text, sizeof text);
    EXPECT_STREQ(text, "BLUR\nNEGA\nSHIFT\nSATURATION\n");
    // "BLUR\nNEGA\n" takes 11 bytes with its terminator. "SHIFT\n" would need 6 more, so it is
    // left out whole and not cut to fit the 12 bytes.
    pfx_list_active(0, text, 12);
    EXPECT_STREQ(text, "BLUR\nNEGA\n");
    // The structure view asks for six.
    pfx_list_active_first(0, 6, text, sizeof text);
    EXPECT_STREQ(text, "BLUR\nNEGA\nSHIFT\nSATURATION\nGRAP MAP\nhologram\n");
    EXPECT_EQ(pfx_count_active(4), 0);
    // The buffer still holds the six names, so an empty string here means that a channel number
    // out of range still writes the terminator.
    pfx_list_active(7, text, sizeof text);
    EXPECT_STREQ(text, "");
}

// Active tests with a neutral value: the switch alone is not enough; a
// value off neutral or a link makes the row run.
TEST_F(PfxPipeline, ActiveTestsWithNeutralValues)
{
    memcpy(pfx_effects, effects0, sizeof effects0);
    // Pointers to members let one loop check rows that differ only in their fields: the switch,
    // the value, the generator link of that value and the value at which the row does nothing.
    // That is 0 for most, but 64 for saturation and 128 for stretch.
    struct level_case {
        int row;
        uint8_t pfx_record::*sw;
        int32_t pfx_record::*value;
        uint8_t pfx_record::*link;
        int32_t neutral;
    } cases[] = {
        {4, &pfx_record::feedback, &pfx_record::feedback_level, &pfx_record::feedback_level_gen, 0},
        {11, &pfx_record::zoom, &pfx_record::zoom_size, &pfx_record::zoom_size_gen, 0},
        {16, &pfx_record::gausian, &pfx_record::gausian_size, &pfx_record::gausian_size_gen, 0},
        {23, &pfx_record::posterize, &pfx_record::posterize_level, &pfx_record::posterize_level_gen, 0},
        {32, &pfx_record::offset, &pfx_record::offset_level, &pfx_record::offset_level_gen, 0},
        {37, &pfx_record::saturation, &pfx_record::saturation_level, &pfx_record::saturation_level_gen, 64},
        {39, &pfx_record::_3dsphere, &pfx_record::_3dsphere_size, &pfx_record::_3dsphere_size_gen, 0},
        {41, &pfx_record::stretch, &pfx_record::stretch_level, &pfx_record::stretch_level_gen, 128},
        {42, &pfx_record::countour, &pfx_record::countour_step, &pfx_record::countour_step_gen, 0},
        {49, &pfx_record::copper, &pfx_record::copper_level, &pfx_record::copper_level_gen, 0},
        {54, &pfx_record::merge, &pfx_record::merge_level, &pfx_record::merge_level_gen, 0},
    };
    for (const level_case& lc : cases) {
        // A fresh record for each row, so no switch set for an earlier case can leak into this
        // one.
        pfx_record r = defaults(0);
        r.*lc.value = lc.neutral;
        EXPECT_FALSE(pfx_effects[lc.row].active(&r)) << lc.row;
        r.*lc.sw = 1;
        EXPECT_FALSE(pfx_effects[lc.row].active(&r)) << lc.row;
        r.*lc.link = 2;
        EXPECT_TRUE(pfx_effects[lc.row].active(&r)) << lc.row;
        // The link goes back to 0 first, so the next check depends on the value alone, such as 65
        // for saturation.
        r.*lc.link = 0;
        r.*lc.value = lc.neutral + 1;
        EXPECT_TRUE(pfx_effects[lc.row].active(&r)) << lc.row;
        // With the switch off the row must rest even though its value is still off neutral.
        r.*lc.sw = 0;
        EXPECT_FALSE(pfx_effects[lc.row].active(&r)) << lc.row;
    }

    // Row 38 runs without a switch of its own: one level below 255, or a link on a level, is
    // enough. Green goes back to 255 before the blue link is set, so that the link alone has to do
    // it.
    pfx_record r = defaults(0);
    EXPECT_FALSE(pfx_effects[38].active(&r));
    r.green_level = 254;
    EXPECT_TRUE(pfx_effects[38].active(&r)) << "levels below 255";
    r.green_level = 255;
    r.blue_level_gen = 1;
    EXPECT_TRUE(pfx_effects[38].active(&r));
    r = defaults(0);
    // The default link of 12 would keep the shift row active at any position, so it is cleared
    // before the position is tried.
    r.pos_gen = 0;
    EXPECT_FALSE(pfx_effects[34].active(&r));
    r.pos_y = 1;
    EXPECT_TRUE(pfx_effects[34].active(&r)) << "shift";
    // From here on the fields pile up in one record. That does no harm, as each check asks a
    // different row.
    r.strobo_fade = 3;
    EXPECT_TRUE(pfx_effects[20].active(&r)) << "strobo while it fades";
    r.zoom2x_phase = 1;
    EXPECT_TRUE(pfx_effects[10].active(&r)) << "zoom2x while its phase runs";
    r.screenshot_take = 1;
    EXPECT_TRUE(pfx_effects[1].active(&r));

    // An inactive gapper takes over its period.
    r.gapper_frames = 21;
    EXPECT_FALSE(pfx_effects[45].active(&r));
    EXPECT_EQ(r.gapper_frames_cur, 21);
    r.gapper = 1;
    r.gapper_frames = 5;
    EXPECT_TRUE(pfx_effects[45].active(&r));
    EXPECT_EQ(r.gapper_frames_cur, 21);
}

TEST_F(PfxPipeline, TableNamesAndKeys)
{
    memcpy(pfx_effects, effects0, sizeof effects0);
    EXPECT_STREQ(pfx_effects[0].key, "rotate_90");
    EXPECT_STREQ(pfx_effects[13].key, "mosaic_8/16");
    EXPECT_STREQ(pfx_effects[31].name, "PIX. INTERPOL");
    EXPECT_STREQ(pfx_effects[57].name, "GRAP MAP");
    EXPECT_STREQ(pfx_effects[59].name, "hologram");
    for (int a = 0; a < PFX_EFFECTS; a++) {
        EXPECT_TRUE(pfx_effects[a].proc && pfx_effects[a].active) << a;
        // Starting at a + 1 compares each pair of rows once and never a row with itself.
        for (int b = a + 1; b < PFX_EFFECTS; b++)
            EXPECT_STRNE(pfx_effects[a].key, pfx_effects[b].key);
    }
}

// The workers' rows: each adds 1 to every pixel through the channel's
// scratch frame and exchanges the two, as the real effects do.
std::atomic<int> thread_runs[PFX_CHANNELS];

// Reads the current target, writes the scratch frame and exchanges the two pointers, so the next
// row finds this result as its input. Nothing is locked here: two renders of one channel at the
// same time would share its scratch frame, so the pipeline has to keep them apart.
void add_one(module_ctx* ctx)
{
    uint32_t** scratch = pfx_scratch(ctx->slot);
    const uint32_t* src = *ctx->target;
    for (size_t i = 0; i < engine_frame_pixels(); i++)
        (*scratch)[i] = src[i] + 1;
    mem_swap_ptr(ctx->target, scratch);
    thread_runs[ctx->slot]++;
}

// Stands in for fake_active, so the thread test does not depend on row_on.
int32_t always(pfx_record*)
{
    return 1;
}

TEST_F(PfxPipeline, ThreadPlusFxOntoAChannelAnotherWorkerRenders)
{
    for (int row : {3, 8, 40}) {
        pfx_effects[row].proc = add_one;
        pfx_effects[row].active = always;
    }
    for (auto& n : thread_runs)
        n = 0;
    records[0].plusfx_on = 1;   // layer 0 then runs channel 1 too
    records[0].plusfx_pos = 1;
    std::vector<std::vector<uint32_t>> bufs(2, std::vector<uint32_t>(pixels() + (size_t)frame_width));
    // The rows exchange these pointers with scratch frames, so after a render the picture is read
    // through frames and not through bufs.
    uint32_t* frames[2] = {bufs[0].data(), bufs[1].data()};
    const int count = 200;
    int bad = 0;
    // Three parties: two workers and the test thread. The first wait of a round starts both
    // renders together, the second ends them. Until the next first wait the workers stand still,
    // so the test thread can read both frames without a lock.
    std::barrier sync(3);
    std::vector<std::thread> workers;
    for (int l = 0; l < 2; l++)
        workers.emplace_back([&, l] {
            for (int f = 0; f < count; f++) {
                sync.arrive_and_wait();
                mod_layer_render(l, &frames[l]);
                sync.arrive_and_wait();
            }
        });
    for (int f = 0; f < count; f++) {
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        // Each layer starts cleared: three rows of its own, three of channel 1.
        for (size_t i = 0; i < pixels(); i++)
            bad += (frames[0][i] != 6) + (frames[1][i] != 3);
    }
    for (std::thread& t : workers)
        t.join();
    // Wrong pixels are counted and reported once, as a check per pixel could fail thousands of
    // times. Over 200 frames channel 0 runs 600 rows. Channel 1 runs 1200, half of them from layer
    // 0, and a lost or doubled run would change these totals.
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(thread_runs[0].load(), 3 * count);
    EXPECT_EQ(thread_runs[1].load(), 6 * count);
}

}  // namespace
