// The program's mark of its appended data pack. The build writes it into
// the program file (outside the pack) when it appends the pack: that the
// program carries one, the pack's length, a CRC-32 over all of its bytes
// and the whole file's length. A program built without a pack (a
// development build) keeps the mark clear and runs from "zelvane.dat" or
// loose files. A program whose mark is set and whose file does not end with
// exactly that pack is damaged: it must be built or copied again.
#pragma once
#include <cstdint>

#define DPACK_MARK_MAGIC_LEN 16

struct dpack_mark_rec {
    uint8_t magic[DPACK_MARK_MAGIC_LEN];  // finds the mark in the program file
    uint32_t carries;                     // 1 when the build appended a pack
    uint32_t span;                        // the pack's length in bytes
    uint32_t crc;                         // CRC-32 of the pack's bytes
    uint32_t spare;
    uint64_t file_length;                 // the program file with its pack
};
static_assert(sizeof(dpack_mark_rec) == 40, "the mark's bytes are written by the packing tool");

// This program's own mark; the packing tool changes it in the file, so it is
// read through volatile (never folded at build time).
extern const volatile dpack_mark_rec dpack_mark;

// The mark's fields as this program carries them.
dpack_mark_rec dpack_mark_read();

// Checks the file at path against a mark: its length, then the CRC over the
// last `span` bytes. 0 when it matches; else -1 with what is wrong in
// `what` (a text for the line "the program file is damaged (...)").
int32_t dpack_mark_check(const char* path, const dpack_mark_rec& mark, char* what, int32_t what_size);

// CRC-32 (zlib's) of the last `span` bytes of a file of `length` bytes; 0
// when read, -1 when not.
int32_t dpack_mark_crc(int fd, int64_t length, uint32_t span, uint32_t* crc);

// What start-up found wrong with this program's file ("" when nothing).
extern char dpack_damage[256];
