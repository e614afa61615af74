// zelvane_sourceshot <program> <source> <out.tga> [ms [line ...]]: one frame
// of any source, the ones the built-in show does not load included. The
// program's own pack and built-in configuration are started headless (no
// display, no sound, no GL pass; the timeline and the event log never run)
// with the source's "source_<name>" key added, in a scratch folder whose
// "dat" is the starting folder's, when it has one (loose files such as clips
// under "dat/aviplay/"), with the emulated PC's "bios" and "hd.img" taken
// from beside the program (a blank sparse 10 MiB "hd.img" when there is none
// there, as scripts/run makes). The source goes into slot 0 as a state
// script's "source,down,<name>" puts it, takes the parameter lines given, each
// its own argument (as "state,down,<line>" gives them; a line that changes
// nothing in the source's settings is named on stderr), and runs in the show's
// 20 ms steps (the mixer's tick, then slot 0's layer with its posteffects)
// with the pointer in the middle of the frame; its layer at ms (default 1500;
// 0: the first frame, rendered before any time has passed) is written
// upright as a 24-bit TGA at 1920 x 1080 (rows top first, marked so). The
// random numbers start from one seed, so a shot is the same every time (the
// emulated PC's screen shows the clock). Clips are decoded by each render
// itself, as far as its frame, so a clip's shot is its frame at the shot's
// time whatever the machine's speed. Exit status 0 when written, 1 otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "app/engine_init.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/tga.h"
#include "mixer/mixer.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "pcemu/pcemu_console.h"
#include "platform/plat_clip.h"
#include "platform/plat_rand.h"
#include "records/rec_event.h"
#include "records/script_exec.h"
#include "tools/shot_scratch.h"

namespace fs = std::filesystem;

// The blank disk image's size, as scripts/run makes it.
#define SOURCESHOT_DISK_BYTES (10u << 20)

static int usage()
{
    fprintf(stderr, "usage: zelvane_sourceshot <program> <source> <out.tga> [ms [line ...]]\n"
                    "  each parameter line its own argument, e.g. 1500 banner,welcome show\n");
    return 1;
}

// A state-script word run at once with its argument text.
static void run_word(const char* word, const std::string& args)
{
    const script_word* w = script_word_find(word);
    if (!w || !w->fn)
        return;
    rec_event e;
    e.command = word;
    e.args = args;
    e.has_args = 1;
    w->fn(&e, w->arg);
}

// The time argument: digits only, 0 to 600000; -1 for anything else (a
// parameter line given where the time goes, say).
static int32_t parse_ms(const char* text)
{
    if (!text[0] || strlen(text) > 6 || strspn(text, "0123456789") != strlen(text))
        return -1;
    const int32_t ms = atoi(text);
    return ms <= 600000 ? ms : -1;
}

// The settings a line can change: slot 0's instance and the module's own
// block, byte for byte.
static std::vector<uint8_t> settings_bytes(const module_desc& row)
{
    std::vector<uint8_t> bytes;
    if (mod_slots[0].instance && mod_state_max > 0)
        bytes.assign(mod_slots[0].instance, mod_slots[0].instance + mod_state_max);
    if (row.state_block && row.state_size > 0) {
        const uint8_t* block = (const uint8_t*)row.state_block;
        bytes.insert(bytes.end(), block, block + row.state_size);
    }
    return bytes;
}

// Runs one parameter line on slot 0; false when it changed none of the
// source's settings (a word the source does not take, a value it does not
// know, or one it had already).
static bool line_taken(const std::string& line, const module_desc& row)
{
    const std::vector<uint8_t> before = settings_bytes(row);
    run_word("state", "down," + line);
    return settings_bytes(row) != before;
}

