// Writes the show's fader maps, drawn by the mixer's own code, into an assets
// folder: zelvane/fadermaps/list.txt and one 8-bit grey TGA per map.
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "config/tga.h"
#include "mixer/fader_map_art.h"

// Enters the folder named on the command line, so every relative path resolves below it, then
// writes the list and draws each map into one reused buffer. A failed file doesn't stop the rest,
// but the exit code becomes 1.
static int write_list()
{
    // The call without a buffer only measures; the text gets one byte more than it reports.
    std::string text(fader_map_art_list(nullptr, 0) + 1, '\0');
    size_t n = fader_map_art_list(text.data(), text.size());
    FILE* f = fopen("zelvane/fadermaps/list.txt", "wb");
    size_t written = f ? fwrite(text.data(), 1, n, f) : 0;
    // fclose flushes buffered bytes, so its result counts too, and it runs even after a short
    // write.
    return f && fclose(f) == 0 && written == n ? 0 : -1;
}

int main(int argc, char** argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    // An existing folder is fine; a missing one shows up when the files fail to open.
    mkdir("zelvane", 0755);
    mkdir("zelvane/fadermaps", 0755);
    int failed = write_list();
    std::vector<uint8_t> px((size_t)FADER_MAP_ART_W * FADER_MAP_ART_H);
    for (const fader_map_art* m = fader_map_arts; m->file; m++) {
        m->make(px.data(), FADER_MAP_ART_W, FADER_MAP_ART_H);
        std::string path = std::string("zelvane/fadermaps/") + m->file;
        failed |= tga_save(path.c_str(), px.data(), FADER_MAP_ART_W, FADER_MAP_ART_H, 1, 0) != 0;
    }
    if (failed) {
        fprintf(stderr, "cannot write the fader maps below %s/zelvane/fadermaps\n", argv[1]);
        return 1;
    }
    return 0;
}
