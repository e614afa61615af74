// A clip's frames by number: decoded by the call itself (no time set) or
// by the handle's worker, a thread that decodes for the calls while they
// wait at most their time.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/clip/clip_internal.h"

// Frame f converted into the pixels shown: those, or null when it cannot be.
static const uint32_t* show(plat_clip* c, const AVFrame* f)
{
    return clip_convert(c, f, c->pixels) == 0 ? c->pixels : nullptr;
}

// The frame the call leaves shown while its own is not reached yet: the one
// shown last (a right one for the call that showed it), or none.
static const uint32_t* hold(const plat_clip* c)
{
    return c->held >= 0 ? c->pixels : nullptr;
}

// Frame n decoded on the calling thread, within the call's allowance.
static const uint32_t* frame_here(plat_clip* c, int32_t n)
{
    const AVFrame* f = nullptr;
    const int r = clip_find_frame(c, n, &f, c->allowance);
    const uint32_t* px = r == FIND_FOUND ? show(c, f) : r == FIND_REFUSED ? nullptr : hold(c);
    std::lock_guard<std::mutex> l(c->post);   // the worker reads what is shown
    if (r == FIND_FOUND)
        c->held = px ? n : -1;
    else if (r == FIND_REFUSED)
        c->held = -1;
    return px;
}

std::atomic<void (*)(plat_clip*)> plat_clip_step_hook;
std::atomic<void (*)(plat_clip*)> plat_clip_decode_hook;

// Whether a run of frames before the ones kept in backward play is begun
// now (c->post held): the seek that begins it holds the worker for a while
// (the decoder's threads stop, a key frame decodes), and meanwhile the
// calls get no frame the worker has not converted; so a run begins while
// the frames kept right before the one asked for last out that while (or
// when none are: nothing is lost), else once they are taken.
static bool run_pays(const plat_clip* c)
{
    return c->below == 0 || c->below > c->pace * c->seek_ms + 1;
}

// What the worker does next (c->post held). While the frame asked for last
// is neither shown nor converted, it searches for it; once it is shown, it
// converts the frame guessed to be asked for next (as far on as the last
// one was from the one before); in forward play it decodes on, up to
// `ahead_max` frames past the guess, into the kept ring; in backward play
// it decodes the frames before the one asked for into the ring, a run of
// them at a time, while fewer than half the ring's room are kept right
// before it (the step looks at the ring for its target).
enum { WORK_NONE, WORK_ASKED, WORK_GUESS, WORK_AHEAD };

static int work_next(const plat_clip* c, int32_t* target)
{
    if (c->want < 0 || c->refused)
        return WORK_NONE;
    if (c->want != c->held && c->back_n != c->want) {
        *target = c->want;
        return c->missed == c->asked ? WORK_NONE : WORK_ASKED;
    }
    // The guess goes into `back` once the frame asked for is taken from it.
    const int32_t guess = c->want + c->step;
    if (c->want == c->held && c->step != 0 && guess >= 0 && guess < c->length && guess != c->back_n &&
        c->guessed != c->asked) {
        *target = guess;
        return WORK_GUESS;
    }
    if (c->step > 0 && c->rested != c->asked && c->reached >= c->want && c->reached + 1 < c->length &&
        c->reached < guess + c->ahead_max) {
        *target = c->reached + 1;
        return WORK_AHEAD;
    }
    if (c->step < 0 && c->rested != c->asked && c->room > 0 && c->want > 0 &&
        (c->below_for != c->want || (c->below < c->room / 2 && c->want - c->below > 0 && run_pays(c)))) {
        *target = -1;
        return WORK_AHEAD;
    }
    return WORK_NONE;
}

// Frames kept right before frame n, one after the other, counted up to
// `most` (c->work held).
static int32_t kept_before(const plat_clip* c, int32_t n, int32_t most)
{
    int32_t k = 0;
    while (k < most && n - k - 1 >= 0 && clip_kept_find(c, n - k - 1))
        k++;
    return k;
}

// A frame on the way to n: in forward play after the one shown, before n,
// and not before the frame this forward play began at; in backward play
// before the one shown, after n, and not after the frame this backward
// play began at. A jump (a request more than PLAT_CLIP_FORWARD_MAX from the
// one before, either way) begins a play at its frame: it shows its own
// frame or holds the last one, never the frames decoded to reach it, and
// until it shows one the frame shown before it bounds nothing (it belongs
// to another stretch of the clip).
static bool on_the_way(const plat_clip* c, int32_t m, int32_t n)
{
    if (m < 0)
        return false;
    if (m < n)
        return m >= c->floor && (c->fresh || m > c->held);
    return m > n && m <= c->ceil && (c->fresh || c->held < 0 || m < c->held);
}