// The scratch folder with the emulated PC's files from beside the program
// (a blank disk when there is none), made current.
static bool scratch_enter(shot_scratch& scratch, const fs::path& program)
{
    if (!scratch.make("zelvane-sourceshot"))
        return false;
    std::error_code ec;
    for (const char* f : {"bios", "hd.img"})
        if (fs::is_regular_file(program.parent_path() / f, ec))
            fs::copy_file(program.parent_path() / f, scratch.dir / f, ec);
    // The emulated PC boots without a disk image, but then reports none.
    if (!fs::exists(scratch.dir / "hd.img", ec)) {
        const int fd = open((scratch.dir / "hd.img").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            if (ftruncate(fd, (off_t)SOURCESHOT_DISK_BYTES) != 0)
                fprintf(stderr, "sourceshot: no blank hd.img: %s\n", strerror(errno));
            close(fd);
        }
    }
    return scratch.enter();
}

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path program = fs::absolute(argv[1]);
    const std::string name = argv[2];
    const fs::path out = fs::absolute(argv[3]);
    const int32_t at = argc > 4 ? parse_ms(argv[4]) : 1500;
    if (at < 0) {
        fprintf(stderr, "sourceshot: the time is a number of ms from 0 to 600000, not \"%s\"\n", argv[4]);
        return usage();
    }
    shot_scratch scratch;
    if (!scratch_enter(scratch, program)) {
        fprintf(stderr, "sourceshot: no scratch folder\n");
        return 1;
    }
    if (dpack_init_file(program.c_str()) != 0 || dpack_directory.count <= 0) {
        fprintf(stderr, "sourceshot: %s carries no data pack\n", program.c_str());
        return 1;
    }
    mod_table = mod_table_rows;
    // The tool runs faster than the show's clock: a clip's worker would fall
    // behind it.
    plat_clip_set_time_default(0);
    plat_clip_set_allowance_default(INT64_MAX);
    confman_clear();
    confman_load_builtin(APP_CONFIG_FILE);
    for (const char* key : {"glgpu", "resolution", "timeline_music"})
        confman_remove(key);
    for (const char* line : {"nosound", "noloader", "resolution_x=1920", "resolution_y=1080"})
        confman_add_line(line);
    confman_add_line(("source_" + name).c_str());
    app_settle_resolution();
    engine_init();
    display_primary_role = DISPLAY_ROLE_NONE;
    display_secondary_role = DISPLAY_ROLE_NONE;
    // The start-up seeds the random numbers from the clock, as the show's
    // replay wants; what the modules draw when they start (a text's word
    // places, say) starts from one seed instead.
    crt_srand(1);
    if (mod_init_all() != 1 || mod_init_posteffects() != 1) {
        fprintf(stderr, "sourceshot: the modules could not be started\n");
        return 1;
    }
    // The source draws its random numbers from here on: when it is placed
    // (its reset), from its lines and in its steps.
    crt_srand(1);
    run_word("source", "down," + name);
    if (mod_slots[0].module == MOD_NONE) {
        bool listed = false;
        for (int32_t i = 0; mod_table[i].proc; i++)
            listed = listed || (mod_table[i].name && name == mod_table[i].name);
        if (listed)
            fprintf(stderr, "sourceshot: the source \"%s\" did not start (its log lines above say why)\n",
                    name.c_str());
        else
            fprintf(stderr, "sourceshot: no source \"%s\" in the module table\n", name.c_str());
        return 1;
    }
    for (int i = 5; i < argc; i++)
        if (!line_taken(argv[i], mod_table[mod_slots[0].module]))
            fprintf(stderr, "sourceshot: line changed nothing: %s\n", argv[i]);
    mod_input.x = frame_width / 2;
    mod_input.y = frame_height / 2;
    std::vector<uint32_t> layer((size_t)frame_width * (frame_height + 1));
    uint32_t* frame = layer.data();
    // The show's 20 ms steps up to the time; a shot at 0 ms is the first
    // frame, a tick of no time and a render before any time has passed.
    engine_time_ms = 0;
    do {
        const int32_t ms = at > 0 ? 20 : 0;
        engine_time_ms += ms;
        mixer_tick(ms);
        mod_layer_render(0, &frame);
    } while (engine_time_ms < at);
    // The engine's frames hold the screen's top row first, as the displays
    // show them.
    if (tga_save_top_first(out.c_str(), frame, frame_width, frame_height) != 0) {
        fprintf(stderr, "sourceshot: can't write %s\n", out.c_str());
        return 1;
    }
    size_t lit = 0;
    for (size_t i = 0; i < (size_t)frame_width * frame_height; i++)
        lit += (frame[i] & 0xFFFFFF) != 0;
    // The emulated PC's console text is out, its last line (a prompt, say)
    // ended: the tool's line starts a line of its own.
    pcemu_console_end_line();
    printf("%s at %d ms: %.1f%% of the frame lit, written to %s\n", name.c_str(), at,
           100.0 * (double)lit / ((double)frame_width * frame_height), out.c_str());
    return 0;
}
