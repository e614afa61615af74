/*
 * Opens a ZIP archive on a caller's descriptor, walks its central directory and turns entries into
 * the records callers see. Opening finds the end record, which gives the directory's place and
 * entry count. After that zip_goto keeps one central entry current in the reader, and
 * zip_local_check and zip_make_entry work on whichever entry is current, so zip_goto must succeed
 * first. Lookups by name scan with zip_goto and then fetch the match through zip_get_entry. That
 * call also ends any entry being extracted, because both share the one reader.
 */
#include "config/zip.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "app/log.h"
#include "app/mem.h"
#include "config/zip_reader.h"
#include "platform/plat_file.h"

// One value for all archives, so the next call that sets it overwrites it. zip_get_entry only
// returns its code and leaves this alone.
uint32_t zip_last_error;

#define ZIP_END_RECORD 22
// The end record with the longest comment (65535 bytes) still lies in reach.
#define ZIP_END_SCAN (65535 + ZIP_END_RECORD)
#define ZIP_CENTRAL_HEAD 46
#define ZIP_LOCAL_HEAD 30
// Counts the terminating null, so a searched name may have at most 255 characters.
#define ZIP_FIND_NAME_MAX 256

static uint16_t zip_get16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

// Each byte is widened to unsigned before the shift; a top byte of 0x80 or more shifted by 24 as a
// plain int would overflow.
static uint32_t zip_get32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint32_t zip_check_archive(const zip_archive* archive)
{
    if (!archive)
        return ZIPR_ARGS;
    if (archive->kind != ZIP_KIND_READ || !archive->reader)
        return ZIPR_WRONG_MODE;
    return ZIPR_OK;
}

// Offsets count from r->start, not from the start of the file. pread leaves the descriptor's own
// position where it was. Short reads are continued, and reaching the end of the file before n
// bytes counts as a failure.
int zip_read_at(zip_reader* r, uint64_t offset, void* buf, size_t n)
{
    uint8_t* p = (uint8_t*)buf;
    off_t at = r->start + (off_t)offset;
    while (n > 0) {
        ssize_t k = pread(r->fd, p, n, at);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            r->read_error = 1;
            return -1;
        }
        p += k;
        at += k;
        n -= (size_t)k;
    }
    return 0;
}

// Reads the central entry at cur_pos into cur.
static uint32_t zip_read_central(zip_reader* r)
{
    uint8_t h[ZIP_CENTRAL_HEAD];
    if (zip_read_at(r, r->cur_pos, h, sizeof h) != 0 || zip_get32(h) != 0x02014b50)
        return ZIPR_CORRUPT;
    zip_central& c = r->cur;
    c.made_by = zip_get16(h + 4);
    c.flags = zip_get16(h + 8);
    c.method = zip_get16(h + 10);
    c.dos_time = zip_get32(h + 12);
    c.crc = zip_get32(h + 16);
    c.comp_size = zip_get32(h + 20);
    c.unc_size = zip_get32(h + 24);
    c.name_len = zip_get16(h + 28);
    c.extra_len = zip_get16(h + 30);
    c.comment_len = zip_get16(h + 32);
    c.ext_attr = zip_get32(h + 38);
    c.local_offset = zip_get32(h + 42);
    // At most 259 bytes of the name are kept, but name_len stays the stored length, because
    // zip_goto needs it to step to the next entry.
    size_t n = c.name_len < ZIP_NAME_MAX - 1 ? c.name_len : ZIP_NAME_MAX - 1;
    if (zip_read_at(r, r->cur_pos + ZIP_CENTRAL_HEAD, c.name, n) != 0)
        return ZIPR_CORRUPT;
    c.name[n] = 0;
    return ZIPR_OK;
}

