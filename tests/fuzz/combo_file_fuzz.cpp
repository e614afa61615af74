// Combo files of any text through the loader: one file beside an icon in a
// folder of the target's own, loaded, checked and released.
//
// The seeds are short on purpose: libFuzzer grows inputs up to the length of
// its largest seed, and an input costs time with every line. A whole saved
// combo (some 260 lines, 4.8 KB) is in the seeds as six files of 44 lines
// each, so the inputs stay under 1 KB while every line kind of a saved file
// is still there. The loader reads each line alone, and a line that crosses
// the reader's block takes the same steps as one at a file's end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include "app/engine_state.h"
#include "config/tga.h"
#include "modules/mod_slot.h"
#include "posteffects/combo.h"
#include "posteffects/pfx_proc.h"
#include "tests/fuzz/fuzz_folder.h"

// The combo file, open for the whole run: each input is written over the
// last one and the file cut to its length when it is shorter, with no new
// file made and no pages given back and taken again for every input.
static int combo_fd = -1;
static size_t combo_size;   // the file's length now

static void combo_file_put(const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(combo_fd, data + done, size - done, (off_t)done);
        if (n <= 0)
            abort();
        done += (size_t)n;
    }
    // A longer or equal input has set the length by its writes already.
    if (size < combo_size && ftruncate(combo_fd, (off_t)size) != 0)
        abort();
    combo_size = size;
}

// Once, before any input: the folder, its pictures and channel 0.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_folder_enter("combo");
    std::filesystem::create_directories("dat/zelvane/combos");
    combo_fd = open("dat/zelvane/combos/f.cmb", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (combo_fd < 0)
        abort();
    std::filesystem::create_directories("dat/zelvane/gui");
    std::vector<uint32_t> px(8 * 4, 0x00406080);
    if (tga_save("dat/zelvane/combos/icon.tga", px.data(), 8, 4, 2, 0) != 0 ||
        tga_save("dat/zelvane/gui/wpe_combo_noicon.tga", px.data(), 4, 2, 2, 0) != 0)
        abort();
    frame_width = 64;
    frame_height = 48;
    static pfx_record channel0;
    mod_pfx_channel[0] = &channel0;
    mod_pfx_record_size = (int32_t)sizeof(pfx_record);
    mod_pfx_work = &pfx_work;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    combo_file_put(data, size);
    pfx_defaults(0);
    memcpy(mod_pfx_channel[0], &pfx_work, sizeof(pfx_record));
    combo_load();
    if (combo_count > 1 || !combo_table[COMBO_DEFAULT].record)
        abort();
    // Each used slot is checked and then released in one pass over the
    // table: releasing all 450 (each recounting the table) would cost more
    // than the load itself. The default record stays, as it does in the
    // show: the next load refills it in place. The released slot's record is
    // kept back and taken by the next load, so no input makes or frees one.
    const pfx_record* def = combo_table[COMBO_DEFAULT].record;
    for (int32_t i = 0; i < COMBO_SLOTS; i++) {
        const combo_entry& e = combo_table[i];
        if (!e.used)
            continue;
        if (!e.record || strlen(e.name) > COMBO_TEXT_CUT || strlen(e.desc) > COMBO_TEXT_CUT || !e.icon.pixels)
            abort();
        for (const char* p = e.name; *p; p++)
            if (*p >= 'a' && *p <= 'z')
                abort();
        combo_release(i);
    }
    if (combo_count != 0 || combo_table[COMBO_DEFAULT].record != def)
        abort();
    return 0;
}
