/*
 * Drives the frame-by-frame replay of the record event list and checks both what ran and what the
 * list holds afterwards. A test fills the list, calls frame with a time in milliseconds and
 * compares the runs of that one call; rec_events then shows each event's time, command, arguments
 * and done mark. The on_exec hook changes the list from inside a running event, which is how the
 * rules for adding, cutting, clearing and purging during the walk are pinned. The last tests bound
 * events that keep adding events at their own time.
 */
#include <gtest/gtest.h>

#include "tests/records/replay_fixture.h"

namespace {

using ReplayStep = ReplayFixture;

TEST_F(ReplayStep, DueAtNowAndNotAMillisecondLater)
{
    rec_event_add(1000, "a", "1", 0);
    rec_event_add(1001, "b", nullptr, 0);
    EXPECT_EQ(frame(999), (std::vector<run>{}));
    EXPECT_EQ(frame(1000), (std::vector<run>{{1000, "a", "1"}}));
    // The same time again yields nothing, because a run leaves the event marked done, not removed
    // from the list.
    EXPECT_EQ(frame(1000), (std::vector<run>{}));
    EXPECT_EQ(frame(1001), (std::vector<run>{{1001, "b", "<none>"}}));
    EXPECT_EQ(rec_events(), (std::vector<ev>{{1000, "a", "1", 1}, {1001, "b", "<none>", 1}}));
}

TEST_F(ReplayStep, EqualTimesRunInAddOrderInOneFrame)
{
    // The commands are added out of alphabetical order, so a sort by anything but time would show
    // up in the result.
    rec_event_add(500, "c", nullptr, 0);
    rec_event_add(500, "a", nullptr, 0);
    rec_event_add(500, "b", nullptr, 0);
    EXPECT_EQ(frame(500), (std::vector<run>{{500, "c", "<none>"}, {500, "a", "<none>"}, {500, "b", "<none>"}}));
}

TEST_F(ReplayStep, TakenEventsAreDoneAndUnexpanded)
{
    // All three events are offered to the trigger callback first, but only "mixer" gets as far as
    // the template and the executor. {rnd,4,4} has one possible result, 4, so an expanded text is
    // easy to tell from an untouched one.
    rec_event_add(0, "trigger", "time,{rnd,4,4},x", 0);
    rec_event_add(0, "set", "str,name,{rnd,4,4}", 0);
    rec_event_add(0, "mixer", "x,{rnd,4,4}", 0);
    step(0);
    EXPECT_EQ(offered, (std::vector<std::string>{"trigger", "set", "mixer"}));
    EXPECT_EQ(runs, (std::vector<run>{{0, "mixer", "x,4"}}));
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "trigger", "time,{rnd,4,4},x", 1},
                                            {0, "set", "str,name,{rnd,4,4}", 1},
                                            {0, "mixer", "x,4", 1}}));
    ASSERT_NE(script_str_get("name"), nullptr);
    // The string holds the template itself: "set" is handled before expansion, so no number is
    // drawn for it.
    EXPECT_EQ(*script_str_get("name"), "{rnd,4,4}");
}

TEST_F(ReplayStep, EmptyListCallsNeither)
{
    step(100000);
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(runs.empty());
}

TEST_F(ReplayStep, AddsAtTheRunningTimeRunNowEarlierOnesNextFrame)
{
    rec_event_add(1000, "a", nullptr, 0);
    rec_event_add(2000, "later", nullptr, 0);
    // The walk only moves forward from "a". "same" at 1000 and "due" at 1500 land ahead of it and
    // run in this frame, while "earlier" at 999 lands behind it and has to wait for the next one.
    on_exec = [](rec_event* e) {
        if (e->command == "a") {
            rec_event_add(1000, "same", nullptr, 0);
            rec_event_add(999, "earlier", nullptr, 0);
            rec_event_add(1500, "due", nullptr, 0);
            rec_event_add(3000, "future", nullptr, 0);
        }
    };
    EXPECT_EQ(frame(1500), (std::vector<run>{{1000, "a", "<none>"}, {1000, "same", "<none>"}, {1500, "due", "<none>"}}));
    EXPECT_EQ(frame(1500), (std::vector<run>{{999, "earlier", "<none>"}}));
    EXPECT_EQ(frame(2999), (std::vector<run>{{2000, "later", "<none>"}}));
    EXPECT_EQ(frame(3000), (std::vector<run>{{3000, "future", "<none>"}}));
}

