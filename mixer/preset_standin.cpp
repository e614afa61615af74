// Stand-in for the mixer presets until they are built: no states, drops are
// ignored; marks are kept (every marked entry counts as used), so that the
// automatic change can be driven.
#include "mixer/preset.h"

#include <cstring>

static uint8_t marks[PRESET_BANKS][PRESET_ENTRIES];

int32_t preset_drop_file(const char*)
{
    return 0;
}

void preset_clear_all()
{
    memset(marks, 0, sizeof marks);
}

void preset_mark_set(int32_t bank, int32_t entry, uint8_t value)
{
    if (bank >= 0 && bank < PRESET_BANKS && entry >= 0 && entry < PRESET_ENTRIES)
        marks[bank][entry] = value;
}

int32_t preset_count_marked()
{
    int32_t n = 0;
    for (auto& bank : marks)
        for (uint8_t m : bank)
            n += m != 0;
    return n;
}

int32_t preset_find_marked(int32_t n, int32_t* bank, int32_t* entry)
{
    for (int32_t b = 0; b < PRESET_BANKS; b++)
        for (int32_t e = 0; e < PRESET_ENTRIES; e++)
            if (marks[b][e] && n-- == 0) {
                *bank = b;
                *entry = e;
                return 0;
            }
    return 1;
}
