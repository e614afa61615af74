// Element-wise work over a whole frame, cut into parts that run at once on
// the engine thread and whichever render workers are free: the compositor's
// passes after the layers, and the engine thread's own layers while workers
// that have finished theirs wait.
#pragma once
#include <cstddef>
#include <type_traits>

typedef void (*engine_part_fn)(void* ctx, size_t begin, size_t end);

// Runs fn over [0, count) as consecutive parts whose bounds are multiples of
// grain (the last ends at count), each exactly once, and returns when all
// have run. The parts run at once only when the thread that started the
// workers calls this outside another split and the range is large enough to
// pay for the hand-over; the calling thread takes every part no worker has
// claimed, so it never waits for a worker that is busy or late. Anywhere
// else (a worker, another thread, no workers) fn runs once over the whole
// range on the calling thread. fn must give the same bytes however the range
// is cut, and read nothing another part writes.
void engine_split(size_t count, size_t grain, engine_part_fn fn, void* ctx);

// The same with a callable taking (begin, end).
template <class F>
void engine_split_each(size_t count, size_t grain, F&& f)
{
    using fn_t = std::remove_reference_t<F>;
    engine_split(
        count, grain, [](void* c, size_t b, size_t e) { (*(fn_t*)c)(b, e); }, (void*)&f);
}

// memcpy of bytes (apart) through engine_split.
void engine_split_copy(void* dst, const void* src, size_t bytes);
