// zelvane_picgen <assets folder> [set ...]: draws the show's generated
// pictures. The assets folder serves as the data folder (fonts are read from
// it): a scratch folder whose "dat" leads to it becomes the current folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "gfx/font_ttf.h"
#include "tools/picgen/picgen.h"

namespace fs = std::filesystem;

// Runs the picture sets of a table, in table order, either all of them or those named on the
// command line, from inside a temporary folder whose "dat" links to the assets. The sets write to
// paths relative to the current folder, so the link and the change of folder come before the first
// set runs. font_ttf_init and font_ttf_done enclose the whole run. A set that returns non-zero is
// named on stderr and turns the exit status to 1, while the sets after it still run.
struct pg_set {
    const char* name;
    int (*make)();
};

static const pg_set sets[] = {
    {"alfapic", pg_set_alfapic},
    {"picblock", pg_set_picblock},
    {"picliner", pg_set_picliner},
    {"noise", pg_set_noise},
    {"picblur", pg_set_picblur},
    {"korvalt", pg_set_korvalt},
    {"timeline", pg_set_timeline},
    {"windows", pg_set_windows},
    {"mainscreen", pg_set_mainscreen},
    {"tools", pg_set_tools},
    {"pfxwin", pg_set_pfxwin},
    {"srcwin", pg_set_srcwin},
    {"aviplay", pg_set_aviplay},
    {"needlewood", pg_set_needlewood},
    {"vexlogo", pg_set_vexlogo},
    {"b20", pg_set_b20},
    {"poemviz", pg_set_poemviz},
    {"banner", pg_set_banner},
    {"particles", pg_set_particles},
    {"crypto", pg_set_crypto},
    {"btcriver", pg_set_btcriver},
    {"nightmural", pg_set_nightmural},
};

static bool wanted(const char* name, int argc, char** argv)
{
    if (argc <= 2)
        return true;
    for (int i = 2; i < argc; i++)
        if (strcmp(argv[i], name) == 0)
            return true;
    return false;
}

int main(int argc, char** argv)
{
    if (argc < 2 || !fs::is_directory(argv[1])) {
        fprintf(stderr, "usage: %s <assets folder> [set ...]\n", argv[0]);
        return 2;
    }
    char tmpl[] = "/tmp/zelvane-picgen-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    fs::path scratch = tmpl;
    // The target is made absolute because a relative link would be resolved from the scratch
    // folder it stands in.
    fs::create_directory_symlink(fs::absolute(argv[1]), scratch / "dat");
    fs::current_path(scratch);
    font_ttf_init();
    int status = 0;
    for (const pg_set& s : sets) {
        if (!wanted(s.name, argc, argv))
            continue;
        if (s.make() != 0) {
            fprintf(stderr, "picgen: the set %s could not be written\n", s.name);
            status = 1;
        }
    }
    font_ttf_done();
    // The scratch folder is left before it goes; removing "dat" deletes only the link, and the
    // second remove needs an empty folder.
    fs::current_path("/");
    fs::remove(scratch / "dat");
    fs::remove(scratch);
    return status;
}
