// The status text's icons, loaded from the pack at engine start.
#include <cstdio>

#include "config/picture_load.h"
#include "modules/osd.h"

picture osd_icons[OSD_ICON_COUNT];

const char* const osd_icon_names[OSD_ICON_COUNT] = {
    "loop",   "loop_start", "loop_end", "focus0",  "focus1", "focus2",
    "focus4", "focus5",     "focus6",   "pointer", "led_on", "led_off",
};

void osd_icons_load()
{
    for (int32_t i = 0; i < OSD_ICON_COUNT; i++) {
        dpack_picture_release(&osd_icons[i]);
        char name[64];
        snprintf(name, sizeof name, "zelvane\\osd\\%s.tga", osd_icon_names[i]);
        // Only 8-bit icons are drawn; anything else is left out.
        if (dpack_load_picture(name, &osd_icons[i], -1, -1) != 0 || osd_icons[i].kind != PIC_8BIT)
            dpack_picture_release(&osd_icons[i]);
    }
}