// Entries vary in length and are reached only by stepping forward, so going back restarts at entry
// 0: from 5 to 3 rereads 0, 1, 2 and 3. Asking for the current index reads nothing. A failure
// clears cur_valid, so the next call starts over rather than trusting a half-filled entry.
uint32_t zip_goto(zip_reader* r, int32_t index)
{
    if (!r->cur_valid || index < r->cur_index) {
        r->cur_index = 0;
        r->cur_pos = r->bytes_before + r->cd_offset;
        r->cur_valid = zip_read_central(r) == ZIPR_OK;
        if (!r->cur_valid)
            return ZIPR_CORRUPT;
    }
    while (r->cur_index < index) {
        r->cur_pos += ZIP_CENTRAL_HEAD + (uint64_t)r->cur.name_len + r->cur.extra_len + r->cur.comment_len;
        r->cur_index++;
        if (zip_read_central(r) != ZIPR_OK) {
            r->cur_valid = 0;
            return ZIPR_CORRUPT;
        }
    }
    return ZIPR_OK;
}

// Applies an extended-timestamp field ("UT": flags, then the modification,
// access and creation times its flags announce, in seconds since 1970).
static void zip_extra_times(const uint8_t* x, size_t len, zip_entry* e)
{
    size_t i = 0;
    while (i + 4 <= len) {
        size_t size = zip_get16(x + i + 2);
        const uint8_t* d = x + i + 4;
        // A field that claims more bytes than the block still holds is cut to what is there, so
        // the reads below stay inside the buffer.
        size_t avail = len - i - 4 < size ? len - i - 4 : size;
        if (x[i] == 'U' && x[i + 1] == 'T' && avail >= 1) {
            uint64_t* times[3] = {&e->mtime, &e->atime, &e->ctime};
            size_t j = 1;
            // Times are packed without gaps in bit order. With flags 5 the modification time is at
            // d + 1 and the creation time at d + 5; the access time is not stored and keeps the
            // value it had.
            for (int bit = 0; bit < 3; bit++) {
                if (!(d[0] & (1 << bit)))
                    continue;
                if (j + 4 > avail)
                    break;
                *times[bit] = zip_get32(d + j) * ZIP_FILETIME_SECOND + ZIP_FILETIME_1970;
                j += 4;
            }
        }
        i += 4 + size;
    }
}

uint32_t zip_local_check(zip_reader* r, uint64_t* data_pos, uint16_t* local_time, zip_entry* times)
{
    const zip_central& c = r->cur;
    uint64_t at = r->bytes_before + c.local_offset;
    uint8_t h[ZIP_LOCAL_HEAD];
    if (zip_read_at(r, at, h, sizeof h) != 0 || zip_get32(h) != 0x04034b50)
        return ZIPR_CORRUPT;
    uint16_t method = zip_get16(h + 8);
    if (method != c.method || (method != ZIP_METHOD_STORED && method != ZIP_METHOD_DEFLATED))
        return ZIPR_CORRUPT;
    // With a descriptor the real CRC and sizes come after the data, so the local header need not
    // hold them and is not compared.
    if (!(c.flags & ZIP_FLAG_DESCRIPTOR) &&
        (zip_get32(h + 14) != c.crc || zip_get32(h + 18) != c.comp_size || zip_get32(h + 22) != c.unc_size))
        return ZIPR_CORRUPT;
    uint16_t name_len = zip_get16(h + 26);
    // The local extra field can differ in length from the central one, so the data offset must use
    // this value. A header at 100 with an 8-byte name and 28 extra bytes puts the data at 100 + 30
    // + 8 + 28 = 166.
    uint16_t extra_len = zip_get16(h + 28);
    if (name_len != c.name_len)
        return ZIPR_CORRUPT;
    *data_pos = at + ZIP_LOCAL_HEAD + name_len + extra_len;
    *local_time = zip_get16(h + 10);
    if (times && extra_len > 0) {
        uint8_t* extra = nullptr;
        if (!mem_alloc(&extra, extra_len, 0))
            return ZIPR_READ;
        uint32_t code = ZIPR_OK;
        if (zip_read_at(r, at + ZIP_LOCAL_HEAD + name_len, extra, extra_len) != 0)
            code = ZIPR_READ;
        else
            zip_extra_times(extra, extra_len, times);
        free(extra);
        return code;
    }
    return ZIPR_OK;
}

