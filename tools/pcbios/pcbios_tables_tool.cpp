// Writes the decode-table directory and tables (image bytes 3 up to the end
// of the tables) as nasm "db" lines: the BIOS source places the include right
// after its first three bytes, a near jump over it.
#include <cstdio>
#include <string>
#include <vector>

#include "config/file_save.h"
#include "pcemu/pcemu_bios_tables.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: zelvane_pcbios_tables <out.inc>\n");
        return 2;
    }
    std::vector<uint8_t> image(PCEMU_TABLES_END);
    pcemu_bios_tables(image.data());
    std::string text = "; Made by zelvane_pcbios_tables: the decode-table directory (at image\n"
                       "; offset 3) and the tables. Not to be edited.\n";
    char line[16];
    for (uint32_t i = PCEMU_DIR_OFFSET; i < PCEMU_TABLES_END; i++) {
        bool first = (i - PCEMU_DIR_OFFSET) % 16 == 0;
        text += first ? "    db " : ",";
        snprintf(line, sizeof line, "0x%02X", image[i]);
        text += line;
        if ((i - PCEMU_DIR_OFFSET) % 16 == 15 || i + 1 == PCEMU_TABLES_END)
            text += "\n";
    }
    file_save s;
    if (file_save_begin(&s, argv[1], 0, 0644) != 0) {
        fprintf(stderr, "zelvane_pcbios_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    file_save_text(&s, text);
    if (file_save_end(&s) != 0) {
        fprintf(stderr, "zelvane_pcbios_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
