// Reading an entry's data (stored or deflated, with the traditional
// encryption) and extracting it into memory, a named file or an open file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/mem.h"
#include "config/file_ops.h"
#include "config/zip_reader.h"


// Unpacks one entry of an open archive: its bytes come in through a buffer, are decrypted and
// inflated where needed, and are checked against the entry's CRC-32. zip_unzip picks the way by
// kind; the memory way hands out a piece per call, the file way writes everything in one call.
// Both go through zip_goto, zip_stream_open and zip_stream_read. The reader holds a single stream,
// so starting another extraction ends a memory read still under way.
static uint32_t zip_crc_byte(uint32_t crc, uint8_t c)
{
    return (uint32_t)get_crc_table()[(crc ^ c) & 0xFF] ^ (crc >> 8);
}

static void zip_keys_update(uint32_t keys[3], uint8_t plain)
{
    // Each key feeds the next, so the order is fixed: keys[1] adds the low byte of the new
    // keys[0], keys[2] takes in the top byte of the new keys[1]. The product wraps at 32 bits, as
    // the cipher expects.
    keys[0] = zip_crc_byte(keys[0], plain);
    keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
    keys[2] = zip_crc_byte(keys[2], (uint8_t)(keys[1] >> 24));
}

static uint8_t zip_key_byte(const uint32_t keys[3])
{
    // After the mask t is at most 65535, so t * (t ^ 1) is at most 65535 * 65534 and still fits 32
    // bits.
    uint32_t t = (keys[2] | 2) & 0xFFFF;
    return (uint8_t)((t * (t ^ 1)) >> 8);
}

// May be called with nothing open: z_ready keeps inflateEnd to a stream that inflateInit2 has set
// up. Setting mem_index to -1 makes the next memory read start its entry from the beginning.
void zip_stream_close(zip_reader* r)
{
    zip_stream* s = &r->stream;
    if (s->z_ready)
        inflateEnd(&s->z);
    s->z_ready = 0;
    s->open = 0;
    explicit_bzero(s->keys, sizeof s->keys);
    r->mem_index = -1;
}

// Opens the current entry for reading.
static uint32_t zip_stream_open(zip_reader* r)
{
    zip_stream_close(r);
    uint64_t data_pos;
    uint16_t local_time;
    uint32_t code = zip_local_check(r, &data_pos, &local_time, nullptr);
    if (code != ZIPR_OK)
        return code;
    const zip_central& c = r->cur;
    zip_stream* s = &r->stream;
    // Null allocator fields make zlib use its own, and avail_in 0 makes the first read fetch
    // input. The close above must come first, or a live inflate state would be lost here.
    memset(&s->z, 0, sizeof s->z);
    s->method = c.method;
    s->crc = 0;
    s->want_crc = c.crc;
    s->rem_comp = c.comp_size;
    s->rem_unc = c.unc_size;
    s->pos = data_pos;
    s->failed = 0;
    s->encrypted = (c.flags & ZIP_FLAG_ENCRYPTED) != 0;
    s->skip = 0;
    if (s->encrypted) {
        s->keys[0] = 0x12345678;
        s->keys[1] = 0x23456789;
        s->keys[2] = 0x34567890;
        for (const char* p = r->password ? r->password : ""; *p; p++)
            zip_keys_update(s->keys, (uint8_t)*p);
        s->skip = ZIP_CRYPT_HEADER;
        // The last header byte must decrypt to this value. A CRC of 0xA1B2C3D4 gives 0xA1. About
        // one wrong password in 256 matches by chance and is left for inflate or the CRC to find.
        s->check = (c.flags & ZIP_FLAG_DESCRIPTOR) ? (uint8_t)(local_time >> 8) : (uint8_t)(c.crc >> 24);
    }
    if (s->method == ZIP_METHOD_DEFLATED) {
        // Negative window bits mean raw deflate: zip entries carry no zlib header or trailer.
        if (inflateInit2(&s->z, -MAX_WBITS) != Z_OK)
            return ZIPR_INFLATE;
        s->z_ready = 1;
    }
    s->open = 1;
    return ZIPR_OK;
}

