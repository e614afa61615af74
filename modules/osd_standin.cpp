// Stand-in for the on-screen status text until it is built: its switches,
// which nothing draws yet, and no message list.
#include "modules/osd.h"

uint8_t osd_info_on;
uint8_t osd_pointer_on;

void osd_lines_clear()
{
}
