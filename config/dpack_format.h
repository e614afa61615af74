// The data pack's file layout and its scrambling values, shared by the reader
// and the packing tool. The key, masks and banner only keep the pack from
// being read or changed by hand; they protect nothing.
//
// Layout (numbers 32-bit little-endian), the pack being the last `span`
// bytes of its file:
//   banner (64) | entries | reserved (4) | directory (261 x count) | trailer (77)
// entry:     masked unpacked length (4) | zlib stream, scrambled with the key
// directory: name (256, masked by position) | masked stored size (4) | masked flag (1)
// trailer:   check (4) | masked count (4) | masked span (4) | version (1) | banner (64)
#pragma once
#include <cstdint>

#define DPACK_MAX_ENTRIES 1024
#define DPACK_NAME_LEN 256
#define DPACK_BANNER_LEN 64
#define DPACK_TRAILER_LEN 77
#define DPACK_DIR_ENTRY_LEN 261
#define DPACK_RESERVED_LEN 4
#define DPACK_ENTRY_HEADER_LEN 4
// Trailer and reserved field: the distance of the directory's end from the
// entries' end is DPACK_TAIL_LEN + 261 x count.
#define DPACK_TAIL_LEN (DPACK_TRAILER_LEN + DPACK_RESERVED_LEN)
// Everything of a pack except its entries and directory records.
#define DPACK_FIXED_LEN (DPACK_BANNER_LEN + DPACK_TAIL_LEN)

// Versions from this one on are read; the tool writes this one.
#define DPACK_VERSION 3

#define DPACK_BANNER "\n> Korvalt Zelvane :: real-time visuals for the live stage :: <\n"
static_assert(sizeof(DPACK_BANNER) - 1 == DPACK_BANNER_LEN, "banner is 64 characters");

#define DPACK_KEY                                                                                          \
    "&GF:Fwk[tI=pp.[L;htnH(t&R6h%~6#)XI-DY;+vvZ+.34<[gS#D13i9)pd#+Qn*cLm&nD&S1pdXKe7$qZuMle~}(e*@`^&lT3[" \
    "`ti7DV87*`5!.[7__mMBnfXq1ys^%AK&UqNPtcJ+(ymw'^cRiC]FmFGMDDo6r0"
#define DPACK_KEY_LEN 161
static_assert(sizeof(DPACK_KEY) - 1 == DPACK_KEY_LEN, "payload key is 161 characters");

#define DPACK_COUNT_MASK 0x5A3C9E17u
#define DPACK_SPAN_MASK 0x1F2E3D4Cu
#define DPACK_UNPACKED_MASK 0x6B8D2A71u
#define DPACK_SIZE_ADDEND 733
#define DPACK_FLAG_MASK 0xA5u
#define DPACK_CHECK_SEED 0x811C9DC5u

// Mask of byte k (0..255) of a directory name.
inline uint8_t dpack_name_mask(int k)
{
    return (uint8_t)(k * 37 + 91) ^ (uint8_t)(k >> 3);
}

// Mask of the stored size of directory entry i.
inline uint32_t dpack_size_mask(int i)
{
    return (uint32_t)((i + DPACK_SIZE_ADDEND) % 1024);
}

// One step of the check value over the directory, entry by entry, from the
// plain stored size and flag.
inline uint32_t dpack_check_step(uint32_t check, uint32_t size, uint8_t flag)
{
    const uint8_t bytes[5] = {(uint8_t)size, (uint8_t)(size >> 8), (uint8_t)(size >> 16), (uint8_t)(size >> 24), flag};
    for (uint8_t b : bytes)
        check = (check ^ b) * 16777619u;
    return check;
}
