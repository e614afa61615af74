// The emulated PC around the 8086 core: its files, reset, text screen with
// the host's cursor, and the keyboard path from the host to the BIOS.
#pragma once
#include <cstdint>
#include <mutex>

#include "pcemu/pcemu_key.h"

// The text screen: 80 x 25 cells of {character, attribute} at B800:0000.
constexpr uint8_t PCEMU_COLS = 80;
constexpr uint8_t PCEMU_ROWS = 25;
constexpr uint32_t PCEMU_SCREEN = 0xB8000;

// The cursor the INT 10h hooks keep and the render draws.
extern uint8_t pcemu_cursor_col;
extern uint8_t pcemu_cursor_row;
// The open files (-1 when the open failed): read only, nothing writes them.
extern int pcemu_fd_hd;
extern int pcemu_fd_floppy;
extern int pcemu_fd_bios;
// Held by whatever runs or changes the machine: a render's slice and
// drawing, the reset and the key feed. Two slots showing the source take
// turns.
extern std::mutex pcemu_lock;

// The hard disk's size reaches the BIOS in CX:AX as 512-byte sectors; a
// larger image is refused (logged, descriptor -1, CX:AX = 0).
constexpr uint64_t PCEMU_HD_MAX_SECTORS = 0xFFFFFFFFull;
// Whole 512-byte sectors in a file of the given length (0 for none).
uint64_t pcemu_image_sectors(int64_t length);

// Starts or restarts the machine: reopens "hd.img", "floppy.img" and "bios"
// (the earlier descriptors closed first), loads the BIOS at F000:0100,
// clears the text screen; memory, registers and counters are kept.
void pcemu_reset();
// The same without taking pcemu_lock (the caller holds it).
void pcemu_reset_locked();

// Called by the core: the video hooks before interrupt 0x10 is delivered,
// the key delivery after each timer tick.
void pcemu_video_hooks();
void pcemu_key_deliver();
