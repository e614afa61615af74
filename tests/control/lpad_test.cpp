/*
 * Feeds button messages to the launch pad code and checks both the state they leave (page,
 * sub-page, request, selection, marks) and the exact LED messages sent in answer. Pad positions
 * are worked out by hand throughout: column c of row r is note r * 16 + c, and pad r * 8 + c
 * within a half of 64. The records tests go through real files below "dat/" and the captured log.
 * LED messages pile up in one shared list, so a test empties it before a step whose output it
 * compares whole.
 */
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "tests/control/lpad_fixture.h"

namespace {

using Lpad = LpadFixture;

// The 80 messages of a full refresh of page p, sub-page s, with pad(c, r)
// the value of each pad.
std::vector<uint32_t> full_refresh(int p, int s, const std::function<uint8_t(int, int)>& pad)
{
    // The order is part of the expectation, because the result is compared as a whole list:
    // indexes 0-7 are the top buttons, 8-15 the scene buttons and 16-79 the pads row by row. 0x0C
    // is present in all the values, so a dark button is 0x0C and not 0.
    std::vector<uint32_t> v;
    for (int i = 0; i < 8; i++)
        v.push_back(led(0xB0, (uint8_t)(104 + i), i == p ? lpad_color_page[p] | 0x0C : 0x0C));
    for (int r = 0; r < 8; r++)
        v.push_back(led(0x90, (uint8_t)(r * 16 + 8), r == s ? lpad_color_select[p][s] | 0x0C : 0x0C));
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            v.push_back(led(0x90, (uint8_t)(r * 16 + c), pad(c, r)));
    return v;
}

TEST_F(Lpad, TopButtonsScenesAndIgnoredMessages)
{
    // The page is the controller less 104, here 110 - 104 = 6.
    msg(0xB0, 110, 0);   // a release selects the page too
    EXPECT_EQ(lpad_page, 6);
    EXPECT_EQ(lpad_refresh_pending.load(), 1);
    lpad_leds_refresh();
    EXPECT_EQ(lpad_refresh_pending.load(), 0);
    EXPECT_EQ(lpad_sent.size(), 80u);

    // Slot 0 is filled so that a wrongly accepted press of pad 0 would show as a request. The
    // pending flag is lowered by hand because a page change raises it; a 1 inside the loop can
    // then come only from the message under test.
    page(0, 0);
    fill(0, "a");
    lpad_refresh_pending.store(0);
    const struct {
        int status, d1, d2;
    } ignored[] = {
        {0x90, 0, 0},     // pad release
        {0x90, 0, 126},   // not a full press
        {0x90, 9, 127},   // column 9
        {0x91, 0, 127},   // channel 2
        {0x80, 0, 127},
        {0xB0, 103, 127}, // not a top button
        {0xB0, 112, 127},
        {0x90, 200, 127}, // outside the note range
    };
    for (const auto& m : ignored) {
        msg(m.status, m.d1, m.d2);
        EXPECT_TRUE(lpad_sent.empty()) << m.status << " " << m.d1 << " " << m.d2;
        EXPECT_EQ(lpad_page, 0);
        EXPECT_EQ(lpad_refresh_pending.load(), 0);
        EXPECT_EQ(lpad_request.source_slot, -1);
    }
    // Row 3 is chosen first so that the return to row 0 below is a visible change.
    msg(0x90, 3 * 16 + 8, 127);
    EXPECT_EQ(lpad_sub_page[0], 3);
    lpad_refresh_pending.store(0);
    msg(0x90, 8, 127);   // note 8: the scene button of row 0
    EXPECT_EQ(lpad_sub_page[0], 0);
    EXPECT_EQ(lpad_refresh_pending.load(), 1);
}

TEST_F(Lpad, SourcesPressSelectsAndRequests)
{
    // Sub-page 3 splits into half 3 % 2 = 1 and layer 3 / 2 = 1. Pad (1, 1) is 1 * 8 + 1 = 9 in
    // its half, and the second half adds 64, giving slot 73.
    fill(64 + 9, "second half");
    page(0, 3);   // second half, layer 1
    press(1, 1);
    EXPECT_EQ(lpad_request.source_slot, 73);
    EXPECT_EQ(lpad_request.source_layer, 1);
    EXPECT_EQ(lpad_sent, (std::vector<uint32_t>{led(0x90, 0x11, 0x30 | 0x0C)}));
    // The selection is kept per page and layer, not per sub-page, so its row counts through both
    // halves: row 1 of the second half is 8 + 1 = 9.
    EXPECT_EQ(lpad_selection[0][1].column, 1);
    EXPECT_EQ(lpad_selection[0][1].row, 9);
    lpad_sent.clear();
    press(2, 1);   // empty: nothing
    EXPECT_TRUE(lpad_sent.empty());
    EXPECT_EQ(lpad_request.source_slot, 73);
}

TEST_F(Lpad, CombosWithoutAnyOnlyPadZeroResets)
{
    // With no combos set, pad 1 has nothing to stand for, while pad 0 still resets the channel.
    // Sub-page 2 gives channel 2 / 2 = 1, the number expected in the reset list.
    page(1, 2);   // channel 1
    press(1, 0);
    EXPECT_TRUE(lpad_sent.empty());
    press(0, 0);
    EXPECT_EQ(lpad_pfx_resets, std::vector<int32_t>{1});
    EXPECT_EQ(lpad_request.combo_index, -1);
    EXPECT_EQ(lpad_sent, (std::vector<uint32_t>{led(0x90, 0, 0x30 | 0x0C)}));
}

TEST_F(Lpad, FiveCombosLightPadsZeroToFive)
{
    // Five combos light six pads, since pad 0 is the reset pad and combo n sits on pad n. Used
    // combos lie three slots apart starting at 1, so pad 3 requests 1 + 3 * 2 = 7.
    set_combos(5);
    msg(0xB0, 105, 127);
    lpad_leds_refresh();
    EXPECT_EQ(lpad_sent, full_refresh(1, 0, [](int c, int r) { return r * 8 + c <= 5 ? 0x0D : 0x0C; }));
    lpad_sent.clear();
    press(3, 0);   // the third used combo, slot 7
    EXPECT_EQ(lpad_request.combo_index, 7);
    EXPECT_EQ(lpad_request.combo_channel, 0);
    press(6, 0);   // above the count
    EXPECT_EQ(lpad_request.combo_index, 7);
    press(5, 0);   // the old selection goes back to the pad colour
    // Three messages in all: pad 3 selected, then pad 3 put back and pad 5 selected. The press of
    // pad 6 in between adds none.
    EXPECT_EQ(lpad_sent, (std::vector<uint32_t>{led(0x90, 3, 0x0F), led(0x90, 3, 0x0D), led(0x90, 5, 0x0F)}));
    EXPECT_TRUE(lpad_pfx_resets.empty());
}

TEST_F(Lpad, ComboSubPageFiveIsTheSecondHalfOnChannelTwo)
{
    // Sub-page 5 is the second half (5 % 2) of channel 2 (5 / 2), so its pads are numbered 64 to
    // 127. With 70 combos the first seven, 64 to 70, are lit.
    set_combos(70);
    page(1, 5);
    lpad_pads_refresh();
    ASSERT_EQ(lpad_sent.size(), 64u);
    for (int n = 0; n < 64; n++)
        EXPECT_EQ(lpad_sent[n], led(0x90, (uint8_t)(n / 8 * 16 + n % 8), 64 + n <= 70 ? 0x11 | 0x0C : 0x0C)) << n;
    press(3, 0);   // pad 67
    EXPECT_EQ(lpad_request.combo_channel, 2);
    EXPECT_EQ(lpad_request.combo_index, 1 + 3 * 66);
}

TEST_F(Lpad, RecordsMarksOnSubPagesAndLaunchesOnZero)
{
    // Page 4 begins at slot 4 * 64 = 256. Slot 266 is reached with the same pad on sub-pages 1 and
    // 0, so the two halves of the test differ only in what the press does.
    fill(256 + 10, "state a", "state/a.zrs");
    page(4, 1);
    press(2, 1);
    EXPECT_EQ(lpad_pad_table[266].flag, 1);
    EXPECT_EQ(lpad_request.state_slot, -1) << "marking launches nothing";
    EXPECT_EQ(frame, std::vector<uint32_t>(32, 0));
    EXPECT_EQ(lpad_sent, (std::vector<uint32_t>{led(0x90, 0x12, 0x31 | 0x0C)}));
    lpad_sent.clear();
    lpad_pads_refresh();
    EXPECT_EQ(lpad_sent[10], led(0x90, 0x12, 0x31 | 0x0C)) << "marked pads in the select colour";
    EXPECT_EQ(lpad_sent[11], led(0x90, 0x13, 0x0C));
    lpad_sent.clear();
    press(2, 1);
    EXPECT_EQ(lpad_pad_table[266].flag, 0);
    EXPECT_EQ(lpad_sent, (std::vector<uint32_t>{led(0x90, 0x12, 0x11 | 0x0C)}));
    EXPECT_EQ(lpad_selection[4][0].column, 255) << "no selection while marking";

    // Filled with 7 first, so that the zeros below prove the launch cleared it.
    frame.assign(32, 7);
    page(4, 0);
    press(2, 1);
    EXPECT_EQ(lpad_request.state_slot, 266);
    EXPECT_EQ(frame, std::vector<uint32_t>(32, 0));
    EXPECT_EQ(lpad_selection[4][0].column, 2);
    EXPECT_EQ(lpad_selection[4][0].row, 1);
}

TEST_F(Lpad, PageSixSubPageSixKeepsItsSceneButtonDark)
{
    page(6, 6);
    lpad_leds_refresh();
    ASSERT_EQ(lpad_sent.size(), 80u);
    // Index 8 + 6 is the scene button of row 6 in refresh order. Although row 6 is the current
    // sub-page, the value stays at the bare 0x0C.
    EXPECT_EQ(lpad_sent[8 + 6], led(0x90, 6 * 16 + 8, 0x0C));
    EXPECT_EQ(lpad_sent[6], led(0xB0, 110, 0x23 | 0x0C));
}

TEST_F(Lpad, PagesTwoAndSevenSendNoPads)
{
    // Slot 128 is pad 0 of page 2, so its silence is not for want of content.
    fill(2 * 64, "x");
    for (int p : {2, 7}) {
        page(p, 0);
        press(0, 0);
        lpad_pads_refresh();
        EXPECT_TRUE(lpad_sent.empty()) << p;
    }
}

// The steps build on each other: slot 256 loaded here is the one later reloaded, duplicated by
// name in slot 258 and finally kept through a failed read. A reload finds its pad by name, so the
// string must match the stored one exactly.
TEST_F(Lpad, RecordsAddAndReload)
{
    // Names below "dat/", in the form the state writer saves them under.
    put_text("dat/state/a.zrs", "first");
    std::string a = "state\\a.zrs";
    lpad_records_add(a.c_str());
    ASSERT_NE(lpad_pad_table[256].data, nullptr);
    EXPECT_STREQ((char*)lpad_pad_table[256].data, "first");
    EXPECT_STREQ(lpad_pad_table[256].name, a.c_str());
    EXPECT_EQ(lpad_records_count, 1);
    EXPECT_EQ(lpad_sent.size(), 64u) << "the pads of the current page";

    lpad_sent.clear();
    std::string missing = "state\\none.zrs";
    LogCapture log;
    lpad_records_add(missing.c_str());
    EXPECT_EQ(lines_with(log.lines(), "launcher records: error loading target " + missing), 1);
    EXPECT_EQ(lpad_records_count, 1);
    EXPECT_EQ(lpad_pad_table[257].data, nullptr);
    EXPECT_TRUE(lpad_sent.empty()) << "no refresh after a failed read";

    page(4, 0);
    lpad_records_reload(missing.c_str());
    EXPECT_EQ(lpad_sent.size(), 64u) << "no pad holds it: only the refresh";

    fill(258, "old copy", a.c_str());
    put_text("dat/state/a.zrs", "second");
    lpad_records_reload(a.c_str());
    EXPECT_STREQ((char*)lpad_pad_table[256].data, "second");
    EXPECT_STREQ((char*)lpad_pad_table[258].data, "old copy") << "only the first pad in slot order";

    std::filesystem::remove("dat/state/a.zrs");
    lpad_sent.clear();
    log.start();
    lpad_records_reload(a.c_str());
    EXPECT_EQ(lines_with(log.lines(), "launcher records: error loading target"), 1);
    EXPECT_STREQ((char*)lpad_pad_table[256].data, "second") << "a failed reload keeps the old text";
    EXPECT_TRUE(lpad_sent.empty());

    // A name that leaves "dat/" is never read, even where the file exists.
    put_text("b.zrs", "outside");
    log.start();
    // One name climbs out with a leading "..", the other is a full path. Each gives its own
    // failure line, hence two.
    for (const std::string& outside : {std::string("../") + std::filesystem::path(dir).filename().string() + "/b.zrs",
                                       dir + "/b.zrs"})
        lpad_records_add(outside.c_str());
    EXPECT_EQ(lines_with(log.lines(), "launcher records: error loading target"), 2);
    EXPECT_EQ(lpad_records_count, 1);
}

TEST_F(Lpad, RecordsAddWithEveryPadTakenOnlyRefreshes)
{
    // Takes all 192 record slots, 256 to 447. Filling a pad directly leaves the count alone, so
    // the 0 at the end shows the add stored nothing.
    for (int s = 256; s < 448; s++)
        fill(s, "x");
    put_text("dat/state/b.zrs", "b");
    page(4, 0);
    lpad_records_add("state\\b.zrs");
    EXPECT_EQ(lpad_sent.size(), 64u);
    EXPECT_EQ(lpad_records_count, 0);
}

TEST_F(Lpad, PickChoosesAmongTheMarked)
{
    lpad_records_pick();
    EXPECT_EQ(lpad_request.state_slot, -1);
    for (int s : {256, 300, 330, 400, 447})
        fill(s, "x");
    // Set by hand, because pads filled directly are not counted.
    lpad_records_count = 5;
    lpad_records_pick();
    EXPECT_EQ(lpad_request.state_slot, -1) << "nothing marked";
    for (int s : {300, 400, 447})
        lpad_pad_table[s].flag = 1;
    std::set<int32_t> seen;
    // If the draws are even, 200 of them miss a given one of three slots with a chance of
    // (2/3)^200, below 1e-35. Comparing the whole set also shows that the unmarked 256 and 330
    // were not picked.
    for (int i = 0; i < 200; i++) {
        lpad_records_pick();
        seen.insert(lpad_request.state_slot);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{300, 400, 447}));
}

