#include "records/rec_event.h"

#include <new>

#include "app/engine_state.h"
#include "app/log.h"

static rec_event rec_event_spare = {0, {}, {}, 0, 0, 0, 0, nullptr, &rec_event_spare};

rec_event_list_rec rec_event_list = {&rec_event_spare, &rec_event_spare, 1, 0, &rec_event_spare, 0};
rec_event_walk_rec rec_event_walk;
int32_t rec_event_max = REC_EVENT_MAX;
int32_t rec_event_chain_budget = REC_EVENT_CHAIN_BUDGET;
int rec_event_fail_countdown;
uint8_t rec_event_adding_owner;

// Frees an unlinked event, or keeps it until the walk ends.
static void rec_event_free(rec_event* e)
{
    rec_event_walk_rec& w = rec_event_walk;
    if (!w.active) {
        delete e;
        return;
    }
    if (e == w.running)
        w.running_gone = 1;
    e->next = w.removed;
    w.removed = e;
}

// The chain depth of an event about to be added (after the running event
// when not appended), 0 outside a chain; -1 when the walk refuses it.
static int32_t rec_event_chain_depth(int32_t time, const char* command, uint8_t done, bool appended)
{
    rec_event_walk_rec& w = rec_event_walk;
    if (!w.running || w.running_gone || done || time > w.now || (!appended && time < w.running->time))
        return 0;
    if (w.running->depth >= REC_EVENT_CHAIN_DEPTH || w.chain_adds >= rec_event_chain_budget) {
        if (!w.refused)
            log_msg("Records: chain of events too long - dropping %s", command ? command : "");
        w.refused = 1;
        return -1;
    }
    w.chain_adds++;
    return w.running->depth + 1;
}

// A new unlinked event with copies of the texts, or null when the list is
// full or memory runs out.
static rec_event* rec_event_new(int32_t time, const char* command, const char* args, uint8_t done)
{
    if (rec_event_list.count >= rec_event_max)
        return nullptr;
    if (rec_event_fail_countdown > 0 && --rec_event_fail_countdown == 0)
        return nullptr;
    rec_event* e = new (std::nothrow) rec_event;
    if (!e)
        return nullptr;
    try {
        e->command = command ? command : "";
        if (args)
            e->args = args;
    } catch (const std::bad_alloc&) {
        delete e;
        return nullptr;
    }
    e->time = time;
    e->has_args = args ? 1 : 0;
    e->done = done;
    const rec_event_walk_rec& w = rec_event_walk;
    e->owner = rec_event_adding_owner;
    if (e->owner == REC_OWNER_NONE && w.running && !w.running_gone)
        e->owner = w.running->owner;
    return e;
}

static void rec_event_refused()
{
    if (!rec_event_list.recording)
        return;
    rec_event_list.recording = 0;
    log_msg("Record ALLOC ERROR - stopping event recording");
}

// 1 when a and b are neighbouring events out of time order (a null a is
// the start of the list, the end node no event).
static int32_t rec_event_descent(const rec_event* a, const rec_event* b)
{
    return a && b != rec_event_list.end && a->time > b->time ? 1 : 0;
}

// The pairs out of time order whose later event lies from `from` up to `to`
// (not included).
static int32_t rec_event_descents_between(const rec_event* from, const rec_event* to)
{
    int32_t n = 0;
    for (const rec_event* x = from; x != to; x = x->next)
        n += rec_event_descent(x->prev, x);
    return n;
}

// Links e in front of node at (at or after the cursor unless before_cursor
// says otherwise); a waiting e placed before the cursor becomes the cursor.
static void rec_event_link_before(rec_event* e, rec_event* at, bool before_cursor)
{
    rec_event_list_rec& l = rec_event_list;
    rec_event* p = at->prev;
    // Pairs count when their later event is at or after the cursor.
    if (at == l.cursor || !before_cursor)
        l.descents += rec_event_descent(e, at) - rec_event_descent(p, at) +
                      (at != l.cursor ? rec_event_descent(p, e) : 0);
    e->next = at;
    e->prev = p;
    if (p)
        p->next = e;
    else
        l.first = e;
    at->prev = e;
    l.count++;
    if (before_cursor && !e->done) {
        rec_event* was = l.cursor;
        l.cursor = e;
        l.descents += rec_event_descents_between(e, was);
    }
}

void rec_event_cursor_pass(rec_event* e)
{
    rec_event_list_rec& l = rec_event_list;
    if (l.cursor != e || !e->done)
        return;
    l.descents -= rec_event_descent(e->prev, e);
    l.cursor = e->next;
}

// How far an add looks ahead of the cursor before it searches from the end.
#define REC_EVENT_PROBE 64

// The node an event of that time goes in front of: after the last event of
// the same or an earlier time. *before_cursor tells whether that place lies
// before the cursor. In a list in time order the place is looked for first
// just after the cursor, where events of the engine time go (a replayed log
// holds its future there), else from the end back over every later event.
static rec_event* rec_event_place(int32_t time, bool* before_cursor)
{
    rec_event_list_rec& l = rec_event_list;
    rec_event* c = l.cursor;
    if (l.descents == 0 && (c == l.first || c->prev->time <= time)) {
        rec_event* at = c;
        for (int32_t i = 0; i < REC_EVENT_PROBE && at != l.end && at->time <= time; i++)
            at = at->next;
        if (at == l.end || at->time > time) {
            *before_cursor = at == c;
            return at;
        }
    }
    rec_event* at = l.end;
    bool hit = at == c;
    while (at != l.first && at->prev->time > time) {
        at = at->prev;
        hit = hit || at == c;
    }
    *before_cursor = hit;
    return at;
}

