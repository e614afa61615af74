#include "platform/plat_dir.h"

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel's record for one entry (getdents64).
struct dir_record {
    uint64_t ino;
    int64_t off;
    uint16_t reclen;
    uint8_t type;
    char name[1];
};

}  // namespace

int32_t plat_dir_each(const char* folder, void* context, plat_dir_fn fn)
{
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Room for many records of the longest name (255 bytes) at once.
    alignas(8) char buffer[4096];
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            const dir_record* r = (const dir_record*)(buffer + at);
            if (r->reclen == 0 || at + r->reclen > n)
                break;
            fn(context, r->name, r->type);
            at += r->reclen;
        }
    }
    close(fd);
    return 0;
}