// Whether the worker converts frame m, just found, into `back` (c->post
// held): the frame asked for; a frame on the way to it nearer to it than
// the one `back` holds (so a call takes the newest found); the guess once
// the frame asked for is shown.
static bool worth_converting(const plat_clip* c, int32_t m)
{
    if (m < 0 || m == c->back_n || m == c->held)
        return false;
    if (m == c->want)
        return true;
    if (c->back_n == c->want)
        return false;
    if (on_the_way(c, m, c->want))
        return !on_the_way(c, c->back_n, c->want) || std::abs(c->want - m) < std::abs(c->want - c->back_n);
    return c->want == c->held && m == c->want + c->step;
}

// The worker: takes what work_next gives, a step at a time (a frame
// decoded, or the packets read on the way to one), each step with
// the requests as they are then, and converts the frames worth it into
// `back`. It ends when the handle closes.
static void clip_work(plat_clip* c)
{
    clip_talk talk(c);
    std::unique_lock<std::mutex> l(c->post);
    for (;;) {
        int32_t target = -1;
        int job = WORK_NONE;
        c->wake.wait(l, [&] { return c->quit || (job = work_next(c, &target)) != WORK_NONE; });
        if (c->quit)
            return;
        const uint32_t req = c->asked;
        const int32_t want = c->want;
        const bool backward = c->step < 0;
        const int32_t half = std::max(1, c->room / 2);
        c->stepping = 1;
        l.unlock();
        if (void (*hook)(plat_clip*) = plat_clip_step_hook.load())
            hook(c);
        if (c->quit)
            return;   // closed while held before the step
        int r = FIND_SPENT, converted = 0;
        int32_t m = -1;
        const auto began = std::chrono::steady_clock::now();
        bool sought = false;
        {
            std::lock_guard<std::mutex> w(c->work);
            if (void (*hook)(plat_clip*) = plat_clip_decode_hook.load())
                hook(c);
            const AVFrame* f = nullptr;
            const uint32_t founds = c->founds, restarts = c->restarts;
            // In backward play the ring drops the frames already played
            // first, and a goal past the frame now sought is given up.
            c->keep_behind = backward ? want : -1;
            if (backward && c->goal > target && job != WORK_AHEAD)
                c->goal = -1;
            if (job == WORK_AHEAD && backward) {
                // The frames right before the one asked for that are not
                // kept: a run of them, up to the first one kept, from a seek
                // for the first of the run (its key frame), so the calls to
                // come find them in the ring.
                const int32_t below = kept_before(c, want, half);
                const int32_t run = std::max(1, c->room - below - 1);
                target = below < half ? want - below - 1 : -1;
                if (target >= 0) {
                    c->seek_lead = std::min(run - 1, target);
                    c->keep_from = target - c->seek_lead;
                }
            }
            // Decoding ahead stops at a frame the ring holds already (kept
            // from before a seek back): the decoder is behind it.
            if (target < 0 || (job == WORK_AHEAD && clip_kept_find(c, target)))
                r = FIND_NONE;
            else
                r = clip_find_frame(c, target, &f, 0);
            if (job == WORK_AHEAD && backward && r == FIND_FOUND && !clip_kept_find(c, target))
                r = FIND_NONE;   // found but not kept: this run is done with
            c->seek_lead = 0;
            c->keep_from = c->keep_behind = -1;
            sought = c->restarts != restarts;
            if (r == FIND_FOUND) {
                m = target;
            } else if (r == FIND_SPENT && c->founds != founds && c->res_to < target) {
                m = c->res_to;   // the newest frame on the way
                f = c->out;
            }
            uint32_t* to = nullptr;
            l.lock();
            c->reached = c->last;
            c->no_picture_below = c->first_picture;
            if (sought && r != FIND_REFUSED) {
                const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - began;
                c->seek_ms = c->seek_ms > 0 ? c->seek_ms + (took.count() - c->seek_ms) / 4 : took.count();
            }
            if (c->ahead_max == 0 && f) {
                const int64_t room = clip_kept_room(f);
                c->room = (int32_t)std::max<int64_t>(1, room);
                c->ahead_max = (int32_t)std::max<int64_t>(1, std::min<int64_t>(CLIP_AHEAD_MAX, room / 2));
            }
            // What the ring holds right before the frame asked for now.
            if (c->step < 0 && c->room > 0 && c->want > 0) {
                c->below_for = c->want;
                c->below = kept_before(c, c->want, std::max(1, c->room / 2));
            }
            if (!c->quit && worth_converting(c, m)) {
                c->back_n = -1;
                to = c->back;
            }
            l.unlock();
            if (to)
                converted = clip_convert(c, f, to) == 0 ? 1 : -1;
        }
        l.lock();
        if (converted > 0)
            c->back_n = m;
        if (r == FIND_NONE || r == FIND_REFUSED || converted < 0) {
            if (job == WORK_ASKED && c->asked == req)
                c->missed = req;
            else if (job == WORK_GUESS)
                c->guessed = req;
            else if (job == WORK_AHEAD && (!backward || target >= 0 || c->below_for != c->want))
                c->rested = req;
        } else if (job == WORK_GUESS && r == FIND_FOUND && converted == 0) {
            c->guessed = req;   // there, but not worth converting now
        }
        c->stepping = 0;
        c->done.notify_all();
    }
}

