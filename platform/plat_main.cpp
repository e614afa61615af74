/*
 * Queues functions from other threads for the bound thread, which runs them first in, first out in
 * plat_main_service. One mutex guards the queue, the binding and the result states, and is
 * released while a function runs, so that function may itself post or call. A synchronous caller
 * on another thread sleeps until its state leaves 0, set by the service loop or by
 * plat_main_unbind.
 */
#include "platform/plat_main.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct main_task {
    std::function<void()> fn;
    int* state;   // sync calls: 0 waiting, 1 ran, -1 refused; null for posts
};

std::mutex task_lock;
std::condition_variable task_done;
std::deque<main_task> tasks;
std::thread::id main_id;
bool bound;

}  // namespace

void plat_main_bind()
{
    std::lock_guard<std::mutex> hold(task_lock);
    main_id = std::this_thread::get_id();
    bound = true;
}

int plat_on_main()
{
    std::lock_guard<std::mutex> hold(task_lock);
    return bound && main_id == std::this_thread::get_id();
}

void plat_main_unbind()
{
    std::lock_guard<std::mutex> hold(task_lock);
    bound = false;
    // Waiting callers are refused before the queue is cleared, since their states are reachable
    // only through it; posts are dropped silently.
    for (main_task& t : tasks)
        if (t.state)
            *t.state = -1;
    tasks.clear();
    task_done.notify_all();
}

void plat_main_post(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> hold(task_lock);
        if (!bound)
            return;
        if (main_id != std::this_thread::get_id()) {
            tasks.push_back({std::move(fn), nullptr});
            return;
        }
    }
    fn();
}

int plat_main_call(std::function<void()> fn)
{
    int state = 0;
    {
        std::unique_lock<std::mutex> hold(task_lock);
        if (!bound)
            return -1;
        if (main_id != std::this_thread::get_id()) {
            // The queue holds a pointer into this stack frame, which stays valid because the wait
            // ends only once state is set.
            tasks.push_back({std::move(fn), &state});
            task_done.wait(hold, [&] { return state != 0; });
            return state == 1 ? 0 : -1;
        }
    }
    fn();
    return 0;
}

void plat_main_service()
{
    for (;;) {
        main_task t;
        {
            std::lock_guard<std::mutex> hold(task_lock);
            if (!bound || main_id != std::this_thread::get_id() || tasks.empty())
                return;
            t = std::move(tasks.front());
            tasks.pop_front();
        }
        t.fn();
        if (t.state) {
            std::lock_guard<std::mutex> hold(task_lock);
            *t.state = 1;
            task_done.notify_all();
        }
    }
}
