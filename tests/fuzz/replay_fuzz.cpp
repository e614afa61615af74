// Loads the input as an event log and replays it over frame times through the
// real command executor, with the templates, the "set" event and the
// triggers: time triggers are walked every frame, key triggers for a key and
// joystick triggers for buttons the frame bytes choose. A small data pack
// appended to this program holds state scripts that insert, jump, cut and
// insert themselves. Three words the executor does not have cut, clear and
// purge the list. Modules are a table of three that do nothing. The first
// eight bytes choose the frame steps; the eight frames after them repeat
// the same time, key and buttons, so that events and scripts due at once
// chain and re-insert themselves (forty such frames, as there were, reached
// no edge on the saved inputs that eight miss, while an input that keeps
// re-inserting scripts read them again in every one of them).
// A script is read once an input by the executor's own reader; inserted
// again in the same input it gets that read's text (see fuzz_read_script).
// Bounded: the list holds at most 128 events and a walk takes at most 64
// added due events (a few template series or inserts fill either, so both
// refusals are reached often). The bounds keep
// the dearest inputs cheap (one that fills the list pays for every event and
// every script read again, frame after frame); at twice these bounds the
// saved inputs reach no edge of the executor that they miss at these.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/engine_state.h"
#include "app/parse.h"
#include "config/dpack.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "records/rec_event.h"
#include "records/rec_line.h"
#include "records/rec_text.h"
#include "records/replay.h"
#include "records/script_exec.h"
#include "records/script_str.h"
#include "records/script_words.h"
#include "records/trig.h"
#include "tests/fuzz/fuzz_reader.h"

namespace {

#define FUZZ_FRAMES 16

void fuzz_module(uint8_t, module_ctx*)
{
}

module_desc fuzz_modules[] = {
    {fuzz_module, "plasma", "plasma", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0},
    {fuzz_module, "copper", "copper", MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0},
    {fuzz_module, "painter", "painter", MOD_KIND_TOOL, MOD_LOADED, nullptr, nullptr, nullptr, 0},
    {},
};

// The joystick the frame bytes hold down.
uint32_t fuzz_buttons;

int32_t fuzz_joystick(plat_joy_state* out)
{
    *out = {(uint32_t)fuzz_buttons * 257, 65535 - (uint32_t)fuzz_buttons * 257, fuzz_buttons};
    return 0;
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

// The scripts this input has read, by name and kind of read. The pack and
// the folders stay the same all run, so a script inserted again within an
// input (a script inserting itself reads itself at every link of its
// chain, hundreds of times in some inputs) is given the text its first read
// got, kept until the input ends; every name an input inserts is still read
// by the executor's own reader once, failures included.
struct fuzz_script {
    std::string path;
    uint8_t loose;
    int32_t length;     // -1: the read failed
    uint8_t* text;      // the text and its 0 byte, or null
};

#define FUZZ_SCRIPTS 8
fuzz_script fuzz_scripts[FUZZ_SCRIPTS];
int32_t fuzz_script_count;

int32_t fuzz_read_script(const char* path, uint8_t loose, uint8_t** text)
{
    for (int32_t i = 0; i < fuzz_script_count; i++) {
        const fuzz_script& s = fuzz_scripts[i];
        if (s.loose == loose && s.path == path) {
            *text = s.text;
            return s.length;
        }
    }
    const int32_t length = script_text_files.read(path, loose, text);
    if (fuzz_script_count < FUZZ_SCRIPTS)
        fuzz_scripts[fuzz_script_count++] = fuzz_script{path, loose, length, *text};
    return length;
}

// Texts of the list stay until the input ends; one read past a full list
// is the caller's.
void fuzz_release_script(uint8_t* text)
{
    for (int32_t i = 0; i < fuzz_script_count; i++)
        if (fuzz_scripts[i].text == text)
            return;
    script_text_files.release(text);
}

// The list ends with the input and holds no memory after it (an emptied
// string keeps its buffer; a swap with a fresh one frees it).
void fuzz_scripts_clear()
{
    for (int32_t i = 0; i < fuzz_script_count; i++) {
        script_text_files.release(fuzz_scripts[i].text);
        std::string().swap(fuzz_scripts[i].path);
        fuzz_scripts[i].text = nullptr;
    }
    fuzz_script_count = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (dpack_init_file("/proc/self/exe") != 0 || dpack_directory.count == 0)
        abort();
    script_clock_ms = fixed_clock;
    mod_table = fuzz_modules;
    mod_slots[MOD_SLOT_TOOL].module = 2;
    trig_joy_reader = fuzz_joystick;
    script_text_source = {fuzz_read_script, fuzz_release_script};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_reader steps{data, size < 8 ? size : 8};
    std::string_view text((const char*)data, size);
    parse_define_clear();
    rec_event_list.recording = 1;
    rec_event_max = 128;
    rec_event_chain_budget = 64;
    norecord = 0;
    script_time_offset = -1;
    crt_srand(1);

    rec_load_text(text);
    engine_time_ms = -1;
    for (int f = 0; f < FUZZ_FRAMES; f++) {
        uint8_t s = steps.u8();
        // Mostly short frames, now and then a jump of seconds.
        engine_time_ms = rec_time_clamp((int64_t)engine_time_ms + (s < 200 ? s : (s - 199) * 1000));
        // A key pressed and released, the joystick's buttons, then the tick.
        mod_input.key = (uint8_t)('0' + s % 43);
        trig_walk(TRIG_KEY_DOWN, trig_fire);
        trig_walk(TRIG_KEY_UP, trig_fire);
        fuzz_buttons = s & 0x0F;
        trig_joy_poll();
        mod_key_focus = s % 10;
        trig_walk(TRIG_TIME, trig_fire);
        replay_step(engine_time_ms, trig_event_proc, fuzz_exec);
        if (rec_event_list.count < 0 || rec_event_list.count > rec_event_max || script_time_offset != -1)
            abort();
    }
    rec_event_clear();
    rec_event_list.recording = 1;
    trig_clear();
    // The "str" names end with the input too: kept, they filled the table
    // for good after a while (every later set refused) and their growth
    // made inputs look like leaks.
    script_str_clear();
    fuzz_scripts_clear();
    return 0;
}
