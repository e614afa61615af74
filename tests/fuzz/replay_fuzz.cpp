// Loads the input as an event log and replays it over frame times with the
// templates, the "set" event and an executor that acts on the list the way
// the real words do: it posts script lines at the event's time ("insert"),
// cuts, clears, purges and re-arms the list, and jumps the clock. The first
// bytes choose the frame steps. Bounded: the list holds at most 2000 events
// and a walk takes at most 1000 added due events.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/engine_state.h"
#include "app/parse.h"
#include "platform/plat_rand.h"
#include "records/rec_event.h"
#include "records/rec_text.h"
#include "records/replay.h"
#include "records/script_str.h"
#include "tests/fuzz/fuzz_reader.h"

namespace {

#define FUZZ_FRAMES 48

int32_t clock_ms;
uint32_t runs;

int32_t fuzz_trigger(rec_event* e)
{
    if (e->command == "set")
        return script_str_event(e);
    return e->command == "trigger" ? 1 : 0;
}

int32_t fuzz_exec(rec_event* e)
{
    runs++;
    const std::string& c = e->command;
    if (c == "insert" && e->has_args) {
        int32_t t = e->time;
        std::string line = e->args;
        script_line_parse(&t, line, 1);
    } else if (c == "cut") {
        rec_event_delete_after(e->time - parse_decimal(e->args.c_str()));
    } else if (c == "clear") {
        rec_event_clear();
    } else if (c == "purge") {
        rec_event_purge_done();
    } else if (c == "goto") {
        int32_t target = parse_decimal(e->args.c_str());
        if (target < e->time)
            replay_rearm_from(target);
        else
            replay_skip_until(target - 1);
        clock_ms = target;
    }
    // The event stays readable whatever the word did.
    volatile size_t touched = e->command.size() + e->args.size();
    (void)touched;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_reader steps{data, size < 8 ? size : 8};
    std::string_view text((const char*)data, size);
    parse_define_clear();
    rec_event_list.recording = 1;
    rec_event_max = 2000;
    rec_event_chain_budget = 1000;
    norecord = 0;
    script_time_offset = -1;
    crt_srand(1);

    rec_load_text(text);
    clock_ms = -1;
    runs = 0;
    for (int f = 0; f < FUZZ_FRAMES; f++) {
        uint8_t s = steps.u8();
        // Mostly short frames, now and then a jump of seconds.
        clock_ms += s < 200 ? s : (s - 199) * 1000;
        replay_step(clock_ms, fuzz_trigger, fuzz_exec);
        if (rec_event_list.count < 0 || rec_event_list.count > rec_event_max)
            abort();
    }
    rec_event_clear();
    rec_event_list.recording = 1;
    return 0;
}