// Starts the handle's worker (and its second frame) once; false when it
// cannot be, and calls then decode themselves.
static bool worker_runs(plat_clip* c)
{
    if (c->worker.joinable())
        return true;
    if (!c->back) {
        c->back = clip_frame_alloc(c);
        if (!c->back)
            return false;
    }
    try {
        c->worker = std::thread([c] {
            clip_work(c);
            clip_worker_closed(c);   // the handle was closed: the worker frees it
        });
    } catch (...) {
        return false;
    }
    return true;
}

// Frame n from the worker: asked for, and waited for at most the call's
// time; in forward play, while the decoder is still short of n, the newest
// frame the worker converted on the way there; else the frame shown last.
static const uint32_t* frame_by_worker(plat_clip* c, int32_t n)
{
    std::unique_lock<std::mutex> l(c->post);
    // Every call is a request, also one answered at once (the frame shown,
    // or one the worker converted ahead: the guess after it goes on from
    // there): a frame other than the one asked for last, or once more one
    // the worker could not reach (not one before the stream's first picture:
    // it has none).
    if (n != c->want || (c->back_n != n && c->held != n && c->asked == c->missed && n >= c->no_picture_below)) {
        if (n != c->want) {
            // Forward play goes on from the frame asked before, backward
            // play too; anything else (a jump) begins both anew at n.
            const bool forward = c->want >= 0 && n > c->want && n - c->want <= PLAT_CLIP_FORWARD_MAX;
            const bool backward = c->want >= 0 && n < c->want && c->want - n <= PLAT_CLIP_FORWARD_MAX;
            if (!forward)
                c->floor = n;
            if (!backward)
                c->ceil = n;
            if (!forward && !backward)
                c->fresh = 1;
            // How fast the requests move (play backward waits for a run
            // of frames only while the ones kept last that long).
            const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
            if (forward || backward) {
                const double pace = std::abs(n - c->want) * 1000.0 / (double)std::max<int64_t>(1000, now - c->asked_us);
                c->pace = c->pace > 0 ? c->pace + (pace - c->pace) / 4 : pace;
            }
            c->asked_us = now;
            c->step = c->want >= 0 ? n - c->want : 1;
            c->want = n;
        }
        c->asked++;
        c->wake.notify_one();
    }
    if (c->held == n)
        return c->pixels;
    if (c->back_n != n) {
        const uint32_t req = c->asked;
        // A frame on the way is taken at once while n lies beyond the frame
        // after the one the decoder found last (it will not come within the
        // wait); else the call waits for n.
        const auto ready = [&] {
            return c->back_n == n || c->missed == req || c->refused ||
                   (on_the_way(c, c->back_n, n) && n > c->reached + 1);
        };
        c->done.wait_for(l, std::chrono::microseconds(c->time_us), ready);
    }
    if (c->refused) {
        c->held = -1;
        return nullptr;
    }
    if (c->back_n != n && !on_the_way(c, c->back_n, n))
        return hold(c);
    // The worker's frame is shown; the one shown before becomes its
    // buffer (and is given again at once when asked for next).
    std::swap(c->pixels, c->back);
    std::swap(c->back_n, c->held);
    c->fresh = 0;
    c->wake.notify_one();
    return c->pixels;
}

const uint32_t* plat_clip_frame(plat_clip* c, int32_t n)
{
    if (!c || n < 0 || n >= c->length)
        return nullptr;
    if (c->refused) {
        std::lock_guard<std::mutex> l(c->post);
        c->held = -1;   // the call gives none
        return nullptr;
    }
    if (c->time_us > 0 && worker_runs(c))
        return frame_by_worker(c, n);
    if (n == c->held)
        return c->pixels;
    if (c->worker.joinable()) {
        // The worker stops after its step: this call decodes itself.
        std::lock_guard<std::mutex> l(c->post);
        c->want = -1;
    }
    clip_talk talk(c);
    std::lock_guard<std::mutex> w(c->work);
    return frame_here(c, n);
}

bool plat_clip_worker_rests(plat_clip* c)
{
    if (!c)
        return true;
    std::lock_guard<std::mutex> l(c->post);
    int32_t target;
    return !c->stepping && work_next(c, &target) == WORK_NONE;
}

int32_t plat_clip_shown(const plat_clip* c)
{
    return c ? c->held : -1;
}

bool plat_clip_damaged(const plat_clip* c)
{
    return c && c->single;
}

int32_t plat_clip_damaged_times(const plat_clip* c)
{
    return c ? c->flaw_count : 0;
}

int plat_clip_refused_frames(const plat_clip* c)
{
    return c ? c->refused.load() : 0;
}
