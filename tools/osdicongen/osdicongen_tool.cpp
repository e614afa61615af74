// Writes the status text's icons, drawn by the status text's own code, into
// an assets folder as zelvane/osd/<name>.tga (8-bit grey).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "config/tga.h"
#include "modules/osd.h"
#include "modules/osd_icon_art.h"

int main(int argc, char** argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    mkdir("zelvane", 0755);
    mkdir("zelvane/osd", 0755);
    int failed = 0;
    for (int32_t i = 0; i < OSD_ICON_COUNT; i++) {
        picture pic{};
        const std::string name = std::string("zelvane/osd/") + osd_icon_names[i] + ".tga";
        failed |= !osd_icon_art(i, &pic) || tga_save(name.c_str(), pic.pixels, pic.width, pic.height, 1, 0) != 0;
        free(pic.pixels);
    }
    if (failed) {
        fprintf(stderr, "cannot write the icons below %s/zelvane/osd\n", argv[1]);
        return 1;
    }
    return 0;
}