TEST_F(ReplayStep, AJumpRunsEverythingBetweenInListOrder)
{
    // Loaded in file order: the walk passes events not yet due and goes on.
    rec_load_text("00:00:01.000,a\n00:00:09.000,b\n00:00:20.000,not_yet\n00:00:03.000,c\n00:00:10.000,d");
    EXPECT_EQ(frame(500), (std::vector<run>{}));
    EXPECT_EQ(frame(10500), (std::vector<run>{{1000, "a", "<none>"},
                                              {9000, "b", "<none>"},
                                              {3000, "c", "<none>"},
                                              {10000, "d", "<none>"}}));
}

TEST_F(ReplayStep, SkippedEventsWaitForARearm)
{
    rec_load_text("00:00:01.000,a\n00:00:02.000,b\n00:01:00.000,start\n00:01:01.000,c");
    // The limit is inclusive: 59999 skips "a" and "b" but leaves "start" at 60000 due. The re-arm
    // below is inclusive too, so 2000 brings back "b" and leaves "a" at 1000 done.
    replay_skip_until(59999);
    EXPECT_EQ(frame(61000), (std::vector<run>{{60000, "start", "<none>"}, {61000, "c", "<none>"}}));
    replay_rearm_from(2000);
    EXPECT_EQ(frame(61000),
              (std::vector<run>{{2000, "b", "<none>"}, {60000, "start", "<none>"}, {61000, "c", "<none>"}}));
}

// The executor cuts the list before the running event and still reads it.
TEST_F(ReplayStep, ACutBeforeTheRunningEventEndsTheWalk)
{
    rec_event_add(100, "a", nullptr, 0);
    rec_event_add(200, "cut", "x", 0);
    rec_event_add(200, "b", nullptr, 0);
    rec_event_add(300, "c", nullptr, 0);
    std::string seen;
    on_exec = [&seen](rec_event* e) {
        if (e->command == "cut") {
            // This removes the running event along with "b" and "c". Its arguments are read
            // afterwards, so a deleted event must stay readable until the executor returns.
            // "added" is due as well, yet waits for the next frame because the walk has lost its
            // place.
            rec_event_delete_after(150);
            rec_event_add(150, "added", nullptr, 0);
            seen = e->args;
        }
    };
    EXPECT_EQ(frame(1000), (std::vector<run>{{100, "a", "<none>"}, {200, "cut", "x"}}));
    EXPECT_EQ(seen, "x");
    EXPECT_EQ(rec_events(), (std::vector<ev>{{100, "a", "<none>", 1}, {150, "added", "<none>", 0}}));
    EXPECT_EQ(rec_event_list.count, 2);
    EXPECT_EQ(frame(1000), (std::vector<run>{{150, "added", "<none>"}}));
}

TEST_F(ReplayStep, AClearInsideACallbackEndsTheWalk)
{
    rec_event_add(0, "a", nullptr, 0);
    rec_event_add(0, "stop", nullptr, 0);
    rec_event_add(0, "b", nullptr, 0);
    // From the trigger callback: the event reaches neither the template nor the executor.
    taken = "";
    rec_event_add(0, "clear_in_trigger", "{for,0,3,1,0}", 0);
    on_exec = [](rec_event* e) {
        if (e->command == "stop")
            rec_event_clear();
    };
    EXPECT_EQ(frame(0), (std::vector<run>{{0, "a", "<none>"}, {0, "stop", "<none>"}}));
    EXPECT_TRUE(rec_events().empty());

    rec_event_add(0, "clear_in_trigger", "{for,0,3,1,0}", 0);
    rec_event_add(0, "after", nullptr, 0);
    // The callback returns 0 after emptying the list, so the replay has to notice the clear by
    // itself and must not go on to expand or execute the event.
    auto clear_trigger = [](rec_event* e) -> int32_t {
        if (e->command == "clear_in_trigger")
            rec_event_clear();
        return 0;
    };
    // This step goes through replay_step directly instead of frame, so the runs of the earlier
    // frame have to be emptied by hand.
    runs.clear();
    replay_step(0, clear_trigger, exec);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(rec_events().empty());
}

