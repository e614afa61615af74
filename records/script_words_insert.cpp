// Executor words that turn scripts into events: state scripts inserted from
// "dat/" or the data pack or picked at random from a folder under "dat/", one script
// line posted by its parts, and `$define` values.
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/list_file.h"
#include "platform/plat_path.h"
#include "platform/plat_rand.h"
#include "records/rec_text.h"
#include "records/script_words.h"
#include "records/state_snap.h"

int32_t script_read_text(const char* path, uint8_t loose, uint8_t** text)
{
    return loose ? dpack_read_loose(path, text, DPACK_TEXT_MAX_BYTES) : file_list_read_text(path, text);
}

static void script_release_text(uint8_t* text)
{
    free(text);
}

const script_text_source_rec script_text_files = {script_read_text, script_release_text};
script_text_source_rec script_text_source = {script_read_text, script_release_text};

// Reads a state script whole (a copy saved below "dat/" before the pack's
// entry, or with loose from the path on disk) and posts its lines as events
// from the event's time; with plus the script's absolute times count from the
// event's time too. A script that cannot be read is logged and posts nothing.
static void insert_script(const rec_event* e, const char* name, const char* path, uint8_t loose, int32_t plus)
{
    uint8_t* text = nullptr;
    int32_t length = script_text_source.read(path, loose, &text);
    if (length < 0) {
        log_printf("script > can't insert %s", name);
        return;
    }
    if (plus)
        script_time_offset = e->time;
    script_load_text(std::string_view((const char*)text, (size_t)length), e->time);
    script_time_offset = -1;
    script_text_source.release(text);
}

// "insert" and "insert+": the whole text names a state file below "dat/" or
// an entry of the pack. A plain
// insert starts the state afresh: a shader counts as named only when the
// script names one again.
void script_word_insert(rec_event* e, int32_t plus)
{
    if (!plus)
        state_shader_named = 0;
    insert_script(e, e->args.c_str(), e->args.c_str(), 0, plus);
}

// One of the folder's "*.zrs" files below "dat/", the generator's number
// modulo their count choosing, inserted from where it was found.
void script_word_insert_rand(rec_event* e, int32_t)
{
    const std::string& folder = e->args;
    std::string pattern = folder + "\\*.zrs";
    int32_t n = file_count(pattern.c_str(), 0);
    if (n <= 0) {
        log_printf("WARNING (insert_rand) >> no *.zrs files here %s", folder.c_str());
        return;
    }
    const char* found = file_find_nth(pattern.c_str(), crt_rand() % n, 0, nullptr);
    if (!found)
        return;
    std::string name = folder + "\\" + found;
    char path[PLAT_PATH_MAX];
    state_shader_named = 0;
    if (plat_path_resolve_dat(name.c_str(), path, sizeof path) != 0) {
        log_printf("script > can't insert %s", name.c_str());
        return;
    }
    insert_script(e, name.c_str(), path, 1, 0);
}

// One script line, its parts between semicolons posted from the engine time.
// The event's text is trimmed and lower-cased in place.
void script_word_cmd(rec_event* e, int32_t)
{
    int32_t t = engine_time_ms;
    script_line_parse(&t, e->args, 1);
}

void script_word_define(rec_event* e, int32_t)
{
    rec_define_line(e->args.c_str(), 1);
}
