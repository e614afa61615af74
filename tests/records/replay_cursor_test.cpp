// The replay step starts at the list's cursor and stops at the first event
// not yet due while the list is in time order. These tests hold it to the
// plain walk over the whole list (written out here) on random lists and
// operations, between frames and inside the callbacks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/plat_rand.h"
#include "records/replay_template.h"
#include "tests/records/replay_fixture.h"

namespace {

// The walk over the whole list from its first event.
void full_run(rec_event* e, replay_callback trig, replay_callback exec)
{
    rec_event_walk_rec& w = rec_event_walk;
    e->done = 1;
    w.running = e;
    w.running_gone = 0;
    if (trig && trig(e) != 0)
        return;
    if (w.running_gone)
        return;
    replay_expand_template(e);
    if (exec)
        exec(e);
}

void full_step(int32_t now, replay_callback trig, replay_callback exec)
{
    if (rec_event_list.first == rec_event_list.end)
        return;
    rec_event_walk_begin(now);
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next) {
        if (e->done || e->time > now)
            continue;
        full_run(e, trig, exec);
        rec_event_walk.running = nullptr;
        if (rec_event_walk.running_gone)
            break;
        e->depth = 0;
    }
    rec_event_walk_end();
}

// Every event before the cursor is done, the cursor is in the list, and the
// counts of events and of pairs out of order from the cursor on are right.
void check_list(const char* where)
{
    const rec_event_list_rec& l = rec_event_list;
    bool before_cursor = true;
    int32_t count = 0, descents = 0;
    for (rec_event* e = l.first; e != l.end; e = e->next) {
        if (e == l.cursor)
            before_cursor = false;
        if (before_cursor)
            ASSERT_EQ(e->done, 1) << where << ": an event before the cursor waits";
        if (!before_cursor && e->prev && e->prev->time > e->time)
            descents++;
        ASSERT_EQ(e->next->prev, e) << where;
        count++;
    }
    ASSERT_TRUE(!before_cursor || l.cursor == l.end) << where << ": the cursor is not in the list";
    ASSERT_EQ(l.count, count) << where;
    ASSERT_EQ(l.descents, descents) << where;
}

// One random scenario, run once with the replay step and once with the full
// walk: what ran, and the list after each frame, must be the same.
struct scenario {
    std::mt19937 rng;
    std::vector<std::string> trace;
    int32_t now = 0;
    bool checking = false;

    static inline scenario* current;

    int32_t pick(int32_t n) { return (int32_t)(rng() % (uint32_t)n); }
    bool chance(int32_t percent) { return pick(100) < percent; }
    int32_t some_time() { return now - 300 + pick(900); }

    void note_list()
    {
        std::string s = "list";
        for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
            s += " " + std::to_string(e->time) + ":" + e->command + ":" + e->args + ":" + std::to_string(e->done) +
                 ":" + std::to_string(e->depth) + ":" + std::to_string(e->owner);
        trace.push_back(s);
    }

    // Something a callback or the show does to the list.
    void act(bool in_walk)
    {
        static const char* const args[] = {"x", "{for,0,3,1,40}", "{rnd,1,9}", "y,z"};
        int32_t what = pick(in_walk ? 16 : 13);
        const char* a = args[pick(4)];
        switch (what) {
        case 0:
        case 1:
        case 2: rec_event_add(some_time(), "a", a, chance(30) ? 1 : 0); break;
        case 3: rec_event_add(now, "b", a, 0); break;   // due now: a link of the chain in a walk
        case 4: rec_event_add(now + 1 + pick(50), "c", nullptr, chance(20) ? 1 : 0); break;
        case 5: rec_event_append(some_time(), "d", a, chance(50) ? 1 : 0); break;
        case 6: replay_skip_until(some_time()); break;
        case 7: replay_rearm_from(some_time()); break;
        case 8:
            if (chance(30))
                rec_event_delete_after(some_time());
            break;
        case 9: rec_event_purge_done(); break;
        case 10:
            if (chance(5))
                rec_event_clear();
            break;
        case 11:   // the timeline's rows
            rec_event_adding_owner = REC_OWNER_TIMELINE;
            rec_event_add(some_time(), "t", a, chance(20) ? 1 : 0);
            rec_event_add(now, "u", a, 0);
            rec_event_adding_owner = REC_OWNER_NONE;
            break;
        case 12:   // the timeline stops
            if (chance(30))
                rec_event_remove_owned(REC_OWNER_TIMELINE);
            break;
        default: break;   // the walk's own: most runs do nothing more
        }
    }

    void check(const char* where)
    {
        if (checking)
            check_list(where);
    }