TEST_F(ReplayStep, PurgeOfTheRunningEventEndsTheWalk)
{
    // With a last argument of 1 the event is listed as done from the start and does not run. The
    // purge leaves it in place but removes the running "purge" event, which ends the walk before
    // "b"; "b" then runs in the next frame.
    rec_event_add(0, "a", nullptr, 1);
    rec_event_add(0, "purge", nullptr, 0);
    rec_event_add(0, "b", nullptr, 0);
    on_exec = [](rec_event* e) {
        if (e->command == "purge")
            rec_event_purge_done();
    };
    EXPECT_EQ(frame(0), (std::vector<run>{{0, "purge", "<none>"}}));
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "a", "<none>", 1}, {0, "b", "<none>", 0}}));
    EXPECT_EQ(frame(0), (std::vector<run>{{0, "b", "<none>"}}));
}

TEST_F(ReplayStep, AnEventRepostingItselfStopsAtTheChainDepth)
{
    rec_event_add(5000, "again", "x", 0);
    // Each run adds a copy at its own time, so without a limit the frame would never finish. The
    // first event and REC_EVENT_CHAIN_DEPTH copies run, then the next copy is dropped with one log
    // line.
    on_exec = [](rec_event* e) { rec_event_add(e->time, e->command.c_str(), e->args.c_str(), 0); };
    LogCapture log;
    EXPECT_EQ(frame(5000).size(), (size_t)REC_EVENT_CHAIN_DEPTH + 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Records: chain of events too long - dropping again"}));
    EXPECT_EQ(rec_event_list.count, REC_EVENT_CHAIN_DEPTH + 1);
    EXPECT_EQ(rec_event_list.recording, 1);
    // Every event run leaves the walk at depth 0: re-armed, a chain starts
    // again from its first link.
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        EXPECT_EQ(e->depth, 0);
    EXPECT_TRUE(frame(5000).empty());
    replay_rearm_from(0);
    // Without the hook nothing is reposted, so the second pass runs just the events already in the
    // list.
    on_exec = nullptr;
    EXPECT_EQ(frame(5000).size(), (size_t)REC_EVENT_CHAIN_DEPTH + 1);

    // A chain of later events is no chain: it repeats over the frames.
    rec_event_clear();
    rec_event_add(0, "tick", nullptr, 0);
    on_exec = [](rec_event* e) { rec_event_add(e->time + 100, "tick", nullptr, 0); };
    // Capture starts afresh here, so that the warning of the first half does not count against the
    // second.
    log.start();
    for (int32_t t = 0; t <= 10000; t += 100)
        EXPECT_EQ(frame(t).size(), 1u) << t;
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ReplayStep, AFanOutStopsAtTheBudget)
{
    rec_event_chain_budget = 1000;
    rec_event_add(0, "fan", nullptr, 0);
    // The budget counts added events: the first one plus 1000 makes 1001 runs. Those runs try 4004
    // adds, so 3004 are dropped, yet a single line is logged.
    on_exec = [](rec_event* e) {
        for (int i = 0; i < 4; i++)
            rec_event_add(e->time, "fan", nullptr, 0);
    };
    LogCapture log;
    EXPECT_EQ(frame(0).size(), 1001u);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Records: chain of events too long - dropping fan"}));
    EXPECT_EQ(rec_event_list.count, 1001);
    // The next frame has its own budget, and nothing left to run.
    EXPECT_TRUE(frame(0).empty());
    // The constant is pinned at 1048576, apart from the variable that this test lowers.
    EXPECT_EQ(REC_EVENT_CHAIN_BUDGET, 1 << 20);
}

} // namespace