// Reads the next stored bytes into the input buffer, decrypting them and
// dropping the encryption header.
static void zip_stream_fill(zip_reader* r)
{
    zip_stream* s = &r->stream;
    uint32_t n = s->rem_comp < ZIP_BUFFER ? s->rem_comp : ZIP_BUFFER;
    if (zip_read_at(r, s->pos, s->in, n) != 0) {
        s->failed = ZIPR_INFLATE;
        return;
    }
    s->pos += n;
    s->rem_comp -= n;
    uint32_t from = 0;
    if (s->encrypted) {
        for (uint32_t i = 0; i < n; i++) {
            // The keys advance by the plain byte, so the bytes must pass in file order, header
            // included, with none left out.
            uint8_t plain = s->in[i] ^ zip_key_byte(s->keys);
            zip_keys_update(s->keys, plain);
            s->in[i] = plain;
        }
        // skip lives in the stream, so a header split over two fills is still dropped whole. Only
        // its last byte is compared.
        while (s->skip > 0 && from < n) {
            s->skip--;
            if (s->skip == 0 && s->in[from] != s->check)
                s->failed = ZIPR_PASSWORD;
            from++;
        }
    }
    s->z.next_in = s->in + from;
    s->z.avail_in = n - from;
}

// Delivers up to len bytes of the open entry into out and returns the count.
// *end is set once every byte has been delivered and its CRC-32 checked; a
// failure leaves its code in stream.failed.
static uint32_t zip_stream_read(zip_reader* r, uint8_t* out, uint32_t len, int* end)
{
    zip_stream* s = &r->stream;
    uint32_t got = 0;
    *end = 0;
    while (!s->failed && s->rem_unc > 0 && got < len) {
        if (s->z.avail_in == 0 && s->rem_comp > 0) {
            zip_stream_fill(r);
            continue;
        }
        uint32_t room = len - got < s->rem_unc ? len - got : s->rem_unc;
        uint32_t made = 0;
        if (s->method == ZIP_METHOD_STORED) {
            made = s->z.avail_in < room ? s->z.avail_in : room;
            if (made == 0) {
                s->failed = ZIPR_INFLATE;  // the stored data ends early
                break;
            }
            memcpy(out + got, s->z.next_in, made);
            s->z.next_in += made;
            s->z.avail_in -= made;
        } else {
            uint32_t had = s->z.avail_in;
            s->z.next_out = out + got;
            s->z.avail_out = room;
            // Called even when all input is used up, since inflate can still hold output it had no
            // room for. Z_BUF_ERROR by itself is no failure; the progress test below decides.
            int ret = inflate(&s->z, Z_NO_FLUSH);
            made = room - s->z.avail_out;
            // An error, or no progress: corrupt data, or a stream that ends
            // before the entry's size.
            if ((ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) ||
                (made == 0 && had == s->z.avail_in)) {
                s->failed = ZIPR_INFLATE;
                break;
            }
        }
        s->crc = (uint32_t)crc32(s->crc, out + got, made);
        got += made;
        s->rem_unc -= made;
        if (s->rem_unc == 0 && s->crc != s->want_crc)
            s->failed = ZIPR_INFLATE;
    }
    if (!s->failed && s->rem_unc == 0)
        *end = 1;
    return got;
}

// Continues the same entry from call to call. A 250-byte entry read with length 100 returns
// ZIPR_MORE twice, then ZIPR_OK with the last 50 bytes; a further call starts it again.
static uint32_t zip_unzip_memory(zip_reader* r, int32_t index, uint8_t* buf, int32_t length)
{
    if (!buf || length <= 0)
        return ZIPR_ARGS;
    if (r->mem_index != index || !r->stream.open) {
        zip_stream_close(r);
        uint32_t code = zip_goto(r, index);
        if (code == ZIPR_OK)
            code = zip_stream_open(r);
        if (code != ZIPR_OK) {
            zip_stream_close(r);
            return code;
        }
        // Set only now because zip_stream_open closes the old stream first, which puts mem_index
        // back to -1.
        r->mem_index = index;
    }
    int end;
    zip_stream_read(r, buf, (uint32_t)length, &end);
    uint32_t failed = r->stream.failed;
    if (failed || end) {
        zip_stream_close(r);
        return failed ? failed : ZIPR_OK;
    }
    return ZIPR_MORE;
}

static int zip_write_all(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        ssize_t k = write(fd, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return -1;
        p += k;
        n -= (size_t)k;
    }
    return 0;
}