    static int32_t trig(rec_event* e)
    {
        scenario& s = *current;
        s.trace.push_back("trig " + std::to_string(e->time) + " " + e->command + " " + std::to_string(e->depth));
        if (s.chance(25)) {
            s.act(true);
            s.check("in trig");
        }
        return s.chance(10) ? 1 : 0;
    }

    static int32_t exec(rec_event* e)
    {
        scenario& s = *current;
        s.trace.push_back("exec " + std::to_string(e->time) + " " + e->command + " " + e->args);
        for (int32_t i = 0; i < 2; i++)
            if (s.chance(30)) {
                s.act(true);
                s.check("in exec");
            }
        return 0;
    }

    void run(uint32_t seed, bool cursor)
    {
        rng.seed(seed);
        crt_srand(seed);
        checking = cursor;
        current = this;
        RecFixture::reset();
        rec_event_chain_budget = 200;
        rec_event_max = 3000;
        int32_t events = pick(60);
        bool appended = chance(30);
        for (int32_t i = 0; i < events; i++) {
            int32_t t = pick(3000);
            if (appended)
                rec_event_append(chance(80) ? i * 40 : t, "e", "x", chance(30) ? 1 : 0);
            else
                rec_event_add(t, "e", chance(10) ? "{for,0,4,1,100}" : "x", chance(30) ? 1 : 0);
        }
        check("start");
        for (int32_t frame = 0; frame < 40; frame++) {
            now = chance(5) ? now - pick(500) : now + pick(120);
            int32_t ops = pick(3);
            for (int32_t i = 0; i < ops; i++) {
                act(false);
                check("between frames");
            }
            if (cursor)
                replay_step(now, trig, exec);
            else
                full_step(now, trig, exec);
            check("after the step");
            note_list();
        }
        rec_event_chain_budget = REC_EVENT_CHAIN_BUDGET;
        rec_event_max = REC_EVENT_MAX;
    }
};

using ReplayCursor = ReplayFixture;

TEST_F(ReplayCursor, SameRunsAsTheWalkOverTheWholeList)
{
    for (uint32_t seed = 1; seed <= 400; seed++) {
        scenario with_cursor, whole;
        with_cursor.run(seed, true);
        if (HasFatalFailure())
            FAIL() << "seed " << seed;
        whole.run(seed, false);
        ASSERT_EQ(with_cursor.trace.size(), whole.trace.size()) << "seed " << seed;
        for (size_t i = 0; i < whole.trace.size(); i++)
            ASSERT_EQ(with_cursor.trace[i], whole.trace[i]) << "seed " << seed << " line " << i;
    }
}

TEST_F(ReplayCursor, AFrameStartsAtTheFirstWaitingEvent)
{
    for (int32_t t = 0; t < 5; t++)
        rec_event_add(t * 100, "a", nullptr, 0);
    EXPECT_EQ(rec_event_list.cursor, rec_event_list.first);
    step(250);
    EXPECT_EQ(rec_event_list.cursor->time, 300);
    // Events recorded (done) at the engine time go in front of the cursor.
    rec_event_add(250, "mixer", "x", 1);
    EXPECT_EQ(rec_event_list.cursor->time, 300);
    // A waiting event in front of it becomes the cursor, as do re-armed ones.
    rec_event_add(260, "b", nullptr, 0);
    EXPECT_EQ(rec_event_list.cursor->command, "b");
    step(260);
    EXPECT_EQ(rec_event_list.cursor->time, 300);
    replay_rearm_from(100);
    EXPECT_EQ(rec_event_list.cursor->time, 100);
    replay_skip_until(1000);
    step(1000);
    EXPECT_EQ(rec_event_list.cursor, rec_event_list.end);
    // A log appended out of order is walked to its end.
    rec_event_clear();
    EXPECT_EQ(rec_event_list.cursor, rec_event_list.end);
    rec_event_append(500, "late", nullptr, 0);
    rec_event_append(100, "early", nullptr, 0);
    EXPECT_EQ(rec_event_list.descents, 1);
    EXPECT_EQ(frame(100), (std::vector<run>{{100, "early", "<none>"}}));
    EXPECT_EQ(rec_event_list.cursor->command, "late");
    // Once the cursor has passed a pair out of order, the walk stops early again.
    EXPECT_EQ(frame(500), (std::vector<run>{{500, "late", "<none>"}}));
    rec_event_add(600, "next", nullptr, 0);
    rec_event_add(700, "after", nullptr, 0);
    EXPECT_EQ(rec_event_list.cursor->command, "next");
    EXPECT_EQ(rec_event_list.descents, 0);
}

} // namespace
