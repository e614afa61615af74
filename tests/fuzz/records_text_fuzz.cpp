// Reads the input as an event log, as a script and as split command lines,
// saves the event list, and checks that every saved line of at most 127
// characters with a time from 0 to 99:59:59.999 reloads to its event.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/engine_state.h"
#include "app/parse.h"
#include "records/rec_event.h"
#include "records/rec_text.h"

namespace {

struct saved_event {
    int32_t time;
    std::string command;
    uint8_t has_args;
    std::string args;
};

// Saves go to a folder of their own, entered only while saving (libFuzzer
// may be given relative corpus folders). It lies in /dev/shm where that
// exists: on a disk folder the save's rename over the last input's file
// flushes it, which cost more than the input's parsing.
struct work_folder {
    std::string home, work;
    work_folder()
    {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            abort();
        home = cwd;
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string tmpl = std::string(base) + "/zelvane-fuzz-records-XXXXXX";
            if (mkdtemp(tmpl.data())) {
                work = tmpl;
                break;
            }
        }
        if (work.empty() || mkdir((work + "/dat").c_str(), 0700) != 0)
            abort();
    }
    ~work_folder()
    {
        unlink((work + "/dat/fuzz.ztl").c_str());
        rmdir((work + "/dat").c_str());
        rmdir(work.c_str());
    }
};

std::string read_all(const char* path)
{
    std::string out;
    FILE* f = fopen(path, "rb");
    if (!f)
        abort();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

// Texts the writer changes (line breaks become blanks) are not expected back.
bool has_breaks(const std::string& s)
{
    return s.find_first_of(std::string("\r\n\x0f", 3)) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static work_folder folder;
    std::string_view text((const char*)data, size);
    parse_define_clear();
    rec_event_list.recording = 1;
    rec_event_max = 20000;
    norecord = 0;
    script_time_offset = -1;

    rec_load_text(text);
    script_time_offset = size % 2 ? -1 : (int32_t)size * 1000;
    script_load_text(text, (int32_t)size * 37);
    int32_t t = (int32_t)size;
    size_t start = 0;
    while (start <= size) {
        size_t stop = text.find('\n', start);
        std::string line(text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
        script_line_parse(&t, line, 1);
        if (stop == std::string_view::npos)
            break;
        start = stop + 1;
    }
    std::string found;
    script_find_line(text, std::string(text.substr(0, 3)).c_str(), found);

    std::vector<saved_event> events;
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        events.push_back({e->time, e->command, e->has_args, e->args});
    if (chdir(folder.work.c_str()) != 0)
        abort();
    rec_save("fuzz.ztl");
    std::string file = read_all("dat/fuzz.ztl");
    if (chdir(folder.home.c_str()) != 0)
        abort();

    // One line per event, then "EOF".
    size_t pos = 0;
    for (const saved_event& e : events) {
        size_t stop = file.find("\r\n", pos);
        if (stop == std::string::npos)
            abort();
        std::string line = file.substr(pos, stop - pos);
        pos = stop + 2;
        if (line.size() > 127 || e.time < 0 || e.time > 359999999 || has_breaks(e.command) || has_breaks(e.args))
            continue;
        rec_load_text(line);
        rec_event* r = rec_event_list.first;
        if (rec_event_list.count != 1 || r->time != e.time || r->command != e.command || r->has_args != e.has_args ||
            r->args != e.args) {
            fprintf(stderr, "line \"%s\" did not reload\n", line.c_str());
            abort();
        }
    }
    if (file.substr(pos) != "EOF")
        abort();
    rec_event_clear();
    return 0;
}
