// Writes the GUI font, made from our own glyph drawings, into an assets
// folder: zelvane/gui/guidev7.fnt (256 glyphs of 8 bytes).
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_font_art.h"

int main(int argc, char** argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    mkdir("zelvane", 0755);
    mkdir("zelvane/gui", 0755);
    uint8_t font[GUI_FONT_BYTES];
    gui_font_make(font);
    FILE* f = fopen("zelvane/gui/guidev7.fnt", "wb");
    size_t n = f ? fwrite(font, 1, sizeof font, f) : 0;
    if (!f || fclose(f) != 0 || n != sizeof font) {
        fprintf(stderr, "cannot write %s/zelvane/gui/guidev7.fnt\n", argv[1]);
        return 1;
    }
    return 0;
}
