#include "config/file_save.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/dpack.h"
#include "config/file_ops.h"
#include "platform/plat_file.h"

// Bytes gathered before they go to disk.
#define FILE_SAVE_CHUNK 65536
// Tries at a free temporary name before giving up.
#define FILE_SAVE_TRIES 16

int file_save_fail_countdown;

static std::atomic<uint32_t> file_save_serial;

int32_t file_save_begin(file_save* s, const char* name, uint8_t under_dat, uint32_t mode)
{
    s->fd = -1;
    s->failed = 0;
    s->sync = 0;
    s->stream = nullptr;
    s->pending.clear();
    s->temp[0] = 0;
    s->backup[0] = 0;
    if (!name || plat_path_resolve_under(name, under_dat, s->path, sizeof s->path) != 0)
        return -1;
    // A file name, not a folder's.
    size_t len = strlen(s->path);
    if (len == 0 || s->path[len - 1] == '/')
        return -1;
    // Below "dat/" the folders on the way are made (a fresh working folder
    // has none yet); the resolved name is confined there.
    if (under_dat && file_make_folders(s->path) != 0)
        return -1;
    for (int i = 0; i < FILE_SAVE_TRIES; i++) {
        // Beside the target, so that the rename stays on one file system.
        int n = snprintf(s->temp, sizeof s->temp, "%s.%d-%u.tmp", s->path, (int)getpid(),
                         (unsigned)file_save_serial.fetch_add(1));
        if (n < 0 || n >= (int)sizeof s->temp)
            return -1;
        s->fd = open(s->temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, (mode_t)(mode & 0777));
        if (s->fd >= 0)
            return 0;
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

static void file_save_out(file_save* s, const void* data, size_t size)
{
    if (s->failed || size == 0)
        return;
    bool fail = file_save_fail_countdown > 0 && --file_save_fail_countdown == 0;
    if (fail || plat_file_write_all(s->fd, data, size) != 0)
        s->failed = 1;
}

static void file_save_flush(file_save* s)
{
    file_save_out(s, s->pending.data(), s->pending.size());
    s->pending.clear();
}

void file_save_write(file_save* s, const void* data, size_t size)
{
    if (s->fd < 0 || s->failed || size == 0)
        return;
    if (s->pending.size() + size > FILE_SAVE_CHUNK) {
        file_save_flush(s);
        if (size >= FILE_SAVE_CHUNK) {
            file_save_out(s, data, size);
            return;
        }
    }
    s->pending.append((const char*)data, size);
}

void file_save_text(file_save* s, const std::string& text)
{
    file_save_write(s, text.data(), text.size());
}

static ssize_t file_save_stream_write(void* cookie, const char* data, size_t size)
{
    file_save* s = (file_save*)cookie;
    file_save_write(s, data, size);
    return s->failed ? -1 : (ssize_t)size;
}

FILE* file_save_stream(file_save* s)
{
    if (s->fd < 0)
        return nullptr;
    if (!s->stream) {
        cookie_io_functions_t io = {nullptr, file_save_stream_write, nullptr, nullptr};
        s->stream = fopencookie(s, "wb", io);
        if (!s->stream)
            s->failed = 1;
    }
    return s->stream;
}

void file_save_fail(file_save* s)
{
    s->failed = 1;
}

void file_save_set_sync(file_save* s)
{
    s->sync = 1;
}

int32_t file_save_keep_backup(file_save* s, const char* suffix)
{
    int n = snprintf(s->backup, sizeof s->backup, "%s%s", s->path, suffix ? suffix : "");
    if (n < 0 || n >= (int)sizeof s->backup || !suffix || !suffix[0]) {
        s->backup[0] = 0;
        s->failed = 1;
        return -1;
    }
    return 0;
}

// The earlier file becomes the backup while it still holds its name: a
// second link to it replaces the old backup in one rename. 0, also when
// there is no earlier file.
static int file_save_backup(file_save* s)
{
    if (!s->backup[0])
        return 0;
    char link_name[PLAT_PATH_MAX + 8];
    snprintf(link_name, sizeof link_name, "%s.link", s->temp);
    if (link(s->path, link_name) != 0)
        return errno == ENOENT ? 0 : -1;
    int r = rename(link_name, s->backup);
    // Gone after the rename, unless the backup was this file already.
    unlink(link_name);
    return r == 0 ? 0 : -1;
}

// Closes the temporary: 0 when every write went out, else -1.
static int file_save_close(file_save* s)
{
    if (s->stream && fclose(s->stream) != 0)
        s->failed = 1;
    s->stream = nullptr;
    file_save_flush(s);
    if (s->sync && !s->failed && fsync(s->fd) != 0)
        s->failed = 1;
    if (close(s->fd) != 0)
        s->failed = 1;
    s->fd = -1;
    s->pending.clear();
    s->pending.shrink_to_fit();
    return s->failed ? -1 : 0;
}

int32_t file_save_end(file_save* s)
{
    if (s->fd < 0)
        return -1;
    if (file_save_close(s) == 0 && file_save_backup(s) == 0 && rename(s->temp, s->path) == 0)
        return 0;
    unlink(s->temp);
    return -1;
}

// Gives the temporary the name at path unless a file holds it: 0, or -1
// with errno EEXIST when the name is taken.
static int file_save_claim(const char* temp, const char* path)
{
    if (renameat2(AT_FDCWD, temp, AT_FDCWD, path, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the no-replace rename: a link is made only
    // where no name is.
    if (link(temp, path) != 0)
        return -1;
    unlink(temp);
    return 0;
}

int32_t file_save_end_new(file_save* s, const char* name, uint8_t under_dat, char* claimed, size_t claimed_size)
{
    if (claimed && claimed_size)
        claimed[0] = 0;
    if (s->fd < 0)
        return -1;
    if (file_save_close(s) == 0 && name)
        for (int32_t n = 0; n <= FILE_NUMBER_MAX; n++) {
            char candidate[FILE_PATH_MAX], path[PLAT_PATH_MAX];
            if (file_numbered_name(name, n, candidate, sizeof candidate) != 0 ||
                plat_path_resolve_under(candidate, under_dat, path, sizeof path) != 0)
                break;
            // A name the data pack holds is taken, as for file_open_write.
            if (under_dat && dpack_file_exists(candidate))
                continue;
            if (file_save_claim(s->temp, path) == 0) {
                if (claimed)
                    snprintf(claimed, claimed_size, "%s", candidate);
                return 0;
            }
            if (errno != EEXIST)
                break;
        }
    unlink(s->temp);
    return -1;
}
