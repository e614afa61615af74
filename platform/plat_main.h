// Work that must run on the main thread. SDL's video subsystem belongs to the
// thread that bound itself here (the main thread); other threads hand it their
// window work, which it carries out on its next pump pass.
#pragma once
#include <functional>

// The calling thread becomes the main thread and starts taking tasks.
void plat_main_bind();
// Stops taking tasks: pending and later synchronous calls are refused.
void plat_main_unbind();
int plat_on_main();

// Runs fn on the main thread: at once when called there, else queued for the
// main thread's next pass. Asynchronous: returns without waiting.
void plat_main_post(std::function<void()> fn);
// Runs fn on the main thread and waits for it. 0 when it ran, -1 when no main
// thread takes tasks (it then never runs).
int plat_main_call(std::function<void()> fn);
// Runs every queued task (main thread only; does nothing elsewhere).
void plat_main_service();