TEST_F(Lpad, SubstSource)
{
    snprintf(mod_slots[1].short_name, sizeof mod_slots[1].short_name, "s2");
    char out[64];
    lpad_subst_source(out, sizeof out, "load %source%,x %source%;", 1);
    EXPECT_STREQ(out, "load s2,x s2;");
    lpad_subst_source(out, sizeof out, "plain %sour", 1);
    EXPECT_STREQ(out, "plain %sour");
    // The full result "s2s2s2s2" needs nine bytes with its terminator; eight bytes leave room for
    // seven characters.
    char small[8];
    lpad_subst_source(small, sizeof small, "%source%%source%%source%%source%", 1);
    EXPECT_STREQ(small, "s2s2s2s");
    // Slot 99 has no name to give, so the placeholder is replaced by nothing.
    lpad_subst_source(out, sizeof out, "a%source%", 99);
    EXPECT_STREQ(out, "a");
}

TEST_F(Lpad, LedsOffOnlyWithADevice)
{
    lpad_in_device = -1;
    lpad_leds_off();
    EXPECT_TRUE(lpad_sent.empty());
    lpad_in_device = 3;
    lpad_leds_off();
    ASSERT_EQ(lpad_sent.size(), 80u);
    // Unlike a refresh, this goes row by row with the scene button as column 8, nine messages a
    // row, and sends the top buttons last from index 72.
    for (int r = 0; r < 8; r++)
        for (int c = 0; c <= 8; c++)
            EXPECT_EQ(lpad_sent[r * 9 + c], led(0x90, (uint8_t)(r * 16 + c), 0));
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(lpad_sent[72 + i], led(0xB0, (uint8_t)(104 + i), 0));
}