// Strips drives and leading slashes, then cuts through the earliest "up" step, and repeats until
// nothing matches. "C:/a/../b.txt" becomes "/a/../b.txt", then "a/../b.txt", then "b.txt". Each
// pattern is four characters long, hence the fixed skip.
static void zip_trim_name(const char* stored, char* out, size_t out_size)
{
    static const char* const ups[] = {"\\..\\", "\\../", "/../", "/..\\"};
    const char* s = stored;
    for (;;) {
        if (s[0] && s[1] == ':') {
            s += 2;
            continue;
        }
        if (s[0] == '\\' || s[0] == '/') {
            s++;
            continue;
        }
        const char* first = nullptr;
        for (const char* up : ups) {
            const char* hit = strstr(s, up);
            if (hit && (!first || hit < first))
                first = hit;
        }
        if (!first)
            break;
        s = first + 4;
    }
    snprintf(out, out_size, "%s", s);
}

// The meaning of ext_attr depends on the host byte. For the hosts tested first its low bits are
// DOS attributes; for others the high 16 bits are read as a Unix mode, where bit 30 is the
// directory bit and bit 23 the owner's write permission. Mode 0100644 gives ARCHIVE alone, while
// 040555 gives ARCHIVE, FOLDER and READONLY.
static uint32_t zip_attributes(const zip_central& c)
{
    uint8_t host = (uint8_t)(c.made_by >> 8);
    if (host == 0 || host == 7 || host == 11 || host == 14) {
        uint32_t a = 0;
        static const struct {
            uint32_t bit, attr;
        } dos[] = {{0x01, ZIP_ATTR_READONLY}, {0x02, ZIP_ATTR_HIDDEN}, {0x04, ZIP_ATTR_SYSTEM},
                   {0x10, ZIP_ATTR_FOLDER},   {0x20, ZIP_ATTR_ARCHIVE}};
        for (auto& d : dos)
            if (c.ext_attr & d.bit)
                a |= d.attr;
        return a;
    }
    uint32_t a = ZIP_ATTR_ARCHIVE;
    if (c.ext_attr & (1u << 30))
        a |= ZIP_ATTR_FOLDER;
    if (!(c.ext_attr & (1u << 23)))
        a |= ZIP_ATTR_READONLY;
    return a;
}

// A DOS date and time, taken as local time, as a UTC file time.
static uint64_t zip_dos_filetime(uint32_t dos)
{
    uint32_t date = dos >> 16, time = dos & 0xFFFF;
    struct tm t = {};
    // DOS years count from 1980 and tm_year from 1900, so a field of 44 gives 124. Months become
    // zero-based, and seconds are stored in steps of two.
    t.tm_year = 80 + (int)(date >> 9);
    t.tm_mon = (int)((date >> 5) & 0xF) - 1;
    t.tm_mday = (int)(date & 0x1F);
    t.tm_hour = (int)(time >> 11);
    t.tm_min = (int)((time >> 5) & 0x3F);
    t.tm_sec = 2 * (int)(time & 0x1F);
    // Lets mktime decide whether daylight saving applied at that time.
    t.tm_isdst = -1;
    time_t s = mktime(&t);
    if (s == (time_t)-1 || s < 0)
        s = 0;
    return (uint64_t)s * ZIP_FILETIME_SECOND + ZIP_FILETIME_1970;
}

// The DOS time fills all three times first, and zip_local_check then replaces those the extended
// field supplies. The cache and out are written only after every check has passed, so a failure
// leaves both as they were.
static uint32_t zip_make_entry(zip_reader* r, int32_t index, zip_entry* out)
{
    uint32_t code = zip_goto(r, index);
    if (code != ZIPR_OK)
        return code;
    const zip_central& c = r->cur;
    zip_entry e = {};
    e.index = index;
    zip_trim_name(c.name, e.name, sizeof e.name);
    e.attr = zip_attributes(c);
    e.atime = e.ctime = e.mtime = zip_dos_filetime(c.dos_time);
    e.comp_size = (int32_t)c.comp_size;
    e.unc_size = (int32_t)c.unc_size;
    uint64_t data_pos;
    uint16_t local_time;
    code = zip_local_check(r, &data_pos, &local_time, &e);
    if (code != ZIPR_OK)
        return code;
    r->last = e;
    r->last_index = index;
    *out = e;
    return ZIPR_OK;
}

