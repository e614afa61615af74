/*
 * Decides whether a program file still ends with exactly the data pack its mark describes. The
 * mark is first copied out of volatile storage into a plain record, which is then compared with a
 * file on disk. The length is compared before the checksum, so a cut or extended file is reported
 * without reading the pack. The checksum covers only the pack's bytes, so writing the mark in
 * front of them does not change it.
 */
#include "config/dpack_mark.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

#include "platform/plat_file.h"

// Clear until the packing tool sets it in the program file. The magic bytes
// occur nowhere else in the program.
__attribute__((used)) const volatile dpack_mark_rec dpack_mark = {
    {0x9D, 0x7A, 'Z', 'L', 'V', '-', 'p', 'a', 'c', 'k', '-', 'm', 'a', 'r', 'k', 0xE1}, 0, 0, 0, 0, 0};

char dpack_damage[256];

// Bytes read at a time for the check.
#define DPACK_MARK_CHUNK (1 << 20)

dpack_mark_rec dpack_mark_read()
{
    // Copied field by field because the implicit copy constructor does not accept a volatile
    // source.
    dpack_mark_rec m{};
    for (int i = 0; i < DPACK_MARK_MAGIC_LEN; i++)
        m.magic[i] = dpack_mark.magic[i];
    m.carries = dpack_mark.carries;
    m.span = dpack_mark.span;
    m.crc = dpack_mark.crc;
    m.spare = dpack_mark.spare;
    m.file_length = dpack_mark.file_length;
    return m;
}

int32_t dpack_mark_crc(int fd, int64_t length, uint32_t span, uint32_t* crc)
{
    if (fd < 0 || length < (int64_t)span)
        return -1;
    uint8_t* buf = (uint8_t*)malloc(DPACK_MARK_CHUNK);
    if (!buf)
        return -1;
    // A span of 0 skips the loop and yields this starting value, 0.
    uLong c = crc32(0L, Z_NULL, 0);
    int64_t pos = length - span;
    int32_t r = 0;
    while (pos < length) {
        const size_t n = (size_t)(length - pos < DPACK_MARK_CHUNK ? length - pos : DPACK_MARK_CHUNK);
        if (plat_file_read_at(fd, pos, buf, n) != 0) {
            r = -1;
            break;
        }
        c = crc32(c, buf, (uInt)n);
        pos += (int64_t)n;
    }
    // After a failed read the caller still gets the CRC of the chunks before it, so the result
    // counts only when 0 is returned.
    free(buf);
    *crc = (uint32_t)c;
    return r;
}

int32_t dpack_mark_check(const char* path, const dpack_mark_rec& mark, char* what, int32_t what_size)
{
    const size_t size = what_size > 0 ? (size_t)what_size : 0;
    int fd = path ? plat_file_open_read(path) : -1;
    if (fd < 0) {
        snprintf(what, size, "%s", "it cannot be read");
        return -1;
    }
    // The CRC window is counted back from the file's real end: one added byte would shift it by
    // one.
    const int64_t length = plat_file_length(fd);
    const int64_t want = (int64_t)mark.file_length;
    int32_t r = -1;
    uint32_t crc = 0;
    if (length < 0) {
        snprintf(what, size, "%s", "it cannot be read");
    } else if (length == want - 1) {
        snprintf(what, size, "%s", "cut short: the last byte of its data pack is missing");
    } else if (length < want) {
        snprintf(what, size, "cut short: the last %" PRId64 " bytes of its data pack are missing", want - length);
    } else if (length == want + 1) {
        snprintf(what, size, "%s", "1 byte added after its data pack");
    } else if (length > want) {
        snprintf(what, size, "%" PRId64 " bytes added after its data pack", length - want);
    } else if (mark.span > (uint64_t)length || dpack_mark_crc(fd, length, mark.span, &crc) != 0) {
        snprintf(what, size, "%s", "its data pack cannot be read");
    } else if (crc != mark.crc) {
        snprintf(what, size, "%s", "its data pack fails its checksum");
    } else {
        r = 0;
    }
    plat_file_close(fd);
    return r;
}
