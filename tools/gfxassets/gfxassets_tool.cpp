// Writes the picture library's assets, computed by the library itself, into
// an assets folder: zelvane/coltab.dat (rows 0..255 of the colour-mixing
// table) and zelvane/dotcol.tga (the 32 dot colours, one a column).
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "config/tga.h"
#include "gfx/coltab.h"
#include "gfx/gfxlib.h"

static int write_coltab()
{
    std::vector<uint8_t> rows(COLTAB_FILE_BYTES);
    coltab_compute(rows.data());
    FILE* f = fopen("zelvane/coltab.dat", "wb");
    if (!f)
        return -1;
    size_t n = fwrite(rows.data(), 1, rows.size(), f);
    return fclose(f) == 0 && n == rows.size() ? 0 : -1;
}

static int write_dotcol()
{
    // A swatch of four rows; the first row is what the library reads.
    const int w = GFX_DOT_COLOURS, h = 4;
    std::vector<uint32_t> px(w * h);
    for (int y = 0; y < h; y++)
        for (int c = 0; c < w; c++)
            px[y * w + c] = gfx_dot_colour_builtin(c);
    return tga_save("zelvane\\dotcol.tga", px.data(), w, h, 2, 0);
}

int main(int argc, char** argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    mkdir("zelvane", 0755);
    if (write_coltab() != 0 || write_dotcol() != 0) {
        fprintf(stderr, "cannot write the assets below %s/zelvane\n", argv[1]);
        return 1;
    }
    return 0;
}
