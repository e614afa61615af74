// Writes the mixer's motion-blur mask, drawn by the mixer's own code, into an
// assets folder: zelvane/motionblur/mask.tga (8-bit grey).
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "config/tga.h"
#include "mixer/blur_mask_art.h"

int main(int argc, char** argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    mkdir("zelvane", 0755);
    mkdir("zelvane/motionblur", 0755);
    std::vector<uint8_t> px((size_t)BLUR_MASK_ART_W * BLUR_MASK_ART_H);
    blur_mask_art_make(px.data(), BLUR_MASK_ART_W, BLUR_MASK_ART_H);
    if (tga_save("zelvane/motionblur/mask.tga", px.data(), BLUR_MASK_ART_W, BLUR_MASK_ART_H, 1, 0) != 0) {
        fprintf(stderr, "cannot write the mask below %s/zelvane/motionblur\n", argv[1]);
        return 1;
    }
    return 0;
}
