// The b20 source's entry: the event file, the reset and its point table, the
// ticks, the letter keys, the event intake and effect 1's trail.
#include <filesystem>
#include <fstream>

#include "app/engine_state.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "tests/sources/b20/b20_fixture.h"

namespace {

// Six little-endian 32-bit fields make a 24-byte record, so 30 bytes hold one whole record and the
// first six bytes of a second. The return value counts whole records only, yet the partial one is
// still stored: its time is -1 and its channel 0x107, the two missing high bytes being zero.
TEST_F(B20Test, EventsAreReadLittleEndianAndWhatIsMissingStaysZero)
{
    std::vector<uint8_t> bytes(30, 0);
    bytes[0] = 0x01, bytes[1] = 0x02, bytes[2] = 0x03, bytes[3] = 0x84;   // time
    bytes[4] = 13;                                                            // channel
    bytes[24] = 0xFF, bytes[25] = 0xFF, bytes[26] = 0xFF, bytes[27] = 0xFF;   // next time
    bytes[28] = 7, bytes[29] = 1;                                             // half a channel field
    // A leftover in a record the input does not reach: it must read zero afterwards, so a load
    // clears the whole table and not just the records it fills.
    src_b20_events[5].size = 99;
    EXPECT_EQ(src_b20_events_load(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(src_b20_events[0].time, (int32_t)0x84030201);
    EXPECT_EQ(src_b20_events[0].channel, 13);
    EXPECT_EQ(src_b20_events[1].time, -1);
    EXPECT_EQ(src_b20_events[1].channel, 0x107);
    EXPECT_EQ(src_b20_events[1].trigger, 0);
    EXPECT_EQ(src_b20_events[5].size, 0);

    // More than the table holds: the rest is left unread.
    std::vector<uint8_t> big(B20_FILE_BYTES + 100, 0x11);
    EXPECT_EQ(src_b20_events_load(big.data(), big.size()), B20_EVENTS);
    EXPECT_EQ(src_b20_events[B20_EVENTS - 1].size, 0x11111111);
    // A null pointer counts as no data even with a size of 50, and the table filled just before is
    // still cleared.
    EXPECT_EQ(src_b20_events_load(nullptr, 50), 0);
    EXPECT_EQ(src_b20_events[0].time, 0);
}

TEST_F(B20Test, StartReadsTheFileOrLeavesTheTableZero)
{
    // A stale value, so that the zero below can only come from the start and not from an untouched
    // table.
    src_b20_events[3].note = 5;
    start(src_b20_proc, "b20");
    EXPECT_EQ(src_b20_events[3].note, 0) << "no file: every record zero";

    std::filesystem::create_directories("dat/demos/b20");
    {
        // The inner block closes the stream, which flushes the record to disk before the next
        // start reads it.
        std::ofstream f("dat/demos/b20/inst.dat", std::ios::binary);
        const uint8_t rec[24] = {100, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 60, 0, 0, 0, 16, 0, 0, 0};
        f.write((const char*)rec, sizeof rec);
    }
    start(src_b20_proc, "b20");
    EXPECT_EQ(src_b20_events[0].time, 100);
    EXPECT_EQ(src_b20_events[0].channel, 12);
    EXPECT_EQ(src_b20_events[0].size, 16);
    EXPECT_EQ(src_b20_events[1].time, 0) << "a short file: the rest zero";
}

// The count 5461 is the centre point plus four quarters of 1365 points, and 1365 = 1 + 4 + 16 + 64
// + 256 + 1024, six levels of splitting.
TEST_F(B20Test, ResetBuildsThePointTableFromTheQuarters)
{
    // Trigger, running, note and size, in that order. The reset clears the first two and keeps the
    // others, which is why 7 and 9 are expected again below.
    for (src_b20_channel& c : src_b20_channels)
        c = {1, 1, 7, 9};
    engine_time_ms = 1234;
    module_ctx ctx{};
    size(64, 48);
    call(src_b20_proc, MOD_CMD_RESET, 0, &ctx);
    // The command is called with a context of its own, so the block it reports is copied into the
    // slot's state by hand for st() to show it.
    memcpy(st(), ctx.state_block, (size_t)ctx.state_size);
    EXPECT_EQ(ctx.tick_steps_request, 1);
    EXPECT_EQ(ctx.state_size, (int32_t)sizeof(src_b20_state));
    EXPECT_EQ(st()->point_count, 5461);
    EXPECT_EQ(st()->trail_points, 5461);
    // Depth first: the centre, then the first quarter's middle and the middle of its own first
    // quarter, and so on. Halves drop the remainder, so y runs 24, 12, 6, 3, 1, 0, 0.
    const src_b20_point first[7] = {{32, 24}, {16, 12}, {8, 6}, {4, 3}, {2, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(src_b20_points[i].x, first[i].x) << i;
        EXPECT_EQ(src_b20_points[i].y, first[i].y) << i;
    }
    EXPECT_EQ(st()->start_time, 1234);
    EXPECT_EQ(st()->step_count, 0);
    EXPECT_EQ(st()->centre_x, 32);
    EXPECT_EQ(st()->centre_y, 24);
    for (const src_b20_crosshair& c : st()->crosshairs)
        EXPECT_EQ(c.spread, 255);
    for (int i = 0; i < B20_RINGS; i++)
        EXPECT_EQ(st()->ring_y[i], -1);
    for (int i = 0; i < B20_BURSTS; i++)
        EXPECT_EQ(st()->burst_age[i], -1);
    for (const src_b20_bead& b : st()->beads)
        EXPECT_EQ(b.x, -1);
    for (const src_b20_star& s : st()->stars)
        EXPECT_EQ(s.alive, 0);
    for (const src_b20_channel& c : src_b20_channels) {
        EXPECT_EQ(c.trigger, 0);
        EXPECT_EQ(c.running, 0);
        EXPECT_EQ(c.note, 7);
        EXPECT_EQ(c.size, 9);
    }

    // A second reset: the same table, the cursor where it was.
    std::vector<src_b20_point> before(src_b20_points, src_b20_points + B20_POINTS);
    // The cursor is shared by the slots and not part of the state block, so resetting one slot
    // must not rewind it.
    src_b20_event_cursor = 5;
    place(src_b20_proc, 0);
    EXPECT_EQ(memcmp(before.data(), src_b20_points, sizeof src_b20_points), 0);
    EXPECT_EQ(src_b20_event_cursor, 5);
    EXPECT_EQ(st()->point_count, 5461);

    // An odd width.
    at(1281, 48);
    // 1281 / 2 drops the half, and point 0 agrees with the centre.
    EXPECT_EQ(st()->centre_x, 640);
    EXPECT_EQ(src_b20_points[0].x, 640);
}

// The table the quarters give at w x h, split afresh on a scratch state.
static std::vector<src_b20_point> split_table(int32_t w, int32_t h)
{
    // This writes over the live point table, so a caller must take its result before preparing the
    // table for a reset. The count starts at 1 because point 0 is the centre, set by hand.
    src_b20_state scratch{};
    scratch.point_count = 1;
    src_b20_points[0] = {w / 2, h / 2};
    // The order of the quarters fixes the order of the points: top left, bottom right, top right,
    // bottom left. Another order gives the same points at other indices and fails the memcmp in
    // the test below.
    src_b20_quad_split(&scratch, 0, 0, w / 2, h / 2, B20_SPLIT_DEPTH);
    src_b20_quad_split(&scratch, w / 2, h / 2, w, h, B20_SPLIT_DEPTH);
    src_b20_quad_split(&scratch, w / 2, 0, w, h / 2, B20_SPLIT_DEPTH);
    src_b20_quad_split(&scratch, 0, h / 2, w / 2, h, B20_SPLIT_DEPTH);
    return std::vector<src_b20_point>(src_b20_points, src_b20_points + scratch.point_count);
}

TEST_F(B20Test, AResetAtTheSizeOfTheLastSplitCopiesItsTable)
{
    // Each reset in turn: the size, whether the quarters are split again,
    // and how the table is spoilt before it (forgotten, or written over).
    struct step {
        int32_t w, h;
        bool splits;
        bool forget;
    };
    const step steps[] = {
        {64, 48, true, false},     // a size not seen yet (a 1 x 1 split comes first)
        {64, 48, false, false},    // the same size: copied
        {64, 48, false, true},     // the events and the table forgotten: copied back
        {65, 48, true, false},     // another width
        {65, 49, true, true},      // another height
        {64, 48, true, false},     // only the last size is kept
        {64, 48, false, true},
        {1281, 48, true, false},
        {2, 2, true, false},
        {2, 2, false, false},
    };
    // Makes 1 x 1 the last size split, so the first 64 x 48 step has to split whatever ran before.
    at(1, 1);
    for (const step& s : steps) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        // Taken before the table is spoilt, since split_table leaves the right points in it and a
        // reset that did nothing would then pass.
        const std::vector<src_b20_point> want = split_table(s.w, s.h);
        if (s.forget)
            src_b20_forget();
        else
            for (src_b20_point& p : src_b20_points)
                p = {-7, 9};
        const std::vector<src_b20_point> before(src_b20_points, src_b20_points + B20_POINTS);
        // The counter runs on across resets, so only its difference tells whether this one split
        // or copied.
        const int64_t builds = src_b20_point_builds;
        at(s.w, s.h);
        EXPECT_EQ(src_b20_point_builds - builds, s.splits ? 1 : 0);
        ASSERT_EQ(st()->point_count, (int32_t)want.size());
        EXPECT_EQ(st()->trail_points, st()->point_count);
        EXPECT_EQ(memcmp(want.data(), src_b20_points, want.size() * sizeof want[0]), 0);
        // Past the table's end nothing is touched.
        EXPECT_EQ(memcmp(before.data() + want.size(), src_b20_points + want.size(),
                         (B20_POINTS - want.size()) * sizeof want[0]),
                  0);
    }
}

TEST_F(B20Test, AtGreatHeightsTheResetStillFinishesTheCrossHairs)
{
    // 3840 / 15 is 256, one more than the 255 seen at small heights, so this is a height where the
    // spread follows H.
    at(64, 3840);
    for (const src_b20_crosshair& c : st()->crosshairs)
        EXPECT_EQ(c.spread, 256) << "at least H / 15";
    // An unchanged draw count shows that idle cross hairs take no random numbers, which would
    // shift the sequence for whatever draws after them.
    const uint64_t before = crt_rand_draws();
    EXPECT_EQ(src_b20_fx_crosshairs(st(), frame(0), 0, 1), 1);
    EXPECT_TRUE(blank(frame(0)));
    EXPECT_EQ(crt_rand_draws(), before);
}

TEST_F(B20Test, TicksCountStepsPlusOne)
{
    at(64, 48);
    // The count is set by each tick, not added up: adding would give 1, 3 and 259. The largest
    // argument, 255, gives 256, which no longer fits in a byte.
    for (auto [arg, steps] : {std::pair<int, int>{0, 1}, {1, 2}, {255, 256}}) {
        tick(src_b20_proc, 0, (uint8_t)arg);
        EXPECT_EQ(st()->step_count, steps) << arg;
    }
}

TEST_F(B20Test, OnlyLetterPressesWithoutControlStartChannels)
{
    struct key_case {
        uint8_t key, ctrl;
        int32_t kind, channel;   // -1: nothing changes
    };
    // The channel is the letter's distance from 'A', so 'B' gives 1 and 'Z' gives 25. '[' is the
    // code right after 'Z' and tests the upper bound.
    const key_case cases[] = {
        {'B', 0, MOD_EVENT_KEY_DOWN, 1}, {'E', 0, MOD_EVENT_KEY_DOWN, 4}, {'Z', 0, MOD_EVENT_KEY_DOWN, 25},
        {'B', 1, MOD_EVENT_KEY_DOWN, -1}, {'B', 0, MOD_EVENT_KEY_UP, -1}, {'1', 0, MOD_EVENT_KEY_DOWN, -1},
        {'b', 0, MOD_EVENT_KEY_DOWN, -1}, {'[', 0, MOD_EVENT_KEY_DOWN, -1}, {'B', 0, MOD_EVENT_MIDI_CC, -1},
    };
    at(64, 48);
    for (const key_case& k : cases) {
        SCOPED_TRACE(std::string(1, (char)k.key) + " ctrl " + std::to_string(k.ctrl));
        for (src_b20_channel& c : src_b20_channels)
            c = {0, 0, 3, 5};
        key(src_b20_proc, 0, k.key, k.ctrl, k.kind);
        for (int32_t i = 0; i < B20_CHANNELS; i++) {
            // A key press sets trigger and running, keeps the note and sets the size to 0. With
            // channel -1 no index matches, so every channel must be as it was.
            const src_b20_channel want = i == k.channel ? src_b20_channel{1, 1, 3, 0} : src_b20_channel{0, 0, 3, 5};
            EXPECT_EQ(memcmp(&src_b20_channels[i], &want, sizeof want), 0) << i;
        }
    }
}

TEST_F(B20Test, ARenderBeforeAnyResetOnlyClears)
{
    events({{0, 13, 1, 1, 0, 0}});
    // White first, so a blank frame proves that the render cleared it. The event at time 0 must
    // stay untaken although it would be due.
    fill(frame(0), 0xFFFFFFFF);
    render(src_b20_proc, 0);
    EXPECT_TRUE(blank(frame(0)));
    EXPECT_EQ(src_b20_event_cursor, 0);
}

TEST_F(B20Test, IntakeTakesWhatIsDueAndTheLastValuesOfAChannelStand)
{
    // Fields are time, channel, trigger, running, note and size. The records for channels 64, -1
    // and INT32_MIN are out of range but must still move the cursor, or the intake would stick at
    // them.
    events({{0, 13, 1, 1, 5, 3}, {0, 13, 0, 1, 6, 4}, {10, 1, 1, 0, 8, 2}, {10, 64, 1, 1, 1, 1},
            {10, -1, 1, 1, 1, 1}, {10, INT32_MIN, 1, 1, 1, 1}, {50, 2, 1, 1, 1, 1}});
    at(64, 48);
    engine_time_ms = -5;
    render(src_b20_proc, 0);
    EXPECT_EQ(src_b20_event_cursor, 0) << "negative elapsed: nothing due";

    engine_time_ms = 0;
    render(src_b20_proc, 0);
    EXPECT_EQ(src_b20_event_cursor, 2);
    EXPECT_EQ(src_b20_channels[13].note, 6);
    EXPECT_EQ(src_b20_channels[13].size, 4);
    EXPECT_EQ(src_b20_channels[13].running, 1);
    EXPECT_EQ(src_b20_channels[13].trigger, 0) << "cleared after the effect";

    // running 0 stops the channel in its frame: the trail is not called.
    std::vector<src_b20_channel> before(src_b20_channels, src_b20_channels + B20_CHANNELS);
    engine_time_ms = 10;
    render(src_b20_proc, 0);
    // Two records from time 0 and four from time 10, the three out of range included; the one at
    // 50 is not due yet.
    EXPECT_EQ(src_b20_event_cursor, 6);
    EXPECT_EQ(src_b20_channels[1].trigger, 1) << "not touched while resting";
    EXPECT_EQ(src_b20_channels[1].running, 0);
    EXPECT_EQ(src_b20_e1_fade, 0);
    // Channels outside 0..63 write nothing.
    for (int32_t i = 2; i < B20_CHANNELS; i++) {
        if (i != 13) {
            EXPECT_EQ(memcmp(&src_b20_channels[i], &before[i], sizeof before[i]), 0) << i;
        }
    }

    // After the last event nothing more is taken.
    src_b20_event_cursor = B20_EVENTS;
    engine_time_ms = 100;
    render(src_b20_proc, 0);
    EXPECT_EQ(src_b20_event_cursor, B20_EVENTS);
    EXPECT_EQ(src_b20_channels[2].running, 0);
}

TEST_F(B20Test, ElapsedTimeNeverWraps)
{
    events({{0, 13, 1, 1, 0, 0}});
    at(64, 48);
    // The true difference is -4294967295, which in 32 bits would wrap to 1 and make the event at 0
    // due.
    st()->start_time = INT32_MAX;
    engine_time_ms = INT32_MIN;
    render(src_b20_proc, 0);
    EXPECT_EQ(src_b20_event_cursor, 0);
    // The other way round it is 4294967295, which would wrap to -1 and leave everything waiting.
    // The zero records after the list are due as well, so the cursor reaches the end.
    st()->start_time = INT32_MIN;
    engine_time_ms = INT32_MAX;
    render(src_b20_proc, 0);
    EXPECT_EQ(src_b20_event_cursor, B20_EVENTS) << "every record due";
}

TEST_F(B20Test, TheTrailRunsOverTheTablesEndBackToPointZero)
{
    at(64, 48);
    const int32_t tp = st()->trail_points;
    // With 5461 points the trail starts at 5361 and spans 300 segments: 99 up to the last point,
    // one from there to point 0, and 200 more. The head is then at 5361 + 300 - 5461 = 200.
    src_b20_e1_pos = tp - 100;
    src_b20_e1_fade = 10;
    EXPECT_EQ(src_b20_fx_trail(st(), frame(0), 0, 0), 1);
    std::vector<uint32_t> want = canvas();
    const uint8_t red[3] = {60, 0, 0};
    // Segments are drawn in the trail's own order, because blended lines that overlap can depend
    // on it and the frames are compared exactly.
    auto segment = [&](int32_t a, int32_t b) {
        gfx_line_aa(want.data(), src_b20_points[a].x, src_b20_points[a].y, src_b20_points[b].x, src_b20_points[b].y,
                    red, 255, 0);
    };
    for (int32_t k = 0; k < 99; k++)
        segment(tp - 100 + k, tp - 99 + k);
    segment(tp - 1, 0);
    for (int32_t k = 100; k < 300; k++)
        segment(k - 100, k - 99);
    EXPECT_TRUE(same(frame(0), want.data()));
    EXPECT_EQ(st()->trail_head_x, src_b20_points[200].x);
    EXPECT_EQ(st()->trail_head_y, src_b20_points[200].y);
    EXPECT_FALSE(blank(frame(0)));
}

TEST_F(B20Test, ATriggerWithFortyStepsDrawsOneBlackTrailThenRests)
{
    at(64, 48);
    key(src_b20_proc, 0, 'B');
    // The trigger moves the position 200 points on and the 40 steps add 40, giving 240. They also
    // outlast the fade of 32, which stops at 0 and ends the channel.
    step_frame(40);
    EXPECT_TRUE(blank(frame(0)));
    EXPECT_EQ(src_b20_e1_fade, 0);
    EXPECT_EQ(src_b20_e1_pos, 240);
    EXPECT_EQ(src_b20_channels[1].running, 0);
    step_frame(1);
    EXPECT_EQ(src_b20_e1_pos, 240) << "resting: not called";

    // Two triggers in a row jump 200 points each, the fade back at 32.
    key(src_b20_proc, 0, 'B');
    step_frame(1);
    // 240 + 200 + 1 = 441, and the next trigger gives 441 + 200 + 1 = 642. The fade is 32 - 1 = 31
    // both times, since a trigger restarts it instead of letting it run on to 30.
    EXPECT_EQ(src_b20_e1_pos, 441);
    EXPECT_EQ(src_b20_e1_fade, 31);
    key(src_b20_proc, 0, 'B');
    step_frame(1);
    EXPECT_EQ(src_b20_e1_pos, 642);
    EXPECT_EQ(src_b20_e1_fade, 31);
    EXPECT_EQ(src_b20_channels[1].running, 1);
}

TEST_F(B20Test, EveryCommandReportsTheBlock)
{
    size(64, 48);
    for (uint8_t cmd = 0; cmd <= 16; cmd++) {
        // A fresh context for each command, so none can pass on what an earlier one filled in. The
        // init command comes with slot -1, so the report cannot depend on a valid slot.
        module_ctx ctx{};
        call(src_b20_proc, cmd, cmd == MOD_CMD_INIT ? -1 : 0, &ctx);
        EXPECT_EQ(ctx.state_block, &src_b20_block) << (int)cmd;
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(src_b20_state)) << (int)cmd;
    }
}

TEST_F(B20Test, TwoSlotsOnTwoWorkersShareOneCursor)
{
    std::vector<src_b20_note_event> list;
    // Times 0 to 770 in steps of 35 make 23 rounds, each triggering every channel of the order
    // list at once.
    for (int32_t t = 0; t < 800; t += 35)
        for (int32_t c : src_b20_channel_order)
            list.push_back({t, c, 1, 1, 0, c == 7 ? 112 : 8});
    events(list);
    const std::vector<std::string> none[2];
    two_slot_hashes h = render_two_slots(src_b20_proc, none, 20);
    uint64_t empty = 0;
    {
        std::vector<uint32_t> zero = canvas();
        // The hash of an empty canvas, to count the frames that show something; without a lit one,
        // equal hashes would prove nothing.
        empty = hash(zero.data());
    }
    int lit = 0;
    for (int s = 0; s < 2; s++)
        for (uint64_t v : h.alone[s])
            lit += v != empty;
    EXPECT_GT(lit, 0);
    EXPECT_EQ(src_b20_event_cursor, B20_EVENTS) << "the zero records after the list were taken too";
}

}  // namespace
