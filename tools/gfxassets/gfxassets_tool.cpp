// Writes the picture library's assets, computed by the library itself:
// zelvane/coltab.dat (rows 0..255 of the colour-mixing table).
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "gfx/coltab.h"

static int write_file(const std::string& path, const uint8_t* data, size_t len)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    size_t n = fwrite(data, 1, len, f);
    return fclose(f) == 0 && n == len ? 0 : -1;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/zelvane";
    mkdir(dir.c_str(), 0755);

    std::vector<uint8_t> rows(COLTAB_FILE_BYTES);
    coltab_compute(rows.data());
    if (write_file(dir + "/coltab.dat", rows.data(), rows.size()) != 0) {
        fprintf(stderr, "cannot write %s/coltab.dat\n", dir.c_str());
        return 1;
    }
    return 0;
}