int32_t rec_event_add(int32_t time, const char* command, const char* args, uint8_t done)
{
    if (!rec_event_list.recording || norecord)
        return 0;
    int32_t depth = rec_event_chain_depth(time, command, done, false);
    if (depth < 0)
        return 0;
    rec_event* e = rec_event_new(time, command, args, done);
    if (!e) {
        rec_event_refused();
        return 0;
    }
    e->depth = (uint8_t)depth;
    // Equal times keep add order.
    bool before_cursor = false;
    rec_event* at = rec_event_place(time, &before_cursor);
    rec_event_link_before(e, at, before_cursor);
    return 1;
}

int32_t rec_event_append(int32_t time, const char* command, const char* args, uint8_t done)
{
    int32_t depth = rec_event_chain_depth(time, command, done, true);
    if (depth < 0)
        return 0;
    rec_event* e = rec_event_new(time, command, args, done);
    if (!e) {
        rec_event_refused();
        return 0;
    }
    e->depth = (uint8_t)depth;
    rec_event_link_before(e, rec_event_list.end, rec_event_list.cursor == rec_event_list.end);
    return 1;
}

// Frees e and every event after it; the event before e becomes the last.
static void rec_event_cut(rec_event* e)
{
    rec_event_list_rec& l = rec_event_list;
    rec_event* end = l.end;
    rec_event* before = e->prev;
    bool cursor_gone = l.cursor == end;
    int32_t removed = 0;   // pairs out of order whose later event goes
    int32_t prev_time = before ? before->time : 0;
    bool first = true;
    while (e != end) {
        rec_event* next = e->next;
        removed += (!first || before) && prev_time > e->time ? 1 : 0;
        prev_time = e->time;
        first = false;
        cursor_gone = cursor_gone || e == l.cursor;
        rec_event_free(e);
        l.count--;
        e = next;
    }
    end->prev = before;
    if (before)
        before->next = end;
    else
        l.first = end;
    // The cursor was before the cut, where every one of them counted, or
    // goes to the end, where none does.
    if (cursor_gone) {
        l.cursor = end;
        l.descents = 0;
    } else {
        l.descents -= removed;
    }
}

void rec_event_delete_after(int32_t time)
{
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        if (e->time > time) {
            rec_event_cut(e);
            return;
        }
}

int32_t rec_event_find_time(const char* command)
{
    if (!command)
        return -1;
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        if (e->command == command)
            return e->time;
    return -1;
}

void replay_skip_until(int32_t time)
{
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        if (!e->done && e->time <= time)
            e->done = 1;
}

void replay_skip_owned_until(uint8_t owner, int32_t time)
{
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        if (!e->done && e->owner == owner && e->time <= time)
            e->done = 1;
}

void replay_rearm_from(int32_t time)
{
    rec_event_list_rec& l = rec_event_list;
    bool past_cursor = false;
    rec_event* first_armed = nullptr;
    for (rec_event* e = l.first; e != l.end; e = e->next) {
        past_cursor = past_cursor || e == l.cursor;
        if (e->done && e->time >= time) {
            e->done = 0;
            if (!past_cursor && !first_armed)
                first_armed = e;
        }
    }
    if (first_armed) {
        l.descents += rec_event_descents_between(first_armed, l.cursor);
        l.cursor = first_armed;
    }
}

void rec_event_clear()
{
    if (rec_event_list.first != rec_event_list.end)
        rec_event_cut(rec_event_list.first);
}

void rec_event_remove_owned(uint8_t owner)
{
    rec_event_list_rec& l = rec_event_list;
    rec_event* cursor = l.cursor;
    bool cursor_gone = false;
    for (rec_event* e = l.first; e != l.end;) {
        rec_event* next = e->next;
        if (cursor_gone && e->owner != owner) {
            cursor = e;
            cursor_gone = false;
        }
        if (e->owner == owner) {
            if (e == cursor)
                cursor_gone = true;
            if (e->prev)
                e->prev->next = next;
            else
                l.first = next;
            next->prev = e->prev;
            rec_event_free(e);
            l.count--;
        }
        e = next;
    }
    // Every event before the cursor was done and still is; the pairs out of
    // order are counted afresh from it.
    l.cursor = cursor_gone ? l.end : cursor;
    l.descents = rec_event_descents_between(l.cursor, l.end);
}

void rec_event_purge_done()
{
    rec_event_list_rec& l = rec_event_list;
    rec_event* first = l.first;
    rec_event* end = l.end;
    if (first == end || !first->done)
        return;
    rec_event* e = first->next;
    if (e == end || !e->done)
        return;
    // Pairs count when their later event is at or after the cursor.
    bool counted = l.cursor == first;
    bool cursor_gone = false;
    int32_t prev_time = first->time;
    while (e != end && e->done) {
        rec_event* next = e->next;
        if (e == l.cursor)
            cursor_gone = counted = true;
        l.descents -= counted && prev_time > e->time ? 1 : 0;
        prev_time = e->time;
        rec_event_free(e);
        l.count--;
        e = next;
    }
    if (e != end && (counted || e == l.cursor))
        l.descents += (first->time > e->time ? 1 : 0) - (prev_time > e->time ? 1 : 0);
    first->next = e;
    e->prev = first;
    if (cursor_gone)
        l.cursor = e;
}

void rec_event_walk_begin(int32_t now)
{
    rec_event_walk_rec& w = rec_event_walk;
    w.active = 1;
    w.now = now;
    w.running = nullptr;
    w.running_gone = 0;
    w.chain_adds = 0;
    w.refused = 0;
}

void rec_event_walk_end()
{
    rec_event_walk_rec& w = rec_event_walk;
    w.active = 0;
    w.running = nullptr;
    while (w.removed) {
        rec_event* e = w.removed;
        w.removed = e->next;
        delete e;
    }
}
