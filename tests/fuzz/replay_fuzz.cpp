// Loads the input as an event log and replays it over frame times through the
// real command executor, with the templates and the "set" event. A small
// data pack appended to this program holds state scripts that insert, jump,
// cut and insert themselves. Three words the executor does not have cut,
// clear and purge the list. The first bytes choose the frame steps. Bounded:
// the list holds at most 2000 events and a walk takes at most 1000 added due
// events.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/engine_state.h"
#include "app/parse.h"
#include "config/dpack.h"
#include "platform/plat_rand.h"
#include "records/rec_event.h"
#include "records/rec_line.h"
#include "records/rec_text.h"
#include "records/replay.h"
#include "records/script_exec.h"
#include "records/script_str.h"
#include "tests/fuzz/fuzz_reader.h"

namespace {

#define FUZZ_FRAMES 48

int32_t fuzz_trigger(rec_event* e)
{
    if (e->command == "set")
        return script_str_event(e);
    return e->command == "trigger" ? 1 : 0;
}

int32_t fuzz_exec(rec_event* e)
{
    const std::string& c = e->command;
    if (c == "cut")
        rec_event_delete_after(e->time - parse_decimal(e->args.c_str()));
    else if (c == "clear")
        rec_event_clear();
    else if (c == "purge")
        rec_event_purge_done();
    else
        script_exec(e);
    // The event stays readable whatever the word did.
    volatile size_t touched = e->command.size() + e->args.size();
    (void)touched;
    return 0;
}

int32_t fixed_clock()
{
    return 3600000;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (dpack_init_file("/proc/self/exe") != 0 || dpack_directory.count == 0)
        abort();
    script_clock_ms = fixed_clock;
    return 0;
}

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
    engine_time_ms = -1;
    for (int f = 0; f < FUZZ_FRAMES; f++) {
        uint8_t s = steps.u8();
        // Mostly short frames, now and then a jump of seconds.
        engine_time_ms = rec_time_clamp((int64_t)engine_time_ms + (s < 200 ? s : (s - 199) * 1000));
        replay_step(engine_time_ms, fuzz_trigger, fuzz_exec);
        if (rec_event_list.count < 0 || rec_event_list.count > rec_event_max || script_time_offset != -1)
            abort();
    }
    rec_event_clear();
    rec_event_list.recording = 1;
    return 0;
}
