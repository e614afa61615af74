// The transaction river source: the marks of an amount, the fade list's
// limit, the notes and flashes of the right and up slots heard through a
// recording output, the colour levels, an empty or missing table, the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "app/midi_devices.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_fill.h"
#include "sources/data/btcriver/src_btcriver.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_extremes.h"

namespace {

// An open output whose messages are kept; two render workers may send at once.
struct recording_out {
    plat_midi_out out{1, record};
    std::mutex lock;
    std::vector<uint32_t> sent;
    static void record(plat_midi_out* o, uint32_t m)
    {
        recording_out* r = (recording_out*)o;   // out is the first member
        std::lock_guard<std::mutex> g(r->lock);
        r->sent.push_back(m);
    }
};

uint32_t msg(uint32_t status, uint32_t d1, uint32_t d2)
{
    return status | d1 << 8 | d2 << 16;
}

std::string row(int32_t second, const std::string& hash, const std::string& amount, const std::string& amount2 = "0",
                const std::string& text = "a")
{
    return std::to_string(second) + "," + hash + ",,,,,," + amount + "," + text + "," + amount2 + "\n";
}

const std::string ones(64, '1');
// A last row long after the others, so that a pass outlasts the test.
const std::string later = row(1000, std::string(64, '0'), "0");

struct BtcriverTest : SourceTest {
    recording_out midi;
    void SetUp() override
    {
        SourceTest::SetUp();
        size(640, 480);
        btcriver_midi_out = &midi.out;
        engine_time_ms = 10000;
    }
    void TearDown() override
    {
        btcriver_midi_out = nullptr;
        btcriver_forget();
        SourceTest::TearDown();
    }
    void table(const std::string& text, int32_t slot)
    {
        put_text("dat/btcriver/data.csv", text);
        engine_time_ms = 10000;
        start(src_btcriver_proc, "btcriver");
        place(src_btcriver_proc, slot);
    }
    btcriver_state* st(int32_t slot) { return state<btcriver_state>(slot); }
    void render_at(int32_t slot, int32_t now)
    {
        engine_time_ms = now;
        render(src_btcriver_proc, slot);
    }
    std::vector<uint32_t> blank() { return std::vector<uint32_t>((size_t)width() * height(), 0); }
    bool frame_is(int32_t slot, const std::vector<uint32_t>& want)
    {
        return memcmp(want.data(), frame(slot), want.size() * 4) == 0;
    }
};

const uint8_t white[3] = {255, 255, 255};

TEST_F(BtcriverTest, AnAmountShowsItsUnitsAsADiscAndItsHundredthsAsARing)
{
    struct amount_case {
        const char* amount;
        int32_t disc, ring;
    };
    for (amount_case c : {amount_case{"250000000", 8, 50}, {"99999999", 0, 99}, {"999999", 0, 0}, {"-250000000", 0, 0}}) {
        SCOPED_TRACE(c.amount);
        midi.sent.clear();
        table(row(100, ones, c.amount) + later, 2);
        ASSERT_NE(btcriver_rows, nullptr);
        const btcriver_row& r = btcriver_rows[0];
        EXPECT_EQ(r.x, 529);
        EXPECT_EQ(r.y, 49);
        // The row falls due at the first render after the reset and is drawn
        // in full, then at the start of its fade.
        render_at(2, 10001);
        std::vector<uint32_t> want = blank();
        for (uint8_t opacity : {255, 64}) {
            if (c.disc)
                gfx_disc(want.data(), 529, 49, c.disc, white, opacity);
            if (c.ring)
                gfx_circle(want.data(), 529, 49, c.ring, white, opacity);
        }
        EXPECT_TRUE(frame_is(2, want));
        EXPECT_EQ(frame(2)[49 * 640 + 529 + c.ring] != 0, c.ring != 0 || c.disc != 0);
        if (!c.disc && !c.ring)
            EXPECT_TRUE(midi.sent.empty());
        else
            EXPECT_FALSE(midi.sent.empty());
    }
}

TEST_F(BtcriverTest, TheFadeDriftsBothMarksAndTheRingKeepsTheHundredths)
{
    // 1.5 units and 2.25 second units: every ring is the hundredths.
    table(row(100, ones, "150000000", "225000000", "\x08") + later, 0);
    render_at(0, 10001);
    render_at(0, 12501);
    const int32_t age = 2500, drift = (8 * 529) % 640;
    uint8_t fade = (uint8_t)(64 - age * 64 / 5000);
    std::vector<uint32_t> want = blank();
    gfx_disc(want.data(), 529 + age / 100, 49, 4, white, fade);
    gfx_circle(want.data(), 529 + age / 100, 49, 50, white, fade);
    int32_t x2 = 529 - age / 100 - drift / 4 - 50;
    gfx_disc(want.data(), x2, 49, 8, white, fade);
    gfx_circle(want.data(), x2, 49, 25, white, fade);
    EXPECT_TRUE(frame_is(0, want));
    // After 5 s the row has left the list.
    render_at(0, 15001);
    EXPECT_TRUE(frame_is(0, blank()));
    EXPECT_EQ(st(0)->slots[0], -1);
}

TEST_F(BtcriverTest, ASixtyFifthRowWithinFiveSecondsShowsOneFrame)
{
    std::string text;
    for (int32_t i = 0; i < 64; i++)
        text += row(100, std::string(64, '0'), "1000000");
    text += row(100, ones, "100000000");
    table(text + row(101, std::string(64, '0'), "0"), 0);
    // The 65 rows spread over one second: the last is due at 977 ms. Half
    // come due by 500 ms, the rest by 1 s (a frame shows at most 64).
    render_at(0, 10500);
    EXPECT_EQ(st(0)->cursor, 33);
    render_at(0, 11000);
    EXPECT_EQ(st(0)->cursor, 65);
    for (int32_t s = 0; s < 64; s++)
        EXPECT_EQ(st(0)->slots[s], s);
    EXPECT_NE(frame(0)[49 * 640 + 529], 0u);
    render_at(0, 11001);
    EXPECT_EQ(frame(0)[49 * 640 + 529], 0u);
}

// More rows due than a frame shows: the first 64 in one frame, the rest in
// the next frames in table order. A table whose times run backwards has every
// row due at once and walks through it 64 rows a frame.
TEST_F(BtcriverTest, RowsDueBeyondAFramesShareComeInTheNextFrames)
{
    const std::string zeros(64, '0');
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards);
        // Rows 0 to 63 at (1, 1), rows 64 to 129 at (529, 49), one unit each.
        std::string text;
        for (int32_t i = 0; i < 130; i++)
            text += row(backwards ? 500 - i : 100, i < 64 ? zeros : ones, "100000000");
        table(text + (backwards ? "" : row(101, zeros, "0")), 0);
        render_at(0, backwards ? 10001 : 12000);
        EXPECT_EQ(st(0)->cursor, 64);
        std::vector<uint32_t> want = blank();
        for (int32_t i = 0; i < 64; i++)
            gfx_disc(want.data(), 1, 1, 4, white, 255);
        for (int32_t i = 0; i < 64; i++)
            gfx_disc(want.data(), 1, 1, 4, white, 64);
        EXPECT_TRUE(frame_is(0, want));
        EXPECT_EQ(frame(0)[49 * 640 + 529], 0u);
        // The next frame shows rows 64 to 127; they find no free fade slot.
        render_at(0, backwards ? 10017 : 12016);
        EXPECT_EQ(st(0)->cursor, 128);
        EXPECT_NE(frame(0)[49 * 640 + 529], 0u);
        render_at(0, backwards ? 10033 : 12032);
        EXPECT_EQ(st(0)->cursor, 0) << "the pass ends and the next begins";
    }
}

