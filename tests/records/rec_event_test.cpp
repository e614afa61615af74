/*
 * Adds, cuts, marks and clears events in the global rec_event_list and compares what is left with
 * expected records. Every test starts from the state RecFixture::reset sets: an empty list,
 * recording on, the full cap and no failure due. rec_events() walks the list forwards only, so
 * expect_links() follows many of the changes to check the back links, the end node and the count
 * as well. The last tests cover what refuses an add: norecord, a failed allocation and the cap.
 */
#include <gtest/gtest.h>

#include "tests/records/rec_fixture.h"

namespace {

struct RecEvent : RecFixture {
    // Links run both ways, the end node points to itself, the count is right.
    static void expect_links()
    {
        rec_event* end = rec_event_list.end;
        EXPECT_EQ(end->next, end);
        EXPECT_EQ(rec_event_list.first->prev, nullptr);
        int32_t n = 0;
        // Null is the right start for both cases: it is the first event's prev, and on an empty
        // list, where the loop does not run, it is the end node's.
        rec_event* before = nullptr;
        for (rec_event* e = rec_event_list.first; e != end; e = e->next, n++) {
            EXPECT_EQ(e->prev, before);
            before = e;
        }
        EXPECT_EQ(end->prev, before);
        EXPECT_EQ(n, rec_event_list.count);
    }
};

TEST_F(RecEvent, FirstAddAndOrderOfTimes)
{
    EXPECT_EQ(rec_event_list.first, rec_event_list.end);
    rec_event_add(100, "a", "1", 0);
    ASSERT_NE(rec_event_list.first, rec_event_list.end);
    EXPECT_EQ(rec_event_list.first->next, rec_event_list.end);
    expect_links();

    // Equal times keep the order of adding; earlier goes before, later after.
    rec_event_add(100, "b", nullptr, 1);
    rec_event_add(100, "c", "", 0);
    rec_event_add(50, "early", "x,y", 0);
    rec_event_add(200, "late", nullptr, 0);
    rec_event_add(100, "d", nullptr, 0);
    std::vector<ev> want = {{50, "early", "x,y", 0}, {100, "a", "1", 0}, {100, "b", "<none>", 1},
                            {100, "c", "", 0},       {100, "d", "<none>", 0}, {200, "late", "<none>", 0}};
    EXPECT_EQ(rec_events(), want);
    expect_links();

    // An event earlier than all goes first; the former first keeps its done byte.
    rec_event_list.first->done = 1;
    rec_event_add(-5, "neg", nullptr, 0);
    auto got = rec_events();
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], (ev{-5, "neg", "<none>", 0}));
    EXPECT_EQ(got[1], (ev{50, "early", "x,y", 1}));
    expect_links();
}

TEST_F(RecEvent, TextsAreCopies)
{
    std::string cmd = "mixer", args = "cross_fade,64";
    rec_event_add(0, cmd.c_str(), args.c_str(), 0);
    // The buffers change after the add, so a list that kept the caller's pointers would read back
    // "Xixer".
    cmd[0] = 'X';
    args[0] = 'X';
    EXPECT_EQ(rec_events()[0], (ev{0, "mixer", "cross_fade,64", 0}));
}

TEST_F(RecEvent, DeleteAfter)
{
    // A cut destroys the list, so each case starts again from the same four events.
    auto fill = [] {
        rec_event_clear();
        for (int32_t t : {10, 20, 20, 30})
            rec_event_add(t, "e", nullptr, 0);
    };
    // An event at exactly the cut time stays: 20 drops only the event at 30 and leaves 3, 10
    // leaves 1, and 9 empties the list.
    struct {
        int32_t t;
        size_t left;
    } cases[] = {{30, 4}, {99, 4}, {20, 3}, {25, 3}, {10, 1}, {9, 0}, {-100, 0}};
    for (auto c : cases) {
        fill();
        rec_event_delete_after(c.t);
        EXPECT_EQ(rec_events().size(), c.left) << c.t;
        for (const ev& e : rec_events())
            EXPECT_LE(e.time, c.t);
        expect_links();
    }
    // Emptied by a cut, the list takes events again.
    rec_event_add(5, "again", nullptr, 0);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{5, "again", "<none>", 0}}));
    expect_links();
}

TEST_F(RecEvent, DeleteAfterWalksListOrder)
{
    // The loader's file order: the cut starts at the first later event met.
    rec_event_append(5000, "a", nullptr, 0);
    rec_event_append(1000, "b", nullptr, 0);
    rec_event_append(9000, "c", nullptr, 0);
    // The event at 5000 is met first and is past 2000, so all behind it goes too, even the one at
    // 1000. rec_event_append keeps the order of calls and does not sort by time.
    rec_event_delete_after(2000);
    EXPECT_TRUE(rec_events().empty());
    expect_links();
}

TEST_F(RecEvent, SkipAndRearmIncludeTheTime)
{
    for (int32_t t : {100, 200, 300})
        rec_event_add(t, "e", nullptr, 0);
    // Marks the events at 100 and 200 as done; the one at 300 is still to run.
    replay_skip_until(200);
    std::vector<int> done;
    for (const ev& e : rec_events())
        done.push_back(e.done);
    EXPECT_EQ(done, (std::vector<int>{1, 1, 0}));

    replay_rearm_from(100);
    done.clear();
    for (const ev& e : rec_events())
        done.push_back(e.done);
    EXPECT_EQ(done, (std::vector<int>{0, 0, 0}));

    replay_skip_until(1000);
    // All three are done by now; rearming clears 200 and 300, while 100 lies before the given time
    // and stays done.
    replay_rearm_from(200);
    done.clear();
    for (const ev& e : rec_events())
        done.push_back(e.done);
    EXPECT_EQ(done, (std::vector<int>{1, 0, 0}));
}