static struct timespec zip_timespec(uint64_t filetime)
{
    struct timespec t = {};
    // Ticks are 100 ns, so the remainder times 100 gives nanoseconds. Times before 1970, an unset
    // 0 among them, become 1 January 1970.
    if (filetime >= ZIP_FILETIME_1970) {
        t.tv_sec = (time_t)((filetime - ZIP_FILETIME_1970) / ZIP_FILETIME_SECOND);
        t.tv_nsec = (long)((filetime - ZIP_FILETIME_1970) % ZIP_FILETIME_SECOND * 100);
    }
    return t;
}

// Streams the current entry into fd; sets the file's times at the end.
static uint32_t zip_copy_entry(zip_reader* r, int fd, const zip_entry* e)
{
    if (!r->unzip_buf && !mem_alloc(&r->unzip_buf, ZIP_BUFFER, 0))
        return ZIPR_INFLATE;
    uint32_t code = zip_stream_open(r);
    int end = 0;
    while (code == ZIPR_OK && !end) {
        uint32_t n = zip_stream_read(r, r->unzip_buf, ZIP_BUFFER, &end);
        // Bytes delivered before a failure are still written, so a failed entry can leave its
        // first part in the file.
        if (n > 0 && zip_write_all(fd, r->unzip_buf, n) != 0)
            code = ZIPR_WRITE;
        else if (r->stream.failed)
            code = r->stream.failed;
    }
    zip_stream_close(r);
    if (code == ZIPR_OK) {
        // futimens takes access time, then modification time. It runs after the last write, which
        // would otherwise move the modification time again.
        struct timespec times[2] = {zip_timespec(e->atime), zip_timespec(e->mtime)};
        futimens(fd, times);
    }
    return code;
}

static uint32_t zip_unzip_file(zip_archive* archive, int32_t index, void* target, int32_t kind)
{
    zip_reader* r = archive->reader;
    zip_stream_close(r);
    zip_entry e;
    uint32_t code = zip_get_entry(archive, index, &e);
    if (code != ZIPR_OK)
        return code;

    int fd = -1;
    char path[PLAT_PATH_MAX];
    if (kind == ZIP_TARGET_HANDLE) {
        if (!target || *(const int*)target < 0)
            return ZIPR_NO_FILE;
        if (e.attr & ZIP_ATTR_FOLDER)
            return ZIPR_OK;
        fd = *(const int*)target;
    } else {
        // Names stay below the base folder.
        char rel[PLAT_PATH_MAX];
        if (!target || plat_path_relative((const char*)target, rel, sizeof rel) != 0)
            return ZIPR_NO_FILE;
        int n = snprintf(path, sizeof path, "%s%s%s", r->base, rel, (e.attr & ZIP_ATTR_FOLDER) ? "/" : "");
        if (n < 0 || (size_t)n >= sizeof path)
            return ZIPR_NO_FILE;
        file_make_folders(path);
        if (e.attr & ZIP_ATTR_FOLDER) {
            struct stat st;
            return stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? ZIPR_OK : ZIPR_NO_FILE;
        }
        // The mode applies only to a file created here, and 0444 does not hinder this descriptor.
        // A read-only file that already exists normally makes open fail.
        mode_t mode = (e.attr & ZIP_ATTR_READONLY) ? 0444 : 0666;
        fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0)
            return ZIPR_NO_FILE;
    }

    code = zip_goto(r, index);
    if (code == ZIPR_OK)
        code = zip_copy_entry(r, fd, &e);
    // A descriptor passed in stays open and belongs to the caller.
    if (kind == ZIP_TARGET_NAME)
        close(fd);
    return code;
}

uint32_t zip_unzip(zip_archive* archive, int32_t index, void* target, int32_t length, int32_t kind)
{
    uint32_t code = zip_check_archive(archive);
    if (code != ZIPR_OK)
        return code;
    zip_reader* r = archive->reader;
    if (index < 0 || (uint32_t)index >= r->entry_count)
        return ZIPR_ARGS;
    switch (kind) {
    case ZIP_TARGET_MEMORY:
        return zip_unzip_memory(r, index, (uint8_t*)target, length);
    case ZIP_TARGET_HANDLE:
    case ZIP_TARGET_NAME:
        return zip_unzip_file(archive, index, target, kind);
    default:
        return ZIPR_ARGS;
    }
}

uint32_t zip_unzip_to_handle(zip_archive* archive, int32_t index, int fd)
{
    zip_last_error = zip_unzip(archive, index, &fd, 0, ZIP_TARGET_HANDLE);
    return zip_last_error;
}
