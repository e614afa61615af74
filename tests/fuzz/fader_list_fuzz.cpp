// Fader list texts through the start-up's list reader: every entry has a
// key that is not a comment mark, a name of at most 125 characters without
// blanks, and at most 64 entries are taken.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mixer/fader_maps.h"

static int taken;

static int take(uint8_t key, const char* name, void*)
{
    size_t n = strlen(name);
    if (key == '#' || key == ';' || key == 0 || n == 0 || n > FADER_LIST_LINE - 3 || strchr(name, ' '))
        abort();
    // Every other entry counts as loaded, as a list with missing pictures.
    return ++taken % 2;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    std::vector<char> text(data, data + size);
    taken = 0;
    fader_list_read(text.data(), (int32_t)size, take, nullptr);
    if (taken > 2 * FADER_MAPS_MAX)
        abort();
    return 0;
}