// The first flash is a second after the reset, held at the last engine
// time for a reset near it (the sum overflowed there).
TEST_F(BtcriverTest, TheFirstFlashIsASecondOnHeldAtTheLastTime)
{
    const struct {
        int32_t now, flash;
    } cases[] = {{0, 1000},
                 {-5000, -4000},
                 {INT32_MIN, INT32_MIN + 1000},
                 {INT32_MAX - 1001, INT32_MAX - 1},
                 {INT32_MAX - 1000, INT32_MAX},
                 {INT32_MAX - 999, INT32_MAX},
                 {INT32_MAX - 20, INT32_MAX},
                 {INT32_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        btcriver_state s{};
        btcriver_reset(&s, c.now);
        EXPECT_EQ(s.next_flash_ms, c.flash) << c.now;
        EXPECT_EQ(s.start_ms, c.now) << c.now;
    }
}

TEST_F(BtcriverTest, VoicesGiveTheirVelocitiesAndChannelOneNotes)
{
    btcriver_state s{};
    btcriver_reset(&s, 0);
    btcriver_voice_play(&s, 0, 1, 5);
    btcriver_voice_play(&s, 0, 2, 6);
    btcriver_voice_play(&s, 0, 84, 7);
    const std::vector<uint32_t> want = {msg(0x99, 36, 40), msg(0x90, 61, 0),  msg(0x99, 38, 41), msg(0x80, 61, 0),
                                        msg(0x90, 62, 1),  msg(0x99, 43, 93), msg(0x80, 62, 0),  msg(0x90, 64, 53)};
    EXPECT_EQ(midi.sent, want);
    EXPECT_EQ(s.voice_on_ms[2], 7);
    EXPECT_EQ(s.ch1_note, 64);
    // A value of 100 or more reaches velocity 103; data bytes stay 0..127.
    midi.sent.clear();
    btcriver_voice_play(&s, 3, 1000, 8);
    EXPECT_EQ(midi.sent[0], msg(0x99, 47, 103));
    EXPECT_EQ(midi.sent[2], msg(0x90, 60 + (1000 & 15), 127));
    // The drums end after 600 ms, the channel-1 note after 50.
    midi.sent.clear();
    uint32_t f[4 * 17] = {};
    int32_t w = frame_width, h = frame_height;
    frame_width = 4, frame_height = 16;
    btcriver_render(&s, f, 0, 59);
    EXPECT_EQ(midi.sent, std::vector<uint32_t>{msg(0x80, 60 + (1000 & 15), 0)});
    midi.sent.clear();
    btcriver_render(&s, f, 0, 607);
    EXPECT_EQ(midi.sent, (std::vector<uint32_t>{msg(0x89, 36, 80), msg(0x89, 38, 80)}));
    frame_width = w, frame_height = h;
}

TEST_F(BtcriverTest, WithElevenBusyVoicesEachWantedVoiceSendsTheNote36Pair)
{
    table(row(100, ones, "250000000", "100000000") + later, 2);
    for (int32_t& v : st(2)->voice_on_ms)
        v = 10000;
    render_at(2, 10001);
    // Disc, ring, second disc and its hundredths: four voices wanted.
    std::vector<uint32_t> want;
    for (int k = 0; k < 4; k++) {
        want.push_back(msg(0x89, 36, 80));
        want.push_back(msg(0x99, 36, 80));
    }
    EXPECT_EQ(midi.sent, want);
    EXPECT_EQ(st(2)->ch1_on_ms, -1);
}

TEST_F(BtcriverTest, OnlyTheRightSlotPlaysAndOnlyTheUpSlotFlashes)
{
    put_tga32("dat/btcriver/logo.tga", 8, 4, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 30 + y); });
    table(row(100, ones, "250000000") + later, 0);
    place(src_btcriver_proc, 3);
    ASSERT_EQ(btcriver_logo.width, 8);
    // Slots 0 and 3 draw alike and neither plays nor flashes.
    for (int32_t now : {10001, 11001, 11002}) {
        render_at(0, now);
        render_at(3, now);
        EXPECT_TRUE(frame_is(0, std::vector<uint32_t>(frame(3), frame(3) + 640 * 480)));
    }
    EXPECT_TRUE(midi.sent.empty());
    EXPECT_EQ(frame(0)[1], 0u);
    // Slot 1: nothing at 1 s after the reset, the logo and cymbal after it.
    engine_time_ms = 10000;
    place(src_btcriver_proc, 1);
    place(src_btcriver_proc, 2);
    render_at(1, 11000);
    EXPECT_TRUE(midi.sent.empty());
    render_at(1, 11001);
    EXPECT_EQ(midi.sent, (std::vector<uint32_t>{msg(0x99, 49, 103), msg(0x90, 68, 127)}));
    std::vector<uint32_t> want = blank();
    gfx_blit_add_level(want.data(), 0, 0, 8, 4, &btcriver_logo, 0, 0, 128);
    EXPECT_EQ(frame(1)[1], want[1]);
    EXPECT_NE(want[1], 0u);
    EXPECT_GE(st(1)->next_flash_ms, 11001 + 5000);
    EXPECT_LE(st(1)->next_flash_ms, 11001 + 5000 + 327670);
    // Slot 2 plays the row's notes.
    midi.sent.clear();
    render_at(2, 10002);
    EXPECT_EQ(midi.sent.size(), 5u);
}