uint32_t zip_get_entry(zip_archive* archive, int32_t index, zip_entry* out)
{
    uint32_t code = zip_check_archive(archive);
    if (code != ZIPR_OK)
        return code;
    zip_reader* r = archive->reader;
    if (!out)
        return ZIPR_ARGS;
    if (index == -1) {
        memset(out, 0, sizeof *out);
        out->index = (int32_t)r->entry_count;
        return ZIPR_OK;
    }
    if (index < 0 || (uint32_t)index >= r->entry_count)
        return ZIPR_ARGS;
    // Done even when the cached copy answers, so asking about an entry halfway through a piecewise
    // extraction into memory loses that extraction's place. Index -1 returns before this point.
    zip_stream_close(r);
    if (index == r->last_index) {
        *out = r->last;
        return ZIPR_OK;
    }
    return zip_make_entry(r, index, out);
}

// Folds only a to z, independent of the locale; other bytes must match exactly.
static bool zip_names_equal(const char* a, const char* b, uint8_t ignore_case)
{
    for (;; a++, b++) {
        char x = *a, y = *b;
        if (ignore_case) {
            if (x >= 'a' && x <= 'z')
                x = (char)(x - 'a' + 'A');
            if (y >= 'a' && y <= 'z')
                y = (char)(y - 'a' + 'A');
        }
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// Presets both outputs to -1, so they are defined on every failure. The scan moves the current
// entry one step at a time and the first match wins.
static uint32_t zip_find(zip_archive* archive, const char* name, uint8_t ignore_case, int32_t* index,
                         zip_entry* out)
{
    if (index)
        *index = -1;
    if (out) {
        memset(out, 0, sizeof *out);
        out->index = -1;
    }
    uint32_t code = zip_check_archive(archive);
    if (code != ZIPR_OK)
        return code;
    zip_reader* r = archive->reader;
    if (!name || strnlen(name, ZIP_FIND_NAME_MAX) >= ZIP_FIND_NAME_MAX)
        return ZIPR_NOT_FOUND;
    for (uint32_t i = 0; i < r->entry_count; i++) {
        code = zip_goto(r, (int32_t)i);
        if (code != ZIPR_OK)
            return code;
        // Compares the stored name, not the trimmed one in zip_entry: an entry stored as "/a.txt"
        // is not found as "a.txt".
        if (!zip_names_equal(r->cur.name, name, ignore_case))
            continue;
        // Fetched into a local so that a failure leaves out at index -1.
        zip_entry e;
        code = zip_get_entry(archive, (int32_t)i, &e);
        if (code != ZIPR_OK)
            return code;
        if (index)
            *index = (int32_t)i;
        if (out)
            *out = e;
        return ZIPR_OK;
    }
    return ZIPR_NOT_FOUND;
}

uint32_t zip_find_entry(zip_archive* archive, const char* name, uint8_t ignore_case, int32_t* index,
                        zip_entry* out)
{
    zip_last_error = zip_find(archive, name, ignore_case, index, out);
    return zip_last_error;
}

// Finds the end record nearest the end of the archive (size bytes from
// start) and checks it.
static int zip_read_end(zip_reader* r, uint64_t size)
{
    if (size < ZIP_END_RECORD)
        return -1;
    size_t tail = size < ZIP_END_SCAN ? (size_t)size : ZIP_END_SCAN;
    uint8_t* buf = nullptr;
    if (!mem_alloc(&buf, tail, 0))
        return -1;
    int64_t found = -1;
    if (zip_read_at(r, size - tail, buf, tail) == 0) {
        // Starts at tail - 4, the last place where the four signature bytes fit, and runs
        // backwards down to 0.
        for (size_t p = tail - 4 + 1; p-- > 0;) {
            if (buf[p] == 'P' && buf[p + 1] == 'K' && buf[p + 2] == 5 && buf[p + 3] == 6) {
                found = (int64_t)(size - tail + p);
                break;
            }
        }
    }
    free(buf);
    uint8_t e[ZIP_END_RECORD];
    if (found < 0 || zip_read_at(r, (uint64_t)found, e, sizeof e) != 0)
        return -1;
    uint16_t disk = zip_get16(e + 4), cd_disk = zip_get16(e + 6);
    uint16_t here = zip_get16(e + 8), total = zip_get16(e + 10);
    r->cd_size = zip_get32(e + 12);
    r->cd_offset = zip_get32(e + 16);
    r->comment_len = zip_get16(e + 20);
    r->entry_count = total;
    uint64_t cd_end = (uint64_t)r->cd_offset + r->cd_size;
    // Refuses archives split over several disks and a directory that would run past its own end
    // record.
    if (disk != 0 || cd_disk != 0 || here != total || (uint64_t)found < cd_end)
        return -1;
    // Offsets in the archive ignore anything put in front of it. An end record found at 1500 with
    // a directory at 1000 of 300 bytes gives 200, which is then added to every stored offset.
    r->bytes_before = (uint64_t)found - cd_end;
    return 0;
}

zip_archive* zip_open_handle(int fd, const char* password)
{
    // Set ahead of the checks so that each early return reports failure.
    zip_last_error = ZIPR_NO_FILE;
    // Sized by fstat, not by seeking to the end: only a regular file is
    // read, and one no longer than an archive's 32-bit offsets reach.
    int64_t end = 0;
    const int32_t why = plat_file_check(fd, ZIP_MAX_ARCHIVE, &end);
    if (why != PLAT_FILE_TAKEN) {
        if (fd >= 0)
            log_msg("zip: archive handle refused: it %s", plat_file_reason_text(why));
        return nullptr;
    }
    off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0 || end < start)
        return nullptr;
    zip_reader* r = nullptr;
    zip_archive* archive = nullptr;
    if (!mem_alloc(&r, sizeof *r, 0))
        return nullptr;
    // Both must be set before zip_read_end, which reads through zip_read_at.
    r->fd = fd;
    r->start = start;
    if (zip_read_end(r, (uint64_t)(end - start)) != 0 || !mem_alloc(&archive, sizeof *archive, 0) ||
        (password && !(r->password = strdup(password)))) {
        // The password is copied last in the chain, so on failure there is never a copy to free
        // here.
        free(archive);
        free(r);
        return nullptr;
    }
    r->mem_index = -1;
    r->last_index = -1;
    // One byte is held back for the slash that may be added below.
    if (!getcwd(r->base, sizeof r->base - 1))
        snprintf(r->base, sizeof r->base, "./");
    size_t n = strlen(r->base);
    if (n == 0 || r->base[n - 1] != '/')
        snprintf(r->base + n, sizeof r->base - n, "/");
    // The result is ignored: an unreadable first entry does not stop the opening, and later calls
    // to zip_goto try again and report it.
    if (r->entry_count > 0)
        zip_goto(r, 0);
    archive->kind = ZIP_KIND_READ;
    archive->reader = r;
    zip_last_error = ZIPR_OK;
    return archive;
}

void zip_close(zip_archive* archive)
{
    if (zip_check_archive(archive) != ZIPR_OK)
        return;
    zip_reader* r = archive->reader;
    zip_stream_close(r);
    if (r->password) {
        // Wiped with explicit_bzero because a plain memset just before free may be optimised away.
        // The reader is wiped likewise, as its stream holds cipher keys and buffered data.
        explicit_bzero(r->password, strlen(r->password));
        free(r->password);
    }
    free(r->unzip_buf);
    explicit_bzero(r, sizeof *r);
    free(r);
    archive->kind = 0;
    archive->reader = nullptr;
    free(archive);
}
