#include "app/midi_map_print.h"

#include <cstdio>

#include "control/midi_input.h"
#include "gfx/font.h"

void midi_map_print(uint32_t* frame)
{
    int row = 0;
    for (const midi_map_entry* e = midi_map; e && e->name; e++, row++) {
        char line[80];
        snprintf(line, sizeof line, "%s %d %d", e->name, e->controller, e->enabled);
        // The row name is data: it is printed, never used as a format.
        font_printf_screen(frame, 0, 8 * row, FONT_6X6_PROP, "%s", line);
    }
}
