// The guest's console text on its way to descriptor 1: the ring the host
// service puts each byte in, the take a render makes of it, and the bounded
// queue a writer thread of the console's own empties into standard output.
// The machine's log lines go through the same writer. Nothing that holds
// the machine ever waits on a write, the log's included.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr uint32_t PCEMU_CONSOLE_SIZE = 4096;
// The characters the guest wrote, a ring: byte n of the stream is at
// n mod 4096; pcemu_console_count counts every byte ever written.
extern uint8_t pcemu_console[PCEMU_CONSOLE_SIZE];
extern uint32_t pcemu_console_count;

void pcemu_console_put(uint8_t c);
// Moves the bytes put since the last take (the newest 4096), terminal
// controls shown as '?', to the writer's queue. The render calls it holding
// pcemu_lock, so the text queues in the order the machine made it.
void pcemu_console_take();

// The writer's queue: a byte ring. What does not fit when text is queued is
// dropped and counted, and so is what standard output refuses; the first
// drop of a run (until the writer has caught up again) is logged, through
// the writer as pcemu_console_log does (when it finds the lines' ring full,
// the writer queues it as soon as it has logged a line).
constexpr uint32_t PCEMU_CONSOLE_QUEUE_SIZE = 65536;
extern std::atomic<uint64_t> pcemu_console_dropped;
// Copies the bytes to the queue under a short lock and never waits for a
// write; starts the writer when it is not running.
void pcemu_console_queue(const uint8_t* bytes, size_t n);
// What the writer hands the queued bytes to: plain writes to descriptor 1,
// whatever it is, for as long as they take (waiting for room when its
// description was left non-blocking); the bytes taken, fewer only when it
// refuses more (a pipe nobody reads any more). Tests stand in for it.
extern size_t (*pcemu_console_send)(const uint8_t* bytes, size_t n);
// A line for the log from code that holds the machine (a reset, a key's
// delivery, a mode set): formatted and cut at LOG_LINE_MAX characters here,
// queued under the queue's short lock, and logged by the writer with no
// lock held, so a standard error that takes nothing stalls neither the
// render nor the key feed. The lines' ring holds PCEMU_CONSOLE_LOG_LINES;
// a line that finds it full is dropped and counted, and the writer, after
// logging the line the drops followed, logs
// "WARNING (ms-dos) >> log lines lost: N" with the count, once.
constexpr uint32_t PCEMU_CONSOLE_LOG_LINES = 64;
extern std::atomic<uint64_t> pcemu_console_lines_dropped;
void pcemu_console_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Waits until the writer has handed everything queued to the send and the
// lines queued to the log. Only tests and the flush wait so: a standard
// output that takes nothing keeps the caller waiting.
void pcemu_console_drain();
// Take and drain in one: the text is out when it returns.
void pcemu_console_flush();
// The flush, then a '\n' when the last byte queued was not one (the guest's
// "> " prompt, say), drained too: what the caller writes to standard output
// next starts on a line of its own. Nothing when no text was ever queued.
void pcemu_console_end_line();
// Ends the writer once it has written what is queued, waiting
// pcemu_console_stop_ms at most (1000; tests change it): a writer stuck in a
// write to a standard output that takes nothing is left to end with its
// write (or with the process). Run at the source's shutdown and at exit; a
// later queue starts it again.
void pcemu_console_stop();
extern int32_t pcemu_console_stop_ms;
// Writes out what is queued, then empties the ring and ends a run of
// drops: nothing left to write.
void pcemu_console_reset();
