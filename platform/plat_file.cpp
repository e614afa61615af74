/*
 * Measures files through the open descriptor, so the test and the later reads concern the same
 * file even if its path is replaced meanwhile. The read-side openers all end in
 * plat_file_open_limited, which hands its descriptor to plat_file_check and closes it on refusal;
 * the creating functions and plat_file_from_memory bypass that check. The read and write loops
 * retry interrupted calls and carry on after partial ones. Callers own the descriptor or stream
 * they get back.
 */
#include "platform/plat_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

const char* plat_file_reason_text(int32_t reason)
{
    switch (reason) {
    case PLAT_FILE_TAKEN: return "taken";
    case PLAT_FILE_NOT_REGULAR: return "is not a regular file";
    case PLAT_FILE_TOO_LARGE: return "is too large";
    default: return "cannot be opened";
    }
}

void (*plat_file_taken_hook)(int fd) = nullptr;

// A negative descriptor counts as missing, so a failed open can be passed straight in. *length is
// written only when the file is taken.
int32_t plat_file_check(int fd, int64_t max_bytes, int64_t* length)
{
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return PLAT_FILE_MISSING;
    if (!S_ISREG(st.st_mode))
        return PLAT_FILE_NOT_REGULAR;
    if ((int64_t)st.st_size > max_bytes)
        return PLAT_FILE_TOO_LARGE;
    if (length)
        *length = (int64_t)st.st_size;
    if (plat_file_taken_hook)
        plat_file_taken_hook(fd);
    return PLAT_FILE_TAKEN;
}

int plat_file_open_limited(const char* path, int64_t max_bytes, int64_t* length, int32_t* reason)
{
    // Opened without waiting, so that a FIFO or a device cannot block the
    // opener; only regular files are kept. The flag stays set: reads of a
    // regular file never wait on it, so clearing it would be one more call
    // for every file opened.
    int fd = path ? open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY) : -1;
    const int32_t why = plat_file_check(fd, max_bytes, length);
    if (reason)
        *reason = why;
    if (why != PLAT_FILE_TAKEN) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

FILE* plat_file_open_stream(const char* path, const char* mode, int64_t max_bytes, int32_t* reason)
{
    int fd = plat_file_open_limited(path, max_bytes, nullptr, reason);
    FILE* f = fd >= 0 ? fdopen(fd, mode) : nullptr;
    // fdopen takes over the descriptor only when it succeeds, so on failure it is closed here and
    // the reason, already set to taken, is changed.
    if (fd >= 0 && !f) {
        close(fd);
        if (reason)
            *reason = PLAT_FILE_MISSING;
    }
    return f;
}

int plat_file_open_read_length(const char* path, int64_t* length)
{
    return plat_file_open_limited(path, INT64_MAX, length, nullptr);
}

int plat_file_open_read(const char* path)
{
    return plat_file_open_read_length(path, nullptr);
}

int plat_file_create(const char* path)
{
    return open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int plat_file_create_new(const char* path)
{
    return open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int64_t plat_file_length(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return -1;
    return (int64_t)st.st_size;
}

int64_t plat_file_read_upto(int fd, void* buf, size_t cap)
{
    uint8_t* p = (uint8_t*)buf;
    size_t got = 0;
    while (got < cap) {
        // Reading at offset got leaves the descriptor's own position alone. With cap 10 and a
        // 6-byte file, one pass can read 6, the next reads 0 at the end, and 6 is returned.
        ssize_t n = pread(fd, p + got, cap - got, (off_t)got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += (size_t)n;
    }
    return (int64_t)got;
}

int plat_file_read_at(int fd, int64_t pos, void* buf, size_t len)
{
    if (pos < 0)
        return -1;
    uint8_t* p = (uint8_t*)buf;
    while (len > 0) {
        ssize_t n = pread(fd, p, len, (off_t)pos);
        if (n < 0 && errno == EINTR)
            continue;
        // Reaching the end with bytes still wanted is a failure here, unlike in
        // plat_file_read_upto; a len of 0 succeeds without reading.
        if (n <= 0)
            return -1;
        p += n;
        pos += n;
        len -= (size_t)n;
    }
    return 0;
}

int plat_file_write_all(int fd, const void* buf, size_t len)
{
    const uint8_t* p = (const uint8_t*)buf;
    while (len > 0) {
        ssize_t n = write(fd, p, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        p += n;
        len -= (size_t)n;
    }
    return 0;
}

int plat_file_from_memory(const void* data, size_t len)
{
    int fd = memfd_create("zelvane-entry", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    // The seals come last because F_SEAL_WRITE would refuse the write itself; F_SEAL_SEAL then
    // fixes the set. The write leaves the position at the end, hence the rewind.
    if (plat_file_write_all(fd, data, len) != 0 || lseek(fd, 0, SEEK_SET) != 0 ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void plat_file_close(int fd)
{
    if (fd >= 0)
        close(fd);
}