TEST_F(Lpad, NoOutputStillChangesTheState)
{
    midi_out_handle = nullptr;
    fill(5, "a");
    press(5, 0);
    EXPECT_EQ(lpad_request.source_slot, 5);
    EXPECT_TRUE(lpad_sent.empty());
}

TEST_F(Lpad, ThreadRefreshesWhileTheEngineHandlesMessages)
{
    for (int s = 0; s < 64; s++)
        fill(s, "x");
    // Lets the polling thread end; it plays the main loop, refreshing whenever the flag is up
    // while this thread handles messages.
    std::atomic<bool> done{false};
    std::thread main_loop([&] {
        while (!done.load())
            if (lpad_refresh_pending.load())
                lpad_leds_refresh();
    });
    for (int i = 0; i < 2000; i++) {
        msg(0xB0, 104 + i % 2 * 3, 127);   // sources and records pages
        msg(0x90, (i % 8) * 16 + 8, 127);
        press(i % 8, i / 8 % 8);
    }
    done.store(true);
    main_loop.join();
    // The last message may raise the flag after the thread has seen done, so one more refresh runs
    // here, after the join.
    lpad_leds_refresh();
    EXPECT_EQ(lpad_refresh_pending.load(), 0);
    std::lock_guard<std::mutex> hold(lpad_lock);
    // How many refreshes the thread fits in depends on scheduling, so only a lower bound can be
    // checked.
    EXPECT_GE(lpad_sent.size(), 2000u);
}

}  // namespace
