/*
 * Defines the zero-initialised arrays that hold guest memory and port bytes.
 */
#include "pcemu/pcemu_mem.h"

uint8_t pcemu_mem[PCEMU_MEM_SIZE + PCEMU_MEM_SPARE];
uint8_t pcemu_ports[PCEMU_PORT_COUNT + 1];