TEST_F(RecEvent, FindIsExactAndCaseSensitive)
{
    EXPECT_EQ(rec_event_find_time("start"), -1);
    rec_event_add(700, "mixer", nullptr, 0);
    rec_event_add(900, "start", nullptr, 1);
    rec_event_add(950, "start", nullptr, 1);
    // Of two events with this name the first in the list gives the time; -1 stands for no match
    // and for a null name.
    EXPECT_EQ(rec_event_find_time("start"), 900);
    EXPECT_EQ(rec_event_find_time("START"), -1);
    EXPECT_EQ(rec_event_find_time("star"), -1);
    EXPECT_EQ(rec_event_find_time(nullptr), -1);
}

TEST_F(RecEvent, ClearThenAdd)
{
    // Clearing an empty list must leave it fit for the adds below.
    rec_event_clear();
    EXPECT_EQ(rec_event_list.first, rec_event_list.end);
    rec_event_add(1, "a", "x", 0);
    rec_event_add(2, "b", "y", 0);
    rec_event_clear();
    EXPECT_EQ(rec_event_list.first, rec_event_list.end);
    EXPECT_EQ(rec_event_list.count, 0);
    // Clearing takes the events only; the recording flag keeps its value.
    EXPECT_EQ(rec_event_list.recording, 1);
    rec_event_add(3, "c", nullptr, 0);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{3, "c", "<none>", 0}}));
    expect_links();
}

TEST_F(RecEvent, PurgeDone)
{
    // A first event still to run: nothing goes.
    rec_event_add(1, "a", nullptr, 0);
    rec_event_add(2, "b", nullptr, 1);
    rec_event_purge_done();
    EXPECT_EQ(rec_events().size(), 2u);

    // A done first: the done run after it goes, the first and the rest stay.
    rec_event_clear();
    rec_event_add(1, "a", nullptr, 1);
    rec_event_add(2, "b", nullptr, 1);
    rec_event_add(3, "c", nullptr, 1);
    rec_event_add(4, "d", nullptr, 0);
    rec_event_add(5, "e", nullptr, 1);
    // The event at 4 ends the done run, so 2 and 3 go, while 5 stays although it is done.
    rec_event_purge_done();
    EXPECT_EQ(rec_events(), (std::vector<ev>{{1, "a", "<none>", 1}, {4, "d", "<none>", 0}, {5, "e", "<none>", 1}}));
    expect_links();

    // All done: only the first stays.
    rec_event_clear();
    rec_event_add(1, "a", nullptr, 1);
    rec_event_add(2, "b", nullptr, 1);
    rec_event_purge_done();
    EXPECT_EQ(rec_events(), (std::vector<ev>{{1, "a", "<none>", 1}}));
    expect_links();
    rec_event_clear();
    rec_event_purge_done();
    EXPECT_TRUE(rec_events().empty());
}

TEST_F(RecEvent, NorecordChangesNothingSilently)
{
    rec_event_add(1, "a", nullptr, 0);
    norecord = 1;
    LogCapture log;
    // Unlike a failed allocation, norecord refuses an add without a log line and leaves the
    // recording flag set.
    rec_event_add(2, "b", nullptr, 0);
    rec_event_add(0, "c", nullptr, 0);
    EXPECT_EQ(rec_events().size(), 1u);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(rec_event_list.recording, 1);
}

TEST_F(RecEvent, FailedAllocationStopsRecording)
{
    rec_event_add(1, "a", nullptr, 0);
    rec_event_add(3, "c", nullptr, 0);
    auto before = rec_events();
    LogCapture log;
    // With a countdown of 1 the next add fails; the list must come out of it unchanged.
    rec_event_fail_countdown = 1;
    rec_event_add(2, "b", "x", 0);
    EXPECT_EQ(rec_events(), before);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(rec_event_list.recording, 0);
    expect_links();

    // Later adds are refused silently; the list still replays and is kept.
    log.start();
    rec_event_add(4, "d", nullptr, 0);
    EXPECT_EQ(rec_events(), before);
    EXPECT_TRUE(log.lines().empty());
    replay_skip_until(10);
    EXPECT_EQ(rec_events()[1].done, 1);
}

TEST_F(RecEvent, CapActsAsFailedAllocation)
{
    rec_event_max = 3;
    for (int32_t t = 0; t < 3; t++)
        rec_event_add(t, "e", nullptr, 0);
    LogCapture log;
    rec_event_add(10, "over", nullptr, 0);
    // The add before this one logged the refusal and turned recording off, so this one must add no
    // second line.
    rec_event_add(11, "over", nullptr, 0);
    EXPECT_EQ(rec_events().size(), 3u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(rec_event_list.recording, 0);

    // Room again after a cut, but recording stays off for the run.
    rec_event_delete_after(0);
    rec_event_add(5, "later", nullptr, 0);
    EXPECT_EQ(rec_events().size(), 1u);
    expect_links();
}

} // namespace
