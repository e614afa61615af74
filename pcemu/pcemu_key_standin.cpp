// Stand-in until the PC emulator is built: the keystroke is kept, no machine
// reads it.
#include "pcemu/pcemu_key.h"

uint8_t pcemu_key_capture;
uint8_t pcemu_key_ascii;
uint8_t pcemu_key_scan;
uint8_t pcemu_key_pending;

void pcemu_key_feed(uint8_t ascii, uint8_t scan, uint8_t ctrl, uint8_t alt)
{
    if (!alt && ctrl) {
        ascii = (uint8_t)(ascii >= 0x61 ? ascii - 0x60 : ascii - 0x40);
        scan = 0;
    }
    pcemu_key_ascii = ascii;
    pcemu_key_scan = scan;
    pcemu_key_pending = 1;
}
