// Writes the show's output mask, drawn by the compositor's own code, into an
// assets folder: morunda-mask.tga, 1920 x 1080 (24-bit; it loads as a 32-bit
// picture with alpha 255), the picture the built-in configuration names as
// "output_shader".
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "config/tga.h"
#include "modules/output_mask_art.h"

int main(int argc, char** argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    std::vector<uint32_t> mask((size_t)OUTPUT_MASK_ART_W * OUTPUT_MASK_ART_H);
    output_mask_art(mask.data(), OUTPUT_MASK_ART_W, OUTPUT_MASK_ART_H);
    if (tga_save("morunda-mask.tga", mask.data(), OUTPUT_MASK_ART_W, OUTPUT_MASK_ART_H, 2, 0) != 0) {
        fprintf(stderr, "cannot write %s/morunda-mask.tga\n", argv[1]);
        return 1;
    }
    return 0;
}