TEST_F(BtcriverTest, AnEmptyTableRestartsSilentlyAndAMissingLogoStillRingsTheCymbal)
{
    table("", 2);
    render_at(2, 10500);
    EXPECT_TRUE(midi.sent.empty());
    EXPECT_TRUE(frame_is(2, blank()));
    EXPECT_EQ(st(2)->start_ms, 10500);
    place(src_btcriver_proc, 1);
    render_at(1, 12000);
    EXPECT_TRUE(frame_is(1, blank()));
    EXPECT_EQ(midi.sent.size(), 2u);
}

TEST_F(BtcriverTest, AMissingTableFailsTheStart)
{
    module_ctx ctx{};
    ctx.name = "btcriver";
    call(src_btcriver_proc, MOD_CMD_INIT, -1, &ctx);
    EXPECT_EQ(ctx.init_failed, 1);
    EXPECT_EQ(btcriver_rows, nullptr);
}

TEST_F(BtcriverTest, TheLevelsAreBlacksUnclampedUntilLoaded)
{
    table(row(100, ones, "0") + later, 0);
    key(src_btcriver_proc, 0, 'T');
    EXPECT_EQ(st(0)->levels.red_level, 255);
    key(src_btcriver_proc, 0, 'G', 1);
    EXPECT_EQ(st(0)->levels.green_level, 0);
    env.kind = MOD_EVENT_MIDI_CC;
    env.knob_delta[0] = 3;
    env.knob_changed[0] = 1;
    call(src_btcriver_proc, MOD_CMD_INPUT, 0);
    env = {};
    EXPECT_EQ(st(0)->levels.red_level, 279);
    EXPECT_EQ(save(src_btcriver_proc, 0), (std::vector<std::string>{"red_level,279", "green_level,0", "blue_level,0"}));
    load(src_btcriver_proc, 0, "red_level,279");
    EXPECT_EQ(st(0)->levels.red_level, 255);
    load(src_btcriver_proc, 0, "blue,-4");
    EXPECT_EQ(st(0)->levels.blue_level, 0);
}

