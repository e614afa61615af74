/*
 * Gives the module-wide tables static storage, so pins, faces and links start zeroed.
 */
#include "sources/pin_scenes/nw_data.h"

nw_pin nw_pins[NW_PINS];
nw_face nw_faces[NW_FACES];
nw_link nw_links[NW_LINKS];
nw_sort_entry nw_sort_buf[NW_PINS];
float nw_slot_nz[NW_KEY_SLOTS][NW_FACES];
float nw_ripple_amp;
int32_t nw_fill_toggle;
picture nw_picture;
src_panel nw_panel;
nw_state nw_block;
