// The slider's bank file and bank lists with file existence faked. The input
// is two parts split at the first 0 byte: the bank file, and the text every
// bank list reads. A picture exists unless a hash of its path says it is one
// of the one in five that are missing. The tables must hold what the show
// relies on: every loaded bank has pictures, all of them its own and side by
// side from its first, with a slide above 0, a fitting folder and thumbnail
// name; every path is a terminated name of its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/plat_file.h"
#include "sources/pictures2/src_slider.h"

namespace {

std::string parts[2];

int32_t open_list(const char* path)
{
    const std::string& t = strcmp(path, "slider\\list.txt") == 0 ? parts[0] : parts[1];
    return plat_file_from_memory(t.data(), t.size());
}

int32_t exists(const char* path)
{
    uint32_t h = 2166136261u;
    for (const char* p = path; *p; p++)
        h = (h ^ (uint8_t)*p) * 16777619u;
    return h % 5 != 0;
}

void check(bool ok)
{
    if (!ok)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = (const char*)data;
    const char* zero = (const char*)memchr(data, 0, size);
    const size_t first = zero ? (size_t)(zero - text) : size;
    parts[0].assign(text, first);
    parts[1].assign(zero ? zero + 1 : text, zero ? size - first - 1 : 0);
    slider_io = {open_list, exists};
    src_slider_read_banks();

    int32_t counted = 0;
    for (int32_t b = 0; b < SLIDER_BANKS; b++) {
        const slider_bank& bank = slider_banks[b];
        check(memchr(bank.folder, 0, sizeof bank.folder) != nullptr);
        if (!bank.key) {
            check(!bank.loaded);
            continue;
        }
        check(slider_bank_of_key((uint8_t)bank.key) == b);
        check((int64_t)bank.hold_ms + bank.fade_ms > 0);
        check(!strchr(bank.folder, ':'));
        check(bank.loaded == (bank.count > 0));
        if (!bank.loaded)
            continue;
        check(bank.first >= 0 && bank.first + bank.count <= slider_pic_count);
        for (int32_t i = bank.first; i < bank.first + bank.count; i++) {
            const slider_pic& p = slider_pics[i];
            check(p.bank == b);
            check(memchr(p.path, 0, sizeof p.path) != nullptr);
            for (int32_t s : p.shuffle)
                check(s == i);
        }
        counted += bank.count;
    }
    check(counted == slider_pic_count);
    check(slider_pic_count <= SLIDER_PICS_MAX);
    slider_forget();
    return 0;
}