TEST_F(BtcriverTest, ThePanelIsOneBlackWindowOfTheLevels)
{
    module_ctx ctx{};
    call(src_btcriver_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    src_levels& l = btcriver_block.levels;
    expect_panel(ctx, "BLACK",
                 {panel_background(), panel_slider(1, 0, "  r", 5, 0, 255, &l.red_level),
                  panel_slider(7, 0, "  g", 5, 0, 255, &l.green_level),
                  panel_slider(13, 0, "  b", 5, 0, 255, &l.blue_level)},
                 1);
}

TEST_F(BtcriverTest, AnUnopenedOutputRefusesEveryNote)
{
    plat_midi_out closed{0, recording_out::record};
    EXPECT_EQ(plat_midi_out_short(nullptr, msg(0x99, 36, 80)), -1);
    EXPECT_EQ(plat_midi_out_short(&closed, msg(0x99, 36, 80)), -1);
    btcriver_midi_out = nullptr;
    table(row(100, ones, "250000000") + later, 2);
    render_at(2, 10001);
    EXPECT_EQ(st(2)->ch1_on_ms, 10001);
}


// Slot 2 playing and slot 1 flashing, rendered one after the other and then
// by two workers at once, send the same messages.
TEST_F(BtcriverTest, TwoWorkersSendTheSameNotesAsSerialRenders)
{
    std::string text;
    for (int32_t i = 0; i < 150; i++)
        text += row(100 + i / 50, std::string(64, (char)('0' + i % 10)), std::to_string(100000000 + i * 13000000));
    table(text + later, 1);
    std::vector<uint32_t> got[2];
    for (int way = 0; way < 2; way++) {
        engine_time_ms = 10000;
        place(src_btcriver_proc, 1);
        place(src_btcriver_proc, 2);
        midi.sent.clear();
        for (int32_t now = 10001; now < 14000; now += 20) {
            engine_time_ms = now;
            if (way == 0) {
                render(src_btcriver_proc, 1);
                render(src_btcriver_proc, 2);
            } else {
                std::thread a([&] { render(src_btcriver_proc, 1); });
                render(src_btcriver_proc, 2);
                a.join();
            }
        }
        got[way] = midi.sent;
        std::sort(got[way].begin(), got[way].end());
    }
    EXPECT_GT(got[0].size(), 300u);
    EXPECT_EQ(got[0], got[1]);
}

}   // namespace

// Every saved line far past its range over rows that show, at both ends of
// the clock: the levels load as their bounds.
TEST_F(BtcriverTest, SavedLinesAtFarValuesLoadAsTheirBounds)
{
    size(64, 48);
    table("5,1111111111,,,,,,250000000,x,99999999\n5,ff,,,,,,-3,x,1\n9\n", 0);
    const src_extremes_seen seen = src_play_extremes(*this, src_btcriver_proc, 0);
    src_expect_held(seen, {{0, "green_level", 255}, {1, "red_level", 0}});
}
